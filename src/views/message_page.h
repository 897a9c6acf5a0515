#pragma once

#include <QFrame>

class QLabel;

// The bordered one-line notice (dialog 158) that the main window shows while the device's
// input and output are held constant. Its text comes from the language file.
class CMessagePage : public QFrame {
    Q_OBJECT
public:
    enum { DialogId = 158, TextId = 1055 };

    explicit CMessagePage(QWidget* parent = nullptr);

    QSize sizeHint() const override;

private:
    QLabel* m_pText;  // owned by this page
};
