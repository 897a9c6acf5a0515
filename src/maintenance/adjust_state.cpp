/*
 * Holds the fine adjustment page's copy of the device record and converts between slider positions
 * and device values for each model. Refresh takes a poll's record only while the user has been
 * idle, or when validity flips; Move writes a position into the copy and stamps the time. So
 * values the user is dragging are not overwritten by a poll until kIdleMs has passed.
 */
#include "maintenance/adjust_state.h"

#include "text/number_text.h"

namespace {

constexpr int kThermocoupleType = 1;
constexpr int kRtdType = 2;
constexpr int kPercentInputType = 3;
constexpr int kAngleInputType = 12;

bool IsInput(AdjustSlider slider)
{
    return slider == AdjustSlider::InputZero || slider == AdjustSlider::InputSpan;
}

// The record's value under a slider, for the selected channels; const or not.
template <typename Record>
auto& Field(Record& record, AdjustSlider slider, int inputChannel, int outputChannel)
{
    // Returns a reference into the record, so Move can assign through it and Value can read
    // through it; the template lets one switch serve const and non-const records.
    switch (slider) {
    case AdjustSlider::InputZero: return record.m_nInputZero[inputChannel];
    case AdjustSlider::InputSpan: return record.m_nInputSpan[inputChannel];
    case AdjustSlider::OutputZero: return record.m_nOutputZero[outputChannel];
    case AdjustSlider::OutputSpan: break;
    }
    // OutputSpan breaks out of the switch to reach this return, so every enumerator returns a
    // field.
    return record.m_nOutputSpan[outputChannel];
}

bool IsTemperatureModel(int modelType)
{
    return modelType == kThermocoupleType || modelType == kRtdType;
}

}  // namespace

int CAdjustState::Factor(AdjustSlider slider, int modelType)
{
    // Example: position 123 on an output slider is device value 1230, and on a thermocouple input
    // it is 12300.
    return IsInput(slider) && IsTemperatureModel(modelType) ? 100 : 10;
}

int CAdjustState::Decimals(AdjustSlider slider, int modelType)
{
    return IsInput(slider) && IsTemperatureModel(modelType) ? 2 : 3;
}

bool CAdjustState::HasInputAdjustment(int modelType)
{
    // Only model types 3 and 12 are excluded.
    return modelType != kPercentInputType && modelType != kAngleInputType;
}

SliderRange CAdjustState::InitialRange(AdjustSlider slider)
{
    switch (slider) {
    case AdjustSlider::InputZero:
    case AdjustSlider::OutputZero: return {-5000, 5000};
    case AdjustSlider::InputSpan:
    case AdjustSlider::OutputSpan: break;
    }
    return {95000, 105000};
}

SliderRange CAdjustState::WantedRange(AdjustSlider slider, const CAdjustInfo& record) const
{
    const int c = m_nInputChannel;
    const int f = Factor(slider, record.m_nModelType);
    switch (slider) {
    // Device limits are divided by the factor to get positions: a minimum of -5000 with factor 100
    // gives -50. Integer division truncates toward zero.
    case AdjustSlider::InputZero: return {record.m_nInputZeroMin[c] / f, record.m_nInputZeroMax[c] / f};
    case AdjustSlider::InputSpan: return {record.m_nInputSpanMin[c] / f, record.m_nInputSpanMax[c] / f};
    case AdjustSlider::OutputZero:
    case AdjustSlider::OutputSpan: break;
    }
    // Output sliders keep their fixed initial range.
    return InitialRange(slider);
}

bool CAdjustState::IsIdle(std::uint32_t now) const
{
    // Unsigned difference: a wrapped tick counter still measures the time since the move.
    return !m_dwLastUserAction || now - *m_dwLastUserAction >= kIdleMs;
}

bool CAdjustState::Refresh(const CAdjustInfo& record, std::uint32_t now)
{
    // A validity change is copied even during a drag, so the page never keeps a stale record
    // across a connect or disconnect.
    const bool copy = IsIdle(now) || record.m_bValid != m_bValidSeen;
    if (copy)
        m_record = record;
    // Updated on every poll, so only the poll where validity actually changes forces a copy.
    m_bValidSeen = record.m_bValid;
    return copy;
}

void CAdjustState::Move(AdjustSlider slider, int position, std::uint32_t now)
{
    // The position is scaled back to device units, so any digits below one step are lost only on
    // the slider that was moved.
    Field(m_record, slider, m_nInputChannel, m_nOutputChannel) = position * Factor(slider, m_record.m_nModelType);
    m_dwLastUserAction = now;
}

int CAdjustState::Position(AdjustSlider slider) const
{
    // Example: value 1237 with factor 10 gives position 123.
    return Value(slider) / Factor(slider, m_record.m_nModelType);
}

std::string CAdjustState::Label(AdjustSlider slider, int position) const
{
    const int modelType = m_record.m_nModelType;
    const std::string& unit =
        IsInput(slider) ? m_record.m_strInputUnit[m_nInputChannel] : m_record.m_strOutputUnit;
    return FormatFixed(position * Factor(slider, modelType), Decimals(slider, modelType)) + unit;
}

int CAdjustState::Value(AdjustSlider slider) const
{
    return Field(m_record, slider, m_nInputChannel, m_nOutputChannel);
}
