/*
 * Asks the device on one serial port which model it is. It connects with the given character
 * timeout and the interface lock held, records the adapter latency, selects channel 1 and keeps
 * the reply's first word only when CDeviceType knows it as a model code. A CPrivateException at
 * any step closes the port and leaves the model empty.
 */
#include "cli/port_probe.h"

#include "device/comm_interface.h"
#include "device/device_items.h"
#include "device/reply_text.h"
#include "device/serial_settings.h"
#include "model/device_type.h"

PortProbe ProbeModel(const std::string& port, std::chrono::milliseconds timeout)
{
    PortProbe probe;
    CCommInterface comm;
    comm.Serial().SetCharacterTimeout(timeout);
    CSerialSettings settings;
    settings.m_strPortName = port;
    const auto lock = comm.Lock();
    try {
        comm.Connect(settings);
        probe.latency = comm.Serial().Latency();
        comm.SelectChannel(1);
        const std::string reply(WithoutLeadingSpace(comm.WriteItem(DEVICE_ITEM_MODEL, "2")));
        // A reply "AB 12" gives "AB". A reply with no blank is kept whole, because npos as the
        // length takes the rest.
        const std::string code = reply.substr(0, reply.find(' '));
        comm.Close();
        if (CDeviceType().PrototypeForModelCode(code) != nullptr)
            probe.strModel = code;
    } catch (const CPrivateException&) {
        comm.Close();
    }
    return probe;
}
