#include "cli/status_flags.h"

#include "model/par_base.h"
#include "text/resource_database.h"

namespace {

struct CStatusFlag {
    int nBit;
    const char* pName;
    const char* pStatusKey;  // the label among the device status texts, or
    const char* pTextKey;    // among the texts of the command-line tool
};

constexpr CStatusFlag kFlags[] = {
    {0x4, "inputCalibration", nullptr, "IDS_CLI_FLAG_INPUT_CALIBRATION"},
    {0x8, "outputCalibration", nullptr, "IDS_CLI_FLAG_OUTPUT_CALIBRATION"},
    {0x2000, "outputFixed", "IDS_STATUS_AO_FIXED", nullptr},
    {0x8000, "channel1Off", nullptr, "IDS_CLI_FLAG_CHANNEL1_OFF"},
    {0x10000, "channel2Off", nullptr, "IDS_CLI_FLAG_CHANNEL2_OFF"},
    {0x20000, "writeLock", "IDS_STATUS_LOCK", nullptr},
    {0x40000, "overRangeHigh", "IDS_STATUS_OVER_RANGE_U", nullptr},
    {0x80000, "overRangeLow", "IDS_STATUS_OVER_RANGE_D", nullptr},
    {0x100000, "scalingErrorHigh", "IDS_STATUS_SCALING_ERROR_U", nullptr},
    {0x200000, "scalingErrorLow", "IDS_STATUS_SCALING_ERROR_D", nullptr},
    {0x400000, "burnoutUpscale", "IDS_STATUS_BURNOUT_U", nullptr},
    {0x800000, "burnoutDownscale", "IDS_STATUS_BURNOUT_D", nullptr},
};

std::string Label(const CStatusFlag& flag)
{
    if (flag.pStatusKey != nullptr)
        return g_pResourceDatabase->GetParameterText("STATUS", flag.pStatusKey);
    return g_pResourceDatabase->GetText(flag.pTextKey);
}

} // namespace

nlohmann::json StatusFlagsJson(int word)
{
    if (word == PAR_VALUE_UNKNOWN)
        return nullptr;
    nlohmann::json flags = nlohmann::json::object();
    for (const CStatusFlag& flag : kFlags)
        flags[flag.pName] = (word & flag.nBit) != 0;
    return flags;
}

std::string StatusFlagLabels(int word)
{
    std::string labels;
    if (word == PAR_VALUE_UNKNOWN)
        return labels;
    for (const CStatusFlag& flag : kFlags)
        if ((word & flag.nBit) != 0)
            labels += (labels.empty() ? "" : ", ") + Label(flag);
    return labels;
}
