/*
 * Lists the serial ports libserialport finds, with description and, for USB adapters only, maker,
 * product and serial text, then passes them to WithStableNames with the links StableLinks reads
 * from the byId folder.
 */
#include "device/com_port_list.h"
#include "device/serial_adapters.h"

#include <libserialport.h>

namespace {

std::string Text(const char* text)
{
    // libserialport returns null for a field it lacks; it becomes an empty string.
    return text != nullptr ? text : "";
}

} // namespace

std::vector<CSystemPort> EnumerateSystemPorts()
{
    std::vector<CSystemPort> ports;
    sp_port** list = nullptr;
    if (sp_list_ports(&list) != SP_OK)
        list = nullptr;
    for (sp_port** it = list; it != nullptr && *it != nullptr; ++it) {
        CSystemPort port;
        port.strPath = Text(sp_get_port_name(*it));
        port.strDescription = Text(sp_get_port_description(*it));
        if (sp_get_port_transport(*it) == SP_TRANSPORT_USB) {
            port.strUsbMaker = Text(sp_get_port_usb_manufacturer(*it));
            port.strUsbProduct = Text(sp_get_port_usb_product(*it));
            port.strUsbSerial = Text(sp_get_port_usb_serial(*it));
        }
        ports.push_back(std::move(port));
    }
    if (list != nullptr)
        sp_free_port_list(list);
    return WithStableNames(std::move(ports), StableLinks(CSerialAdapterFolders::FromEnvironment().byId));
}
