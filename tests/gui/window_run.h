#pragma once

// One run of the program's main window for the window tests: its own settings store, message
// boxes captured, file prompts answered, and the save question answered by a button.

#include "gui_test_support.h"

#include "app/kivra_app.h"
#include "app/kivra_dlg.h"
#include "app/main_window_ids.h"
#include "platform/user_settings.h"
#include "views/ctrl_id.h"
#include "views/file_prompt.h"
#include "views/message_box.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

constexpr int kOnlineTimeoutMs = 15000;

struct Shown {
    std::string text;
    MessageIcon icon;
};

class CWindowRun {
public:
    // startFile is opened as "Z9RCFG FILE.cfg" opens it.
    explicit CWindowRun(const std::string& port, int deviceId = 0, SerialLineFactory lineFactory = {},
                        int language = 0, const std::string& startFile = {})
    {
        if (lineFactory)
            m_app.SetLineFactory(std::move(lineFactory));
        m_store.WriteProfileString("ComSettings", "COMPortName", port);
        m_store.WriteProfileInt("Settings", "DeviceId", deviceId);
        m_store.WriteProfileInt("Lang", "Number", language);
        m_app.InitInstance();
        m_app.Buffer().strOpenAtStart = startFile;
        SetMessageBoxHook([this](const std::string& text, MessageIcon icon) {
            m_shown.push_back({text, icon});
            return m_nAnswer;
        });
        Open();
    }
    ~CWindowRun() { SetMessageBoxHook({}); }

    void Open()
    {
        m_pWindow = std::make_unique<CKivraDlg>(m_app);
        m_pWindow->show();
    }
    CKivraDlg& Window() { return *m_pWindow; }
    CKivraApp& App() { return m_app; }
    CMemoryUserSettings& Store() { return m_store; }
    std::vector<Shown>& ShownMessages() { return m_shown; }
    // The button every later captured message box is answered with.
    void AnswerWith(QMessageBox::StandardButton button) { m_nAnswer = button; }

    template <class T = QWidget>
    T* Ctrl(int id)
    {
        return FindCtrl<T>(m_pWindow.get(), id);
    }
    void Click(int id) { QTest::mouseClick(Ctrl<QPushButton>(id), Qt::LeftButton); }
    bool ConnectAndWaitOnline()
    {
        Click(IDC_CONNECT);
        return QTest::qWaitFor([&] { return m_pWindow->State() == CKivraDlg::STATE_ONLINE; }, kOnlineTimeoutMs);
    }
    bool WaitForState(int state)
    {
        return QTest::qWaitFor([&] { return m_pWindow->State() == state; }, kOnlineTimeoutMs);
    }
    void UnlockEditing() { QTest::mouseClick(Ctrl<QCheckBox>(IDC_EDIT_CHECK), Qt::LeftButton, {}, QPoint(4, 4)); }

private:
    CMemoryUserSettings m_store;
    CKivraApp m_app{m_store};
    std::unique_ptr<CKivraDlg> m_pWindow;
    std::vector<Shown> m_shown;
    int m_nAnswer = QMessageBox::Ok;
};

inline std::string TempPath(const char* name)
{
    return (std::filesystem::temp_directory_path() / (std::string("z9main_") + name)).string();
}

// Answers the next file prompt with path.
inline void AnswerPromptWith(const std::string& path)
{
    SetFilePromptHook([path](bool, const std::string&, const std::string&, const std::string&, std::string& chosen) {
        chosen = path;
        return true;
    });
}

// While it lives, answers every question box (a real QMessageBox, not one of the captured
// messages) with one button, as a user clicks it; with a shot name the box is saved first.
class CQuestionAnswerer {
public:
    explicit CQuestionAnswerer(QMessageBox::StandardButton answer, std::string shot = {})
        : m_answer(answer), m_shot(std::move(shot))
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Look(); });
        m_timer.start(20);
    }
    // The texts of the questions answered so far, and the texts of each one's buttons.
    const std::vector<QString>& Questions() const { return m_questions; }
    const std::vector<QStringList>& ButtonTexts() const { return m_buttonTexts; }

private:
    void Look()
    {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(widget);
            if (box == nullptr || !box->isVisible())
                continue;
            m_questions.push_back(box->text());
            QStringList texts;
            for (QAbstractButton* button : box->buttons())
                texts << button->text();
            m_buttonTexts.push_back(texts);
            if (!m_shot.empty())
                GuiTest::SaveShot(box, m_shot);
            box->button(m_answer)->click();
            return;
        }
    }

    QMessageBox::StandardButton m_answer;
    std::string m_shot;
    QTimer m_timer;
    std::vector<QString> m_questions;
    std::vector<QStringList> m_buttonTexts;
};
