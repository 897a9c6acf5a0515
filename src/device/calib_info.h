#pragma once

#include <array>
#include <string>
#include <string_view>

// Range calibration values and limits of both channels (index 0 = Ch1), values × 10000
// in the unit of the channel's range.
class CCalibInfo {
public:
    virtual ~CCalibInfo() = default;

    // Stores a "%d %d" reply of the input calibration item into channel's 0 % and 100 %
    // values; when m_nModelType is the thermocouple or RTD model they are converted from °C
    // into temperatureUnit. A number missing from the reply leaves its value as it was;
    // returns whether both were read.
    bool StoreInputRange(int channel, std::string_view reply, int temperatureUnit);
    // The same for the output calibration item, without conversion.
    bool StoreOutputRange(int channel, std::string_view reply);

    std::array<int, 2> m_nStatus{0, 0};
    int m_nInputChannels = 1;
    int m_nOutputChannels = 1;
    bool m_bInputValid = false;
    bool m_bOutputValid = false;
    std::array<int, 2> m_nInput0{0, 0};
    std::array<int, 2> m_nInput100{0, 0};
    std::array<int, 2> m_nInputDecimals{0, 0};
    std::array<int, 2> m_nInputLow{0, 0};
    std::array<int, 2> m_nInputHigh{0, 0};
    std::array<int, 2> m_nInputMinSpan{0, 0};
    std::array<int, 2> m_nOutput0{0, 0};
    std::array<int, 2> m_nOutput100{0, 0};
    std::array<int, 2> m_nOutputDecimals{0, 0};
    std::array<int, 2> m_nOutputLow{0, 0};
    std::array<int, 2> m_nOutputHigh{0, 0};
    std::array<int, 2> m_nOutputMinSpan{0, 0};
    int m_nModelType = 0;
    // Unit texts shown behind the values of each channel (the input's in its temperature unit).
    std::array<std::string, 2> m_strInputUnit;
    std::array<std::string, 2> m_strOutputUnit;
};
