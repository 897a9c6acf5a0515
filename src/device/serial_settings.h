#pragma once

#include "device/serial_line.h"

#include <string>

class IUserSettings;

// The chosen port and the line settings it runs with.
class CSerialSettings {
public:
    // Reads the stored port; the line values are fixed.
    void LoadFromRegistry(const IUserSettings& store);
    // What the table indices select.
    SerialLineSettings LineSettings() const;

    std::string m_strPortName = "COM1";
    std::string m_strDisplayName;
    int m_nBaudIndex = 5;
    int m_nDataBitsIndex = 1;
    int m_nParity = 0;
    int m_nStopBitsIndex = 0;
};

// Table look-ups; an index outside a table gives its fall-back.
int BaudRateForIndex(int index);
int DataBitsForIndex(int index);
int StopBitsForIndex(int index);
