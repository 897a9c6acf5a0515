/*
 * Validates the 0 % and 100 % values the device captured for one calibration channel, before they
 * are stored. Values are compared in 64-bit so that sums and differences of device numbers cannot
 * overflow. Each failed rule throws a localised message that shows its bounds in the channel's
 * decimals.
 */
#include "maintenance/calib_check.h"

#include "text/number_text.h"
#include "text/private_exception.h"
#include "text/resource_database.h"
#include "text/text_format.h"

#include <cstdint>
#include <initializer_list>
#include <string_view>

namespace {

constexpr int kAngleInputType = 12;

struct CapturedRange {
    // A span check such as cap100 - cap0 could overflow int with extreme replies; int64_t holds
    // it.
    std::int64_t cap0;  // wide: replies are the device's numbers, their difference may not fit
    std::int64_t cap100;
    std::int64_t low;
    std::int64_t high;
    std::int64_t minSpan;
    int decimals;
};

CapturedRange RangeOf(const CCalibInfo& r, CalibDirection direction, int c)
{
    if (direction == CalibDirection::Input)
        return {r.m_nInput0[c], r.m_nInput100[c], r.m_nInputLow[c], r.m_nInputHigh[c], r.m_nInputMinSpan[c],
                r.m_nInputDecimals[c]};
    return {r.m_nOutput0[c], r.m_nOutput100[c], r.m_nOutputLow[c], r.m_nOutputHigh[c], r.m_nOutputMinSpan[c],
            r.m_nOutputDecimals[c]};
}

[[noreturn]] void Fail(const char* key, std::initializer_list<std::string_view> inserts)
{
    throw CPrivateException(FormatInserts(g_pResourceDatabase->GetMessageText(key), inserts));
}

}  // namespace

void CheckCapturedRange(const CCalibInfo& record, CalibDirection direction, int channel,
                        const std::string& caption0, const std::string& caption100)
{
    const CapturedRange r = RangeOf(record, direction, channel);
    // Bounds are narrowed back to int only for display.
    auto text = [&](std::int64_t value) { return FormatFixed(static_cast<int>(value), r.decimals); };
    if (direction == CalibDirection::Input && record.m_nModelType == kAngleInputType) {
        // The positions are angles on a circle: only the turn between them counts.
        if (r.cap100 < r.minSpan)
            Fail("IDS_MSG_INVALID_0_100_DEG", {caption0, caption100, text(r.minSpan)});
        return;
    }
    // The 0 % value must leave room for a full minimum span below high: with low 0, high 10000 and
    // minSpan 1000, it must lie in 0..9000.
    if (r.cap0 < r.low || r.cap0 > r.high - r.minSpan)
        Fail("IDS_MSG_OVER_RANGE", {caption0, text(r.low), text(r.high - r.minSpan)});
    // By the same numbers, the 100 % value must lie in 1000..10000.
    if (r.cap100 < r.low + r.minSpan || r.cap100 > r.high)
        Fail("IDS_MSG_OVER_RANGE", {caption100, text(r.low + r.minSpan), text(r.high)});
    // Both values can be in range yet too close together, for example 5000 and 5500 with minSpan
    // 1000.
    if (r.cap100 - r.cap0 < r.minSpan)
        Fail("IDS_MSG_INVALID_0_100_VAL", {caption0, caption100, text(r.minSpan)});
}
