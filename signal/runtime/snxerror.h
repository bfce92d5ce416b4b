// The one exception type of the Snx runtime.
//
// Every runtime function that fails throws Snx::Error by value. It carries the
// throw site (file, line), the failing function's name, a code from the table
// below and a message the thrower appends with <<. Catch it by reference to
// Snx::Error or Snx::ErrorBase.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>

namespace Snx {

// The runtime's error codes; their texts are in one table (snxerror.cpp).
enum ErrorCode : std::int32_t {
  FAIL = 0x10001,
  NOT_IMPLEMENTED = 0x10002,
  INTERNAL_ERROR = 0x10003,
  NOT_FOUND = 0x10004,
  IS_EXISTING = 0x10005,
  TIMEOUT = 0x10006,
  ABANDONED = 0x10007,
  TOO_LONG = 0x10008,
  NO_ACCESS = 0x10009,
  STREAM_ERROR = 0x1000a,
  BAD_PARAMETER = 0x1000b,
};

// The text of `code` ("FAIL", "TIMEOUT", ...); empty outside the table.
const char* ErrorCodeName(std::int32_t code);

class ErrorBase {
 public:
  ErrorBase(std::string file, std::uint32_t line, std::string function, std::int32_t code);
  ErrorBase(const ErrorBase&) = default;
  ErrorBase& operator=(const ErrorBase&) = default;
  virtual ~ErrorBase();

  // The table text of `code`, or of this error's own code when `code` is 0;
  // empty for a code outside the table.
  virtual std::string GetCodeName(std::int32_t code = 0) const = 0;

  // Writes "file(line) : function : CODE[ : message]" (file without its
  // folders, no newline) and returns `out`.
  virtual std::ostream& Print(std::ostream& out) const;

  // Append to the message; each returns the error so that appends chain.
  ErrorBase& operator<<(char value);
  ErrorBase& operator<<(const std::string& value);
  ErrorBase& operator<<(const char* value);  // null appends nothing
  ErrorBase& operator<<(unsigned int value);
  ErrorBase& operator<<(int value);

  const std::string& File() const { return file_; }
  std::uint32_t Line() const { return line_; }
  const std::string& Function() const { return function_; }
  std::int32_t Code() const { return code_; }
  const std::string& Message() const { return message_; }

 private:
  std::string file_;
  std::uint32_t line_;
  std::string function_;
  std::int32_t code_;
  std::string message_;
};

class Error : public ErrorBase {
 public:
  Error(std::string file, std::uint32_t line, std::string function, std::int32_t code);

  std::string GetCodeName(std::int32_t code = 0) const override;

  // The appends again, answering Error& so that `throw Error(...) << name`
  // throws an Error.
  template <typename T>
  Error& operator<<(const T& value) {
    ErrorBase::operator<<(value);
    return *this;
  }
};

// The line Print writes, as text.
std::string ToString(const ErrorBase& error);

std::ostream& operator<<(std::ostream& out, const ErrorBase& error);

}  // namespace Snx
