/*
 * Moves temperature items between the model and the device. The device holds temperatures in °C,
 * so scales and single temperatures go through ToDeviceCelsius on writes and FromDeviceCelsius on
 * reads, using the channel's current unit. Unit and burnout travel as stored text on their own
 * device items, and the channel is selected before they are written; other items go to CParTypeV.
 * Device information reads CParTypeV's part first, then selects each channel in turn for the
 * model's ReadMeasurements.
 */
#include "model/par_type_temperature.h"

#include "device/comm_interface.h"
#include "text/number_text.h"

#include <cstdint>

namespace {

// Device item numbers that carry the unit and burnout settings.
constexpr int kUnitItem = 9;
constexpr int kBurnoutItem = 74;
// °F travels through a rounded °C value; settings never carry more than two decimals.
constexpr int kFahrenheitResolution = 100;

int RoundToResolution(int value, int resolution)
{
    // Rounds half away from zero to a multiple of resolution, in 64 bits so that adding half
    // cannot overflow. Example: 1000999 with resolution 100 gives 1001049 / 100 * 100 = 1001000,
    // and -1000999 gives -1001000.
    const std::int64_t half = resolution / 2;
    const std::int64_t shifted = value >= 0 ? std::int64_t{value} + half : std::int64_t{value} - half;
    return static_cast<int>(shifted / resolution * resolution);
}

} // namespace

int CParTypeTemperature::ToDeviceCelsius(int channel, int value) const
{
    return ToCelsius(value, m_nTemperatureUnit[Index(channel)]);
}

int CParTypeTemperature::FromDeviceCelsius(int channel, int celsius) const
{
    const int unit = m_nTemperatureUnit[Index(channel)];
    const int value = FromCelsius(celsius, unit);
    // Without this, 100.1 °F would come back from the device as 100.0999 °F and show as 100.0.
    return unit == TEMPERATURE_FAHRENHEIT ? RoundToResolution(value, kFahrenheitResolution) : value;
}

int CParTypeTemperature::InputScaleToDevice(int channel, int value) const
{
    return ToDeviceCelsius(channel, value);
}

int CParTypeTemperature::InputScaleFromDevice(int channel, int deviceValue) const
{
    return FromDeviceCelsius(channel, deviceValue);
}

void CParTypeTemperature::WriteTemperature(CCommInterface& comm, int channel, int item, int value)
{
    // Device channels count from 1.
    comm.SelectChannel(channel + 1);
    WriteNumbers(comm, item, {ToDeviceCelsius(channel, value)});
}

void CParTypeTemperature::ReadTemperature(CCommInterface& comm, int channel, int item, int& value)
{
    // Only the first number of the reply is used; the caller must already have selected the
    // channel.
    value = FromDeviceCelsius(channel, NumberOf(ReadNumbers(comm, item, 1), 0));
}

void CParTypeTemperature::WriteItemToDevice(CCommInterface& comm, int id, bool modeGuard)
{
    const CItemRef item = NormalizeTemperature(id);
    switch (item.nBase) {
    case 100:
    case 102:
        comm.SelectChannel(item.nChannel + 1);
        // Base 100 writes to the unit item and base 102 to the burnout item, using the text the
        // model stores for id.
        WriteStoredText(comm, item.nBase == 100 ? kUnitItem : kBurnoutItem, id);
        break;
    default: CParTypeV::WriteItemToDevice(comm, id, modeGuard); break;
    }
}

void CParTypeTemperature::ReadItemFromDevice(CCommInterface& comm, int id)
{
    const CItemRef item = NormalizeTemperature(id);
    switch (item.nBase) {
    case 100: ReadStoredText(comm, kUnitItem, id); break;
    case 102: ReadStoredText(comm, kBurnoutItem, id); break;
    default: CParTypeV::ReadItemFromDevice(comm, id); break;
    }
}

void CParTypeTemperature::ReadDeviceInformation(CCommInterface& comm)
{
    CParTypeV::ReadDeviceInformation(comm);
    for (int channel = 0; channel < 2; ++channel) {
        comm.SelectChannel(channel + 1);
        ReadMeasurements(comm, channel);
    }
}
