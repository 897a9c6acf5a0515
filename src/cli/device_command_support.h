#pragma once

#include "cli/cli_commands.h"
#include "cli/device_session.h"

#include <functional>
#include <memory>
#include <string>

class CParBase;

// What the device commands are told on their command lines.
struct DeviceArguments {
    std::string strPort;
    std::string strFile;
    std::string strOtherFile;  // compare: a second configuration file instead of the device
    std::string strOutput;
    std::string strBackupDir;
    bool bVerify = false;
    bool bAll = false;
    bool bDryRun = false;
    bool bProbe = false;
    bool bNoReadFirst = false;
    double dInterval = 1.0;
    int nCount = 0;
    std::string strCsv;
};

// The text of key in the loaded language.
std::string Text(const char* key);

// Throws the message of key, with its inserts, as a refusal (status 4).
[[noreturn]] void Refuse(const char* key, std::initializer_list<std::string_view> inserts = {});

// Runs a device command: a refusal ends it with 4, any other failure with 3, Ctrl-C or SIGTERM
// with the shell's status for that signal. A progress bar still open gets its line ended first.
int RunDeviceCommand(CliContext& context, const std::function<int()>& work);

// The configuration file at path; its failure to load is a refusal.
std::unique_ptr<CParBase> OpenFileOrRefuse(const std::string& path);

// A session on the chosen port with the device identified and read once.
std::unique_ptr<CDeviceSession> ReadSession(const CliContext& context, const DeviceArguments& args);

// The same, refused with refusalKey, naming both models, when the connected model is not the file's.
std::unique_ptr<CDeviceSession> ReadSessionFor(const CliContext& context, const DeviceArguments& args,
                                               const CParBase& file, const char* refusalKey);

// The model code a set answers with: the device's own text when it was read, else the set's.
std::string ModelCodeOf(const CParBase& set);

// One labelled progress bar of a phase on the error stream while that is a terminal; nothing
// otherwise, so that logs and pipes stay clean.
class CPhaseBar {
public:
    CPhaseBar(CliContext& context, const char* labelKey);
    void Show(int percent);
    // Draws the bar full and ends its line. A bar left unfinished has its line ended by the
    // error that stopped it.
    void Finish();

private:
    CliContext& m_context;
    std::string m_strLabel;
    bool m_bTerminal;
};

// Runs work on the session's device as one phase with its bar labelled by labelKey.
void RunPhase(CliContext& context, CDeviceSession& session, const char* labelKey,
              const std::function<void(CDeviceInterface&)>& work);

// Reads every setting of the session's device, as a phase labelled by labelKey.
void UploadInto(CliContext& context, CDeviceSession& session, const char* labelKey);

namespace CLI { class App; }

using DeviceWork = int (*)(CliContext&, const DeviceArguments&);

// Adds a subcommand with the --port option whose action runs work as a device command.
CLI::App* AddDeviceCommand(CLI::App& app, CliAction& chosen, const char* name, const char* help,
                           const std::shared_ptr<DeviceArguments>& args, DeviceWork work);
