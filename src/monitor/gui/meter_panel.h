#pragma once

#include <QWidget>

#include <array>

class CMeterPage;
class CParBase;

// The four live-value meters side by side: input of channel 1 and 2, output of channel 1 and 2.
class CMeterPanel : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPageCount = 4;

    explicit CMeterPanel(QWidget* parent = nullptr);

    // Creates the four pages side by side and gives them their titles; once, after the host
    // window exists.
    void CreatePages();
    // The titles from the language file, the first time after CreatePages.
    void SetTitles();
    // Scales, values and validity from a device's parameter set (read only).
    void UpdateFromDevice(const CParBase& set);

    CMeterPage* Page(int index) const { return m_pages.at(static_cast<std::size_t>(index)); }

private:
    std::array<CMeterPage*, kPageCount> m_pages{};  // children of the panel
    bool m_bTitlesPending = false;
};
