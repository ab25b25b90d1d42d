// Reading the parent window's handle from the command line of preview mode.
#pragma once

#include <cstdint>
#include <string>

namespace ollindra {

// The text as a signed 32-bit number, or 0 when it is not one. Leading blanks
// (spaces and tabs) are skipped; then either a decimal number with an optional
// "+" or "-" in the signed 32-bit range, or a hexadecimal number of at most 32
// bits after "$", "x", "X", "0x" or "0X". Hexadecimal values from 0x80000000
// up give the signed number with the same 32 bits (0xFFFFFFFF is -1): a
// window handle is 32 bits wide whatever its sign. Anything else (an empty
// text, a sign before a hexadecimal prefix, a trailing blank or letter, too
// many digits) gives 0.
std::int32_t ParseWindowHandle(const std::string& text);

}  // namespace ollindra
