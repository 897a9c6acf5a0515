#include "app/unreadable_notice.h"

#include "model/par_base.h"
#include "model/par_compare.h"
#include "text/resource_database.h"
#include "text/text_format.h"
#include "views/qt_text.h"

#include <QLabel>

#include <string>

namespace {

// The item's caption after the name of the section that lists it ("Ch2 Decimal point"): both
// channels' items share their captions.
std::string NameWithSection(const CParBase& set, int id)
{
    for (int group = 0; set.GetItemCount(group) > 0; ++group)
        for (int index = 0; index < set.GetItemCount(group); ++index)
            if (set.GetItemId(group, index) == id)
                return SectionName(group) + " " + set.GetItemCaption(id);
    return set.GetItemCaption(id);
}

}  // namespace

void ShowUnreadableSettings(QLabel& statusText, const CParBase& set, bool shown)
{
    std::string names;
    for (const int id : set.UnreadableItems())
        names += (names.empty() ? "" : ", ") + NameWithSection(set, id);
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
