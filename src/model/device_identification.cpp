/*
 * Builds texts that name a set's device: the reported model code, falling back to the set's own
 * when the row is empty, and the model name plus software version.
 */
#include "model/device_identification.h"

#include "model/device_info_ids.h"
#include "model/device_type.h"
#include "model/par_base.h"

std::string ReportedModelCode(const CParBase& set)
{
    const std::string reported = set.GetValueText(kModelCodeId);
    return reported.empty() ? set.ModelCode() : reported;
}

std::string DeviceIdentification(const CParBase& set)
{
    return CDeviceType::ModelNameForId(set.DeviceId()) + " " + set.GetValueText(kSoftVersionId);
}
