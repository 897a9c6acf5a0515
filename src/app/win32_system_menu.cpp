#include "app/win32_system_menu.h"

#include "platform/win32_windows.h"

#include <QString>
#include <QWidget>

namespace {

// A system command of our own: below 0xF000, the low four bits clear.
constexpr UINT kAboutCommand = 0x0010;

}  // namespace

void AddAboutToSystemMenu(QWidget* window, const QString& caption)
{
    // Without the windows platform (offscreen tests) there is no native window and no menu.
    HMENU menu = GetSystemMenu(reinterpret_cast<HWND>(window->winId()), FALSE);
    if (!menu || caption.isEmpty())
        return;
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(menu, MF_STRING, kAboutCommand, reinterpret_cast<const wchar_t*>(caption.utf16()));
}

bool IsAboutCommand(const void* message)
{
    const auto* msg = static_cast<const MSG*>(message);
    return msg->message == WM_SYSCOMMAND && (msg->wParam & 0xFFF0) == kAboutCommand;
}
