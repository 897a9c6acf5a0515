/*
 * Turns the stored table indices into concrete line values and reads the chosen port from the user
 * settings store. Loading resets every field first, so only the port and display names come from
 * the store; the defaults select 38400 baud, 8 data bits, parity 0 and one stop bit.
 */
#include "device/serial_settings.h"

#include "platform/user_settings.h"

#include <array>

namespace {

constexpr std::array kBaudRates{1200, 2400, 4800, 9600, 19200, 38400};
constexpr std::array kDataBits{7, 8};
// Stop bits are coded 0 for one and 2 for two, the only codes the termios line accepts.
constexpr int kOneStopBit = 0;
constexpr int kTwoStopBits = 2;
constexpr std::array kStopBits{kOneStopBit, kTwoStopBits};

template <typename Table>
int EntryOr(const Table& table, int index, int fallback)
{
    // Negative indices and those past the end both take the fallback, e.g. BaudRateForIndex(6)
    // gives 1200.
    const bool inside = index >= 0 && static_cast<std::size_t>(index) < table.size();
    return inside ? table[static_cast<std::size_t>(index)] : fallback;
}

}  // namespace

int BaudRateForIndex(int index) { return EntryOr(kBaudRates, index, 1200); }
int DataBitsForIndex(int index) { return EntryOr(kDataBits, index, 7); }
int StopBitsForIndex(int index) { return EntryOr(kStopBits, index, kOneStopBit); }

void CSerialSettings::LoadFromRegistry(const IUserSettings& store)
{
    *this = CSerialSettings{};  // resets the fixed line values
    m_strPortName = store.GetProfileString("ComSettings", "COMPortName", "COM1");
    m_strDisplayName = store.GetProfileString("ComSettings", "COMPortDisplayName", "");
}

SerialLineSettings CSerialSettings::LineSettings() const
{
    return {BaudRateForIndex(m_nBaudIndex), DataBitsForIndex(m_nDataBitsIndex), m_nParity,
            StopBitsForIndex(m_nStopBitsIndex)};
}
