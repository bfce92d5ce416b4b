/*
 * Builds the converters' exceptions and finds their messages. ThrowSException looks its code up in
 * one constant table and hands the text to the constructor for C strings, which passes each text
 * through Bounded.
 */
#include "signal/convert/sexception.h"

#include <array>
#include <utility>

namespace {

constexpr std::size_t kMaxCStringText = 100;

// Copies up to the terminator or 100 characters, whichever comes first, so 150 characters give
// 100. The length is tested before the character is read, so a text without a terminator is not
// read beyond its first 100.
std::string Bounded(const char* text) {
  if (text == nullptr) return {};
  std::size_t length = 0;
  while (length < kMaxCStringText && text[length] != '\0') ++length;
  return std::string(text, length);
}

struct CodeMessage {
  std::uint16_t code;
  const char* message;
};

constexpr std::array<CodeMessage, 12> kMessages{{
    {kSrInvalidWaveFormat, "Invalid wave format!"},
    {kSrNotSupportedWaveFormat, "Not supported wave format!"},
    {kSrConverterMismatch, "Converter or parameter mismatch!"},
    {kSrNotSupportedParameters, "Not supported parameters!"},
    {kSrNoDesignedFilter, "No designed filter available"},
    {kSrBufferAlreadyUsed, "SRJBuffer object is already used!"},
    {kSrInvalidOuterBuffer, "Invalid outer buffer!"},
    {kSrWrongBufferSize, "Wrong buffer size!"},
    {kSrInvalidBufferUsage, "Invalid buffer usage!"},
    {kSrBufferNotCopied, "Buffer can not copied!"},
    {kSrNaturalNumberNotFound, "Natural number not found"},
    {kSrZeroInput, "0 input"},
}};

}  // namespace

SException::SException(std::uint16_t code, const char* function, const char* class_name,
                       const char* additional, const char* message)
    : code_(code),
      function_(Bounded(function)),
      class_(Bounded(class_name)),
      additional_(Bounded(additional)),
      message_(Bounded(message)) {}

// Moves the strings in at full length; the limit of 100 does not apply here.
SException::SException(std::uint16_t code, std::string function, std::string class_name,
                       std::string additional, std::string message)
    : code_(code),
      function_(std::move(function)),
      class_(std::move(class_name)),
      additional_(std::move(additional)),
      message_(std::move(message)) {}

SException::~SException() = default;

const char* SExceptionMessage(std::uint16_t code) {
  for (const auto& entry : kMessages) {
    if (entry.code == code) return entry.message;
  }
  // An unknown code gives an empty string, not null, so the result can be used as a C string
  // unchecked.
  return "";
}

void ThrowSException(std::uint16_t code, const char* class_name, const char* function) {
  // The constructor takes the function before the class, the reverse of this function's own
  // parameters.
  throw SException(code, function, class_name, "", SExceptionMessage(code));
}
