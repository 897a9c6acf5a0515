/*
 * Works out a loop check's uncertainty, test uncertainty ratio and verdicts, and formats its
 * numbers as text. Uncertainty feeds both the ratio and the guard-band verdict, and Outcome
 * combines the point verdicts of the last pass.
 */
#include "records/certificate.h"

#include <fmt/format.h>

#include <cmath>

bool ReferenceInstrument::IsExpiredOn(const std::string& day) const
{
    // Both are "YYYY-MM-DD", which order as their texts.
    return !due.empty() && due < day;
}

std::string ReferenceInstrument::Label() const
{
    return serial.empty() ? name : name + " (" + serial + ")";
}

double LoopCertificate::Uncertainty(const LoopCheckPoint& point) const
{
    // With no reference accuracy or no usable range the result is 0: TestUncertaintyRatio then
    // gives no ratio, and PointVerdict applies no band.
    if (!reference.HasAccuracy() || !range.IsUsable())
        return 0;
    // A point not yet read uses its expected value. Example: a reading of 12 at 0.5 % of reading
    // plus 0.02 gives 0.06 + 0.02 = 0.08 in the unit, which over a span of 16 is 0.5 % of span.
    const double reading = point.reading.value_or(point.expected);
    const double inUnit = std::fabs(reading) * reference.percentOfReading.value_or(0) / 100 + reference.inUnit.value_or(0);
    return inUnit / std::fabs(range.Span()) * 100;
}

std::optional<double> LoopCertificate::TestUncertaintyRatio(const LoopCheckPoint& point) const
{
    const double u = Uncertainty(point);
    if (u <= 0)
        return std::nullopt;
    return tolerance / u;
}

Verdict LoopCertificate::PointVerdict(const LoopCheckPoint& point) const
{
    if (!point.reading)
        return Verdict::NotRead;
    const double u = rule == DecisionRule::GuardBand ? Uncertainty(point) : 0;
    // Example with a guard band: tolerance 1 and U 0.3 pass within 0.7, are conditional within 1.3
    // and fail beyond that; a U larger than the tolerance leaves no pass band.
    if (tolerance - u >= 0 && WithinTolerance(point.error, tolerance - u))
        return Verdict::Pass;
    return WithinTolerance(point.error, tolerance + u) ? Verdict::Conditional : Verdict::Fail;
}

Verdict LoopCertificate::Outcome() const
{
    const std::vector<LoopCheckPoint>& last = asLeft ? *asLeft : asFound;
    if (last.empty())
        return Verdict::NotRead;
    Verdict outcome = Verdict::Pass;
    for (const LoopCheckPoint& point : last) {
        const Verdict verdict = PointVerdict(point);
        // The first failed or unread point decides the result at once, and later points are not
        // looked at.
        if (verdict == Verdict::Fail || verdict == Verdict::NotRead)
            return verdict;
        if (verdict == Verdict::Conditional)
            outcome = Verdict::Conditional;
    }
    return outcome;
}

std::optional<double> LargestError(const std::vector<LoopCheckPoint>& points)
{
    std::optional<double> largest;
    for (const LoopCheckPoint& point : points)
        if (point.reading && (!largest || std::fabs(point.error) > std::fabs(*largest)))
            largest = point.error;
    return largest;
}

std::string ReadingText(double value)
{
    return fmt::format("{:.4f}", value + 0.0);  // + 0.0 turns -0 into 0
}

std::string ErrorText(double percent)
{
    // The sign is always shown: 0.25 gives "+0.250 %".
    return fmt::format("{:+.3f} %", percent);
}
