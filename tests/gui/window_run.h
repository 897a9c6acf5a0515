#pragma once

// One run of the program's main window for a test: its own settings store, the program's start-up,
// and the message boxes it shows captured instead of shown.

#include "app/kivra_app.h"
#include "app/kivra_dlg.h"
#include "app/main_window_ids.h"
#include "platform/user_settings.h"
#include "views/ctrl_id.h"
#include "views/message_box.h"

#include <QCheckBox>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

constexpr int kOnlineTimeoutMs = 15000;

struct Shown {
    std::string text;
    MessageIcon icon;
};

// One run of the program's window with its own settings store and captured message boxes.
class CWindowRun {
public:
    explicit CWindowRun(const std::string& port, int deviceId = 0, SerialLineFactory lineFactory = {},
                        int language = 0)
    {
        if (lineFactory)
            m_app.SetLineFactory(std::move(lineFactory));
        m_store.WriteProfileString("ComSettings", "COMPortName", port);
        m_store.WriteProfileInt("Settings", "DeviceId", deviceId);
        m_store.WriteProfileInt("Lang", "Number", language);
        m_app.InitInstance();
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
    // The button every later message box is answered with.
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
