#pragma once

#include "device/observer.h"

#include <QWidget>

#include <string>
#include <string_view>

class CMeter;

// One meter of the panel (dialog 143): turns texts and numbers of a parameter set into the
// meter's scale and value.
class CMeterPage : public QWidget, public CObservable {
    Q_OBJECT
public:
    static constexpr int kDialogId = 143;
    static constexpr int kMeterId = 1037;

    explicit CMeterPage(QWidget* parent = nullptr);

    void SetScaleNumbers(double low, double high);
    void SetScaleTexts(std::string_view low, std::string_view high);
    void ShowValue(std::string_view text, bool hasValue);
    void SetDecimals(int decimals);
    void SetTitle(const std::string& title);

    CMeter& Meter() { return *m_pMeter; }

private:
    CMeter* m_pMeter;  // owned by the page as its child
};
