/*
 * Builds and runs the program's main window: a device side with a connection indicator, a shared
 * live area and six tabbed pages, a centre column of command buttons, and a file side that shows
 * an offline parameter set. The constructor builds the widgets, creates the pages, connects the
 * handlers, restores the tab choices kept in the application's buffer, then starts the poll worker
 * and a 500 ms timer. UpdateControls is the one place where the state (offline, searching, online,
 * busy), the Editing check and an open trend graph decide what is shown and enabled.
 * ShowPageForSelectedTab runs after it. Most controls are found again by their control id, so an
 * id set while building must match the one looked up later.
 */
#include "app/kivra_dlg.h"

#include "app/kivra_app.h"
#include "app/keep_awake.h"
#include "app/main_window_ids.h"
#ifdef _WIN32
#include "app/win32_system_menu.h"
#include "app/win32_title_font.h"
#endif
#include "app/z9_version.h"
#include "maintenance/gui/adjust_input_page.h"
#include "maintenance/gui/ao_test_page.h"
#include "maintenance/gui/calib_input_page.h"
#include "model/device_type.h"
#include "monitor/gui/graph_page.h"
#include "monitor/gui/meter_panel.h"
#include "platform/language_choice.h"
#include "records/gui/window_records.h"
#include "text/resource_database.h"
#include "views/ctrl_id.h"
#include "views/device_summary_page.h"
#include "views/dialog_units.h"
#include "views/gui_texts.h"
#include "views/input_setting_page.h"
#include "views/message_box.h"
#include "views/message_page.h"
#include "views/parameter_list_ctrl.h"
#include "views/qt_text.h"

#include <QCheckBox>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedLayout>
#include <QTabBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Every button of the window is made here, so each one has a control id for the FindCtrlWidget
// lookups, is never an auto-default button, and is at least 50 horizontal dialog units wide.
QPushButton* MakeButton(QWidget* parent, int id, const char* placeholder)
{
    auto* button = new QPushButton(QString::fromLatin1(placeholder), parent);
    SetCtrlId(button, id);
    button->setAutoDefault(false);  // Enter never clicks a button of the main window
    button->setMinimumWidth(DialogUnitsX(parent, 50));
    return button;
}

// The colour shows only on a widget that fills its background, which is why the indicator sets
// autoFillBackground.
void SetBackground(QWidget* widget, const QColor& colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
}

}  // namespace

// m_pFileParameters takes ownership away from the application's buffer. m_pRecords can dereference
// m_pJobs because m_pJobs is declared earlier and so is built first.
CKivraDlg::CKivraDlg(CKivraApp& app, QWidget* parent)
    : CObserverDialog(parent), m_app(app), m_comm(app.LineFactory()), m_pFileParameters(std::move(app.Buffer().pFileParameters)),
      m_pKeepAwake(std::make_unique<CKeepAwake>()), m_pRecords(std::make_unique<CWindowRecords>(*this, *m_pJobs, m_comm, app.Settings())),
      m_nFileTab(app.Buffer().nFileTab)
{
    SetDialogId(this, IDD);
    // The program's main window, not a dialog: it minimises (to its icon) and maximises, and the layout grows with it.
    setWindowFlags(Qt::Window | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("Z9RCFG"));
    // The resource database is created and the language loaded before anything is built, because
    // building already reads texts with GetText (tab captions, accessible names).
    g_pResourceDatabase->Create();
    LoadLanguageFile();
    BuildWindow();
    ApplyGuiTexts(IDD, this);
    // Set after ApplyGuiTexts, so the product name is the title whatever that call applies.
    setWindowTitle(QStringLiteral(Z9_PRODUCT_NAME));
    // CreatePages fetches the stacked layout that BuildDeviceSide gave to the page area, so it
    // must run after BuildWindow.
    CreatePages();
    ConnectHandlers();
    UpdateConnectCaption();
    m_pDeviceTabs->setCurrentIndex(app.Buffer().nDeviceTab);

    // The file tabs must exist before RefreshFileSide, which shows the group of
    // m_pFileTabs->currentIndex().
    RebuildFileTabs(HasFiveFileTabs(m_pFileParameters->DeviceId()));
    RefreshFileSide();
    SetUpFileSide();

    // The window observes the poll worker and gives it the protocol object before the first poll
    // is posted, so the worker has its link and its first report reaches the window.
    Observe(*m_pPollThread);
    m_pPollThread->m_device.m_pComm = &m_comm;
    m_pPollThread->PostCommand(CDeviceInterfaceThread::COMMAND_POLL);

    UncheckEditing();
    // -1 keeps STATE_INITIAL. In that state nothing counts as online or busy, Language stays
    // disabled because the state is not offline, and the device views are not reset.
    UpdateControls(-1);
    PaintIndicator();
    m_pTimer->start(500);
#ifdef _WIN32
    AddAboutToSystemMenu(this, ToQString(g_pResourceDatabase->GetText("IDS_ABOUTBOX")));
    if (m_app.Language() == 1)  // Japanese
        for (int id : {IDC_DEVICE_GROUP, IDC_FILE_GROUP})
            FitTitleToScript(*FindCtrl<QGroupBox>(this, id), QFontDatabase::Japanese);
#endif
}

// Members are destroyed only after this body ends.
CKivraDlg::~CKivraDlg()
{
    // Hidden while everything the pages use still exists: a page that leaves a calibration
    // posts its cancel now, not from the base class's hide after the members are gone.
    hide();
    // Stops notifications before the workers stop, so none arrives in a window that is half torn
    // down.
    StopObserving();
    StopWorkers();
}

// For example, ".../z9.exe" looks for ".../z9.adm", "z9" looks for "z9.adm", and ".z9" (dot at
// index 0) looks for ".z9.adm".
bool CKivraDlg::ServiceMode()
{
    // The marker is the program's path with its extension (if any) replaced by ".adm"; a dot in
    // a folder name is no extension.
    static const bool serviceMode = [] {
        const QFileInfo program(QCoreApplication::applicationFilePath());
        const QString name = program.fileName();
        const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
        const QString base = dot > 0 ? name.left(dot) : name;
        return QFileInfo::exists(program.dir().filePath(base + QStringLiteral(".adm")));
    }();
    return serviceMode;
}

void CKivraDlg::LoadLanguageFile()
{
    // A broken file is reported once; the window then shows the built-in captions.
    RunGuarded(this, [&] { g_pResourceDatabase->Load(LanguageFileName(m_app.Language())); });
}

// The two sides each take stretch 1 and the button column none, so extra width is split evenly
// between the sides. UpdateControls hides m_pMainArea as a whole while the trend graph is open.
void CKivraDlg::BuildWindow()
{
    m_pMainArea = new QWidget(this);
    auto* row = new QHBoxLayout(m_pMainArea);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(BuildDeviceSide(), 1);
    row->addWidget(BuildButtonColumn());
    row->addWidget(BuildFileSide(), 1);
    auto* outer = new QVBoxLayout(this);
    outer->addWidget(m_pMainArea);
    resize(DialogUnits(this, 600, 380));
    // The timer and the model menu are created here, so they exist before ConnectHandlers connects
    // them.
    m_pTimer = new QTimer(this);
    m_pModelMenu = new QMenu(this);
}

QWidget* CKivraDlg::BuildDeviceSide()
{
    auto* group = new QGroupBox(QStringLiteral("Device Configuration"), this);
    SetCtrlId(group, IDC_DEVICE_GROUP);
    auto* layout = new QVBoxLayout(group);

    auto* top = new QHBoxLayout;
    m_pIndicator = new QLabel(group);
    SetCtrlId(m_pIndicator, IDC_COM_INDICATOR);
    m_pIndicator->setAlignment(Qt::AlignCenter);
    m_pIndicator->setFrameShape(QFrame::Box);
    m_pIndicator->setAutoFillBackground(true);
    QFont indicatorFont(QStringLiteral("Arial"));
    indicatorFont.setPointSizeF(9.5);
    m_pIndicator->setFont(indicatorFont);
    m_pIndicator->setMinimumSize(DialogUnits(group, 50, 14));
    m_pConnect = MakeButton(group, IDC_CONNECT, "Connect");
    m_pSettings = MakeButton(group, IDC_SETTINGS, "Settings");
    m_pEditCheck = new QCheckBox(QStringLiteral("Editing"), group);
    SetCtrlId(m_pEditCheck, IDC_EDIT_CHECK);
    top->addWidget(m_pIndicator);
    top->addWidget(m_pConnect);
    top->addWidget(m_pSettings);
    top->addWidget(m_pEditCheck);
    top->addStretch();
    layout->addLayout(top);

    // Meters, status text, progress and the fixed-I/O notice share one area.
    auto* live = new QWidget(group);
    // The meter panel, the status box and the message page all sit in grid cell 0,0 and overlap.
    // The fixed height keeps the window from resizing when UpdateControls switches between them.
    live->setFixedHeight(DialogUnitsY(group, 124));
    auto* liveGrid = new QGridLayout(live);
    liveGrid->setContentsMargins(0, 0, 0, 0);
    m_pMeterPanel = new CMeterPanel(live);
    SetCtrlId(m_pMeterPanel, IDC_METER_PANEL);
    m_pStatusText = new QLabel(live);
    SetCtrlId(m_pStatusText, IDC_STATUS_TEXT);
    m_pStatusText->setAlignment(Qt::AlignCenter);
    m_pStatusText->setWordWrap(true);
    m_pProgress = new QProgressBar(live);
    SetCtrlId(m_pProgress, IDC_PROGRESS);
    m_pProgress->setRange(0, 100);
    m_pProgress->setTextVisible(false);
    m_pProgress->setAccessibleName(ToQString(g_pResourceDatabase->GetText("IDS_A11Y_PROGRESS")));
    m_pProgress->hide();
    m_pMessagePage = new CMessagePage(live);
    m_pMessagePage->hide();  // the timer shows it while the device's output is held
    auto* statusBox = new QVBoxLayout;
    statusBox->addStretch();
    statusBox->addWidget(m_pStatusText);
    statusBox->addWidget(m_pProgress);
    statusBox->addStretch();
    liveGrid->addWidget(m_pMeterPanel, 0, 0);
    liveGrid->addLayout(statusBox, 0, 0);
    liveGrid->addWidget(m_pMessagePage, 0, 0, Qt::AlignVCenter);
    layout->addWidget(live);

    m_pDeviceTabs = new QTabBar(group);
    SetCtrlId(m_pDeviceTabs, IDC_DEVICE_TABS);
    m_pDeviceTabs->setExpanding(false);
    m_pDeviceTabs->setDrawBase(true);
    // The order of these tabs must match the DeviceTab enum and the pages array in
    // ShowPageForSelectedTab, because a tab's index selects its page.
    for (const char* key : {"IDS_SEC4", "IDS_SEC1", "IDS_SEC2", "IDS_SEC5", "IDS_SEC6", "IDS_SEC7"})
        m_pDeviceTabs->addTab(ToQString(g_pResourceDatabase->GetText(key)));
    m_pDeviceTabs->setAccessibleName(group->title());
    m_pDevicePageArea = new QWidget(group);
    m_pDevicePageArea->setMinimumSize(DialogUnits(group, 234, 172));
    // All six tabs stay readable: the side is never narrower than its tab row.
    group->setMinimumWidth(std::max(DialogUnitsX(group, 249), m_pDeviceTabs->sizeHint().width() + DialogUnitsX(group, 16)));
    // Owned by the page area. CreatePages gets it back with a static_cast, so this layout must
    // stay a QStackedLayout.
    new QStackedLayout(m_pDevicePageArea);
    layout->addWidget(m_pDeviceTabs);
    layout->addWidget(m_pDevicePageArea, 1);
    return group;
}

QWidget* CKivraDlg::BuildButtonColumn()
{
    auto* column = new QWidget(this);
    auto* layout = new QVBoxLayout(column);
    // The last argument of add is a gap in vertical dialog units placed before the button, which
    // splits the column into groups.
    layout->setContentsMargins(0, DialogUnitsY(this, 72), 0, 0);
    auto add = [&](int id, const char* placeholder, int gapBefore) {
        if (gapBefore > 0)
            layout->addSpacing(DialogUnitsY(this, gapBefore));
        QPushButton* button = MakeButton(column, id, placeholder);
        layout->addWidget(button);
        return button;
    };
    add(IDC_UPLOAD, "Upload >", 0);
    add(IDC_DOWNLOAD, "< Download", 0);
    add(IDC_COMPARE, "Compare", 60);
    add(IDC_TREND_GRAPH, "Trend Graph", 14);
    QPushButton* initialize = add(IDC_INITIALIZE, "Initialize", 20);
    QPalette red = initialize->palette();
    // Only Initialize gets the red caption colour.
    red.setColor(QPalette::ButtonText, kInitializeTextColour);
    initialize->setPalette(red);
    add(IDC_INPUT_CALIB, "Input Calib.", 0);
    add(IDC_OUTPUT_CALIB, "Output Calib.", 0);
    layout->addStretch();
    // After the stretch, so Language stays at the bottom of the column with 20 units below it.
    add(IDC_LANGUAGE, "Japanese", 0);
    layout->addSpacing(DialogUnitsY(this, 20));
    return column;
}

QWidget* CKivraDlg::BuildFileSide()
{
    auto* group = new QGroupBox(QStringLiteral("File Configuration"), this);
    SetCtrlId(group, IDC_FILE_GROUP);
    // Narrower than the device side may be: the whole window fits a 1024-pixel screen.
    group->setMinimumWidth(DialogUnitsX(group, 210));
    auto* layout = new QVBoxLayout(group);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(MakeButton(group, IDC_OPEN_FILE, "Open File"));
    buttons->addWidget(BuildRecentFilesButton(group));
    buttons->addWidget(MakeButton(group, IDC_SAVE_FILE, "Save File"));
    buttons->addStretch();
    layout->addLayout(buttons);

    auto* model = new QHBoxLayout;
    auto* label = new QLabel(QStringLiteral("Model"), group);
    SetCtrlId(label, IDC_MODEL_LABEL);
    m_pModelName = new QLineEdit(group);
    SetCtrlId(m_pModelName, IDC_MODEL_NAME);
    m_pModelName->setReadOnly(true);
    m_pModelName->setFocusPolicy(Qt::NoFocus);  // shows the model; the Select button changes it
    label->setBuddy(m_pModelName);
    QPushButton* select = MakeButton(group, IDC_SELECT_MODEL, "Select");
    select->setMinimumWidth(DialogUnitsX(group, 38));
    model->addWidget(label);
    model->addWidget(m_pModelName, 1);
    model->addWidget(select);
    layout->addLayout(model);

    m_pFileTabs = new QTabBar(group);
    SetCtrlId(m_pFileTabs, IDC_FILE_TABS);
    m_pFileTabs->setExpanding(false);
    m_pFileTabs->setAccessibleName(group->title());
    layout->addWidget(m_pFileTabs);
    m_pFileSettingPage = new CInputSettingPage(group);
    layout->addWidget(m_pFileSettingPage, 1);
    return group;
}

void CKivraDlg::CreatePages()
{
    auto* stack = static_cast<QStackedLayout*>(m_pDevicePageArea->layout());
    // StackAll lets more than one page be visible, so the stack never chooses a page itself.
    // ShowPageForSelectedTab sets each page's visibility.
    stack->setStackingMode(QStackedLayout::StackAll);
    m_pSummaryPage = new CDeviceSummaryPage(m_pDevicePageArea);
    m_pCh1Page = new CDeviceSummaryPage(m_pDevicePageArea);
    m_pCh2Page = new CDeviceSummaryPage(m_pDevicePageArea);
    m_pCalibPage = new CCalibInputPage(*m_pJobs, m_pDevicePageArea);
    m_pAdjustPage = new CAdjustInputPage(*m_pPollThread, m_pDevicePageArea);
    m_pLoopTestPage = new CAOTestPage(*m_pJobs, m_pDevicePageArea);
    for (QWidget* page : std::initializer_list<QWidget*>{m_pSummaryPage, m_pCh1Page, m_pCh2Page, m_pCalibPage,
                                                         m_pAdjustPage, m_pLoopTestPage}) {
        stack->addWidget(page);
        // Each page is hidden so none shows until ShowPageForSelectedTab runs.
        page->hide();
    }
    int group = 10;  // named by their groups before the first poll fills them
    for (CDeviceSummaryPage* page : {m_pSummaryPage, m_pCh1Page, m_pCh2Page}) {
        Observe(page->List());
        page->List().SetDeviceLink(m_pJobs.get());
        page->List().SetGroup(group);
        // Trace: the summary gets 10, then group becomes 0 for channel 1, then 1 for channel 2.
        group = group == 10 ? 0 : 1;
    }
    // The file side's list is editable in every state. UpdateControls disables the whole page only
    // while busy.
    m_pFileSettingPage->List().SetLocked(false);
    m_pMeterPanel->CreatePages();
}

// UpdateControls hides every control in this list while the graph is open. The setting page is
// added by pointer, not looked up by id.
std::vector<QWidget*> CKivraDlg::MainControls() const
{
    std::vector<QWidget*> controls;
    for (int id : {IDC_DEVICE_GROUP, IDC_COM_INDICATOR, IDC_CONNECT, IDC_SETTINGS, IDC_EDIT_CHECK, IDC_PROGRESS,
                   IDC_DEVICE_TABS, IDC_STATUS_TEXT, IDC_FILE_GROUP, IDC_OPEN_FILE, IDC_SAVE_FILE, IDC_MODEL_LABEL,
                   IDC_MODEL_NAME, IDC_SELECT_MODEL, IDC_FILE_TABS, IDC_UPLOAD, IDC_DOWNLOAD, IDC_COMPARE,
                   IDC_TREND_GRAPH, IDC_INITIALIZE, IDC_INPUT_CALIB, IDC_OUTPUT_CALIB, IDC_LANGUAGE})
        controls.push_back(FindCtrlWidget(m_pMainArea, id));
    controls.push_back(m_pFileSettingPage);
    return controls;
}

void CKivraDlg::UpdateControls(int state)
{
    const bool graph = m_pGraphPage != nullptr;
    m_pMainArea->setVisible(!graph);
    for (QWidget* control : MainControls())
        control->setVisible(!graph);
    if (state >= 0)
        m_nState = state;
    // Editing unchecked means locked. The device's lists, calibration and adjustment can be
    // changed only when Editing is checked and the device is online.
    const bool locked = !m_pEditCheck->isChecked();
    const int s = m_nState;
    const bool online = s == STATE_ONLINE;

    m_pMeterPanel->setVisible(!graph && online);
    // Keeps the message page above the meter panel and status text that share its cell.
    m_pMessagePage->raise();
    for (int id : {IDC_UPLOAD, IDC_COMPARE, IDC_INPUT_CALIB, IDC_OUTPUT_CALIB})
        FindCtrlWidget(this, id)->setEnabled(online);
    FindCtrlWidget(this, IDC_DOWNLOAD)->setEnabled(online && !locked);
    for (int id : {IDC_TREND_GRAPH, IDC_INITIALIZE, IDC_INPUT_CALIB, IDC_OUTPUT_CALIB})
        FindCtrlWidget(this, id)->setVisible(!graph && ServiceMode());
    FindCtrlWidget(this, IDC_LANGUAGE)->setEnabled(s == STATE_OFFLINE);
    // The trend graph's check exchange would wait for a whole transfer.
    for (int id : {IDC_OPEN_FILE, IDC_RECENT_FILES, IDC_SAVE_FILE, IDC_SETTINGS, IDC_CONNECT, IDC_SELECT_MODEL,
                   IDC_EDIT_CHECK, IDC_TREND_GRAPH})
        FindCtrlWidget(this, id)->setEnabled(s != STATE_BUSY);
    m_pFileSettingPage->SetCommandAllowed(s != STATE_BUSY);
    m_pFileSettingPage->setEnabled(s != STATE_BUSY);  // an upload would replace edits made meanwhile
    if (!graph) {
        m_pStatusText->setVisible(!online);
        m_pProgress->setVisible(s == STATE_BUSY);
    }
    for (CDeviceSummaryPage* page : {m_pSummaryPage, m_pCh1Page, m_pCh2Page}) {
        page->List().SetLocked(locked || !online);
        page->List().SetRewriteAll();
    }
    m_pCalibPage->setEnabled(!locked && online);
    m_pAdjustPage->SetEditable(!locked && online);
    // The loop test is the reverse of the editing pages. Online with Editing unchecked enables it
    // and disables the calibration page, and checking Editing swaps them.
    m_pLoopTestPage->setEnabled(locked && online);
    // Offline, searching and busy clear the device views. Only online and the initial state keep
    // what the pages show.
    if (s == STATE_OFFLINE || s == STATE_SEARCHING || s == STATE_BUSY)
        ResetDeviceSideViews();
    ShowPageForSelectedTab();
}

void CKivraDlg::ResetDeviceSideViews()
{
    m_pRecords->DeviceLost();
    for (CDeviceSummaryPage* page : {m_pSummaryPage, m_pCh1Page, m_pCh2Page})
        page->List().Clear();
    m_pCalibPage->UpdateFromCalibInfo(CCalibInfo{});
    m_pAdjustPage->UpdateFromAdjustInfo(CAdjustInfo{});
    CDeviceType registry;
    // The loop-test page shows the prototype parameters of DEVICE_TYPE_V from a local registry,
    // not the lost device's values.
    m_pLoopTestPage->UpdateFromParameters(*registry.PrototypeForId(DEVICE_TYPE_V));
}

void CKivraDlg::ShowPageForSelectedTab()
{
    const bool graph = m_pGraphPage != nullptr;
    const std::array<QWidget*, kDeviceTabCount> pages{m_pSummaryPage, m_pCh1Page,     m_pCh2Page,
                                                      m_pCalibPage,   m_pAdjustPage, m_pLoopTestPage};
    for (int tab = 0; tab < kDeviceTabCount; ++tab)
        pages[static_cast<std::size_t>(tab)]->setVisible(!graph && tab == m_pDeviceTabs->currentIndex());
}

void CKivraDlg::RefreshFileSide()
{
    m_pModelName->setText(ToQString(CDeviceType::ModelNameForId(m_pFileParameters->DeviceId())));
    // The setting page is given the group of the current file tab, not one fixed by the caller.
    m_pFileSettingPage->ShowGroup(m_pFileParameters.get(), m_pFileTabs->currentIndex());
}

void CKivraDlg::PaintIndicator()
{
    SetBackground(m_pIndicator, m_bConnected ? kConnectedColour : kOfflineColour);
    // Shows the new state at once (the timer blinks it from there) and is named by it, also
    // while its text blinks away.
    const QString state = ToQString(g_pResourceDatabase->GetText(m_bConnected ? "IDS_COM_STATE2" : "IDS_COM_STATE1"));
    m_pIndicator->setText(state);
    m_pIndicator->setAccessibleName(state);
}

void CKivraDlg::keyPressEvent(QKeyEvent* event)
{
    // Enter and Escape never end the window, and no button is the default one; but Enter presses
    // the button that has the focus, as Space does. Lists and the loop-test field take Enter
    // themselves while they have the focus.
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (auto* button = qobject_cast<QPushButton*>(focusWidget()); button && button->isEnabled())
            button->click();
        event->accept();
        return;
    case Qt::Key_Escape:
        event->accept();
        return;
    default:
        CObserverDialog::keyPressEvent(event);
    }
}

#ifdef _WIN32
bool CKivraDlg::nativeEvent(const QByteArray& eventType, void* message, qintptr* result)
{
    if (!IsAboutCommand(message))
        return CObserverDialog::nativeEvent(eventType, message, result);
    ShowAboutBox();
    *result = 0;
    return true;
}
#endif

void CKivraDlg::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    // A finished upload replaces the file side: neither report is offered while a transfer runs.
    const bool busy = m_nState == STATE_BUSY;
    // A device report is offered only while online. The callback starts OnDeviceReport with the
    // chosen output.
    m_pRecords->AddMenuEntries(menu, busy ? nullptr : m_pFileParameters.get(), m_fileOrigin.strPath,
                               m_nState == STATE_ONLINE ? CWindowRecords::DeviceReport([this](auto output) { OnDeviceReport(output); })
                                                         : nullptr);
#ifndef _WIN32
    const std::string about = g_pResourceDatabase->GetText("IDS_ABOUTBOX");
    // Without a text for the About entry, no entry and no separator are added.
    if (!about.empty()) {
        menu.addSeparator();
        connect(menu.addAction(ToQString(about)), &QAction::triggered, this, &CKivraDlg::ShowAboutBox);
    }
#endif
    menu.exec(event->globalPos());
}

void CKivraDlg::ShowAboutBox()
{
    // The version comes from compile-time constants, so it needs no language file and no device.
    ShowMessage(this, std::string(Z9_PRODUCT_NAME) + " Version " + Z9_VERSION, MessageIcon::Information);
}
