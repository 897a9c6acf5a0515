/*
 * Holds one device's fine zero and span adjustment of each channel, the limits each value may
 * take, and how many input and output channels are in use.
 */
#pragma once

#include <array>
#include <string>

// Fine zero/span adjustment of both channels (index 0 = Ch1), values × 10000.
class CAdjustInfo {
public:
    virtual ~CAdjustInfo() = default;

    int m_nInputChannels = 1;
    std::array<int, 2> m_nInputZero{0, 0};
    // At the × 10000 scale, 1000000 reads as 100.0000; the zero limits read as ±15.0000 and the
    // span limits as 85.0000 and 115.0000.
    std::array<int, 2> m_nInputSpan{1000000, 1000000};
    std::array<int, 2> m_nInputZeroMin{-150000, -150000};
    std::array<int, 2> m_nInputZeroMax{150000, 150000};
    int m_nOutputChannels = 1;
    std::array<int, 2> m_nOutputZero{0, 0};
    std::array<int, 2> m_nOutputSpan{1000000, 1000000};
    std::array<std::string, 2> m_strInputUnit;
    std::string m_strOutputUnit = "%";
    // AdjustmentChanges shows old values only when this is set.
    bool m_bValid = false;
    std::array<int, 2> m_nInputSpanMin{850000, 850000};
    std::array<int, 2> m_nInputSpanMax{1150000, 1150000};
    int m_nModelType = 0;
};
