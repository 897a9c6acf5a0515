#pragma once

#include "device/adjust_info.h"

#include <cstdint>
#include <optional>
#include <string>

// The four sliders of the fine adjustment page.
enum class AdjustSlider { InputZero, InputSpan, OutputZero, OutputSpan };

struct SliderRange {
    int min = 0;
    int max = 0;
    bool operator==(const SliderRange&) const = default;
};

// What the fine adjustment page keeps between polls: its copy of the device's record, the
// selected channels and the time of the user's last move. A slider step is coarser than the
// device's unit, so values the user has not moved since the last copy stay exactly as read:
// each write sends every channel, and must not trim the ones nobody touched.
class CAdjustState {
public:
    // After this long without a move, device values take the sliders over again.
    static constexpr std::uint32_t kIdleMs = 2000;

    // Device value per slider position for a record's model (thermocouple and RTD inputs
    // move in hundredths, everything else in thousandths), and the decimals of its label.
    static int Factor(AdjustSlider slider, int modelType);
    static int Decimals(AdjustSlider slider, int modelType);
    // Models M and S have no input adjustment.
    static bool HasInputAdjustment(int modelType);
    static SliderRange InitialRange(AdjustSlider slider);
    // The range a slider takes for a poll's record: inputs from the selected channel's limits.
    SliderRange WantedRange(AdjustSlider slider, const CAdjustInfo& record) const;

    // A poll's record. Copies it when the user has left the sliders alone for kIdleMs or its
    // validity changed; then returns true and the sliders must move to Position.
    bool Refresh(const CAdjustInfo& record, std::uint32_t now);
    // The user moved a slider to position, or reset it there.
    void Move(AdjustSlider slider, int position, std::uint32_t now);

    // The slider position of the page's value (toward zero; the slider clamps it).
    int Position(AdjustSlider slider) const;
    // The label for a slider position: its value with the model's decimals, then the unit.
    std::string Label(AdjustSlider slider, int position) const;

    const CAdjustInfo& Record() const { return m_record; }
    int Value(AdjustSlider slider) const;

    int m_nInputChannel = 0;
    int m_nOutputChannel = 0;

private:
    bool IsIdle(std::uint32_t now) const;

    CAdjustInfo m_record;
    std::optional<std::uint32_t> m_dwLastUserAction;  // none before the first move
    bool m_bValidSeen = false;
};
