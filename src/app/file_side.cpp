// The file side never loses work: where its set came from, the window title with the modified
// marker, the save question before anything drops a modified set, recent files, and opening
// files given on the command line or dropped on the window.
#include "app/kivra_dlg.h"

#include "app/main_window_ids.h"
#include "app/recent_files.h"
#include "app/z9_version.h"
#include "model/device_type.h"
#include "platform/ini_file.h"
#include "text/private_exception.h"
#include "text/resource_database.h"
#include "text/text_format.h"
#include "views/ctrl_id.h"
#include "views/dropped_file.h"
#include "views/file_prompt.h"
#include "views/input_setting_page.h"
#include "views/message_box.h"
#include "views/parameter_list_ctrl.h"
#include "views/qt_text.h"
#include "text/utf8_path.h"

#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QPushButton>
#include <QSessionManager>
#include <QTimer>
#include <QToolButton>

#include <filesystem>

namespace {

std::string TextOr(const char* key, const char* fallback)
{
    const std::string text = g_pResourceDatabase->GetText(key);
    return text.empty() ? fallback : text;
}

// The file's name, or "Untitled" for a new set.
std::string DisplayName(const CFileSideOrigin& origin)
{
    return origin.strPath.empty() ? TextOr("IDS_FILE_UNTITLED", "Untitled")
                                  : PathUtf8(PathFromUtf8(origin.strPath).filename());
}

// Drops open files where Open File could: not while a transfer runs or the trend graph covers it.
bool MayOpenFiles(const QWidget* window)
{
    const QWidget* open = FindCtrlWidget(window, IDC_OPEN_FILE);
    return open->isEnabled() && open->isVisibleTo(window);
}

// "&" in a file name is no mnemonic.
QString MenuText(QString text)
{
    return text.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

}  // namespace

void CKivraDlg::SetUpFileSide()
{
    CStaticBuffer& buffer = m_app.Buffer();
    m_fileOrigin = std::move(buffer.fileOrigin);
    if (m_fileOrigin.strSnapshot.empty())  // the first run: the model the last run left
        m_fileOrigin.strSnapshot = m_pFileParameters->FileText();

    m_pTitleTimer = new QTimer(this);
    m_pTitleTimer->setSingleShot(true);
    connect(m_pTitleTimer, &QTimer::timeout, this, &CKivraDlg::UpdateTitle);
    // Every applied edit (list or table dialog) changes a shown value text.
    connect(m_pFileSettingPage->List().model(), &QAbstractItemModel::dataChanged, m_pTitleTimer,
            qOverload<>(&QTimer::start));
    connect(qApp, &QGuiApplication::commitDataRequest, this, &CKivraDlg::OnCommitData);
    setAcceptDrops(true);
    UpdateTitle();

    if (!buffer.strOpenAtStart.empty())
        QTimer::singleShot(0, this, [this, path = std::exchange(buffer.strOpenAtStart, {})] { OpenFileSide(path); });
}

QWidget* CKivraDlg::BuildRecentFilesButton(QWidget* parent)
{
    m_pRecentButton = new QToolButton(parent);
    m_pRecentMenu = new QMenu(m_pRecentButton);
    connect(m_pRecentMenu, &QMenu::aboutToShow, this, &CKivraDlg::FillRecentFilesMenu);
    SetCtrlId(m_pRecentButton, IDC_RECENT_FILES);
    m_pRecentButton->setArrowType(Qt::DownArrow);
    m_pRecentButton->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);  // as tall as Open File
    // A plain button that opens the list: as a tool button's own instant menu, the list could not
    // be opened through accessibility (its one action, ShowMenu, does nothing in that mode).
    connect(m_pRecentButton, &QToolButton::clicked, this,
            [this] { m_pRecentMenu->popup(m_pRecentButton->mapToGlobal(QPoint(0, m_pRecentButton->height()))); });
    const QString name = ToQString(TextOr("IDS_RECENT_FILES", "Recent Files"));
    m_pRecentButton->setAccessibleName(name);
    m_pRecentButton->setToolTip(name);
    // Open File's context menu offers the same list.
    auto* open = FindCtrl<QPushButton>(parent, IDC_OPEN_FILE);
    open->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(open, &QWidget::customContextMenuRequested, this,
            [this, open](const QPoint& at) { m_pRecentMenu->popup(open->mapToGlobal(at)); });
    return m_pRecentButton;
}

std::string CKivraDlg::ButtonText(int id) const
{
    return ToStdString(FindCtrl<QPushButton>(this, id)->text().remove(QLatin1Char('&')));
}

bool CKivraDlg::IsFileSideModified() const
{
    return m_pFileParameters && m_pFileParameters->FileText() != m_fileOrigin.strSnapshot;
}

void CKivraDlg::UpdateTitle()
{
    setWindowTitle(ToQString(DisplayName(m_fileOrigin)) + (IsFileSideModified() ? QStringLiteral("*") : QString()) +
                   QStringLiteral(" \u2014 ") + QStringLiteral(Z9_PRODUCT_NAME));
}

void CKivraDlg::SetFileSideOrigin(std::string path)
{
    if (!path.empty())
        path = CRecentFiles(m_app.Settings()).Add(path);
    m_fileOrigin = {std::move(path), m_pFileParameters->FileText()};
    UpdateTitle();
}

void CKivraDlg::TakeFileSideAsNew()
{
    SetFileSideOrigin({});
}

bool CKivraDlg::ConfirmFileSideMayBeDropped()
{
    if (!IsFileSideModified())
        return true;
    const std::string name = DisplayName(m_fileOrigin);
    QMessageBox box(QMessageBox::Warning, QStringLiteral(Z9_PRODUCT_NAME),
                    ToQString(FormatInserts(g_pResourceDatabase->GetMessageText("IDS_MSG_SAVE_CHANGES"), {name})),
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, this);
    box.setInformativeText(ToQString(g_pResourceDatabase->GetMessageText("IDS_MSG_SAVE_CHANGES_DETAIL")));
    box.setDefaultButton(QMessageBox::Save);
    box.setEscapeButton(QMessageBox::Cancel);
    for (const auto& [button, key] : {std::pair{QMessageBox::Save, "IDS_BUTTON_SAVE"},
                                      std::pair{QMessageBox::Discard, "IDS_BUTTON_DISCARD"},
                                      std::pair{QMessageBox::Cancel, "IDS_BUTTON_CANCEL"}}) {
        if (const std::string text = g_pResourceDatabase->GetText(key); !text.empty())
            box.button(button)->setText(ToQString(text));
    }
    switch (box.exec()) {
    case QMessageBox::Discard:
        return true;
    case QMessageBox::Save:
        // Saved where it came from; a new set goes through the chooser.
        return RunGuarded(this, [&] {
            if (m_fileOrigin.strPath.empty())
                PromptAndSaveFileSide();
            else
                SaveFileSide(m_fileOrigin.strPath);
        }) && !IsFileSideModified();
    default:
        return false;
    }
}

bool CKivraDlg::FileSideMayClose()
{
    return result() == CKivraApp::kRunAgain || m_bDropAgreedAtLogout || ConfirmFileSideMayBeDropped();
}

void CKivraDlg::OnCommitData(QSessionManager& manager)
{
    if (!IsFileSideModified() || !manager.allowsInteraction())
        return;
    const bool mayDrop = ConfirmFileSideMayBeDropped();
    manager.release();
    if (mayDrop)
        m_bDropAgreedAtLogout = true;  // the session's closing of the window asks no more
    else
        manager.cancel();
}

bool CKivraDlg::OpenFileSide(const std::string& path)
{
    try {
        if (!std::filesystem::exists(path))
            throw CPrivateException(FormatInserts(g_pResourceDatabase->GetMessageText("IDS_MSG_FILE_NOT_FOUND"), {path}));
        const CIniFile ini = CIniFile::Load(path);
        const std::string code = ini.GetString("HEAD", "MODEL", "").substr(0, 31);
        CDeviceType registry;
        CParBase* prototype = registry.PrototypeForModelCode(code);
        if (!prototype)
            throw CPrivateException(g_pResourceDatabase->GetMessageText("IDS_MSG_LOAD_PAR_DIF_MODEL"));
        std::unique_ptr<CParBase> pSet = prototype->Clone();
        pSet->LoadFromFile(path);
        RebuildFileTabs(code != "Z9RXR" && code != "Z9RXT");
        m_pFileParameters = std::move(pSet);
        RefreshFileSide();
        SetFileSideOrigin(path);
        return true;
    } catch (const std::exception& error) {
        ShowMessage(this, error.what(), MessageIcon::None);
        ShowMessage(this, g_pResourceDatabase->GetMessageText("IDS_MSG_LOAD_PAR_ERROR"), MessageIcon::Error);
    }
    return false;
}

bool CKivraDlg::PromptAndSaveFileSide()
{
    std::string path = m_fileOrigin.strPath;
    if (!PromptSaveFile(ButtonText(IDC_SAVE_FILE), "cfg", g_pResourceDatabase->GetMessageText("IDS_FILTER"), this, path))
        return false;
    SaveFileSide(path);
    return true;
}

void CKivraDlg::SaveFileSide(const std::string& path)
{
    m_pFileParameters->SaveToFile(path);
    SetFileSideOrigin(path);
}

void CKivraDlg::FillRecentFilesMenu()
{
    m_pRecentMenu->clear();
    const std::vector<std::string> paths = CRecentFiles(m_app.Settings()).Paths();
    if (paths.empty())
        m_pRecentMenu->addAction(ToQString(TextOr("IDS_RECENT_NONE", "(none)")))->setEnabled(false);
    for (const std::string& path : paths) {
        const QFileInfo file(ToQString(path));
        // The name first, the folder after it in the menu's second column.
        QAction* action = m_pRecentMenu->addAction(MenuText(file.fileName()) + QLatin1Char('\t') +
                                                   QDir::toNativeSeparators(file.path()));
        action->setData(ToQString(path));
        connect(action, &QAction::triggered, this, [this, path] { RunGuarded(this, [&] { OnRecentFile(path); }); });
    }
}

void CKivraDlg::OnRecentFile(const std::string& path)
{
    if (!std::filesystem::is_regular_file(path)) {
        CRecentFiles(m_app.Settings()).Remove(path);
        ShowMessage(this, FormatInserts(g_pResourceDatabase->GetMessageText("IDS_MSG_RECENT_FILE_GONE"), {path}),
                    MessageIcon::Warning);
        return;
    }
    if (ConfirmFileSideMayBeDropped())
        OpenFileSide(path);
}

void CKivraDlg::dragEnterEvent(QDragEnterEvent* event)
{
    if (MayOpenFiles(this) && !DroppedLocalFile(event->mimeData(), QStringLiteral("cfg")).isEmpty())
        event->acceptProposedAction();
}

void CKivraDlg::dropEvent(QDropEvent* event)
{
    const QString path = DroppedLocalFile(event->mimeData(), QStringLiteral("cfg"));
    if (path.isEmpty() || !MayOpenFiles(this))
        return;
    event->acceptProposedAction();
    // Questions and messages wait until the drag has ended.
    QTimer::singleShot(0, this, [this, file = ToStdString(path)] {
        RunGuarded(this, [&] {
            if (ConfirmFileSideMayBeDropped())
                OpenFileSide(file);
        });
    });
}
