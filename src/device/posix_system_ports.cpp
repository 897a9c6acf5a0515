#include "device/com_port_list.h"

#include <libserialport.h>

namespace {

std::string Text(const char* text)
{
    return text != nullptr ? text : "";
}

} // namespace

std::vector<CSystemPort> EnumerateSystemPorts()
{
    std::vector<CSystemPort> ports;
    sp_port** list = nullptr;
    if (sp_list_ports(&list) != SP_OK)
        return ports;
    for (sp_port** it = list; *it != nullptr; ++it) {
        CSystemPort port;
        port.strPath = Text(sp_get_port_name(*it));
        port.strDescription = Text(sp_get_port_description(*it));
        if (sp_get_port_transport(*it) == SP_TRANSPORT_USB) {
            port.strUsbMaker = Text(sp_get_port_usb_manufacturer(*it));
            port.strUsbProduct = Text(sp_get_port_usb_product(*it));
        }
        ports.push_back(std::move(port));
    }
    sp_free_port_list(list);
    return ports;
}
