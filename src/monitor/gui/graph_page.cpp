/*
 * Builds the trend page around a CGraph and a CTrendRecorder that writes into the graph's model,
 * driven by the host's device updates. While idle, an update rebuilds the signal list when the
 * device type changes; while recording, each update becomes one reading of the chosen signal. The
 * buttons start and stop recording, save the samples as CSV or the widget as PNG, and Close stops
 * recording before notifying observers. ShowRunning and UpdateExportButtons keep the controls in
 * step with the recorder.
 */
#include "monitor/gui/graph_page.h"

#include "device/device_interface_thread.h"
#include "model/device_type.h"
#include "model/par_base.h"
#include "monitor/gui/graph.h"
#include "monitor/trend_csv.h"
#include "text/resource_database.h"
#include "views/ctrl_id.h"
#include "views/dialog_units.h"
#include "views/file_prompt.h"
#include "views/gui_texts.h"
#include "views/message_box.h"
#include "views/qt_text.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <array>

namespace {

// One selectable signal: its caption key, the combo item data that names it to the recorder, the
// parameter items read for its value and type, and whether its unit comes from the input side.
struct TrendSignal {
    const char* captionKey;
    int itemData;
    int valueItem;
    int typeItem;
    bool input;
};

constexpr std::array<TrendSignal, 2> kSignals = {{
    {"IDS_CAP_INPUT", 0, 60000, 0, true},
    {"IDS_CAP_OUTPUT", 2, 60001, 1000, false},
}};

const TrendSignal& SignalOf(int itemData)
{
    // Item data other than the output's falls back to the input entry.
    return itemData == kSignals[1].itemData ? kSignals[1] : kSignals[0];
}

QPushButton* Button(QWidget* page, int id, const char* caption)
{
    auto* button = new QPushButton(QString::fromUtf8(caption), page);
    SetCtrlId(button, id);
    // Not auto-default, so a focused button does not become the default that Enter presses.
    button->setAutoDefault(false);
    return button;
}

}  // namespace

CGraphPage::CGraphPage(QWidget* parent)
    : QWidget(parent),
      m_pGraph(new CGraph(this)),
      m_pSignalLabel(new QLabel(QStringLiteral("Signal."), this)),
      m_pSignalList(new QComboBox(this)),
      m_pStart(Button(this, kStartId, "Start.")),
      m_pStop(Button(this, kStopId, "Stop.")),
      m_pClose(Button(this, kCloseId, "Close.")),
      m_pSaveCsv(Button(this, kSaveCsvId, "Save CSV")),
      m_pSaveImage(Button(this, kSaveImageId, "Save image")),
      m_recorder(m_pGraph->Model())
{
    SetDialogId(this, kDialogId);
    SetCtrlId(m_pGraph, kGraphId);
    SetCtrlId(m_pSignalLabel, kSignalLabelId);
    SetCtrlId(m_pSignalList, kSignalListId);
    BuildLayout();
    ApplyGuiTexts(kDialogId, this);
    m_pSignalLabel->setBuddy(m_pSignalList);
    // Read after ApplyGuiTexts so the list's accessible name is the label's applied caption.
    m_pSignalList->setAccessibleName(m_pSignalLabel->text());

    m_pGraph->Model().SetViewRange(0, 1.0, -0.11, 0.11);
    m_pGraph->Model().SetTimeAxis(true);
    // Signal list and Start stay off until the first device set builds the list.
    m_pSignalList->setEnabled(false);
    m_pStart->setEnabled(false);
    m_pStop->setEnabled(false);
    UpdateExportButtons();
    UpdateGraphName();

    connect(m_pStart, &QPushButton::clicked, this, [this] { RunGuarded(this, [this] { OnStart(); }); });
    connect(m_pStop, &QPushButton::clicked, this, [this] { RunGuarded(this, [this] { OnStop(); }); });
    connect(m_pClose, &QPushButton::clicked, this, [this] { RunGuarded(this, [this] { OnClose(); }); });
    connect(m_pSaveCsv, &QPushButton::clicked, this, [this] { RunGuarded(this, [this] { OnSaveCsv(); }); });
    connect(m_pSaveImage, &QPushButton::clicked, this, [this] { RunGuarded(this, [this] { OnSaveImage(); }); });
    connect(m_pSignalList, &QComboBox::activated, this, [this] { UpdateGraphName(); });
}

void CGraphPage::BuildLayout()
{
    m_pGraph->setMinimumSize(DialogUnits(this, 502, 307));
    m_pGraph->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_pSignalList->setMinimumWidth(DialogUnitsX(this, 78));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_pSaveCsv);
    buttons->addWidget(m_pSaveImage);
    buttons->addStretch();
    buttons->addWidget(m_pSignalLabel);
    buttons->addWidget(m_pSignalList);
    buttons->addSpacing(DialogUnitsX(this, 6));
    buttons->addWidget(m_pStart);
    buttons->addWidget(m_pStop);
    buttons->addSpacing(DialogUnitsX(this, 14));
    buttons->addWidget(m_pClose);
    for (QPushButton* button : {m_pStart, m_pStop, m_pClose})
        button->setMinimumWidth(DialogUnitsX(this, 50));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(DialogUnitsX(this, 5), DialogUnitsY(this, 5), DialogUnitsX(this, 5), DialogUnitsY(this, 5));
    layout->addWidget(m_pGraph, 1);
    layout->addLayout(buttons);
}

void CGraphPage::UpdateFromDevice(const CParBase& set)
{
    // While recording every set is a sample and the list is left alone; while idle, m_nListModel
    // starting at -1 makes the first set build the list, and later ones rebuild it only when the
    // device type changes.
    if (m_recorder.Running())
        TakeSample(set);
    else if (set.DeviceId() != m_nListModel)
        RebuildSignalList(set.DeviceId());
}

void CGraphPage::RebuildSignalList(int deviceId)
{
    m_nListModel = deviceId;
    // The selection is read before clear() resets it, then restored if still in range, else the
    // first entry is chosen.
    const int remembered = m_pSignalList->currentIndex();
    m_pSignalList->clear();
    for (const TrendSignal& signal : kSignals)
        m_pSignalList->addItem(ToQString(g_pResourceDatabase->GetParameterText("PARAMETER", signal.captionKey)),
                               signal.itemData);
    m_pSignalList->setCurrentIndex(remembered >= 0 && remembered < m_pSignalList->count() ? remembered : 0);
    m_pSignalList->setEnabled(true);
    m_pStart->setEnabled(true);
    UpdateGraphName();
}

void CGraphPage::TakeSample(const CParBase& set)
{
    const TrendSignal& signal = SignalOf(m_recorder.Signal());
    TrendReading reading;
    reading.valueText = set.GetEditText(signal.valueItem);
    reading.unit = signal.input ? set.GetInputUnitText(0) : set.GetOutputUnitText(0);
    reading.type = set.GetValue(signal.typeItem);
    // Only the input of device type M uses the wide first range.
    reading.wideFirstRange = signal.input && set.DeviceId() == DEVICE_TYPE_M;
    // A false result from Sample returns the controls to the stopped look; the graph still
    // repaints with the reading.
    if (!m_recorder.Sample(reading, CDeviceInterfaceThread::TickCount(), CTrendRecorder::WallClock::now()))
        ShowRunning(false);
    m_pGraph->update();
    UpdateExportButtons();
}

void CGraphPage::OnStart()
{
    // Ignores a second start and an empty list, whose index is -1.
    if (m_recorder.Running() || m_pSignalList->currentIndex() < 0)
        return;
    m_recorder.Start(m_pSignalList->currentData().toInt());
    ShowRunning(true);
    m_pGraph->update();
    UpdateExportButtons();
}

void CGraphPage::OnStop()
{
    // Stopping twice does nothing, which OnClose relies on.
    if (!m_recorder.Running())
        return;
    m_recorder.Stop();
    ShowRunning(false);
    m_pGraph->update();
}

void CGraphPage::OnClose()
{
    // Stops first so the observers, which take the page away, never see it recording.
    OnStop();
    NotifyObservers();
}

void CGraphPage::OnSaveCsv()
{
    std::string path;
    if (!PromptSaveFile(ToStdString(m_pSaveCsv->text()), "csv",
                        g_pResourceDatabase->GetMessageText("IDS_TREND_CSV_FILTER"), this, path))
        return;
    const CGraphModel& model = m_pGraph->Model();
    WriteTrendCsv(path, model.Samples(), model.UnitText(), m_recorder.StartWallTime());
}

void CGraphPage::OnSaveImage()
{
    std::string path;
    if (!PromptSaveFile(ToStdString(m_pSaveImage->text()), "png",
                        g_pResourceDatabase->GetMessageText("IDS_TREND_IMAGE_FILTER"), this, path))
        return;
    // grab renders the whole widget, labels included; a failed save becomes an exception for the
    // caller.
    if (!m_pGraph->grab().save(ToQString(path), "PNG"))
        ThrowCannotWriteExport(path);
}

void CGraphPage::ShowRunning(bool running)
{
    // Signal choice, Start and Close are off while recording and Stop only then, so the page
    // cannot be closed mid-recording from its own button.
    for (QWidget* control : std::initializer_list<QWidget*>{m_pSignalLabel, m_pSignalList, m_pStart, m_pClose})
        control->setEnabled(!running);
    m_pStop->setEnabled(running);
}

void CGraphPage::UpdateExportButtons()
{
    // Both exports need at least one recorded sample.
    m_pSaveCsv->setEnabled(m_recorder.HasSamples());
    m_pSaveImage->setEnabled(m_recorder.HasSamples());
}

void CGraphPage::UpdateGraphName()
{
    // Falls back to the label's text while the list is still empty.
    m_pGraph->setAccessibleName(m_pSignalList->currentText().isEmpty() ? m_pSignalLabel->text()
                                                                         : m_pSignalList->currentText());
}
