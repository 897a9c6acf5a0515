#pragma once

#include "views/list_page.h"

// A device-side page (dialog 129): nothing but one parameter list (control 1006). The owner
// sets the list's set, group, device link and lock and refreshes it.
class CDeviceSummaryPage : public CListPage {
    Q_OBJECT
public:
    enum { DialogId = 129, ListId = 1006 };

    explicit CDeviceSummaryPage(QWidget* parent = nullptr);

    QSize sizeHint() const override;
};
