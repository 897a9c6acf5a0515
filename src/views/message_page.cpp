#include "views/message_page.h"

#include "views/ctrl_id.h"
#include "views/dialog_units.h"
#include "views/gui_texts.h"

#include <QHBoxLayout>
#include <QLabel>

CMessagePage::CMessagePage(QWidget* parent)
    : QFrame(parent), m_pText(new QLabel(QStringLiteral("I/O of transmitter is constant now."), this))
{
    setFrameShape(QFrame::Box);
    // Drawn over the meters: its own background keeps their scales from showing through the text.
    setAutoFillBackground(true);
    SetDialogId(this, DialogId);
    SetCtrlId(m_pText, TextId);
    m_pText->setAlignment(Qt::AlignCenter);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(DialogUnitsX(this, 2), DialogUnitsY(this, 1), DialogUnitsX(this, 2), DialogUnitsY(this, 1));
    layout->addWidget(m_pText);
    ApplyGuiTexts(DialogId, this);
}

QSize CMessagePage::sizeHint() const
{
    // At least the template's size, and wide enough for the language's text.
    return QFrame::sizeHint().expandedTo(DialogUnits(this, 231, 8) + QSize(2 * frameWidth(), 2 * frameWidth()));
}
