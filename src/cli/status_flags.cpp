/*
 * Maps a status word's bits to names through kFlags, which fixes both the names and their order.
 * StatusFlagsJson gives each of the twelve entries true or false by its bit. StatusFlagLabels
 * joins the localised labels of the set bits in table order, so the output order follows the
 * table, not the bit values.
 */
#include "cli/status_flags.h"

#include "model/par_base.h"
#include "model/status_bits.h"
#include "text/resource_database.h"

namespace {

// Each table entry has exactly one of pStatusKey and pTextKey set; Label picks the one that is not
// null.
struct CStatusFlag {
    int nBit;
    const char* pName;
    const char* pStatusKey;  // the label among the device status texts, or
    const char* pTextKey;    // among the texts of the command-line tool
};

constexpr CStatusFlag kFlags[] = {
    {kStatusInputCalibration, "inputCalibration", nullptr, "IDS_CLI_FLAG_INPUT_CALIBRATION"},
    {kStatusOutputCalibration, "outputCalibration", nullptr, "IDS_CLI_FLAG_OUTPUT_CALIBRATION"},
    {kStatusOutputFixed, "outputFixed", "IDS_STATUS_AO_FIXED", nullptr},
    {kStatusChannel1Off, "channel1Off", nullptr, "IDS_CLI_FLAG_CHANNEL1_OFF"},
    {kStatusChannel2Off, "channel2Off", nullptr, "IDS_CLI_FLAG_CHANNEL2_OFF"},
    {kStatusWriteLock, "writeLock", "IDS_STATUS_LOCK", nullptr},
    {kStatusOverRangeHigh, "overRangeHigh", "IDS_STATUS_OVER_RANGE_U", nullptr},
    {kStatusOverRangeLow, "overRangeLow", "IDS_STATUS_OVER_RANGE_D", nullptr},
    {kStatusScalingErrorHigh, "scalingErrorHigh", "IDS_STATUS_SCALING_ERROR_U", nullptr},
    {kStatusScalingErrorLow, "scalingErrorLow", "IDS_STATUS_SCALING_ERROR_D", nullptr},
    {kStatusBurnoutUpscale, "burnoutUpscale", "IDS_STATUS_BURNOUT_U", nullptr},
    {kStatusBurnoutDownscale, "burnoutDownscale", "IDS_STATUS_BURNOUT_D", nullptr},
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
    // The unread marker is caught before any bit test, so its bits are never reported as flags.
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
    // With writeLock and overRangeHigh set, the result is their two labels joined by ", " in table
    // order.
    for (const CStatusFlag& flag : kFlags)
        if ((word & flag.nBit) != 0)
            labels += (labels.empty() ? "" : ", ") + Label(flag);
    return labels;
}
