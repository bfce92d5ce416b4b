/*
 * Implements the C functions that open, read, write, seek and walk multimedia files, on top of a
 * table that maps each HMMIO to its MmioFile. An open turns the flags into CreateFileA arguments,
 * or takes a handle the caller already has, and registers the result. Later calls look the file
 * up, lock its mutex and work on it; the chunk functions share WithFile for this and hand over to
 * the chunk navigation code. Exceptions are caught before they reach the C caller, by Guarded or
 * by the handlers of mmioOpenA, which must also fill in the caller's info.
 */
#include "platform/mmio/win_mmio.h"

#include <climits>
#include <memory>
#include <mutex>
#include <new>

#include "platform/mmio/mmio_chunks.h"
#include "platform/mmio/mmio_file.h"
#include "platform/system/handle_table.h"
#include "platform/system/kernel_object.h"
#include "platform/system/win_file.h"

namespace platform {
namespace {

// A table of their own: an HMMIO is no kernel handle, CloseHandle knows none.
HandleTable<MmioFile, HMMIO>& Handles() {
  static auto* handles = new HandleTable<MmioFile, HMMIO>(0x2000);  // outlives every static destructor
  return *handles;
}

// What MMIO_EXIST and MMIO_DELETE answer on success: true, not a handle.
HMMIO const kDone = reinterpret_cast<HMMIO>(static_cast<UINT_PTR>(1));

// The one table from system errors to open errors.
MMRESULT OpenError(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
      return MMIOERR_FILENOTFOUND;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
      return MMIOERR_PATHNOTFOUND;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
      return MMIOERR_ACCESSDENIED;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return MMIOERR_SHARINGVIOLATION;
    case ERROR_TOO_MANY_OPEN_FILES:
      return MMIOERR_TOOMANYOPENFILES;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
      return MMIOERR_OUTOFMEMORY;
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
      return MMIOERR_INVALIDFILE;
    default:
      return MMIOERR_CANNOTOPEN;
  }
}

DWORD ShareMode(DWORD flags, bool writing) {
  // The share mode is a number within these bits, not a set of flags: MMIO_DENYREAD is 0x30, which
  // also contains the bits of MMIO_EXCLUSIVE (0x10) and MMIO_DENYWRITE (0x20). Testing single bits
  // would confuse them.
  switch (flags & 0x70) {
    case MMIO_EXCLUSIVE:
      return 0;
    case MMIO_DENYWRITE:
      return FILE_SHARE_READ;
    case MMIO_DENYREAD:
      return FILE_SHARE_WRITE;
    case MMIO_DENYNONE:
      return FILE_SHARE_READ | FILE_SHARE_WRITE;
    default:
      // Compatibility mode: readers share everything, a writer keeps other
      // writers out.
      return writing ? FILE_SHARE_READ : FILE_SHARE_READ | FILE_SHARE_WRITE;
  }
}

HMMIO Fail(LPMMIOINFO info, MMRESULT error) {
  if (info) {
    info->wErrorRet = error;
    // Cleared so that a handle from an earlier open with the same info is not taken for a new one.
    info->hmmio = nullptr;
  }
  return nullptr;
}

HMMIO Register(HANDLE handle, LPMMIOINFO info, DWORD flags, bool writing, bool from_handle) {
  DWORD buffer_size = 0;
  if (flags & MMIO_ALLOCBUF) {
    // A missing info, or a size of zero or less, gives the default of 8192 bytes. Without
    // MMIO_ALLOCBUF the size stays 0 and reads are unbuffered.
    buffer_size = (info && info->cchBuffer > 0) ? static_cast<DWORD>(info->cchBuffer) : MMIO_DEFAULTBUFFER;
  }
  auto file = std::make_shared<MmioFile>(handle, writing, buffer_size);
  // Must come before Add makes the file reachable: from then on each transfer seeks first, because
  // the caller may move the pointer of its own handle.
  if (from_handle) file->set_from_handle();
  HMMIO mmio = Handles().Add(std::move(file));
  if (info) {
    info->wErrorRet = MMSYSERR_NOERROR;
    info->hmmio = mmio;
  }
  return mmio;
}

// A file the caller opened already: its handle in adwInfo[0].
HMMIO OpenThroughHandle(LPMMIOINFO info, DWORD flags) {
  if (!info || info->adwInfo[0] == 0) return Fail(info, MMIOERR_INVALIDFILE);
  HANDLE handle = reinterpret_cast<HANDLE>(static_cast<UINT_PTR>(info->adwInfo[0]));
  LARGE_INTEGER size;
  // The size is not used; the call only tests that the value really is a file handle.
  if (!GetFileSizeEx(handle, &size)) return Fail(info, MMIOERR_INVALIDFILE);
  return Register(handle, info, flags, (flags & 0x3) != MMIO_READ, true);
}

HMMIO OpenImpl(LPSTR name, LPMMIOINFO info, DWORD flags) {
  if (!name) return OpenThroughHandle(info, flags);
  // This test comes before MMIO_DELETE, so with both flags set the file is only looked for and not
  // deleted.
  if (flags & MMIO_EXIST) {
    const DWORD attributes = GetFileAttributesA(name);
    if (attributes == INVALID_FILE_ATTRIBUTES) return Fail(info, OpenError(GetLastError()));
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) return Fail(info, MMIOERR_FILENOTFOUND);
    if (info) info->wErrorRet = MMSYSERR_NOERROR;
    return kDone;
  }
  if (flags & MMIO_DELETE) {
    if (!DeleteFileA(name)) return Fail(info, OpenError(GetLastError()));
    if (info) info->wErrorRet = MMSYSERR_NOERROR;
    return kDone;
  }
  const DWORD mode = flags & 0x3;
  // The low two bits hold 0 for reading, 1 for writing and 2 for both; 3 is no access mode.
  if (mode == 0x3) return Fail(info, MMIOERR_CANNOTOPEN);
  const bool writing = mode != MMIO_READ;
  const DWORD access = mode == MMIO_READ    ? GENERIC_READ
                       : mode == MMIO_WRITE ? GENERIC_WRITE
                                            : GENERIC_READ | GENERIC_WRITE;
  // CREATE_ALWAYS empties a file that already exists, while OPEN_EXISTING fails when there is
  // none.
  const DWORD disposition = (flags & MMIO_CREATE) ? CREATE_ALWAYS : OPEN_EXISTING;
  HANDLE handle = CreateFileA(name, access, ShareMode(flags, writing), nullptr, disposition,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return Fail(info, OpenError(GetLastError()));
  return Register(handle, info, flags, writing, false);
}

MMRESULT CloseImpl(HMMIO mmio, UINT flags) {
  // Leaving the table comes first, so a second close of the same handle gets MMSYSERR_INVALHANDLE.
  // The lock below then waits for a call still at work on the file.
  auto file = Handles().Remove(mmio);
  if (!file) return MMSYSERR_INVALHANDLE;
  std::lock_guard guard(file->mutex());
  // After Release, Close finds no handle and reports success, and the caller's handle stays open.
  // For a file opened by name MMIO_FHOPEN changes nothing.
  if ((flags & MMIO_FHOPEN) != 0 && file->from_handle()) file->Release();
  return file->Close() ? MMSYSERR_NOERROR : MMIOERR_CANNOTCLOSE;
}

LONG ReadImpl(HMMIO mmio, HPSTR buffer, LONG count) {
  auto file = Handles().Find(mmio);
  // A null buffer is accepted only together with a count of 0.
  if (!file || count < 0 || (!buffer && count > 0)) return -1;
  std::lock_guard guard(file->mutex());
  return static_cast<LONG>(file->Read(buffer, static_cast<std::size_t>(count)));
}

LONG WriteImpl(HMMIO mmio, const char* buffer, LONG count) {
  auto file = Handles().Find(mmio);
  if (!file || count < 0 || (!buffer && count > 0)) return -1;
  std::lock_guard guard(file->mutex());
  // The position after the write must still fit a LONG. With a limit of 0x7FFFFFFF, a write at
  // 0x7FFFFFF0 may have 15 bytes; 16 are refused before anything is written.
  if (static_cast<std::uint64_t>(count) + file->position() > static_cast<std::uint64_t>(LONG_MAX)) return -1;
  return file->Write(buffer, static_cast<std::size_t>(count)) ? count : -1;
}

LONG SeekImpl(HMMIO mmio, LONG offset, int origin) {
  auto file = Handles().Find(mmio);
  if (!file) return -1;
  std::lock_guard guard(file->mutex());
  std::int64_t base = 0;
  if (origin == SEEK_CUR) {
    base = static_cast<std::int64_t>(file->position());
  } else if (origin == SEEK_END) {
    std::uint64_t size = 0;
    if (!file->Size(size)) return -1;
    base = static_cast<std::int64_t>(size);
  } else if (origin != SEEK_SET) {
    return -1;
  }
  // The sum is taken in 64 bits, so it cannot wrap before the range check. In a file of 100 bytes,
  // SEEK_END with -8 gives 92. A target past the end of the file is allowed, and only the logical
  // position changes here; the system pointer follows at the next transfer.
  const std::int64_t target = base + offset;
  if (target < 0 || target > LONG_MAX) return -1;
  file->set_position(static_cast<std::uint64_t>(target));
  return static_cast<LONG>(target);
}

template <typename Body>
MMRESULT WithFile(HMMIO mmio, LPMMCKINFO chunk, Body body) {
  // Checked before the handle, so a null chunk answers MMSYSERR_INVALPARAM even when the handle is
  // bad too.
  if (!chunk) return MMSYSERR_INVALPARAM;
  auto file = Handles().Find(mmio);
  if (!file) return MMSYSERR_INVALHANDLE;
  // Held for the whole body, so the several reads or writes of one chunk operation are not mixed
  // with other calls on the same file.
  std::lock_guard guard(file->mutex());
  return body(*file);
}

// The one place where exceptions become results.
template <typename Result, typename Body>
Result Guarded(Result failure, Body body) noexcept {
  try {
    return body();
  } catch (...) {
    return failure;
  }
}

}  // namespace
}  // namespace platform

using namespace platform;

extern "C" {

HMMIO mmioOpenA(LPSTR file, LPMMIOINFO info, DWORD flags) {
  try {
    return OpenImpl(file, info, flags);
  } catch (const std::bad_alloc&) {
    return Fail(info, MMIOERR_OUTOFMEMORY);
  } catch (...) {
    return Fail(info, MMIOERR_CANNOTOPEN);
  }
}

MMRESULT mmioClose(HMMIO mmio, UINT flags) {
  return Guarded<MMRESULT>(MMIOERR_CANNOTCLOSE, [&] { return CloseImpl(mmio, flags); });
}

LONG mmioRead(HMMIO mmio, HPSTR buffer, LONG count) {
  return Guarded<LONG>(-1, [&] { return ReadImpl(mmio, buffer, count); });
}

LONG mmioWrite(HMMIO mmio, const char* buffer, LONG count) {
  return Guarded<LONG>(-1, [&] { return WriteImpl(mmio, buffer, count); });
}

LONG mmioSeek(HMMIO mmio, LONG offset, int origin) {
  return Guarded<LONG>(-1, [&] { return SeekImpl(mmio, offset, origin); });
}

MMRESULT mmioDescend(HMMIO mmio, LPMMCKINFO chunk, LPCMMCKINFO parent, UINT flags) {
  return Guarded<MMRESULT>(MMIOERR_CANNOTREAD, [&] {
    return WithFile(mmio, chunk, [&](MmioFile& file) {
      const std::uint64_t start = file.position();
      const MMRESULT result = DescendChunk(file, *chunk, parent, flags);
      if (result != MMSYSERR_NOERROR) file.set_position(start);
      return result;
    });
  });
}

// The flags are ignored; whether a size is written back depends on MMIO_DIRTY in the chunk itself.
MMRESULT mmioAscend(HMMIO mmio, LPMMCKINFO chunk, UINT) {
  return Guarded<MMRESULT>(MMIOERR_CANNOTWRITE, [&] {
    return WithFile(mmio, chunk, [&](MmioFile& file) { return AscendChunk(file, *chunk); });
  });
}

// The size written here is provisional: mmioAscend corrects it from the file position once the
// data are written. Nested chunks must be ascended innermost first, so that the outer size
// includes the inner chunk and its pad byte.
MMRESULT mmioCreateChunk(HMMIO mmio, LPMMCKINFO chunk, UINT flags) {
  return Guarded<MMRESULT>(MMIOERR_CANNOTWRITE, [&] {
    return WithFile(mmio, chunk, [&](MmioFile& file) { return CreateChunk(file, *chunk, flags); });
  });
}

FOURCC mmioStringToFOURCCA(LPCSTR text, UINT flags) {
  if (!text) return 0;
  char c[4] = {' ', ' ', ' ', ' '};
  for (int i = 0; i < 4 && text[i]; ++i) {
    c[i] = text[i];
    // Converted by hand for ASCII only, so the locale has no influence. With MMIO_TOUPPER, "wav"
    // becomes "WAV " and the result is 0x20564157, the first character in the lowest byte.
    if ((flags & MMIO_TOUPPER) && c[i] >= 'a' && c[i] <= 'z') c[i] = static_cast<char>(c[i] - 'a' + 'A');
  }
  return mmioFOURCC(c[0], c[1], c[2], c[3]);
}

}  // extern "C"
