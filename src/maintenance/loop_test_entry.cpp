#include "maintenance/loop_test_entry.h"

#include "text/number_text.h"

#include <algorithm>
#include <cstdint>
#include <limits>

LoopTestEntry ParseLoopTestEntry(std::string_view text)
{
    if (text.find_first_not_of("0123456789.-") != std::string_view::npos)
        return {LoopTestEntry::BadCharacter, 0};
    bool ok = false;
    const int hundredths = ParseFixed(text, false, 2, &ok);
    if (!ok)
        return {LoopTestEntry::NoNumber, 0};
    // Six digits of hundredths would not fit once scaled; the range check then rejects it.
    const std::int64_t value = std::int64_t{hundredths} * 100;
    return {LoopTestEntry::Value,
            static_cast<int>(std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(),
                                                      std::numeric_limits<int>::max()))};
}
