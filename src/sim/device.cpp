#include "sim/device.h"

#include <algorithm>
#include <cmath>

#include "sim/wire_text.h"

namespace z9sim {
namespace {

const std::string kOk = "D";
const std::string kError = "E";
// The reply to a good channel selection; like kOk it begins with D.
const std::string kChannelSelected = "Denter item";
const std::string kSoftwareVersion = "1.00";
// Longest argument, in chars, that a text item accepts.
constexpr std::size_t kMaxUnitLength = 13;
// Bound in percent for the simulated input; SetInputSignal clamps to plus or minus this.
constexpr double kSignalLimit = 1000.0;
// Mode value that holds each channel's output at its loopValue.
constexpr int kLoopTestMode = 2;

}  // namespace

Device::Device(const ModelDef& model, std::string reportedCode) : m_model(model), m_strCode(std::move(reportedCode))
{
    // Device-scoped items seed only channel 0 and channel-scoped ones seed both; an item with
    // neither a text flag nor default numbers gets no stored entry here.
    for (const auto& def : m_model.items) {
        for (int channel = 0; channel < (def.scope == Scope::Device ? 1 : 2); ++channel) {
            if (def.text)
                m_channels[channel].texts[def.item] = def.defaultText;
            else if (!def.defaults.empty())
                m_channels[channel].numbers[def.item] = def.defaults;
        }
    }
}

std::string Device::Process(std::string_view line)
{
    // An empty line is answered with E.
    if (line.empty())
        return kError;
    switch (line.front()) {
    case 'G':
        return SelectChannel(line.substr(1));
    case 'I':
        return SelectItem(line.substr(1));
    case 'D':
        return Data(line.substr(1));
    default:
        return kError;
    }
}

void Device::SetInputSignal(int channel, double percent)
{
    // Non-finite input becomes 0 %, and anything else is clamped to ±1000; at() throws for a
    // channel other than 0 or 1.
    m_channels.at(channel).signalPercent = std::isfinite(percent) ? std::clamp(percent, -kSignalLimit, kSignalLimit) : 0.0;
}

void Device::SetBurnout(int channel, bool broken)
{
    m_channels.at(channel).burnout = broken;
}

std::vector<int> Device::Numbers(int channel, int item) const
{
    // Goes through Slot, so a device-scoped item is read from channel 0 whatever channel is
    // passed; an item never stored gives an empty list.
    const auto& numbers = Slot(channel, item).numbers;
    auto found = numbers.find(item);
    return found == numbers.end() ? std::vector<int>{} : found->second;
}

std::string Device::Text(int channel, int item) const
{
    const auto& texts = Slot(channel, item).texts;
    auto found = texts.find(item);
    return found == texts.end() ? std::string() : found->second;
}

int Device::Status(int channel) const
{
    const Channel& c = m_channels.at(channel);
    // The bits computed for the live channel come first; calibration, mode, the enable item and
    // the write lock are OR-ed on top.
    int bits = Live(channel).statusBits;
    if (c.inputCalibration.Active())
        bits |= status::kInputCalibration;
    if (c.outputCalibration.Active())
        bits |= status::kOutputCalibration;
    if (m_nMode == kLoopTestMode)
        bits |= status::kOutputFixed;
    // The enable item is read from channel 0: 2 flags channel 1 off and 1 flags channel 2 off,
    // while any other value sets neither bit.
    int enable = Number(0, items::kChannelEnable);
    if (enable == 2)
        bits |= status::kChannel1Off;
    if (enable == 1)
        bits |= status::kChannel2Off;
    if (m_bWriteLocked)
        bits |= status::kWriteLock;
    return bits;
}

std::string Device::SelectChannel(std::string_view digits)
{
    auto channel = ParseNumber(digits);
    if (!channel || *channel < 1 || *channel > 2)
        return kError;
    // Protocol channels 1 and 2 map to indices 0 and 1; "G2" selects index 1.
    m_nChannel = *channel - 1;
    m_pItem = nullptr;
    return kChannelSelected;
}

std::string Device::SelectItem(std::string_view digits)
{
    auto item = ParseNumber(digits);
    // An unparsable or unknown item number leaves nothing selected, so later D commands reply E.
    m_pItem = item ? m_model.Find(*item) : nullptr;
    return m_pItem ? kOk : kError;
}

std::string Device::Data(std::string_view argument)
{
    if (!m_pItem)
        return kError;
    std::string reply = Answer(*m_pItem, argument);
    // Only a success reply with something after the D is corrupted; a bare D or an E passes
    // unchanged.
    if (m_pItem->item == m_nCorruptItem && reply.size() > 1 && reply.front() == 'D')
        return Corrupted(std::move(reply));
    return reply;
}

std::string Device::Answer(const ItemDef& def, std::string_view argument)
{
    // Status, live values and measurements go through ReadOnly, so any argument to them gets E.
    switch (def.rule) {
    case Rule::Stored:
        return def.text ? TextItem(def, argument) : NumberItem(def, argument);
    case Rule::Status:
        return ReadOnly(argument, Status(m_nChannel));
    case Rule::Mode:
        return ModeItem(argument);
    case Rule::LiveOutput:
        return ReadOnly(argument, Live(m_nChannel).output);
    case Rule::OutputPercent:
        return LoopItem(argument);
    case Rule::LiveInput:
        return ReadOnly(argument, InDisplayUnit(m_nChannel, Live(m_nChannel).input));
    case Rule::LiveInputPercent:
        return ReadOnly(argument, Live(m_nChannel).inputPercent);
    case Rule::Measurement:
        return ReadOnly(argument, Measurement(def.item));
    case Rule::InputAdjust:
        return InputAdjustItem(def, argument);
    case Rule::OutputZero:
        return OutputZeroItem(argument);
    case Rule::OutputSpan:
        return OutputSpanItem(argument);
    case Rule::Identity:
        return IdentityItem(argument);
    case Rule::Table:
        // Each channel has its own table, which receives the write-lock state with the command.
        return m_channels[m_nChannel].table.Command(argument, m_bWriteLocked);
    case Rule::InputCalibration:
        return CalibrationItem(true, argument);
    case Rule::OutputCalibration:
        return CalibrationItem(false, argument);
    }
    return kError;
}

std::string Device::NumberItem(const ItemDef& def, std::string_view argument)
{
    auto& numbers = Slot(def).numbers[def.item];
    // An empty argument reads; any other argument must give exactly as many numbers as the item
    // holds, and it replaces all of them.
    if (argument.empty())
        return kOk + JoinNumbers(numbers);
    return Store(numbers, 0, argument, numbers.size());
}

std::string Device::TextItem(const ItemDef& def, std::string_view argument)
{
    auto& text = Slot(def).texts[def.item];
    if (argument.empty())
        return kOk + text;
    // A write lock or a text longer than 13 chars is refused, and the old text is kept.
    if (m_bWriteLocked || argument.size() > kMaxUnitLength)
        return kError;
    text = argument;
    return kOk;
}

std::string Device::ReadOnly(std::string_view argument, int value) const
{
    return argument.empty() ? kOk + std::to_string(value) : kError;
}

std::string Device::ModeItem(std::string_view argument)
{
    if (argument.empty())
        return kOk + std::to_string(m_nMode);
    auto mode = ParseNumber(argument);
    if (!mode || m_bWriteLocked)
        return kError;
    // Outputs are snapshotted only on entering loop-test mode from another mode, so writing mode 2
    // again keeps loop values already set.
    if (*mode == kLoopTestMode && m_nMode != kLoopTestMode) {
        // The output holds where it is until a loop-test value arrives.
        for (int channel = 0; channel < 2; ++channel)
            m_channels[channel].loopValue = Live(channel).outputPercent;
    }
    m_nMode = *mode;
    return kOk;
}

std::string Device::LoopItem(std::string_view argument)
{
    // Reads report the live output percent; a loopValue written here reaches the output only
    // through Setup while loop-test mode is on.
    if (argument.empty())
        return kOk + std::to_string(Live(m_nChannel).outputPercent);
    auto value = ParseNumber(argument);
    if (!value || m_bWriteLocked)
        return kError;
    m_channels[m_nChannel].loopValue = *value;
    return kOk;
}

// "Z" reads zero, auxiliary term and span; "ZZ<zero> <aux>" and "S<span>" write them. A model
// without input adjustment acknowledges everything with an empty reply.
std::string Device::InputAdjustItem(const ItemDef& def, std::string_view argument)
{
    // Empty defaults mark a model without input adjustment.
    if (def.defaults.empty())
        return kOk;
    // The values hold zero, auxiliary term and span at indices 0, 1 and 2: "ZZ10 20" replaces
    // indices 0 and 1, and "S30" replaces index 2.
    auto& values = m_channels[m_nChannel].numbers[def.item];
    if (argument == "Z")
        return kOk + ' ' + JoinNumbers(values);
    if (argument.starts_with("ZZ"))
        return Store(values, 0, argument.substr(2), 2);
    // A lone "S" is not a read here; it falls through to E.
    if (argument.starts_with("S") && argument.size() > 1)
        return Store(values, 2, argument.substr(1), 1);
    return kError;
}

// Fine-adjustment values are reported one character after the D.
std::string Device::OutputZeroItem(std::string_view argument)
{
    auto& values = m_channels[m_nChannel].numbers[items::kOutputZero];
    if (argument.empty())
        return kOk + ' ' + JoinNumbers(values);
    // Any non-empty argument is a write of exactly one number.
    return Store(values, 0, argument, 1);
}

std::string Device::OutputSpanItem(std::string_view argument)
{
    auto& values = m_channels[m_nChannel].numbers[items::kOutputSpan];
    // Reading needs the argument "S"; an empty argument matches no branch and gets E.
    if (argument == "S")
        return kOk + ' ' + JoinNumbers(values);
    if (argument.starts_with("S"))
        return Store(values, 0, argument.substr(1), 1);
    return kError;
}

std::string Device::IdentityItem(std::string_view argument) const
{
    // With reported code "X1", "0" answers "DX1" and "2" answers "DX1 1.00".
    if (argument == "0")
        return kOk + m_strCode;
    if (argument == "2")
        return kOk + m_strCode + ' ' + kSoftwareVersion;
    return kError;
}

std::string Device::CalibrationItem(bool input, std::string_view argument)
{
    Channel& channel = m_channels[m_nChannel];
    // Live values are computed before the command, so the calibration gets the current reading of
    // the side being calibrated together with that side's range item.
    LiveValues live = Live(m_nChannel);
    auto& calibration = input ? channel.inputCalibration : channel.outputCalibration;
    return calibration.Command(argument, m_bWriteLocked, Range(input), input ? live.input : live.output);
}

std::string Device::Store(std::vector<int>& target, std::size_t first, std::string_view numbers, std::size_t count)
{
    auto parsed = ParseNumbers(numbers, count);
    // Nothing is written if parsing fails, the device is write-locked, or the target has fewer
    // than first + count entries; for example, first 2 with count 1 needs at least 3 entries.
    if (!parsed || m_bWriteLocked || target.size() < first + count)
        return kError;
    std::copy(parsed->begin(), parsed->end(), target.begin() + static_cast<std::ptrdiff_t>(first));
    return kOk;
}

Device::Channel& Device::Slot(const ItemDef& def)
{
    // Device-scoped items always live in channel 0 and all others in the selected channel.
    return m_channels[def.scope == Scope::Device ? 0 : m_nChannel];
}

const Device::Channel& Device::Slot(int channel, int item) const
{
    const ItemDef* def = m_model.Find(item);
    // An item the model does not know is treated as channel-scoped.
    return m_channels.at(def && def->scope == Scope::Device ? 0 : channel);
}

int Device::Number(int channel, int item, std::size_t index) const
{
    auto numbers = Numbers(channel, item);
    // A missing item or index reads as 0.
    return index < numbers.size() ? numbers[index] : 0;
}

std::vector<int>& Device::Range(bool input)
{
    // The output range is the output scales item; the input range is the positions item for angle
    // inputs and the input scales item otherwise.
    int item = !input ? items::kOutputScales
                      : (m_model.input == InputKind::Angle ? items::kPositions : items::kInputScales);
    return m_channels[m_nChannel].numbers[item];
}

ChannelSetup Device::Setup(int channel) const
{
    const Channel& c = m_channels.at(channel);
    bool angle = m_model.input == InputKind::Angle;
    int rangeItem = angle ? items::kPositions : items::kInputScales;
    const ItemDef* adjust = m_model.Find(items::kInputAdjust);
    // Linearisation needs both the item in the model and the value 1; otherwise no table is
    // passed.
    bool linearised = m_model.Find(items::kLinearise) && Number(channel, items::kLinearise) == 1;
    ChannelSetup setup;
    setup.kind = m_model.input;
    setup.range0 = Number(channel, rangeItem, 0);
    setup.range100 = Number(channel, rangeItem, 1);
    setup.reverse = angle && Number(channel, items::kRotatingDirection) != 0;
    setup.hasAdjust = adjust && !adjust->defaults.empty();
    if (setup.hasAdjust) {
        setup.adjustZero = Number(channel, items::kInputAdjust, 0);
        // Span is the third adjustment value; the auxiliary term at index 1 is not passed on.
        setup.adjustSpan = Number(channel, items::kInputAdjust, 2);
    }
    setup.table = linearised ? &c.table : nullptr;
    setup.output0 = Number(channel, items::kOutputScales, 0);
    setup.output100 = Number(channel, items::kOutputScales, 1);
    setup.outputZero = Number(channel, items::kOutputZero);
    setup.outputSpan = Number(channel, items::kOutputSpan);
    setup.signalPercent = c.signalPercent;
    setup.burnout = c.burnout;
    // Burnout drives downward only when the model has the burnout-type item and it is set to 1.
    setup.burnoutDown = m_model.Find(items::kBurnoutType) && Number(channel, items::kBurnoutType) == 1;
    if (angle) {
        setup.overrange0 = Number(channel, items::kOverrange0);
        setup.overrange100 = Number(channel, items::kOverrange100);
    }
    // Outside loop-test mode, fixedOutputPercent keeps its ChannelSetup default.
    if (m_nMode == kLoopTestMode)
        setup.fixedOutputPercent = c.loopValue;
    return setup;
}

LiveValues Device::Live(int channel) const
{
    // Recomputed from the stored state on every call; nothing is cached.
    return ComputeLiveValues(Setup(channel));
}

int Device::InDisplayUnit(int channel, int celsius) const
{
    if (!m_model.Find(items::kTemperatureUnit))
        return celsius;
    // Widened so the scaling cannot overflow int. The offsets imply 10000 units per degree: 25 °C
    // is 250000, which gives 250000*9/5+320000 = 770000 (77 °F) or 2981500 in K; division
    // truncates toward zero.
    const long long value = celsius;
    switch (Number(channel, items::kTemperatureUnit)) {
    case 1: return static_cast<int>(value * 9 / 5 + 320000);  // °F
    case 2: return static_cast<int>(value + 2731500);         // K
    default: return celsius;
    }
}

int Device::Measurement(int item) const
{
    LiveValues live = Live(m_nChannel);
    switch (item) {
    case items::kRtdResistance:
        return live.rtdResistance;
    case items::kColdJunction:
        return InDisplayUnit(m_nChannel, live.coldJunction);
    case items::kTcVoltage:
        return live.tcVoltage;
    default:
        // Items without a live measurement read as 0.
        return 0;
    }
}

}  // namespace z9sim
