/*
 * Qt page for fine zero and span adjustment of input and output, with four sliders backed by
 * CAdjustState. Each poll goes to UpdateFromAdjustInfo, which adjusts the input slider ranges,
 * lets the state decide whether to take the new record, and re-applies the enable and visibility
 * rules. User actions and Reset go through the state's Move, and then HandOver sends the whole
 * record to the polling worker as a write-adjustment command. Editability comes separately from
 * SetEditable, and ApplyRules combines it with the last shown record.
 */
#include "maintenance/gui/adjust_input_page.h"

#include "device/device_interface_thread.h"
#include "views/dialog_units.h"
#include "views/gui_texts.h"
#include "views/qt_text.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include <cstdlib>
#include <initializer_list>
#include <utility>

namespace {

enum Ctrl {
    IDC_INPUT_ZERO = 1035,
    IDC_INPUT_SPAN = 1036,
    IDC_INPUT_ZERO_VALUE = 1037,
    IDC_INPUT_SPAN_VALUE = 1038,
    IDC_RESET_INPUT = 1039,
    IDC_OUTPUT_ZERO = 1040,
    IDC_OUTPUT_ZERO_VALUE = 1041,
    IDC_OUTPUT_SPAN = 1042,
    IDC_OUTPUT_SPAN_VALUE = 1043,
    IDC_RESET_OUTPUT = 1044,
    IDC_INPUT_CH1 = 1075,
    IDC_INPUT_CH2 = 1076,
    IDC_OUTPUT_CH1 = 1077,
    IDC_INPUT_GROUP = 1078,
    IDC_OUTPUT_GROUP = 1079,
    IDC_INPUT_ZERO_CAPTION = 1080,
    IDC_INPUT_SPAN_CAPTION = 1081,
    IDC_OUTPUT_ZERO_CAPTION = 1082,
    IDC_OUTPUT_SPAN_CAPTION = 1083,
    IDC_OUTPUT_CH2 = 1092,
};

// On the output span's scale of factor 10 and three decimals, this position is 100.000 %.
constexpr int kOutputSpanResetPosition = 100000;  // 100.000 %

}  // namespace

// One group: a zero and a span row, the channel radios and Reset.
struct CAdjustInputPage::GroupIds {
    int groupId;
    const char* title;
    AdjustSlider zero;
    int zeroCaptionId, zeroId, zeroValueId;
    AdjustSlider span;
    int spanCaptionId, spanId, spanValueId;
    int ch1Id, ch2Id, resetId;
};

CAdjustInputPage::CAdjustInputPage(CDeviceInterfaceThread& pollingWorker, QWidget* parent)
    : QWidget(parent), m_worker(pollingWorker), m_tickSource(&CDeviceInterfaceThread::TickCount)
{
    SetDialogId(this, kDialogId);
    static constexpr GroupIds kInput{IDC_INPUT_GROUP,        "Input Fine adjust.", AdjustSlider::InputZero,
                                      IDC_INPUT_ZERO_CAPTION, IDC_INPUT_ZERO,       IDC_INPUT_ZERO_VALUE,
                                      AdjustSlider::InputSpan, IDC_INPUT_SPAN_CAPTION, IDC_INPUT_SPAN,
                                      IDC_INPUT_SPAN_VALUE,   IDC_INPUT_CH1,        IDC_INPUT_CH2,
                                      IDC_RESET_INPUT};
    static constexpr GroupIds kOutput{IDC_OUTPUT_GROUP,        "Output Fine adjust.", AdjustSlider::OutputZero,
                                       IDC_OUTPUT_ZERO_CAPTION, IDC_OUTPUT_ZERO,       IDC_OUTPUT_ZERO_VALUE,
                                       AdjustSlider::OutputSpan, IDC_OUTPUT_SPAN_CAPTION, IDC_OUTPUT_SPAN,
                                       IDC_OUTPUT_SPAN_VALUE,   IDC_OUTPUT_CH1,        IDC_OUTPUT_CH2,
                                       IDC_RESET_OUTPUT};
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(MakeGroup(kInput, m_inputRadios, m_pResetInput));
    layout->addWidget(MakeGroup(kOutput, m_outputRadios, m_pResetOutput));
    layout->addStretch();
    // Run after both groups are built, so every control with an id already exists.
    ApplyGuiTexts(kDialogId, this);

    // Only the selected channel changes here; the sliders are refreshed from the record on the
    // next poll that Refresh copies.
    OnChannelChosen(m_inputRadios, this, [this](int channel) { m_state.m_nInputChannel = channel; });
    OnChannelChosen(m_outputRadios, this, [this](int channel) { m_state.m_nOutputChannel = channel; });
    connect(m_pResetInput, &QPushButton::clicked, this, [this] {
        const QSlider* span = Row(AdjustSlider::InputSpan).slider;
        ResetTo(AdjustSlider::InputZero, 0, AdjustSlider::InputSpan,
                span->minimum() + std::abs((span->maximum() - span->minimum()) / 2));
    });
    connect(m_pResetOutput, &QPushButton::clicked, this, [this] {
        ResetTo(AdjustSlider::OutputZero, 0, AdjustSlider::OutputSpan, kOutputSpanResetPosition);
    });
    // Ends with a default record, so the controls start in the state ApplyRules gives for that
    // record before any poll arrives.
    SetPageSize(this, 229, 173);
    UpdateFromAdjustInfo(CAdjustInfo{});
}

QWidget* CAdjustInputPage::MakeGroup(const GroupIds& ids, ChannelRadios& radios, QPushButton*& pReset)
{
    auto* group = MakeCtrl<QGroupBox>(this, ids.groupId, ids.title);
    auto* grid = new QGridLayout(group);
    AddSliderRow(grid, 0, ids.zero, ids.zeroCaptionId, "Fine Zero adjust.", ids.zeroId, ids.zeroValueId);
    AddSliderRow(grid, 1, ids.span, ids.spanCaptionId, "Fine Span adjust.", ids.spanId, ids.spanValueId);
    radios = MakeChannelRadios(group, ids.ch1Id, ids.ch2Id);
    pReset = MakeCtrl<QPushButton>(group, ids.resetId, "Reset.");
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(radios.ch1);
    bottom->addWidget(radios.ch2);
    bottom->addStretch();
    bottom->addWidget(pReset);
    // The Reset and radio row spans all three columns; column 1 stretches, so the sliders take the
    // spare width.
    grid->addLayout(bottom, 2, 0, 1, 3);
    grid->setColumnStretch(1, 1);
    return group;
}

void CAdjustInputPage::AddSliderRow(QGridLayout* grid, int row, AdjustSlider which, int captionId,
                                    const char* caption, int sliderId, int valueId)
{
    QWidget* group = grid->parentWidget();
    auto* captionLabel = MakeCtrl<QLabel>(group, captionId, caption);
    auto* slider = new QSlider(Qt::Horizontal, group);
    SetCtrlId(slider, sliderId);
    const SliderRange range = CAdjustState::InitialRange(which);
    // Starts at the fixed initial range; for the input sliders, UpdateFromAdjustInfo later narrows
    // it to the device's limits.
    slider->setRange(range.min, range.max);
    // Each page step moves one position, the same as a single arrow key.
    slider->setPageStep(1);
    captionLabel->setBuddy(slider);  // the slider's accessible name
    auto* value = MakeCtrl<QLabel>(group, valueId, "0.00.");
    value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    value->setMinimumWidth(DialogUnitsX(group, 48));
    // The value label is hidden by ApplyRules when there is no valid record, and this keeps its
    // column from collapsing.
    KeepPlaceWhenHidden(value);
    grid->addWidget(captionLabel, row, 0);
    grid->addWidget(slider, row, 1);
    grid->addWidget(value, row, 2);
    // Row records the slider and label so that later code can find them by AdjustSlider.
    Row(which) = {slider, value};
    // Drags, keys, clicks on the groove and the wheel are actions; a poll's setValue is not.
    connect(slider, &QSlider::actionTriggered, this, [this, which] { OnUserMove(which); });
}

void CAdjustInputPage::SetTickSource(std::function<std::uint32_t()> tickSource)
{
    // Move and Refresh compare times from this source, so any replacement must count in
    // milliseconds and wrap like the default for idle timing to stay right.
    m_tickSource = std::move(tickSource);
}

void CAdjustInputPage::OnUserMove(AdjustSlider slider)
{
    // The action has moved the position; the value follows once the signal returns.
    const int position = Row(slider).slider->sliderPosition();
    // Stamping the move keeps polls from overwriting this slider's value in the state for kIdleMs.
    m_state.Move(slider, position, m_tickSource());
    ShowLabel(slider, position);
    // Every move sends at once, so dragging produces a stream of write requests.
    HandOver();
}

void CAdjustInputPage::ResetTo(AdjustSlider zero, int zeroPosition, AdjustSlider span, int spanPosition)
{
    const std::uint32_t now = m_tickSource();
    // Both sliders use the same timestamp, and a single HandOver afterwards sends them together.
    for (const auto& [slider, wanted] : {std::pair{zero, zeroPosition}, std::pair{span, spanPosition}}) {
        QSlider* control = Row(slider).slider;
        // setValue triggers no actionTriggered, so OnUserMove never runs for a reset; Move is
        // called explicitly below.
        control->setValue(wanted);
        m_state.Move(slider, control->value(), now);  // clamped to the range
        ShowLabel(slider, control->value());
    }
    HandOver();
}

void CAdjustInputPage::HandOver()
{
    // Stamped before the post, so the worker's gate sees this request as the newest.
    m_worker.SetAdjustRequest(m_state.Record());
    // The request carries every channel, including values nobody touched, exactly as the state
    // holds them.
    m_worker.PostCommand(CDeviceInterfaceThread::COMMAND_WRITE_ADJUSTMENT);
}

void CAdjustInputPage::ShowLabel(AdjustSlider slider, int position)
{
    Row(slider).label->setText(ToQString(m_state.Label(slider, position)));
}

void CAdjustInputPage::UpdateFromAdjustInfo(const CAdjustInfo& record)
{
    for (AdjustSlider slider : {AdjustSlider::InputZero, AdjustSlider::InputSpan}) {
        const SliderRange wanted = m_state.WantedRange(slider, record);
        QSlider* control = Row(slider).slider;
        // setRange is called only on a real change, so each poll does not re-clamp a value the
        // user may be dragging.
        if (control->minimum() != wanted.min || control->maximum() != wanted.max)
            control->setRange(wanted.min, wanted.max);
    }
    if (m_state.Refresh(record, m_tickSource())) {
        for (AdjustSlider slider :
             {AdjustSlider::InputZero, AdjustSlider::InputSpan, AdjustSlider::OutputZero, AdjustSlider::OutputSpan}) {
            QSlider* control = Row(slider).slider;
            // setValue clamps to the slider's range, so the label is built from the clamped value
            // rather than from the state's position.
            control->setValue(m_state.Position(slider));
            ShowLabel(slider, control->value());
        }
    }
    // Kept even when Refresh declined the record, so enable and visibility rules always follow the
    // latest poll.
    m_shown = record;
    ApplyRules();
}

void CAdjustInputPage::SetEditable(bool editable)
{
    m_bEditable = editable;
    ApplyRules();
}

void CAdjustInputPage::ApplyRules()
{
    const bool valid = m_shown.m_bValid;
    // Input controls need a valid record and a model with input adjustment; output controls need
    // only a valid record.
    const bool input = valid && CAdjustState::HasInputAdjustment(m_shown.m_nModelType);
    const bool editInput = input && m_bEditable;
    const bool editOutput = valid && m_bEditable;
    for (QWidget* control : std::initializer_list<QWidget*>{Row(AdjustSlider::InputZero).slider,
                                                            Row(AdjustSlider::InputSpan).slider, m_pResetInput})
        control->setEnabled(editInput);
    for (QWidget* control : std::initializer_list<QWidget*>{Row(AdjustSlider::OutputZero).slider,
                                                            Row(AdjustSlider::OutputSpan).slider, m_pResetOutput})
        control->setEnabled(editOutput);
    // Visibility ignores editability, so a read-only page still shows its values.
    Row(AdjustSlider::InputZero).label->setVisible(input);
    Row(AdjustSlider::InputSpan).label->setVisible(input);
    Row(AdjustSlider::OutputZero).label->setVisible(valid);
    Row(AdjustSlider::OutputSpan).label->setVisible(valid);
    SetChannelRadiosEnabled(m_inputRadios, editInput);
    // The channel radios are hidden when the device reports exactly one channel in that direction.
    SetChannelRadiosShown(m_inputRadios, m_shown.m_nInputChannels != 1);
    SetChannelRadiosEnabled(m_outputRadios, editOutput);
    SetChannelRadiosShown(m_outputRadios, m_shown.m_nOutputChannels != 1);
}
