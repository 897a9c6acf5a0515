#pragma once

#include "device/adjust_info.h"
#include "device/calib_info.h"
#include "device/change_items.h"
#include "model/device_type.h"

#include <atomic>
#include <chrono>
#include <memory>

class CCommInterface;
class CParBase;

// The device above the command protocol: identifies the connected model, keeps its settings
// and maintenance records, and runs the whole-device operations of one worker thread. Every
// operation holds the protocol lock for its whole length.
class CDeviceInterface {
public:
    // Pause of a poll that found no open port or failed, so a dead line is not hammered.
    static constexpr std::chrono::milliseconds kRetryPause{200};

    CDeviceInterface();
    virtual ~CDeviceInterface();
    CDeviceInterface(const CDeviceInterface&) = delete;
    CDeviceInterface& operator=(const CDeviceInterface&) = delete;

    // The poll: identify, then read what the focused tab needs (everything after a failure, or
    // while an item is unreadable). A setting whose reply cannot be read does not fail the poll:
    // it is marked unreadable in the set (CParBase::UnreadableItems).
    void ReadDevice();
    void WriteAdjustment(const CAdjustInfo& request);
    void UploadAll();
    // Makes the set a copy of source and writes all of it. Unless told otherwise, the device's
    // settings are read first, so the change log lists exactly what the download changed.
    void DownloadAll(const CParBase& source);
    void SetReadBeforeDownload(bool read) { m_bReadBeforeDownload = read; }

    // The device's settings as last read; valid until the next operation after a notification.
    CParBase& Parameters() { return *m_pParameters; }
    const CParBase& Parameters() const { return *m_pParameters; }
    // Progress of the transfer in progress; safe to read from any thread while it runs.
    int GetProgress() const;
    // kRetryPause unless a test or fuzz run shortens it.
    void SetRetryPause(std::chrono::milliseconds pause) { m_retryPause = pause; }
    // From any thread: the next poll reads everything and takes the adjustment record afresh
    // (after a write from a list, which may have changed what depends on it).
    void RequestFullRead() { m_bFullReadRequested = true; }
    // From any thread: a pause before a retry ends at once, so the worker can be stopped.
    void StopWaiting() { m_bStopping = true; }

    CCommInterface* m_pComm = nullptr;  // not owned; set before the first command
    CCalibInfo m_calib;
    CAdjustInfo m_adjust;
    std::atomic<bool> m_bDeviceRead{false};
    std::atomic<int> m_nFocusPart{0};  // the device-side tab: 1, 2 re-read a channel, 3, 4 a record

private:
    CCommInterface& Comm() const;
    // Deletes the set retired by the previous operation; called under the protocol lock.
    void BeginOperation();
    // The prototype of the connected model, or null when its code is not one of ours.
    CParBase* IdentifyModel();
    void AdoptModel(const CParBase& prototype);
    // Views may still point to the old set until they are rebound, so it lives on as retired.
    void ReplaceParameters(std::unique_ptr<CParBase> pSet);
    void ReadFocusedParts();
    void ReadCalibration();
    void ReadInputAdjustment(int channel);
    void ReadOutputAdjustment(int channel);
    void PauseBeforeRetry();
    // Reads every setting part into m_pPresent, a fresh set of model's class (unreadable replies marked).
    void ReadPresentSettings(const CParBase& model);
    // A transfer of two phases shows one progress: this phase covers share percent from base.
    void SetProgressPhase(int base, int share);
    void ReadGroup(int group);
    // Tells the protocol object what its change-log entries name the device by.
    void NoteDevice();

    CDeviceType m_registry;
    std::unique_ptr<CParBase> m_pParameters;
    std::unique_ptr<CParBase> m_pRetired;
    std::unique_ptr<CParBase> m_pPresent;  // what a download read before writing
    std::atomic<const CParBase*> m_pTransferSet;  // what GetProgress reads from other threads
    std::chrono::milliseconds m_retryPause{kRetryPause};
    std::atomic<bool> m_bFullReadRequested{false};
    std::atomic<bool> m_bStopping{false};
    KnownGroups m_known = kNoGroupKnown;
    bool m_bReadBeforeDownload = true;
    std::atomic<int> m_nProgressBase{0};
    std::atomic<int> m_nProgressShare{100};  // groups of m_pParameters that hold the device's values
};
