/*
 * Keeps a logical file position apart from the system file pointer, and moves bytes between the
 * caller, an optional read buffer and the file object. Reads are served from the buffer where it
 * covers the position and otherwise go through ReadDirect; writes go straight to the file through
 * WriteDirect, which drops the buffer. Both direct paths start with MoveTo, which seeks when the
 * pointer is not known to be in place. No method here takes the mutex, so the caller must hold it
 * across each call.
 */
#include "platform/mmio/mmio_file.h"

#include <algorithm>
#include <cstring>

#include "platform/system/file_object.h"
#include "platform/system/kernel_object.h"
#include "platform/system/win_error.h"
#include "platform/system/win_file.h"

namespace platform {
namespace {

// Transfers take 32-bit counts, as ReadFile and WriteFile do.
constexpr std::size_t kMaxTransfer = 0x40000000;

}  // namespace

bool MmioFile::MoveTo(std::uint64_t offset) {
  // Every transfer passes here before it uses object_, so this one check covers ReadDirect and
  // WriteDirect too.
  if (!object_) {
    SetLastError(ERROR_INVALID_HANDLE);
    return false;
  }
  if (!from_handle_ && file_pointer_ == offset) return true;  // a sequential transfer: the pointer is there
  std::int64_t position = 0;
  const DWORD error = object_->Seek(static_cast<std::int64_t>(offset), FILE_BEGIN, &position);
  if (error != ERROR_SUCCESS) {
    SetLastError(error);
    // After a failed seek the pointer could be anywhere; marking it unknown forces a real seek
    // before the next transfer.
    file_pointer_ = kPointerUnknown;
    return false;
  }
  file_pointer_ = offset;
  return true;
}

MmioFile::MmioFile(HANDLE file, bool writable, DWORD buffer_size)
    : file_(file), object_(LookupHandle<FileObject>(file)), writable_(writable), buffer_(buffer_size) {}

MmioFile::~MmioFile() {
  Close();
}

bool MmioFile::Close() {
  // A second call, such as the destructor's after an explicit close, ends here, and so does a
  // close after Release, which leaves the handle open.
  if (file_ == INVALID_HANDLE_VALUE) return true;
  const BOOL closed = CloseHandle(file_);
  file_ = INVALID_HANDLE_VALUE;
  return closed != FALSE;
}

bool MmioFile::Size(std::uint64_t& size) {
  LARGE_INTEGER value;
  if (!GetFileSizeEx(file_, &value) || value.QuadPart < 0) return false;
  size = static_cast<std::uint64_t>(value.QuadPart);
  return true;
}

std::int64_t MmioFile::ReadDirect(std::uint64_t offset, void* buffer, std::size_t count) {
  if (!MoveTo(offset)) return -1;
  auto* out = static_cast<char*>(buffer);
  std::size_t done = 0;
  while (done < count) {
    DWORD got = 0;
    const auto want = static_cast<DWORD>(std::min(count - done, kMaxTransfer));
    if (const DWORD error = object_->Read(out + done, want, &got); error != ERROR_SUCCESS) {
      SetLastError(error);
      file_pointer_ = kPointerUnknown;
      return -1;
    }
    // No bytes without an error means the end of the file, so a short count is a normal result.
    if (got == 0) break;
    done += got;
  }
  file_pointer_ = offset + done;
  return static_cast<std::int64_t>(done);
}

bool MmioFile::WriteDirect(std::uint64_t offset, const void* buffer, std::size_t count) {
  // The read buffer may hold the old bytes.
  buffer_length_ = 0;
  if (!MoveTo(offset)) return false;
  const auto* in = static_cast<const char*>(buffer);
  std::size_t done = 0;
  while (done < count) {
    DWORD put = 0;
    const auto want = static_cast<DWORD>(std::min(count - done, kMaxTransfer));
    const DWORD error = object_->Write(in + done, want, &put);
    // A write that succeeds with zero bytes would repeat this loop forever, so it counts as a
    // fault.
    if (error != ERROR_SUCCESS || put == 0) {
      SetLastError(error != ERROR_SUCCESS ? error : ERROR_WRITE_FAULT);
      file_pointer_ = kPointerUnknown;
      return false;
    }
    done += put;
  }
  file_pointer_ = offset + done;
  return true;
}

std::int64_t MmioFile::Read(void* buffer, std::size_t count) {
  if (buffer_.empty()) {
    const std::int64_t got = ReadDirect(position_, buffer, count);
    if (got > 0) position_ += static_cast<std::uint64_t>(got);
    return got;
  }
  auto* out = static_cast<char*>(buffer);
  std::size_t done = 0;
  // A read of half the buffer or more takes what the buffer holds and the
  // rest straight from the file: refilling the buffer for it would copy
  // every byte twice, since the data seldom start on the buffer's border.
  const bool large = count >= buffer_.size() / 2;
  while (done < count) {
    // With 50 bytes buffered from offset 100, positions 100 to 149 are inside. A length of 0
    // matches nothing, which is how writes and cuts empty the buffer.
    const bool inside = position_ >= buffer_start_ && position_ < buffer_start_ + buffer_length_;
    if (inside) {
      const auto skip = static_cast<std::size_t>(position_ - buffer_start_);
      const std::size_t n = std::min(count - done, buffer_length_ - skip);
      std::memcpy(out + done, buffer_.data() + skip, n);
      done += n;
      position_ += n;
      continue;
    }
    if (large || count - done >= buffer_.size()) {
      const std::int64_t got = ReadDirect(position_, out + done, count - done);
      // Bytes already copied are reported rather than lost; -1 is left for a read that got
      // nothing.
      if (got < 0) return done ? static_cast<std::int64_t>(done) : -1;
      done += static_cast<std::size_t>(got);
      position_ += static_cast<std::uint64_t>(got);
      break;
    }
    const std::int64_t got = ReadDirect(position_, buffer_.data(), buffer_.size());
    if (got < 0) return done ? static_cast<std::int64_t>(done) : -1;
    buffer_start_ = position_;
    buffer_length_ = static_cast<std::size_t>(got);
    if (got == 0) break;
  }
  return static_cast<std::int64_t>(done);
}

bool MmioFile::ReadAt(std::uint64_t offset, void* buffer, std::size_t count) {
  const std::uint64_t saved = position_;
  // Borrowing the position lets Read do the work, so small reads at an offset also profit from the
  // buffer.
  position_ = offset;
  const std::int64_t got = Read(buffer, count);
  position_ = saved;
  return got == static_cast<std::int64_t>(count);
}

bool MmioFile::Write(const void* buffer, std::size_t count) {
  if (!writable_) return false;
  if (!WriteDirect(position_, buffer, count)) return false;
  position_ += count;
  return true;
}

bool MmioFile::Truncate(std::uint64_t offset) {
  buffer_length_ = 0;
  // SetEndOfFile cuts at the system file pointer, so MoveTo must come first.
  return writable_ && MoveTo(offset) && SetEndOfFile(file_) != FALSE;
}

bool MmioFile::WriteAt(std::uint64_t offset, const void* buffer, std::size_t count) {
  return writable_ && WriteDirect(offset, buffer, count);
}

}  // namespace platform
