#pragma once

#include <string>
#include <string_view>

// The SHA-256 digest (FIPS 180-4) of bytes as 64 lower-case hexadecimal digits, as sha256sum prints it.
std::string Sha256Hex(std::string_view bytes);
