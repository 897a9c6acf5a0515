#include "cli/config_file_io.h"

#include "model/device_type.h"
#include "platform/ini_file.h"
#include "text/ascii_case.h"
#include "text/private_exception.h"
#include "text/resource_database.h"
#include "text/text_format.h"

namespace {

// The loader's message with the file, and the line it stopped at where one is known.
[[noreturn]] void RefuseFile(const std::string& path, std::optional<int> line, const std::string& message)
{
    const std::string where = line ? FormatInserts(g_pResourceDatabase->GetMessageText("IDS_CLI_FILE_LINE"),
                                                   {path, std::to_string(*line)})
                                   : path;
    throw CPrivateException(FormatInserts(g_pResourceDatabase->GetMessageText("IDS_CLI_IN_FILE"), {where, message}));
}

} // namespace

std::unique_ptr<CParBase> CreateSetForModel(const std::string& code)
{
    // Codes are upper case; a user may type them either way.
    const std::string upper = UpperAscii(code);
    CDeviceType registry;
    const CParBase* prototype = registry.PrototypeForModelCode(upper);
    // The registry also takes a device's reply, which may go on after the code; a user names
    // the model by its code alone.
    if (prototype == nullptr || (upper != prototype->ModelCode() && upper != prototype->ModelCode() + "-2"))
        throw CPrivateException(
            FormatInserts(g_pResourceDatabase->GetMessageText("IDS_CLI_UNKNOWN_MODEL"), {code}));
    return prototype->Clone();
}

std::unique_ptr<CParBase> OpenConfigFile(const std::string& path)
{
    const CIniFile ini = CIniFile::Load(path);
    CDeviceType registry;
    const CParBase* prototype = registry.PrototypeForModelCode(ini.GetString("HEAD", "MODEL", ""));
    if (prototype == nullptr)
        RefuseFile(path, ini.LineOf("HEAD", "MODEL"), g_pResourceDatabase->GetMessageText("IDS_MSG_LOAD_PAR_DIF_MODEL"));
    std::unique_ptr<CParBase> set = prototype->Clone();
    try {
        set->LoadFromFile(path);
    } catch (const CItemLoadFailure& failure) {
        RefuseFile(path, ini.LineOf("SETTING", ItemKey(failure.m_nId)), failure.Message());
    } catch (const CPrivateException& error) {
        RefuseFile(path, std::nullopt, error.Message());
    }
    return set;
}
