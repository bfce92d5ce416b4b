#include "Tessel/brx_base/ql_logger.h"

#include <ostream>

#include "Tessel/brx_base/ql_list_base.h"
#include "Tessel/brx_base/ql_string.h"

CQlLockedLogger::CQlLockedLogger(CQlLockedLogger&& other) noexcept : CQlObject(), stream_(other.stream_) {
  other.stream_ = nullptr;
}

CQlLockedLogger& CQlLockedLogger::operator<<(const char* text) {
  if (stream_ != nullptr && text != nullptr) *stream_ << text;
  return *this;
}

CQlLockedLogger& CQlLockedLogger::operator<<(uint32_t value) {
  if (stream_ != nullptr) *stream_ << value;
  return *this;
}

CQlLockedLogger& CQlLockedLogger::operator<<(const CQlString& text) {
  if (stream_ != nullptr && !text.IsEmpty()) stream_->write(text.GetBuffer(), text.GetLength());
  return *this;
}

CQlLockedLogger& CQlLockedLogger::operator<<(const std::string& text) {
  if (stream_ != nullptr) *stream_ << text;
  return *this;
}

CQlLockedLogger& CQlLockedLogger::operator<<(const CQlValueListBase<CQlString>& list) {
  if (stream_ == nullptr) return *this;
  for (uint32_t i = 0; i < list.GetCount(); ++i) {
    if (i > 0) *stream_ << ",  ";
    *this << list.GetAt(static_cast<int32_t>(i));
  }
  return *this;
}

CQlLogger& CQlLogger::GetLogger() {
  static CQlLogger logger;
  return logger;
}

CQlLockedLogger CQlLogger::CreateLine(const char* /*module*/, const uint64_t* /*topic*/, int32_t /*level*/,
                                      const char* /*file*/, int32_t /*line*/) {
  return CQlLockedLogger();
}

bool CQlLogger::IsLogging(const char* /*module*/, const uint64_t* /*topic*/, int32_t /*level*/) {
  return enabled_;
}
