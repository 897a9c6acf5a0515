#include "records/certificate.h"

#include <fmt/format.h>

bool LoopCertificate::Passed() const
{
    return AllStepsPassed(asLeft ? *asLeft : asFound);
}

std::string ReadingText(double value)
{
    return fmt::format("{:.4f}", value + 0.0);  // + 0.0 turns -0 into 0
}

std::string ErrorText(double percent)
{
    return fmt::format("{:+.3f} %", percent);
}
