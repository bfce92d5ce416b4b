// The exceptions of the SRT_BASE classes: a severity (serious or warning), a
// code chosen by the thrower, and four texts naming the failing function, its
// class, the object concerned and a description (often a printed
// Snx::Error).
#pragma once

#include <cstdint>
#include <exception>
#include <string>

namespace SRT_BASE {

class CQlException : public std::exception {
 public:
  static constexpr std::uint32_t kWarning = 0;
  static constexpr std::uint32_t kSerious = 1;

  CQlException(std::uint32_t severity, std::uint32_t code, std::string function, std::string class_name,
               std::string object, std::string description);
  CQlException(const CQlException&) = default;
  CQlException& operator=(const CQlException&) = default;
  ~CQlException() override;

  std::uint32_t GetSeverity() const { return severity_; }
  std::uint32_t GetCode() const { return code_; }
  const std::string& GetFunction() const { return function_; }
  const std::string& GetClass() const { return class_; }
  const std::string& GetObjectText() const { return object_; }
  const std::string& GetDescription() const { return description_; }

 private:
  std::uint32_t severity_;
  std::uint32_t code_;
  std::string function_;
  std::string class_;
  std::string object_;
  std::string description_;
};

class CQlSeriousException : public CQlException {
 public:
  CQlSeriousException(std::uint32_t code, std::string function, std::string class_name, std::string object,
                      std::string description);
};

class CQlWarningException : public CQlException {
 public:
  CQlWarningException(std::uint32_t code, std::string function, std::string class_name, std::string object,
                      std::string description);
};

}  // namespace SRT_BASE
