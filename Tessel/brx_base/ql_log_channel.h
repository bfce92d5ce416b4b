// One channel of the logger: a section of "baselog.ini" that filters lines,
// decorates them with a prefix and a postfix and writes them to its own file
// (or, for the channel "M", into the process-wide ring of the last 10000
// lines), and hands what it accepts on to its output channels.
//
// A channel's failures never reach the caller: a line that cannot be written
// counts as missing, and the next written line reports how many went missing.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "Tessel/brx_base/ql_date.h"
#include "Tessel/brx_base/ql_file_name.h"
#include "Tessel/brx_base/ql_named_object.h"
#include "Tessel/brx_base/ql_string.h"
#include "platform/system/win_types.h"

class CQlIniFile;
class CQlOutFileStream;
class CQlLineStream;

// The age in calendar days from a file's date to today; -1 for a file dated
// after today.
int32_t LogFileAgeDays(const CQlDate& fileDate, const CQlDate& today);

// The memory channel's ring, oldest line first.
void QlGetMemoryRing(CQlString& out);

class CQlLogChannel : public CQlNamedObject {
 public:
  static constexpr int32_t kMemoryLines = 10000;
  static constexpr const char* kTruncateMarker = "__pls_truncate__pls_truncate__pls_truncate__";

  explicit CQlLogChannel(const CQlString& name);
  ~CQlLogChannel() override;
  CQlLogChannel(const CQlLogChannel&) = delete;
  CQlLogChannel& operator=(const CQlLogChannel&) = delete;

  // Reads the keys of the ini file's current section into the channel.
  int32_t Configure(CQlIniFile& ini);
  // The set-up: "LogSystem" then the own section, outputs, folder, file, old
  // files. 0 on success.
  int32_t Init(CQlIniFile& ini, const std::vector<std::unique_ptr<CQlLogChannel>>& channels);
  bool OpenFile();

  // Whether the channel takes lines of this module and topic at all.
  bool Accepts(const char* module, uint64_t topic) const;
  void ClearVisited() { visited_ = false; }
  // Whether a line of this level would reach a file through this channel.
  bool WouldWrite(int32_t level);
  void Write(const char* module, uint64_t topic, int32_t level, const char* file, int32_t line,
             const char* text, size_t length);

  // For tests: the date old log files are measured against; null means today.
  static void SetToday(const CQlDate* today);

  bool IsOpen() const { return open_; }
  bool IsMemory() const { return memory_; }
  int32_t& LoggingEnabled() { return loggingEnabled_; }
  int32_t GetMaxLevel() const { return maxLevel_; }
  int32_t GetUniqueFile() const { return uniqueFile_; }
  int32_t GetLogFileByteLimit() const { return byteLimit_; }
  int32_t GetBytesToCopy() const { return bytesToCopy_; }
  int32_t GetMaxParallelFiles() const { return maxParallelFiles_; }
  uint64_t GetTopicMask() const { return topicMask_; }
  const std::vector<std::string>& GetModules() const { return modules_; }
  const CQlFileName& GetLogDirectory() const { return logDirectory_; }
  const CQlString& GetFilePath() const { return filePath_; }
  const CQlString& GetPrefixFormat() const { return prefix_; }
  const CQlString& GetPostfixFormat() const { return postfix_; }
  bool HasFileStream() const { return stream_ != nullptr; }

  // Parses a TopicMask text: optional "0x", at most 16 significant hex digits; 0 otherwise.
  static uint64_t ParseTopicMask(const CQlString& text);

 private:
  struct LineContext {
    const char* module;
    const char* file;
    int32_t line;
    // The local time, read once per line however many escapes show it.
    mutable bool haveTime = false;
    mutable SYSTEMTIME now{};
  };

  int32_t InitMemory(CQlIniFile& ini);
  void ReadRegistrySubstitutions(CQlIniFile& ini, CQlString values[3]) const;
  void WriteMemory(const LineContext& context, const char* text, size_t length);
  void WriteToFile(const LineContext& context, const char* text, size_t length);
  void WriteLine(std::ostream& os, const LineContext& context, const char* text, size_t length);
  void TruncateOnMarker();
  void TruncateFile();
  void ExpandFormat(std::ostream& os, const CQlString& format, const LineContext& context) const;
  void ExpandEscape(std::string& out, char escape, const LineContext& context) const;
  bool CanOpenExclusively(const CQlString& path) const;
  void RemoveOldFiles(const CQlFileName& base) const;
  CQlFileName ComposeFileName() const;

  bool open_ = false;
  bool visited_ = false;
  uint32_t startTick_;
  int32_t loggingEnabled_ = 1;
  int32_t maxLevel_ = 1;
  int32_t appendFile_ = 1;
  int32_t flushToDisk_ = 0;
  int32_t uniqueFile_ = 0;
  CQlString prefix_;
  CQlString postfix_;
  uint64_t topicMask_ = ~uint64_t{0};
  std::vector<std::string> modules_;
  std::vector<std::string> output_;
  std::vector<CQlLogChannel*> outputChannels_;
  int32_t received_ = 0;
  int32_t written_ = 0;
  CQlFileName logDirectory_;
  CQlFileName logFile_;
  CQlString filePath_;
  std::unique_ptr<CQlOutFileStream> stream_;
  int32_t byteLimit_ = 0;
  int32_t bytesToCopy_ = 2000;
  int32_t maxParallelFiles_ = 10;
  bool memory_;
  bool filterOn_ = false;
  CQlString filter_;
  std::unique_ptr<CQlLineStream> memoryStream_;
};
