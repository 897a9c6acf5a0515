#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace z9sim {

// Range calibration of one input or output (items 98, 99): "M" enters the mode with the present
// range, "L"/"H" capture the present value as 0 %/100 %, "R" stores the captured range, "D" leaves.
class RangeCalibration {
public:
    // range: the item's stored pair, changed by "R"; present: the value "L"/"H" capture.
    std::string Command(std::string_view command, bool writeLocked, std::vector<int>& range, int present);
    bool Active() const { return m_bActive; }

private:
    bool m_bActive = false;
    int m_nCaptured0 = 0;
    int m_nCaptured100 = 0;
};

}  // namespace z9sim
