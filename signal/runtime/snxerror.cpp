#include "signal/runtime/snxerror.h"

#include <array>
#include <sstream>
#include <utility>

namespace Snx {
namespace {

struct CodeText {
  std::int32_t code;
  const char* text;
};

constexpr std::array<CodeText, 11> kCodeTexts{{
    {FAIL, "FAIL"},
    {NOT_IMPLEMENTED, "NOT_IMPLEMENTED"},
    {INTERNAL_ERROR, "INTERNAL_ERROR"},
    {NOT_FOUND, "NOT_FOUND"},
    {IS_EXISTING, "IS_EXISTING"},
    {TIMEOUT, "TIMEOUT"},
    {ABANDONED, "ABANDONED"},
    {TOO_LONG, "TOO_LONG"},
    {NO_ACCESS, "NO_ACCESS"},
    {STREAM_ERROR, "STREAM_ERROR"},
    {BAD_PARAMETER, "BAD_PARAMETER"},
}};

template <typename T>
std::string Formatted(T value) {
  std::ostringstream text;
  text << value;
  return text.str();
}

}  // namespace

const char* ErrorCodeName(std::int32_t code) {
  for (const auto& entry : kCodeTexts) {
    if (entry.code == code) return entry.text;
  }
  return "";
}

ErrorBase::ErrorBase(std::string file, std::uint32_t line, std::string function, std::int32_t code)
    : file_(std::move(file)), line_(line), function_(std::move(function)), code_(code) {}

ErrorBase::~ErrorBase() = default;

std::ostream& ErrorBase::Print(std::ostream& out) const {
  const auto slash = file_.find_last_of("/\\");
  out << (slash == std::string::npos ? file_ : file_.substr(slash + 1));
  out << '(' << line_ << ") : " << function_ << " : " << GetCodeName();
  if (!message_.empty()) out << " : " << message_;
  return out;
}

ErrorBase& ErrorBase::operator<<(char value) {
  message_ += value;
  return *this;
}

ErrorBase& ErrorBase::operator<<(const std::string& value) {
  message_ += value;
  return *this;
}

ErrorBase& ErrorBase::operator<<(const char* value) {
  if (value != nullptr) message_ += value;
  return *this;
}

ErrorBase& ErrorBase::operator<<(unsigned int value) {
  message_ += Formatted(value);
  return *this;
}

ErrorBase& ErrorBase::operator<<(int value) {
  message_ += Formatted(value);
  return *this;
}

Error::Error(std::string file, std::uint32_t line, std::string function, std::int32_t code)
    : ErrorBase(std::move(file), line, std::move(function), code) {}

std::string Error::GetCodeName(std::int32_t code) const {
  return ErrorCodeName(code == 0 ? Code() : code);
}

std::string ToString(const ErrorBase& error) {
  std::ostringstream text;
  error.Print(text);
  return text.str();
}

std::ostream& operator<<(std::ostream& out, const ErrorBase& error) {
  return error.Print(out);
}

}  // namespace Snx
