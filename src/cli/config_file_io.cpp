#include "cli/config_file_io.h"

#include "model/device_type.h"
#include "platform/ini_file.h"
#include "text/private_exception.h"
#include "text/resource_database.h"
#include "text/text_format.h"

std::unique_ptr<CParBase> CreateSetForModel(const std::string& code)
{
    CDeviceType registry;
    const CParBase* prototype = registry.PrototypeForModelCode(code);
    // The registry also takes a device's reply, which may go on after the code; a user names
    // the model by its code alone.
    if (prototype == nullptr || (code != prototype->ModelCode() && code != prototype->ModelCode() + "-2"))
        throw CPrivateException(
            FormatInserts(g_pResourceDatabase->GetMessageText("IDS_CLI_UNKNOWN_MODEL"), {code}));
    return prototype->Clone();
}

std::unique_ptr<CParBase> OpenConfigFile(const std::string& path)
{
    const std::string model = CIniFile::Load(path).GetString("HEAD", "MODEL", "");
    CDeviceType registry;
    const CParBase* prototype = registry.PrototypeForModelCode(model);
    if (prototype == nullptr)
        ThrowMessage("IDS_MSG_LOAD_PAR_DIF_MODEL");
    std::unique_ptr<CParBase> set = prototype->Clone();
    set->LoadFromFile(path);
    return set;
}
