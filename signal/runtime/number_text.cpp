#include "signal/runtime/number_text.h"

#include <cstdio>
#include <vector>

namespace {

// The formats are the program's own (the callers pass literals).
template <typename... Args>
std::string Formatted(std::size_t size, const char* format, Args... args) {
  if (size == 0 || format == nullptr) return {};
  std::vector<char> buffer(size, '\0');
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
  std::snprintf(buffer.data(), buffer.size(), format, args...);
#pragma GCC diagnostic pop
  return std::string(buffer.data());
}

}  // namespace

std::string IntToString(std::int32_t value) {
  return std::to_string(value);
}
std::string UIntToString(std::uint32_t value) {
  return std::to_string(value);
}
std::string UInt64ToString(std::uint64_t value) {
  return std::to_string(value);
}

std::string DoubleToString(double value, const char* format, std::size_t size) {
  return Formatted(size, format, value);
}

std::string FormatIntToString(std::int32_t value, const char* format, std::size_t size) {
  return Formatted(size, format, value);
}

std::string FormatUInt64(std::uint64_t value, const char* format, std::size_t size) {
  // Each word travels in an argument slot of its own, as wide as a "%lu"
  // takes here, so the format's conversions meet one word each.
  const unsigned long low = static_cast<std::uint32_t>(value);
  const unsigned long high = static_cast<std::uint32_t>(value >> 32);
  return Formatted(size, format, low, high);
}
