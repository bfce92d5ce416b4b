// The diagnostic log file of the signal code.
//
// A component appends lines, each optionally stamped with the milliseconds
// since the module was loaded, headed once by a line naming the module and
// the time logging started. Every write opens the file, appends and closes it
// again, under the named semaphore "LOGFILE_SEMAPHORE" (one count for all log
// files of all processes of the user), so writers never interleave; a writer
// that dies holding it does not stall the others. A name without drive and
// folder goes into the log folder of the user's temporary folder. The file
// is never held open, never reached through a link, and must be a plain file.
//
// Write failures (file cannot be opened, semaphore not obtained within
// 10000 ms) are answered as false, never thrown; a failed wait for another
// reason throws CQlSeriousException (98, 99), a log folder that cannot be
// made throws Snx::Error FAIL.
#pragma once

#include <cstddef>
#include <string>

#include "signal/srt_base/qlobject.h"
#include "signal/srt_base/qlsemaphore.h"

namespace SRT_BASE {

class CQlLogFile : public CQlObject {
 public:
  static constexpr const char* kSemaphoreName = "LOGFILE_SEMAPHORE";
  static constexpr DWORD kWaitMs = 10000;

  // Prepares the file and writes nothing yet; with `fresh_start` an existing
  // file of that name is deleted (Snx::Error FAIL when that fails). Throws
  // CQlSeriousException 3 when the semaphore cannot be made.
  CQlLogFile(const std::string& file_name, const std::string& module_name, bool enabled, bool fresh_start,
             bool header, bool time_stamps, bool binary, bool echo);
  CQlLogFile(const CQlLogFile&) = delete;
  CQlLogFile& operator=(const CQlLogFile&) = delete;
  ~CQlLogFile() override;

  // One line each: the value in scientific notation; a, b and n; a and n;
  // a and b (joined by blanks). They answer what WriteLine answers.
  virtual bool Write(double value);
  virtual bool Write(const std::string& a, const std::string& b, long long n);
  virtual bool Write(const std::string& a, long long n);
  virtual bool Write(const std::string& a, const std::string& b);
  // Appends the line and a line feed; true when written. An empty line is
  // not written (false).
  virtual bool WriteLine(const std::string& line);
  // Appends raw bytes, without stamp or line feed.
  bool WriteData(const void* bytes, std::size_t count);
  // Empties the file and writes the header again; false before the first
  // write or when the file cannot be emptied.
  bool Clear();

  const std::string& GetFileName() const { return file_name_; }
  void Enable() { enabled_ = true; }
  void Disable() { enabled_ = false; }
  bool IsEnabled() const { return enabled_; }
  bool IsStarted() const { return started_; }
  void SetTimeStamps(bool on) { time_stamps_ = on; }

 private:
  void PlaceInLogFolder();
  void DeleteExisting();
  bool StartLogging();
  void WriteHeader();

  std::string file_name_;
  std::string module_name_;
  bool enabled_;
  bool echo_;
  bool fresh_start_;
  bool header_;
  bool time_stamps_;
  bool started_ = false;
  bool placed_ = false;
  CQlSemaphore semaphore_;
  bool binary_;
};

}  // namespace SRT_BASE
