#pragma once

#include "device/comm_interface.h"
#include "device_test_support.h"
#include "serial_test_support.h"
#include "sim/sim_link.h"
#include "sim_device.h"

#include <memory>
#include <string>

// A simulated conditioner in process, reached through its own lines; a test may rewrite replies.
struct SimDevice {
    explicit SimDevice(const std::string& modelCode = "Z9RXV") : link(z9sim::SimOptions{.modelCode = modelCode, .faults = {}, .log = nullptr}) {}

    SerialLineFactory Factory()
    {
        return [this](const std::string&) { return std::make_unique<CSimLinkLine>(link, &filter, &opens); };
    }

    z9sim::Link link;
    ReplyFilter filter;
    int opens = 0;
};
