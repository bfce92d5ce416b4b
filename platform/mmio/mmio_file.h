// One open multimedia file: a system file handle, the file position of the
// multimedia functions and, with MMIO_ALLOCBUF, a read buffer.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

#include "platform/system/win_types.h"

namespace platform {

class FileObject;

class MmioFile {
 public:
  // Takes over `file`. `buffer_size` 0 reads straight from the file.
  MmioFile(HANDLE file, bool writable, DWORD buffer_size);
  MmioFile(const MmioFile&) = delete;
  MmioFile& operator=(const MmioFile&) = delete;
  ~MmioFile();

  // Closes the system handle; false when the system refused.
  bool Close();
  // Lets go of the system handle without closing it: the caller's handle of
  // a file opened through one (mmioClose with MMIO_FHOPEN).
  void Release() { file_ = INVALID_HANDLE_VALUE; }
  // Whether the file was opened through the caller's handle; the caller may
  // then move the handle's file pointer between the calls of this object.
  bool from_handle() const { return from_handle_; }
  void set_from_handle() {
    from_handle_ = true;
    file_pointer_ = kPointerUnknown;
  }

  // Calls on one file from several threads take turns on this.
  std::mutex& mutex() { return mutex_; }

  bool writable() const { return writable_; }
  std::uint64_t position() const { return position_; }
  void set_position(std::uint64_t position) { position_ = position; }

  // The file's size now; false when the system cannot tell.
  bool Size(std::uint64_t& size);

  // Reads up to `count` bytes at the position and moves past them; the
  // bytes read, or -1 on a read error.
  std::int64_t Read(void* buffer, std::size_t count);
  // Reads exactly `count` bytes at `offset` (the position is left alone);
  // false when fewer are there.
  bool ReadAt(std::uint64_t offset, void* buffer, std::size_t count);

  // Writes all bytes at the position and moves past them; false on error.
  bool Write(const void* buffer, std::size_t count);
  // Writes all bytes at `offset`, the position left alone.
  bool WriteAt(std::uint64_t offset, const void* buffer, std::size_t count);

  // Cuts the file at `offset`; false on error.
  bool Truncate(std::uint64_t offset);

  // Chunks created through this file, by the offset of their data.
  void NoteCreated(std::uint64_t data_offset) { created_.insert(data_offset); }
  bool WasCreated(std::uint64_t data_offset) const { return created_.count(data_offset) != 0; }

 private:
  // Puts the system file pointer at `offset`, unless it is known to be there.
  bool MoveTo(std::uint64_t offset);
  std::int64_t ReadDirect(std::uint64_t offset, void* buffer, std::size_t count);
  bool WriteDirect(std::uint64_t offset, const void* buffer, std::size_t count);

  std::mutex mutex_;
  HANDLE file_;
  // The object behind `file_`: reads, writes and seeks go to it directly,
  // without looking the handle up again for every transfer.
  std::shared_ptr<FileObject> object_;
  bool writable_;
  bool from_handle_ = false;
  std::uint64_t position_ = 0;
  // Where the system file pointer is, while only this object moves it.
  static constexpr std::uint64_t kPointerUnknown = ~std::uint64_t{0};
  std::uint64_t file_pointer_ = kPointerUnknown;
  std::vector<char> buffer_;        // empty when unbuffered
  std::uint64_t buffer_start_ = 0;  // file offset of buffer_[0]
  std::size_t buffer_length_ = 0;   // valid bytes in buffer_
  std::set<std::uint64_t> created_;
};

}  // namespace platform
