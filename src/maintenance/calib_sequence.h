#pragma once

// Where one direction (input or output) of the range calibration page stands: idle, started
// (Start sent, the device not yet seen in the mode), in the mode, finishing (Set or Cancel
// sent), and whether the captured values last read are still those on the device.
class CCalibSequence {
public:
    struct View {
        bool idle = false;   // Start and the channel radios may be used
        bool busy = false;   // in the mode: show the captured values
        bool fresh = false;  // the values were read after the last capture
    };

    // A poll: whether the selected channel reports this direction's mode, whether the page is
    // enabled, and whether the record's values of this direction were read.
    View Update(bool inMode, bool enabled, bool valuesRead);

    void Start() { m_bStarted = true; }
    // A 0 % or 100 % capture was sent: the values shown are old until the next read.
    void Capture() { m_bStale = true; }
    // Set or Cancel was sent.
    void Finish() { m_bFinishing = true; }

    bool Started() const { return m_bStarted; }
    // Whether leaving the page must send Cancel: the device last reported the mode (a Cancel
    // that failed is tried again), or Start was sent and neither Set nor Cancel since.
    bool NeedsCancel(bool inMode) const { return inMode || (m_bStarted && !m_bFinishing); }

private:
    bool m_bStarted = false;
    bool m_bFinishing = false;
    bool m_bStale = false;
    bool m_bIdleSeen = false;
};
