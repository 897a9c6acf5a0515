#pragma once

#include "device/calib_info.h"

#include <string>

enum class CalibDirection { Input, Output };

// Checks the pair the device captured for a channel before the range calibration stores it.
// Bounds are inclusive. A failing rule throws CPrivateException with "IDS_MSG_OVER_RANGE",
// "IDS_MSG_INVALID_0_100_VAL" or, for the angle input's input, "IDS_MSG_INVALID_0_100_DEG",
// naming the captions of the 0 % and 100 % buttons and the bounds in the channel's decimals.
void CheckCapturedRange(const CCalibInfo& record, CalibDirection direction, int channel,
                        const std::string& caption0, const std::string& caption100);
