// The process-wide logger.
//
// A caller takes a line object for a module, a topic, a level and its source
// position, streams text into it and lets it end: the line is delivered to
// the channels configured in "baselog.ini" when the object is destroyed. One
// line at a time is assembled, under the logger's lock, which the line holds
// from its creation to its end; a line created while the same thread holds
// another one is inert and swallows what is inserted into it. The logger never
// throws to its callers; a logger whose configuration is missing or failed is
// disabled and drops everything.
#pragma once

#include <atomic>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "Tessel/brx_base/ql_critical_section.h"
#include "Tessel/brx_base/ql_object.h"

class CQlString;
class CQlLogChannel;
class CQlLogger;
class CQlLineStream;
template <typename T>
class CQlValueListBase;

// The stream a line's inserters write through; does nothing without a stream.
class CQlLogStream {
 public:
  explicit CQlLogStream(std::ostream* stream = nullptr) : stream_(stream) {}
  std::ostream* GetStream() const { return stream_; }

  CQlLogStream& operator<<(const char* text);
  CQlLogStream& operator<<(uint32_t value);
  CQlLogStream& operator<<(const CQlString& text);
  CQlLogStream& operator<<(const std::string& text);

 private:
  std::ostream* stream_;
};

// One line in progress. Moving a line moves the duty to deliver it.
class CQlLockedLogger : public CQlObject {
 public:
  // An inert line.
  CQlLockedLogger() = default;
  // A live line that writes straight into `stream` (not owned) and delivers
  // nothing when it ends.
  explicit CQlLockedLogger(std::ostream* stream) : holder_(stream), live_(stream != nullptr) {}
  CQlLockedLogger(CQlLockedLogger&& other) noexcept;
  CQlLockedLogger(const CQlLockedLogger&) = delete;
  CQlLockedLogger& operator=(const CQlLockedLogger&) = delete;
  // Delivers a live line it owns, then lets the logger's lock go.
  ~CQlLockedLogger() override;

  bool IsLive() const { return live_; }
  std::ostream* GetStream() const { return live_ ? holder_.GetStream() : nullptr; }

  CQlLockedLogger& operator<<(const char* text);
  CQlLockedLogger& operator<<(uint32_t value);
  CQlLockedLogger& operator<<(const CQlString& text);
  CQlLockedLogger& operator<<(const std::string& text);
  // Elements separated by a comma and two blanks.
  CQlLockedLogger& operator<<(const CQlValueListBase<CQlString>& list);

 private:
  friend class CQlLogger;
  CQlLockedLogger(CQlLogger* logger, const char* module, const uint64_t* topic, int32_t level,
                  const char* file, int32_t line);

  CQlLogger* logger_ = nullptr;  // set while this object owns a line of the logger
  CQlLogStream holder_;
  bool live_ = false;
  const char* module_ = nullptr;
  const uint64_t* topic_ = nullptr;
  int32_t level_ = 0;
  const char* file_ = nullptr;
  int32_t line_ = 0;
};

class CQlLogger : public CQlObject {
 public:
  // Topics the library itself logs under.
  static constexpr uint64_t kTopicException = 0x400;
  static constexpr uint64_t kTopicFileStream = 0x800;
  static constexpr uint64_t kTopicFailure = 0x8000000000000000ULL;
  static constexpr int32_t kDefaultBufferSize = 65536;

  // Reads the configuration file (found along the system's search path) and
  // sets up one channel per section; any failure leaves the logger disabled.
  CQlLogger(const CQlString& iniFileName, int32_t defaultBufferSize);
  ~CQlLogger() override;
  CQlLogger(const CQlLogger&) = delete;
  CQlLogger& operator=(const CQlLogger&) = delete;

  // The process-wide logger, made from "baselog.ini" on first use. Inline, so
  // that a call site's test of a disabled logger stays a flag test.
  static CQlLogger& GetLogger() {
    CQlLogger* logger = processLogger_.load(std::memory_order_acquire);
    return logger != nullptr ? *logger : MakeProcessLogger();
  }

  bool IsEnabled() const { return enabled_; }
  // Never fails: a disabled logger, or a thread already inside a line, gets an inert line.
  CQlLockedLogger CreateLine(const char* module, const uint64_t* topic, int32_t level, const char* file,
                             int32_t line);
  // As CreateLine, on the heap; null instead of an inert line. Deleting it writes the line.
  CQlLockedLogger* NewLine(const char* module, const uint64_t* topic, int32_t level, const char* file,
                           int32_t line);
  // Whether a line with these arguments would reach a channel that writes a file.
  bool IsLogging(const char* module, const uint64_t* topic, int32_t level);

  // LoggingEnabled of the named channel; a null or empty name switches the
  // whole logger. False when no channel has the name.
  bool EnableChannel(const char* name);
  bool DisableChannel(const char* name);
  // The memory channel's ring, oldest line first.
  static void GetMemoryLog(CQlString& out);
  // While set, every line of a file or memory channel starts with "[__PANIC__]".
  static void SetPanic(bool panic);
  static bool IsPanic();

  size_t GetChannelCount() const { return channels_.size(); }
  CQlLogChannel* GetChannel(const CQlString& name) const;

 private:
  friend class CQlLockedLogger;
  // A logger that is off.
  CQlLogger() = default;
  static CQlLogger& MakeProcessLogger();
  bool SetUp(const CQlString& iniFileName, int32_t defaultBufferSize);
  void Deliver(const CQlLockedLogger& line);
  void EndLine();
  bool SwitchChannel(const char* name, int32_t value);

  static inline std::atomic<CQlLogger*> processLogger_{nullptr};

  bool enabled_ = false;
  CQlCriticalSection lock_;
  std::vector<std::unique_ptr<CQlLogChannel>> channels_;
  std::unique_ptr<CQlLineStream> lineStream_;
};
