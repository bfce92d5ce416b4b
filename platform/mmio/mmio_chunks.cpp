#include "platform/mmio/mmio_chunks.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace platform {
namespace {

// Positions of the multimedia functions are 32-bit signed.
constexpr std::uint64_t kMaxPosition = 0x7FFFFFFF;

DWORD LoadLe32(const BYTE* p) {
  return static_cast<DWORD>(p[0]) | (static_cast<DWORD>(p[1]) << 8) | (static_cast<DWORD>(p[2]) << 16) |
         (static_cast<DWORD>(p[3]) << 24);
}

void StoreLe32(BYTE* p, DWORD v) {
  p[0] = static_cast<BYTE>(v);
  p[1] = static_cast<BYTE>(v >> 8);
  p[2] = static_cast<BYTE>(v >> 16);
  p[3] = static_cast<BYTE>(v >> 24);
}

bool IsContainer(FOURCC id) {
  return id == FOURCC_RIFF || id == FOURCC_LIST;
}

bool Wanted(UINT flags, const MMCKINFO& want, FOURCC id, FOURCC type) {
  if (flags & MMIO_FINDRIFF) return id == FOURCC_RIFF && type == want.fccType;
  if (flags & MMIO_FINDLIST) return id == FOURCC_LIST && type == want.fccType;
  if (flags & MMIO_FINDCHUNK) return id == want.ckid;
  return true;  // a plain descent takes the chunk at the position
}

// One step of a descent: the chunk whose header starts at `at`, inside
// [.., limit). Answers 0 with `found` filled, or the error that ends the walk.
struct Header {
  FOURCC id = 0;
  DWORD size = 0;
  FOURCC type = 0;
  std::uint64_t data = 0;  // offset of the data (of the type for RIFF and LIST)
  std::uint64_t end = 0;   // offset just past the data the size claims
  bool cut = false;        // the claimed data run past the limit
};

bool ReadHeader(MmioFile& file, std::uint64_t at, std::uint64_t limit, Header& header) {
  BYTE bytes[12];
  if (at + 8 > limit || !file.ReadAt(at, bytes, 8)) return false;
  header.id = LoadLe32(bytes);
  header.size = LoadLe32(bytes + 4);
  header.data = at + 8;
  header.end = header.data + header.size;
  header.cut = header.end > limit;
  if (IsContainer(header.id)) {
    // A container too small for its own type field is cut as well.
    if (header.size < 4 || header.data + 4 > limit || !file.ReadAt(header.data, bytes + 8, 4)) {
      header.cut = true;
    } else {
      header.type = LoadLe32(bytes + 8);
    }
  }
  return true;
}

}  // namespace

MMRESULT DescendChunk(MmioFile& file, MMCKINFO& chunk, const MMCKINFO* parent, UINT flags) {
  std::uint64_t limit = 0;
  if (!file.Size(limit)) return MMIOERR_CANNOTREAD;
  std::uint64_t at = file.position();
  if (parent) {
    const std::uint64_t parent_end = static_cast<std::uint64_t>(parent->dwDataOffset) + parent->cksize;
    limit = std::min(limit, parent_end);
    if (at < parent->dwDataOffset) return MMIOERR_CHUNKNOTFOUND;
  }
  limit = std::min(limit, kMaxPosition);
  while (true) {
    Header header;
    if (!ReadHeader(file, at, limit, header)) return MMIOERR_CHUNKNOTFOUND;
    const bool wanted = Wanted(flags, chunk, header.id, header.type);
    // A size that runs past the parent or the file is never followed: the
    // chunk asked for is reported as cut, and nothing beyond it can be found.
    if (header.cut) return wanted ? MMIOERR_CANNOTREAD : MMIOERR_CHUNKNOTFOUND;
    if (wanted) {
      chunk.ckid = header.id;
      chunk.cksize = header.size;
      chunk.fccType = header.type;
      chunk.dwDataOffset = static_cast<DWORD>(header.data);
      chunk.dwFlags = 0;
      file.set_position(header.data + (IsContainer(header.id) ? 4 : 0));
      return MMSYSERR_NOERROR;
    }
    at = header.end + (header.size & 1);
  }
}

// The size a dirty chunk gets on ascent: the data up to the file position.
// A chunk created through this handle takes it as it is. An existing chunk
// grows freely but shrinks only where nothing else is lost: a chunk whose old
// data end the file is cut there (its old tail would otherwise be read as a
// chunk header), and a chunk with nothing of the file after the position
// takes the new size. Otherwise it keeps its size, so that the chunks behind
// the position stay inside their RIFF or LIST.
struct DirtyEnd {
  DWORD size = 0;
  bool truncate = false;
};

bool DirtySize(MmioFile& file, const MMCKINFO& chunk, DirtyEnd& end) {
  const std::uint64_t position = file.position();
  end.size = static_cast<DWORD>(position - chunk.dwDataOffset);
  if (end.size >= chunk.cksize || file.WasCreated(chunk.dwDataOffset)) return true;
  std::uint64_t file_size = 0;
  if (!file.Size(file_size)) return false;
  const std::uint64_t old_end = std::uint64_t{chunk.dwDataOffset} + chunk.cksize;
  if (!IsContainer(chunk.ckid) && old_end >= file_size) {
    end.truncate = true;
  } else if (position < file_size) {
    end.size = chunk.cksize;
  }
  return true;
}

MMRESULT AscendChunk(MmioFile& file, MMCKINFO& chunk) {
  if (chunk.dwFlags & MMIO_DIRTY) {
    const std::uint64_t position = file.position();
    if (position < chunk.dwDataOffset || chunk.dwDataOffset < 4) return MMIOERR_CANNOTSEEK;
    DirtyEnd end;
    if (!DirtySize(file, chunk, end)) return MMIOERR_CANNOTSEEK;
    const DWORD size = end.size;
    if (end.truncate && !file.Truncate(std::uint64_t{chunk.dwDataOffset} + size)) return MMIOERR_CANNOTWRITE;
    if (size != chunk.cksize) {
      BYTE bytes[4];
      StoreLe32(bytes, size);
      if (!file.WriteAt(chunk.dwDataOffset - 4, bytes, 4)) return MMIOERR_CANNOTWRITE;
      chunk.cksize = size;
    }
    if (size & 1) {
      const BYTE pad = 0;
      if (!file.WriteAt(std::uint64_t{chunk.dwDataOffset} + size, &pad, 1)) return MMIOERR_CANNOTWRITE;
    }
  }
  const std::uint64_t after =
      static_cast<std::uint64_t>(chunk.dwDataOffset) + chunk.cksize + (chunk.cksize & 1);
  if (after > kMaxPosition) return MMIOERR_CANNOTSEEK;
  file.set_position(after);
  return MMSYSERR_NOERROR;
}

MMRESULT CreateChunk(MmioFile& file, MMCKINFO& chunk, UINT flags) {
  if (flags & MMIO_CREATERIFF) chunk.ckid = FOURCC_RIFF;
  if (flags & MMIO_CREATELIST) chunk.ckid = FOURCC_LIST;
  const std::uint64_t at = file.position();
  if (at + 12 > kMaxPosition) return MMIOERR_CANNOTEXPAND;
  BYTE bytes[12];
  StoreLe32(bytes, chunk.ckid);
  StoreLe32(bytes + 4, chunk.cksize);
  StoreLe32(bytes + 8, chunk.fccType);
  const std::size_t length = IsContainer(chunk.ckid) ? 12 : 8;
  if (!file.Write(bytes, length)) return MMIOERR_CANNOTWRITE;
  chunk.dwDataOffset = static_cast<DWORD>(at + 8);
  chunk.dwFlags = MMIO_DIRTY;
  file.NoteCreated(chunk.dwDataOffset);
  return MMSYSERR_NOERROR;
}

}  // namespace platform
