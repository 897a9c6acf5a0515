#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace z9sim {

enum class InputKind { Dc, Percent, Rtd, Thermocouple, Angle };

// What the device does with an item; Stored items keep whatever is written.
enum class Rule {
    Stored,
    Status,
    Mode,
    LiveOutput,
    OutputPercent,  // reads the live output percent; a write sets the loop-test value
    LiveInput,
    LiveInputPercent,
    Measurement,  // sensor-side values of the temperature models
    InputAdjust,
    OutputZero,
    OutputSpan,
    Identity,
    Table,
    InputCalibration,
    OutputCalibration,
};

// Device items exist once for the conditioner and answer alike in both channels' item spaces.
enum class Scope { Channel, Device };

struct ItemDef {
    int item = 0;
    Rule rule = Rule::Stored;
    Scope scope = Scope::Channel;
    std::vector<int> defaults;  // Stored and adjustment items: a write carries exactly this many numbers
    bool text = false;          // Stored text (Latin-1 bytes) instead of numbers
    std::string defaultText;
};

struct ModelDef {
    std::string code;  // plain model code
    InputKind input = InputKind::Dc;
    std::vector<ItemDef> items;

    const ItemDef* Find(int item) const;
};

// Items the models read their live values from.
namespace items {
inline constexpr int kPositions = 6;
inline constexpr int kRotatingDirection = 8;
inline constexpr int kTemperatureUnit = 9;
inline constexpr int kInputScales = 12;
inline constexpr int kOutputScales = 19;
inline constexpr int kTcVoltage = 25;
inline constexpr int kColdJunction = 26;
inline constexpr int kOverrange0 = 28;
inline constexpr int kOverrange100 = 29;
inline constexpr int kBurnoutType = 74;
inline constexpr int kInputAdjust = 80;
inline constexpr int kOutputZero = 82;
inline constexpr int kOutputSpan = 83;
inline constexpr int kRtdResistance = 87;
inline constexpr int kChannelEnable = 88;
inline constexpr int kLinearise = 95;
}  // namespace items

// The model a code selects: a plain code or its "-2" form; nullptr for any other text.
const ModelDef* FindModel(std::string_view code);
const ModelDef& DefaultModel();
std::vector<std::string> ModelCodes();

}  // namespace z9sim
