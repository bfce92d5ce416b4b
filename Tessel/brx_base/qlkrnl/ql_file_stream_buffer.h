// What the three file stream buffers share: the character block, the
// operating-system handle, the open algorithm and the failure reports.
//
// Nothing here throws. Every failing system call is reported on the logger's
// module "Kernel" with the file's name and the system's error number, and
// shows as a failing result.
#pragma once

#include <cstdint>
#include <memory>
#include <streambuf>

#include "Tessel/brx_base/ql_logger.h"
#include "Tessel/brx_base/ql_string.h"
#include "platform/system/win_types.h"

// Open mode bits.
inline constexpr uint32_t kQlFileAppend = 1;
inline constexpr uint32_t kQlFileMustExist = 2;
inline constexpr uint32_t kQlFileTruncate = 4;
inline constexpr uint32_t kQlFileCreateNew = 8;
inline constexpr uint32_t kQlFileAtEnd = 16;
// Share mode bits.
inline constexpr uint32_t kQlShareRead = 1;
inline constexpr uint32_t kQlShareWrite = 2;

class CQlFileStreamBuffer : public std::streambuf {
 public:
  enum class Kind { kIn, kOut, kInOut };

  CQlFileStreamBuffer(Kind kind, int32_t bufferSize);
  ~CQlFileStreamBuffer() override;
  CQlFileStreamBuffer(const CQlFileStreamBuffer&) = delete;
  CQlFileStreamBuffer& operator=(const CQlFileStreamBuffer&) = delete;

  // Opens `name`; the result shows in IsValid. A buffer that already holds a
  // file keeps it.
  void open(const char* name, uint32_t openMode, uint32_t shareMode);
  // Writes pending output (output kinds), closes the handle and forgets the name.
  bool close();
  bool IsOpen() const;
  bool IsValid() const { return opened_; }
  const CQlString& GetFileName() const { return name_; }
  HANDLE GetHandle() const { return handle_; }

 protected:
  using Position = std::streambuf::pos_type;
  static Position Failed() { return Position(std::streambuf::off_type(-1)); }

  // The position after moving the handle, or -1 after reporting the failure.
  int64_t SeekHandle(int64_t offset, uint32_t method);
  // Fills the get area from the handle's position; false on a read error
  // (reported, opened cleared).
  bool FillGetArea(DWORD* got);
  // Writes pbase..pptr; false on a failure (reported, opened cleared, put area left empty).
  bool FlushPutArea(const char* who);
  bool CanTransfer() const { return block_ != nullptr && opened_ && IsOpen(); }
  void ResetAreas();
  void EmptyPutArea() { setp(block_, block_); }
  void WholePutArea() { setp(block_, block_ + size_); }
  void EmptyGetArea() { setg(block_, block_, block_); }
  // A seek to a position is a seek from the beginning, done by the kind's seekoff.
  pos_type seekpos(pos_type position, std::ios_base::openmode which) override {
    return seekoff(off_type(position), std::ios_base::beg, which);
  }
  // The caller's block replaces the own one (output kinds write theirs first);
  // null for an empty block.
  std::streambuf* setbuf(char* block, std::streamsize size) override;
  // The handle's move method for `direction`; in append mode every seek goes
  // to the end. False for an unknown direction.
  bool ToSeekMethod(std::ios_base::seekdir direction, off_type* offset, DWORD* method) const;
  // Opens the whole put area again after a successful sync and stores `c`
  // there; eof when the sync failed or the file cannot take more.
  int_type PutAfterSync(int_type c);
  // Closes the handle without a word; for destructors.
  void CloseQuietly();
  // Whole-file lock of the output kinds: retries + 1 tries, pausing between
  // them; false after the last.
  bool LockWholeFile(uint32_t retries, uint32_t pauseMs);
  bool UnlockWholeFile();
  // Cuts the file at the write position after writing pending output; false
  // when either failed.
  bool CutAtWritePosition();

  // A report on the module "Kernel": level 1 with topics 11 and 63 unless said otherwise.
  template <typename... Parts>
  static void Report(int32_t level, uint64_t topic, const Parts&... parts) {
    CQlLogger& logger = CQlLogger::GetLogger();
    if (!logger.IsEnabled()) return;
    CQlLockedLogger line = logger.CreateLine("Kernel", &topic, level, "qlfstrm", 0);
    (line << ... << parts);
  }
  static constexpr uint64_t kFailureTopic = CQlLogger::kTopicFileStream | CQlLogger::kTopicFailure;
  void ReportError(const char* what, const char* after = "'; error: ");

  Kind kind_;
  char* block_ = nullptr;
  bool ownsBlock_ = true;
  int64_t size_;
  CQlString name_;
  bool opened_ = false;
  HANDLE handle_;
  bool append_ = false;

 private:
  bool Create(const char* name, uint32_t openMode, uint32_t shareMode);
};
