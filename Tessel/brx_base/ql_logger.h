// The process-wide logger as its callers see it.
//
// A caller takes a line object for a module, a topic, a level and its source
// position, streams text into it and lets it end: the line is delivered when
// the object is destroyed. This logger has no channels yet, so it is never
// enabled and every line it hands out is inert; inert lines swallow what is
// inserted into them.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>

#include "Tessel/brx_base/ql_object.h"

class CQlString;
template <typename T>
class CQlValueListBase;

// One line in progress. Moving a line moves the duty to deliver it.
class CQlLockedLogger : public CQlObject {
 public:
  // An inert line.
  CQlLockedLogger() = default;
  // A live line that writes straight into `stream` (not owned) and delivers
  // nothing when it ends.
  explicit CQlLockedLogger(std::ostream* stream) : stream_(stream) {}
  CQlLockedLogger(CQlLockedLogger&& other) noexcept;
  CQlLockedLogger(const CQlLockedLogger&) = delete;
  CQlLockedLogger& operator=(const CQlLockedLogger&) = delete;
  ~CQlLockedLogger() override = default;

  bool IsLive() const { return stream_ != nullptr; }
  std::ostream* GetStream() const { return stream_; }

  CQlLockedLogger& operator<<(const char* text);
  CQlLockedLogger& operator<<(uint32_t value);
  CQlLockedLogger& operator<<(const CQlString& text);
  CQlLockedLogger& operator<<(const std::string& text);
  // Elements separated by a comma and two blanks.
  CQlLockedLogger& operator<<(const CQlValueListBase<CQlString>& list);

 private:
  std::ostream* stream_ = nullptr;
};

class CQlLogger : public CQlObject {
 public:
  // Topics the library itself logs under.
  static constexpr uint64_t kTopicException = 0x400;
  static constexpr uint64_t kTopicFileStream = 0x800;
  static constexpr uint64_t kTopicFailure = 0x8000000000000000ULL;

  static CQlLogger& GetLogger();

  bool IsEnabled() const { return enabled_; }
  // Never fails: a disabled logger, or a thread already inside a line, gets
  // an inert line.
  CQlLockedLogger CreateLine(const char* module, const uint64_t* topic, int32_t level, const char* file,
                             int32_t line);
  // Whether a line with these arguments would be written anywhere.
  bool IsLogging(const char* module, const uint64_t* topic, int32_t level);

 private:
  CQlLogger() = default;
  bool enabled_ = false;
};
