// Numbers as texts, for messages, names and reports.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Decimal texts as an output string stream writes them by default.
std::string IntToString(std::int32_t value);
std::string UIntToString(std::uint32_t value);
std::string UInt64ToString(std::uint64_t value);

// The value formatted by the printf-style `format` into at most size - 1
// characters (cut there); empty for a size of 0.
std::string DoubleToString(double value, const char* format, std::size_t size);
// The same for a 32-bit integer (a file name such as "DEBUG_%d.txt" with its
// number); a longer text is cut, never written past the size.
std::string FormatIntToString(std::int32_t value, const char* format, std::size_t size);

// The same for a 64-bit value, passed to the format as two 32-bit words, low
// word first: each 32-bit conversion ("%lu", "%u", "%x") takes one word, so
// "[%lu] " prints the low 32 bits.
std::string FormatUInt64(std::uint64_t value, const char* format, std::size_t size);
