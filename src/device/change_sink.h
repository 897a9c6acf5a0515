#pragma once

#include "device/change_entry.h"

// Where the device writes are recorded. Record never blocks on a file or throws: it runs on
// whatever thread made the write, the window's own among them.
class IChangeSink {
public:
    virtual ~IChangeSink() = default;
    virtual void Record(ChangeEntry entry) = 0;
};
