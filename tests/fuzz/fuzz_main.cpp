#include "fuzz_entries.h"

// Z9_FUZZ_ENTRY names the entry of fuzz_entries.h that this program drives.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Z9_FUZZ_ENTRY(data, size);
    return 0;
}
