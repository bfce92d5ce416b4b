/*
 * Moves characters between one memory block and a Win32 file handle for the stream buffers derived
 * from it. The get and put areas both point into that same block, so a buffer that does both must
 * empty one area before using the other. handle_ tells whether a file is held and opened_ whether
 * transfers may go on: a failed transfer clears opened_ but keeps the handle until the close. The
 * virtual sync of the derived class is what brings pending output to the file before a close, a
 * cut or a change of block.
 */
#include "Tessel/brx_base/qlkrnl/ql_file_stream_buffer.h"

#include <algorithm>

#include "platform/system/kernel_object.h"
#include "platform/system/win_file.h"
#include "platform/system/win_time.h"

namespace {
// Smaller requests are raised to this, zero and negative ones included, so the block made by the
// constructor is never empty.
constexpr int32_t kMinBufferSize = 32;
// The range the whole-file lock covers: the whole file in practice.
constexpr DWORD kLockLength = 2147483647;
}  // namespace

CQlFileStreamBuffer::CQlFileStreamBuffer(Kind kind, int32_t bufferSize)
    : kind_(kind), size_(std::max(bufferSize, kMinBufferSize)), handle_(INVALID_HANDLE_VALUE) {
  block_ = new char[static_cast<size_t>(size_)];
  ResetAreas();
}

// Pending output is not written here, because the derived part and its sync are already gone. An
// output kind has to sync in its own destructor.
CQlFileStreamBuffer::~CQlFileStreamBuffer() {
  CloseQuietly();
  if (ownsBlock_) delete[] block_;
}

bool CQlFileStreamBuffer::IsOpen() const {
  return handle_ != INVALID_HANDLE_VALUE;
}

void CQlFileStreamBuffer::ReportError(const char* what, const char* after) {
  // The error number is read while the arguments are built, before any logger call can change it.
  // Call this directly after the failing system call.
  Report(1, kFailureTopic, what, name_, after, static_cast<uint32_t>(GetLastError()));
}

void CQlFileStreamBuffer::ResetAreas() {
  EmptyGetArea();
  if (kind_ == Kind::kIn)
    setp(nullptr, nullptr);
  else if (kind_ == Kind::kOut)
    WholePutArea();
  else
    EmptyPutArea();  // the in-out buffer starts writing through overflow
}

void CQlFileStreamBuffer::open(const char* name, uint32_t openMode, uint32_t shareMode) {
  if (IsOpen()) {
    Report(2, CQlLogger::kTopicFileStream, "File '", name_, "' already open; could not open file '",
           name != nullptr ? name : "", "'");
    return;
  }
  if (block_ == nullptr || name == nullptr) return;
  if (!Create(name, openMode, shareMode)) return;
  opened_ = true;
  name_ = name;
  // An input buffer never takes append mode, which would send its seeks to the end of the file.
  append_ = kind_ != Kind::kIn && (openMode & kQlFileAppend) != 0;
  ResetAreas();
}

bool CQlFileStreamBuffer::Create(const char* name, uint32_t openMode, uint32_t shareMode) {
  const bool input = kind_ == Kind::kIn;
  DWORD access = input ? GENERIC_READ : (kind_ == Kind::kOut ? GENERIC_WRITE : GENERIC_READ | GENERIC_WRITE);
  DWORD share = ((shareMode & kQlShareRead) != 0 ? FILE_SHARE_READ : 0) |
                ((shareMode & kQlShareWrite) != 0 ? FILE_SHARE_WRITE : 0);
  // Create-new wins over the other output bits. Must-exist with truncate (2 | 4) becomes
  // TRUNCATE_EXISTING, while truncate alone opens or creates the file and cuts it below. Input
  // looks at the must-exist bit alone, so without it a missing file is created.
  DWORD disposition = OPEN_ALWAYS;
  bool cutAfterOpen = false;
  if (input) {
    disposition = (openMode & kQlFileMustExist) != 0 ? OPEN_EXISTING : OPEN_ALWAYS;
  } else if ((openMode & kQlFileCreateNew) != 0) {
    disposition = CREATE_NEW;
  } else if ((openMode & kQlFileMustExist) != 0) {
    disposition = (openMode & kQlFileTruncate) != 0 ? TRUNCATE_EXISTING : OPEN_EXISTING;
  } else {
    cutAfterOpen = (openMode & kQlFileTruncate) != 0;
  }
  CQlString saved = name_;
  // name_ has to hold the new name before the open, since the error reports print it; the failing
  // paths put the old one back.
  name_ = name;
  handle_ = CreateFileA(name, access, share, nullptr, disposition,
                        FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (handle_ == INVALID_HANDLE_VALUE) {
    ReportError("Could not open file '");
    name_ = saved;
    return false;
  }
  const bool atEnd = (openMode & (kQlFileAppend | kQlFileAtEnd)) != 0;
  LARGE_INTEGER zero{};
  // SetEndOfFile cuts at the handle's position, so a file still to be cut is positioned at its
  // beginning even when append or at-end is asked for. From the end, the cut would remove nothing.
  bool positioned =
      SetFilePointerEx(handle_, zero, nullptr, atEnd && !cutAfterOpen ? FILE_END : FILE_BEGIN) != 0;
  if (!positioned) ReportError("Could not seek in file '");
  bool cut = positioned && (!cutAfterOpen || SetEndOfFile(handle_) != 0);
  if (positioned && !cut) ReportError("Could not set end of file '");
  if (positioned && cut) return true;
  // A handle that could not be positioned or cut is given up, so a failed open leaves no file
  // held.
  if (CloseHandle(handle_) == 0) ReportError("Could not close file '");
  handle_ = INVALID_HANDLE_VALUE;
  name_ = saved;
  return false;
}

bool CQlFileStreamBuffer::close() {
  // Runs first because sync needs the handle and opened_. A failure does not stop the close, but
  // it shows in the result.
  bool synced = kind_ == Kind::kIn || sync() == 0;
  bool closed = true;
  if (IsOpen() && CloseHandle(handle_) == 0) {
    ReportError("Could not close file '");
    closed = false;
  }
  handle_ = INVALID_HANDLE_VALUE;
  opened_ = false;
  ResetAreas();
  // Cleared last, since the reports above still print the name.
  name_ = "";
  return closed && synced;
}

void CQlFileStreamBuffer::CloseQuietly() {
  if (IsOpen()) CloseHandle(handle_);
  // opened_ keeps its value, but CanTransfer also asks for a handle and so gives false from here
  // on.
  handle_ = INVALID_HANDLE_VALUE;
}

int64_t CQlFileStreamBuffer::SeekHandle(int64_t offset, uint32_t method) {
  LARGE_INTEGER distance{};
  distance.QuadPart = offset;
  LARGE_INTEGER now{};
  if (SetFilePointerEx(handle_, distance, &now, method) == 0) {
    ReportError("Could not seek in file '");
    return -1;
  }
  return now.QuadPart;
}

bool CQlFileStreamBuffer::FillGetArea(DWORD* got) {
  *got = 0;
  // Reading zero bytes at the end of the file counts as success with an empty get area, so callers
  // must look at got as well. After a fill the handle stands behind the last byte of the block,
  // ahead of the reader.
  if (ReadFile(handle_, block_, static_cast<DWORD>(size_), got, nullptr) == 0) {
    ReportError("Could not read from file '");
    EmptyGetArea();
    opened_ = false;
    return false;
  }
  setg(block_, block_, block_ + *got);
  return true;
}

bool CQlFileStreamBuffer::FlushPutArea(const char* who) {
  const auto pending = static_cast<DWORD>(pptr() - pbase());
  DWORD written = 0;
  bool ok = true;
  // With nothing pending no write is made, and the call still opens the whole put area.
  if (pending > 0 && WriteFile(handle_, pbase(), pending, &written, nullptr) == 0) {
    Report(1, kFailureTopic, who, ": Could not write to file '", name_,
           "'; error: ", static_cast<uint32_t>(GetLastError()));
    ok = false;
  }
  // A short write is a failure too: with 64 bytes pending and 40 written the result is false, and
  // the unwritten rest is dropped.
  if (ok && written == pending) {
    WholePutArea();
    return true;
  }
  // The next character comes back through overflow, which fails again.
  EmptyPutArea();
  opened_ = false;
  Report(1, kFailureTopic, who, ": sync failed for file '", name_, "';");
  return false;
}

std::streambuf* CQlFileStreamBuffer::setbuf(char* block, std::streamsize size) {
  if (block == nullptr || size <= 0) return nullptr;
  // Pending characters live in the old block, so they must be written before it is freed.
  if (kind_ != Kind::kIn) sync();
  if (ownsBlock_) delete[] block_;
  block_ = block;
  // The caller keeps ownership, and the block must outlive this buffer or its next replacement.
  ownsBlock_ = false;
  size_ = size;
  EmptyGetArea();
  if (kind_ != Kind::kIn) WholePutArea();
  return this;
}

// Append mode overrides both offset and direction, so a seek to 0 ends up at the end of the file.
bool CQlFileStreamBuffer::ToSeekMethod(std::ios_base::seekdir direction, off_type* offset,
                                       DWORD* method) const {
  *method = FILE_BEGIN;
  if (append_) {
    *offset = 0;
    *method = FILE_END;
  } else if (direction == std::ios_base::cur) {
    *method = FILE_CURRENT;
  } else if (direction == std::ios_base::end) {
    *method = FILE_END;
  } else if (direction != std::ios_base::beg) {
    return false;
  }
  return true;
}

CQlFileStreamBuffer::int_type CQlFileStreamBuffer::PutAfterSync(int_type c) {
  if (sync() != 0) return traits_type::eof();
  if (!CanTransfer()) return traits_type::eof();
  WholePutArea();
  // An eof argument asks for the flush alone; not_eof turns it into a value that does not read as
  // failure.
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  *pptr() = traits_type::to_char_type(c);
  // The character is now pending and reaches the file with a later sync.
  pbump(1);
  return c;
}

bool CQlFileStreamBuffer::LockWholeFile(uint32_t retries, uint32_t pauseMs) {
  if (!IsOpen()) return false;
  // The counter is wider than retries, so the loop ends even for the largest 32-bit value. Retries
  // of 2 make three tries, with a pause after each failed one.
  for (uint64_t attempt = 0; attempt <= retries; ++attempt) {
    if (LockFile(handle_, 0, 0, kLockLength, 0) != 0) return true;
    Sleep(pauseMs);
  }
  Report(3, CQlLogger::kTopicFileStream, "Could not lock file '", name_,
         "'; error: ", static_cast<uint32_t>(GetLastError()));
  return false;
}

bool CQlFileStreamBuffer::UnlockWholeFile() {
  if (!IsOpen()) return false;
  // The range must be exactly the one given to LockFile, or the system refuses to unlock it.
  if (UnlockFile(handle_, 0, 0, kLockLength, 0) != 0) return true;
  ReportError("Could not unlock file '");
  return false;
}

bool CQlFileStreamBuffer::CutAtWritePosition() {
  if (!IsOpen()) return false;
  // Writing first brings the handle to the write position, where the cut is made. With "12345"
  // pending at the start of a 100-byte file, 5 bytes remain. The cut is made even when the sync
  // failed.
  bool synced = sync() == 0;
  if (::SetEndOfFile(handle_) == 0) {
    ReportError("Could not set end of file '");
    return false;
  }
  return synced;
}
