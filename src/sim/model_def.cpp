/*
 * Builds the item tables of the simulated models on first use by merging a shared list with
 * model-specific lists. A later definition with the same item number replaces the earlier one at
 * its original position. FindModel accepts a plain code or that code with "-2", DefaultModel is
 * the first model built, and ModelDef::Find scans a model's items in order.
 */
#include "sim/model_def.h"

#include <algorithm>
#include <array>
#include <utility>

namespace z9sim {
namespace {

// A default argument makes an item with no default numbers; for Stored and adjustment items, the
// number of defaults is also how many numbers a write must carry.
ItemDef Ruled(int item, Rule rule, Scope scope = Scope::Channel, std::vector<int> defaults = {})
{
    ItemDef def;
    def.item = item;
    def.rule = rule;
    def.scope = scope;
    def.defaults = std::move(defaults);
    return def;
}

ItemDef Kept(int item, std::vector<int> defaults, Scope scope = Scope::Channel)
{
    return Ruled(item, Rule::Stored, scope, std::move(defaults));
}

// A text item keeps its default in defaultText and has no default numbers.
ItemDef KeptText(int item, std::string defaultText)
{
    ItemDef def = Ruled(item, Rule::Stored);
    def.text = true;
    def.defaultText = std::move(defaultText);
    return def;
}

// The length of the list sets the item's number count: CommonItems gives an empty one, Z9RXV gives
// three and the temperature lists give three zeros.
ItemDef InputAdjust(std::vector<int> zeroAuxSpan)
{
    return Ruled(items::kInputAdjust, Rule::InputAdjust, Scope::Channel, std::move(zeroAuxSpan));
}

// Items every model answers. Item 80 is there even without an input adjustment: such a model
// answers it with an empty reply.
std::vector<ItemDef> CommonItems()
{
    return {
        Ruled(0, Rule::Status),
        Ruled(1, Rule::Mode, Scope::Device),
        Ruled(2, Rule::LiveOutput),
        Ruled(3, Rule::OutputPercent),
        Ruled(4, Rule::LiveInput),
        Ruled(5, Rule::LiveInputPercent),
        Kept(18, {0}),
        Kept(items::kOutputScales, {40000, 200000}),
        Kept(79, {0}),
        InputAdjust({}),
        Ruled(items::kOutputZero, Rule::OutputZero, Scope::Channel, {0}),
        Ruled(items::kOutputSpan, Rule::OutputSpan, Scope::Channel, {1000000}),
        Kept(items::kChannelEnable, {0}, Scope::Device),
        Ruled(90, Rule::Identity, Scope::Device),
        Kept(91, {0}, Scope::Device),
        Kept(92, {4}, Scope::Device),
        Kept(93, {10}, Scope::Device),
        Kept(94, {4}, Scope::Device),
        Ruled(98, Rule::InputCalibration),
        Ruled(99, Rule::OutputCalibration),
    };
}

// Display scaling, user unit and linearisation: the models with a scaled display.
std::vector<ItemDef> ScaledDisplayItems()
{
    return {
        Kept(14, {0, 1000000}),
        Kept(16, {2}),
        Kept(17, {63}),
        KeptText(84, "\xD0"),
        Kept(items::kLinearise, {0}),
        Ruled(97, Rule::Table),
    };
}

// sensorType becomes item 11 and scale100 becomes the upper input scale, so the two temperature
// models differ only in these and in their own extra items.
std::vector<ItemDef> TemperatureItems(int sensorType, int scale100)
{
    return {
        Kept(9, {0}),
        Kept(11, {sensorType}),
        Kept(items::kInputScales, {0, scale100}),
        Kept(16, {1}),
        Kept(items::kBurnoutType, {2}),
        InputAdjust({0, 0, 0}),
    };
}

// Later lists replace items of earlier ones with the same number.
ModelDef Model(std::string code, InputKind input, std::vector<std::vector<ItemDef>> lists)
{
    ModelDef model;
    model.code = std::move(code);
    model.input = input;
    for (auto& list : lists) {
        for (auto& def : list) {
            // Replacement keeps the first item's slot: Z9RXV's three-number item 80 takes the
            // place of the empty one from CommonItems.
            auto same = std::find_if(model.items.begin(), model.items.end(),
                                     [&](const ItemDef& d) { return d.item == def.item; });
            if (same != model.items.end())
                *same = std::move(def);
            else
                model.items.push_back(std::move(def));
        }
    }
    return model;
}

const std::array<ModelDef, 5>& Models()
{
    // A function-local static is built once, on first call, and its initialisation is thread-safe
    // under C++11, so the returned pointers and references stay valid for the whole program.
    static const std::array<ModelDef, 5> models{
        Model("Z9RXV", InputKind::Dc,
              {CommonItems(), ScaledDisplayItems(),
               {Kept(11, {0}), Kept(items::kInputScales, {40000, 200000}), InputAdjust({0, 0, 1000000})}}),
        Model("Z9RXM", InputKind::Percent,
              {CommonItems(), ScaledDisplayItems(),
               {Kept(items::kInputScales, {0, 1000000}), Kept(91, {2}, Scope::Device),
                Kept(94, {6}, Scope::Device)}}),
        Model("Z9RXR", InputKind::Rtd,
              {CommonItems(), TemperatureItems(2, 1000000),
               {Kept(75, {1}), Kept(76, {0}), Ruled(items::kRtdResistance, Rule::Measurement)}}),
        Model("Z9RXT", InputKind::Thermocouple,
              {CommonItems(), TemperatureItems(1, 10000000),
               {Kept(77, {0}), Kept(78, {0}), Ruled(items::kTcVoltage, Rule::Measurement),
                Ruled(items::kColdJunction, Rule::Measurement)}}),
        Model("Z9RXS", InputKind::Angle,
              {CommonItems(), ScaledDisplayItems(),
               {Kept(items::kPositions, {0, 2700000}), Kept(items::kRotatingDirection, {0}),
                Kept(items::kOverrange0, {-50000}), Kept(items::kOverrange100, {1050000})}}),
    };
    return models;
}

}  // namespace

const ItemDef* ModelDef::Find(int item) const
{
    auto found = std::find_if(items.begin(), items.end(), [&](const ItemDef& d) { return d.item == item; });
    // The pointer points into the static model's item vector, which never changes after it is
    // built.
    return found == items.end() ? nullptr : &*found;
}

const ModelDef* FindModel(std::string_view code)
{
    for (const auto& model : Models()) {
        // Matching is exact and case-sensitive: "Z9RXR-2" selects Z9RXR, while "z9rxr" and
        // "Z9RXR-3" give nullptr.
        if (code == model.code || code == model.code + "-2")
            return &model;
    }
    return nullptr;
}

const ModelDef& DefaultModel()
{
    // The first model in the table, Z9RXV, is also the fallback for unknown codes.
    return Models().front();
}

std::vector<std::string> ModelCodes()
{
    std::vector<std::string> codes;
    for (const auto& model : Models()) {
        codes.push_back(model.code);
        // Each plain code is followed by its "-2" form, so five models give ten codes in table
        // order.
        codes.push_back(model.code + "-2");
    }
    return codes;
}

}  // namespace z9sim
