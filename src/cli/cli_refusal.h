#pragma once

#include "text/private_exception.h"

// A failure of what the user gave (a file, a value, another model) rather than of the
// connection: device commands end with it with status 4 instead of 3.
class CRefusal : public CPrivateException {
public:
    using CPrivateException::CPrivateException;
};
