#pragma once

// The Windows API without winbase.h's names of the old profile functions, which would turn the
// settings store's methods into their A forms wherever both are seen.
#include <windows.h>

#undef GetProfileString
#undef GetProfileInt
#undef WriteProfileString
