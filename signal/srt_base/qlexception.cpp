/*
 * Stores an error's severity, code and texts in a base exception, which two derived classes build
 * with a fixed severity, so that a handler for the base can tell them apart by GetSeverity.
 */
#include "signal/srt_base/qlexception.h"

#include <utility>

namespace SRT_BASE {

// The texts are taken by value and moved on, also through the derived constructors, so temporaries
// are not copied.
CQlException::CQlException(std::uint32_t severity, std::uint32_t code, std::string function,
                           std::string class_name, std::string object, std::string description)
    : severity_(severity),
      code_(code),
      function_(std::move(function)),
      class_(std::move(class_name)),
      object_(std::move(object)),
      description_(std::move(description)) {}

CQlException::~CQlException() = default;

CQlSeriousException::CQlSeriousException(std::uint32_t code, std::string function, std::string class_name,
                                         std::string object, std::string description)
    : CQlException(kSerious, code, std::move(function), std::move(class_name), std::move(object),
                   std::move(description)) {}

CQlWarningException::CQlWarningException(std::uint32_t code, std::string function, std::string class_name,
                                         std::string object, std::string description)
    : CQlException(kWarning, code, std::move(function), std::move(class_name), std::move(object),
                   std::move(description)) {}

}  // namespace SRT_BASE
