#include "app/unreadable_notice.h"

#include "model/par_base.h"
#include "text/resource_database.h"
#include "text/text_format.h"
#include "views/qt_text.h"

#include <QLabel>

#include <string>

void ShowUnreadableSettings(QLabel& statusText, const CParBase& set, bool shown)
{
    std::string names;
    for (const int id : set.UnreadableItems())
        names += (names.empty() ? "" : ", ") + set.GetItemCaption(id) + " (" + ItemKey(id) + ")";
    const bool notice = shown && !names.empty();
    if (notice) {
        const std::string text =
            FormatInserts(g_pResourceDatabase->GetMessageText("IDS_MSG_UNREADABLE_SETTINGS"), {names});
        if (statusText.text() != ToQString(text))
            statusText.setText(ToQString(text));
    }
    // The meters stay visible around it; the frame and fill keep it readable over them.
    statusText.setFrameShape(notice ? QFrame::Box : QFrame::NoFrame);
    statusText.setAutoFillBackground(notice);
    statusText.setVisible(notice);
}
