#pragma once

#include "maintenance/adjust_state.h"
#include "maintenance/gui/page_controls.h"

#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>

class CDeviceInterfaceThread;
class QGridLayout;
class QLabel;
class QPushButton;
class QSlider;

// The fine adjustment page: sliders trim the zero and span of each input and output channel.
// It never talks to the device itself: every move or reset hands the page's record to the
// polling worker, which writes it (a burst of moves collapses into the newest values).
// Only the user's actions write; a poll's update never does.
class CAdjustInputPage : public QWidget {
    Q_OBJECT

public:
    static constexpr int kDialogId = 130;

    CAdjustInputPage(CDeviceInterfaceThread& pollingWorker, QWidget* parent = nullptr);

    // Each poll's copy of the device's record, or a new record while no device has been read.
    void UpdateFromAdjustInfo(const CAdjustInfo& record);
    // True while a device is connected and the editing box is checked.
    void SetEditable(bool editable);
    // The millisecond clock of the idle rule; tests step it by hand.
    void SetTickSource(std::function<std::uint32_t()> tickSource);

private:
    struct SliderRow {
        QSlider* slider = nullptr;
        QLabel* label = nullptr;
    };

    struct GroupIds;
    QWidget* MakeGroup(const GroupIds& ids, ChannelRadios& radios, QPushButton*& pReset);
    void AddSliderRow(QGridLayout* grid, int row, AdjustSlider slider, int captionId, const char* caption,
                      int sliderId, int valueId);
    void OnUserMove(AdjustSlider slider);
    void ResetTo(AdjustSlider zero, int zeroPosition, AdjustSlider span, int spanPosition);
    void HandOver();
    void ShowLabel(AdjustSlider slider, int position);
    void ApplyRules();
    SliderRow& Row(AdjustSlider slider) { return m_rows[static_cast<int>(slider)]; }

    CDeviceInterfaceThread& m_worker;
    CAdjustState m_state;
    std::function<std::uint32_t()> m_tickSource;
    std::array<SliderRow, 4> m_rows;
    ChannelRadios m_inputRadios{};
    ChannelRadios m_outputRadios{};
    QPushButton* m_pResetInput = nullptr;
    QPushButton* m_pResetOutput = nullptr;
    bool m_bEditable = false;
    CAdjustInfo m_shown;  // the record the enable rules were last applied for
};
