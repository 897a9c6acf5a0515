#pragma once

#include "model/par_base.h"

#include <memory>
#include <string>
#include <string_view>

// Device type ids of the models.
enum DeviceTypeId {
    DEVICE_TYPE_V = 0,
    DEVICE_TYPE_T = 1,
    DEVICE_TYPE_R = 2,
    DEVICE_TYPE_M = 3,
    DEVICE_TYPE_S = 12,
};

// The one place that knows which parameter-set classes exist. Holds one prototype set;
// callers clone what it returns and never keep or change the prototype itself.
class CDeviceType {
public:
    CDeviceType();
    virtual ~CDeviceType();
    CDeviceType(const CDeviceType&) = delete;
    CDeviceType& operator=(const CDeviceType&) = delete;

    // The prototype of the model with this id (swapped in when needed); for an unknown id
    // the current prototype. Never null.
    CParBase* PrototypeForId(int id);
    // The prototype of the model whose code the text starts with; null when none matches.
    CParBase* PrototypeForModelCode(std::string_view text);

    // The localised model name; empty for an unknown id.
    static std::string ModelNameForId(int id);

private:
    std::unique_ptr<CParBase> m_pPrototype;
};
