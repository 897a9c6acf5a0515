#pragma once

#include "device/calib_info.h"
#include "maintenance/calib_check.h"
#include "maintenance/calib_sequence.h"
#include "maintenance/gui/page_controls.h"

#include <QWidget>

#include <array>
#include <exception>
#include <functional>
#include <string>

class CDeviceJobs;
class QLabel;
class QPushButton;

// The range calibration page: teaches a channel's input or output its 0 % and 100 % points.
// Buttons hand their commands to the window's device jobs; what the device captured comes with
// each poll as a copy of the calibration record. A calibration still running when
// the page is hidden (another tab, the trend graph) or disabled is cancelled on the device.
class CCalibInputPage : public QWidget {
    Q_OBJECT

public:
    static constexpr int kDialogId = 131;

    CCalibInputPage(CDeviceJobs& jobs, QWidget* parent = nullptr);

    // Each poll's copy of the device's calibration record, or a new record without a device.
    void UpdateFromCalibInfo(const CCalibInfo& record);

protected:
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // The controls and progress of one direction.
    struct Direction {
        Direction(CalibDirection direction, int calibrationItem, int statusBit)
            : which(direction), item(calibrationItem), modeBit(statusBit)
        {
        }

        CalibDirection which;
        int item;         // the device item of its calibration
        int modeBit;      // its status bit while the selected channel is in the mode
        int channel = 0;  // the selected channel
        CCalibSequence sequence;
        ChannelRadios radios{};
        QPushButton* start = nullptr;
        QPushButton* capture0 = nullptr;
        QPushButton* capture100 = nullptr;
        QPushButton* cancel = nullptr;
        QPushButton* set = nullptr;
        QLabel* value0 = nullptr;
        QLabel* value100 = nullptr;
    };
    struct GroupIds;

    QWidget* MakeGroup(const GroupIds& ids, Direction& d);
    void Connect(Direction& d);
    // One direction's fields of the record, for its selected channel.
    struct Values {
        bool read;
        const std::array<int, 2>& at0;
        const std::array<int, 2>& at100;
        const std::array<int, 2>& decimals;
        const std::array<std::string, 2>& unit;
    };
    void Refresh(Direction& d, const Values& values);
    void OnStart(Direction& d);
    void OnCapture(Direction& d, const char* letter);
    void OnSet(Direction& d);
    void Finish(Direction& d, const char* letter);
    // Sends the letter to the direction's item of its channel; then runs done (error or null).
    void Exchange(const Direction& d, const char* letter, std::function<void(std::exception_ptr)> done);
    void SetValueButtonsEnabled(const Direction& d, bool enabled);
    bool InMode(const Direction& d) const;
    // Leaves a running calibration when the user leaves the page; the next poll shows the truth.
    void CancelRunning();

    CDeviceJobs& m_jobs;
    CCalibInfo m_record;  // the last poll's copy: what the Set checks look at
    Direction m_input;
    Direction m_output;
};
