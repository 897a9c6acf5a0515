/*
 * Shared plumbing for commands that talk to a device: a subcommand with --port, running its work
 * so that failures become exit statuses, opening sessions and configuration files with refusals,
 * and progress bars. The bars and the failure path share context.bErrLineOpen. A bar sets it while
 * its line on the error stream is unfinished, and the failure path ends that line before printing
 * its message, so the message starts on a line of its own.
 */
#include "cli/device_command_support.h"

#include "cli/cli_refusal.h"
#include "cli/config_file_io.h"
#include "cli/guarded_line.h"
#include "model/device_info_ids.h"
#include "model/par_base.h"
#include "text/private_exception.h"
#include "text/resource_database.h"
#include "text/text_format.h"

#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include <unistd.h>

#include <algorithm>
#include <iostream>

namespace {

constexpr std::size_t kBarWidth = 30;

int RunDeviceCommandWork(CliContext& context, const std::function<int()>& work)
{
    const auto fail = [&context](const CPrivateException& failure, int status) {
        if (context.bErrLineOpen)
            context.err << '\n';
        context.bErrLineOpen = false;
        context.err << failure.what() << '\n';
        return status;
    };
    try {
        return work();
    } catch (const CRefusal& refusal) {
        return fail(refusal, CLI_EXIT_REFUSED);
    } catch (const CPrivateException& failure) {
        return fail(failure, CLI_EXIT_COMMUNICATION);
    }
}

} // namespace

std::string Text(const char* key)
{
    return g_pResourceDatabase->GetText(key);
}

void Refuse(const char* key, std::initializer_list<std::string_view> inserts)
{
    throw CRefusal(FormatInserts(g_pResourceDatabase->GetMessageText(key), inserts));
}

int RunDeviceCommand(CliContext& context, const std::function<int()>& work)
{
    const int status = RunDeviceCommandWork(context, work);
    // An interrupt overrides whatever status the work gave, e.g. signal 2 gives
    // CLI_EXIT_SIGNAL_BASE + 2; the flag is read only after the work has returned or failed.
    const int signal = g_nInterruptSignal;
    return signal != 0 ? CLI_EXIT_SIGNAL_BASE + signal : status;
}

std::unique_ptr<CParBase> OpenFileOrRefuse(const std::string& path)
{
    try {
        return OpenConfigFile(path);
    } catch (const CPrivateException& error) {
        // Rethrown with the same message, so the command ends with the refusal status instead of
        // the communication one.
        throw CRefusal(error.m_strMessage);
    }
}

std::unique_ptr<CDeviceSession> ReadSession(const CliContext& context, const DeviceArguments& args)
{
    auto session = std::make_unique<CDeviceSession>(args.strPort, context);
    session->Connect();
    session->ReadAll();
    return session;
}

std::unique_ptr<CDeviceSession> ReadSessionFor(const CliContext& context, const DeviceArguments& args,
                                               const CParBase& file, const char* refusalKey)
{
    std::unique_ptr<CDeviceSession> session = ReadSession(context, args);
    const CParBase& device = session->Device().Parameters();
    // Models are compared by device id, not by their code text; the message gives both codes, the
    // port and the file.
    if (device.DeviceId() != file.DeviceId())
        throw CRefusal(g_pResourceDatabase->GetMessageText(refusalKey) + "\n"
                       + FormatInserts(g_pResourceDatabase->GetMessageText("IDS_CLI_DEVICE_AND_FILE_MODEL"),
                                       {ModelCodeOf(device), session->PortName(), ModelCodeOf(file), args.strFile}));
    return session;
}

std::string ModelCodeOf(const CParBase& set)
{
    const std::string reported = set.GetValueText(kModelCodeId);
    return reported.empty() ? set.ModelCode() : reported;
}

CPhaseBar::CPhaseBar(CliContext& context, const char* labelKey)
    : m_context(context), m_strLabel(Text(labelKey)),
      m_bTerminal(::isatty(STDERR_FILENO) != 0 && &context.err == &std::cerr)
{
}

void CPhaseBar::Show(int percent)
{
    if (!m_bTerminal)
        return;
    percent = std::clamp(percent, 0, 100);
    // For example, 50 % fills 50 * 30 / 100 = 15 of the 30 cells; integer division rounds down, so
    // 99 % fills 29.
    const std::size_t filled = static_cast<std::size_t>(percent) * kBarWidth / 100;
    // The carriage return redraws over the same line each time, and the percentage is padded to
    // three characters so the line keeps its length.
    m_context.err << '\r' << m_strLabel << " [" << std::string(filled, '#') << std::string(kBarWidth - filled, ' ')
                  << "] " << fmt::format("{:3}", percent) << " %" << std::flush;
    m_context.bErrLineOpen = true;
}

void CPhaseBar::Finish()
{
    if (!m_bTerminal)
        return;
    Show(100);
    m_context.err << '\n' << std::flush;
    m_context.bErrLineOpen = false;
}

void RunPhase(CliContext& context, CDeviceSession& session, const char* labelKey,
              const std::function<void(CDeviceInterface&)>& work)
{
    CPhaseBar bar(context, labelKey);
    session.RunTransfer(work, [&bar](int percent) { bar.Show(percent); });
    bar.Finish();
}

void UploadInto(CliContext& context, CDeviceSession& session, const char* labelKey)
{
    RunPhase(context, session, labelKey, [](CDeviceInterface& device) { device.UploadAll(); });
}

CLI::App* AddDeviceCommand(CLI::App& app, CliAction& chosen, const char* name, const char* help,
                           const std::shared_ptr<DeviceArguments>& args, DeviceWork work)
{
    CLI::App* command = app.add_subcommand(name, help);
    command->add_option("--port", args->strPort,
                        "Serial device, or sim:<model code> for a built-in simulated conditioner "
                        "(default: the stored port)");
    // The parse callback only records the action in chosen; the work runs later, when the caller
    // calls that action with a context. args is held by shared pointer so it outlives the parse.
    command->callback([&chosen, args, work] {
        chosen = [args, work](CliContext& context) {
            // The interrupt handler is installed only when a device command actually runs.
            InstallInterruptHandler();
            return RunDeviceCommand(context, [&] { return work(context, *args); });
        };
    });
    return command;
}
