// SException, the converters' exception, and the table of its codes.
#pragma once

#include <cstdint>
#include <string>

class SException {
 public:
  // Texts from zero-terminated strings keep at most their first 100
  // characters; a null pointer gives an empty text.
  SException(std::uint16_t code, const char* function, const char* class_name, const char* additional,
             const char* message);
  SException(std::uint16_t code, std::string function, std::string class_name, std::string additional,
             std::string message);
  SException(const SException&) = default;
  SException& operator=(const SException&) = default;
  virtual ~SException();

  std::uint16_t GetCode() const { return code_; }
  const std::string& GetFunction() const { return function_; }
  const std::string& GetClass() const { return class_; }
  const std::string& GetAdditional() const { return additional_; }
  const std::string& GetMessage() const { return message_; }

 private:
  std::uint16_t code_;
  std::string function_;
  std::string class_;
  std::string additional_;
  std::string message_;
};

// The converters' codes; their messages are in one table (sexception.cpp).
enum SExceptionCode : std::uint16_t {
  kSrInvalidWaveFormat = 101,
  kSrNotSupportedWaveFormat = 102,
  kSrConverterMismatch = 103,
  kSrNotSupportedParameters = 104,
  kSrNoDesignedFilter = 202,
  kSrBufferAlreadyUsed = 301,
  kSrInvalidOuterBuffer = 302,
  kSrWrongBufferSize = 303,
  kSrInvalidBufferUsage = 304,
  kSrBufferNotCopied = 305,
  kSrNaturalNumberNotFound = 401,
  kSrZeroInput = 402,
};

// The message of `code` ("Wrong buffer size!", ...); empty for other codes.
const char* SExceptionMessage(std::uint16_t code);

// Throws SException `code` with its table message and an empty additional
// text.
[[noreturn]] void ThrowSException(std::uint16_t code, const char* class_name, const char* function);
