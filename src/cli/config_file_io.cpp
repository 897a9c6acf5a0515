#include "cli/config_file_io.h"

#include "model/device_type.h"
#include "platform/ini_file.h"
#include "text/private_exception.h"

std::unique_ptr<CParBase> CreateSetForModel(const std::string& code)
{
    CDeviceType registry;
    const CParBase* prototype = registry.PrototypeForModelCode(code);
    if (prototype == nullptr)
        ThrowMessage("IDS_MSG_LOAD_PAR_DIF_MODEL");
    return prototype->Clone();
}

std::unique_ptr<CParBase> OpenConfigFile(const std::string& path)
{
    const std::string model = CIniFile::Load(path).GetString("HEAD", "MODEL", "");
    std::unique_ptr<CParBase> set = CreateSetForModel(model);
    set->LoadFromFile(path);
    return set;
}
