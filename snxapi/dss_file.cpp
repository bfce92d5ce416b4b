/*
 * Reads and writes DSS files in 512-byte blocks whose byte pairs are swapped on disk. When
 * reading, create_file loads the headers, finds the compression id, optionally counts the frames
 * and leaves the first block loaded; transfer_from_file_to_buffer then hands out one frame per
 * call and joins those split between two blocks. When writing, create_file puts out the headers,
 * write_frames packs 42-byte units into blocks, write_datablock appends them and
 * update_length_fields counts the finished file. Reader and writer share the file handle, the
 * compression id and the header buffers.
 */
#include "snxapi/dss_file.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/system/win_file.h"
#include "snxapi/internal.h"
#include "snxapi/snx_error.h"

SNX_LOG_UNIT("CDssFile");

namespace {

constexpr DWORD kPlainDssFrameSize = 41;  // ids 0 and 4, the only frames the writer takes
constexpr DWORD kWriterUnitSize = 42;
// Behind the 6-byte block header, 12 frames of 41 bytes end at 498 and a thirteenth can begin
// there; a fourteenth would begin at 539, outside the block.
constexpr BYTE kMaxSpFramesPerBlock = 13;

void PutWord(BYTE* at, WORD value) {
  at[0] = static_cast<BYTE>(value & 0xFF);
  at[1] = static_cast<BYTE>(value >> 8);
}

void PutDword(BYTE* at, DWORD value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<BYTE>((value >> (8 * i)) & 0xFF);
}

DWORD GetDword(const BYTE* at) {
  return static_cast<DWORD>(at[0]) | static_cast<DWORD>(at[1]) << 8 | static_cast<DWORD>(at[2]) << 16 |
         static_cast<DWORD>(at[3]) << 24;
}

// The size of the frame at `pos` when the bytes that decide it lie before
// `limit`; false otherwise.
bool FrameSizeAt(const BYTE* block, DWORD pos, DWORD limit, BYTE id, DWORD* size) {
  // Checking against the limit first keeps a size from being taken from bytes that are not part of
  // the data. At position 511 of a full block, a frame whose size needs two bytes is reported as
  // undecided.
  const DWORD deciding = id == DSS_ID_TRUESP_WITH_COMPRESSION ? 2 : 1;
  if (pos + deciding > limit) return false;
  return BRXDSS_get_size_of_frame(block + pos, id, size) == SNX_OK;
}

}  // namespace

CDssFile::CDssFile() {
  reset_datablock();
}

CDssFile::~CDssFile() {
  cleanup();
}

// The header count alone is not enough: the value 3 at offset 8, which fill_header_1 also writes,
// has to be there too.
bool CDssFile::announces_header_2(const BYTE* pbyHeader1_p) {
  return pbyHeader1_p[0] > 1 && GetDword(pbyHeader1_p + 8) == 3;
}

bool CDssFile::announces_header_3(const BYTE* pbyHeader1_p) {
  return pbyHeader1_p[0] > 2 && GetDword(pbyHeader1_p + 8) == 3;
}

void CDssFile::alloc_memory() {
  for (auto* buffer : {&m_pDssFileHeader, &m_pDssFileHeader_2, &m_pDssFileHeader_3, &m_pDssDataBlock}) {
    // Buffers that exist keep their contents, so read_next_datablock may call this for each block
    // without losing the headers.
    if (buffer->empty()) buffer->assign(DSS_BLOCK_SIZE, 0);
  }
}

DWORD CDssFile::create_file(LPCSTR lpszFilepath_p, DWORD dwDesiredAccess_p, DWORD dwShareMode_p,
                            DWORD dwCreationDisposition_p, DWORD dwFlagsAndAttributes_p, BOOL bCountFrames) {
  SNX_LOG_ENTRY("CDssFile::create_file(...)");
  SNX_LOG_PARAM("lpszFilepath_p", "%s", lpszFilepath_p ? lpszFilepath_p : "(null)");
  SNX_LOG_PARAM("dwDesiredAccess_p", "%x", dwDesiredAccess_p);
  SNX_LOG_PARAM("dwShareMode_p", "%u", dwShareMode_p);
  SNX_LOG_PARAM("dwCreationDisposition_p", "%u", dwCreationDisposition_p);
  SNX_LOG_PARAM("bCountFrames", "%d", bCountFrames);
  const DWORD result = SNX_CATCH("create_file(...)", SNX_ERR_OPEN_FILE, [&]() -> DWORD {
    if (dwCreationDisposition_p == OPEN_EXISTING) {
      open_existing(lpszFilepath_p, dwDesiredAccess_p, dwShareMode_p, dwFlagsAndAttributes_p, bCountFrames);
    } else if (dwCreationDisposition_p == CREATE_NEW || dwCreationDisposition_p == CREATE_ALWAYS) {
      create_new(lpszFilepath_p, dwDesiredAccess_p, dwShareMode_p, dwCreationDisposition_p,
                 dwFlagsAndAttributes_p);
    } else {
      // Other dispositions just open the handle. No header is read or written and no buffer
      // allocated, so transfer_from_file_to_buffer raises "no file open" after this.
      DWORD error = 0;
      m_hFile = BRXDSS_open_file(lpszFilepath_p, error, dwDesiredAccess_p, dwShareMode_p,
                                 dwCreationDisposition_p, dwFlagsAndAttributes_p);
      if (!m_hFile) SNX_RAISE(SNX_ERR_OPEN_FILE, "by BRXDSS_open_file()");
    }
    return SNX_OK;
  });
  // A failure halfway through may leave an open handle and filled buffers; cleanup releases both
  // before the code is returned.
  if (result != SNX_OK) cleanup();
  return result;
}

void CDssFile::open_existing(LPCSTR lpszFilepath_p, DWORD dwDesiredAccess_p, DWORD dwShareMode_p,
                             DWORD dwFlagsAndAttributes_p, BOOL bCountFrames) {
  DWORD error = 0;
  m_hFile = BRXDSS_open_file(lpszFilepath_p, error, dwDesiredAccess_p, dwShareMode_p, OPEN_EXISTING,
                             dwFlagsAndAttributes_p);
  if (!m_hFile) SNX_RAISE(SNX_ERR_OPEN_FILE, "by BRXDSS_open_file()");
  alloc_memory();
  m_bFileCut = false;
  set_initial_info_from_file();
  // Counting starts with the block set_initial_info_from_file left loaded and runs on through the
  // file, hence the return to the data start afterwards.
  if (bCountFrames == 1) ascertain_total_nr_of_frames();
  position_or_raise(m_dwDataStart, SNX_ERR_OPEN_FILE);
  // The reader counts its repairs from here: each block once.
  m_dwRepairedBlocks = 0;
  m_dwMismatchedTails = 0;
  m_wFrameIndex = 0;
  // The first block is loaded ahead because transfer_from_file_to_buffer takes frames from the
  // current block before it reads another.
  read_next_datablock();
}

void CDssFile::read_header(std::vector<BYTE>& header) {
  DWORD read = 0;
  if (BRXDSS_read_file(m_hFile, header.data(), DSS_BLOCK_SIZE, &read) != 0 || read != DSS_BLOCK_SIZE) {
    SNX_RAISE(SNX_ERR_OPEN_FILE, "SNX_ERR_OPEN_FILE file header not readable");
  }
}

void CDssFile::position_or_raise(DWORD dwPosition_p, DWORD dwCode_p) {
  if (BRXDSS_set_position_file(m_hFile, dwPosition_p, FILE_BEGIN) != 0) {
    SNX_RAISE(dwCode_p, "by BRXDSS_set_position_file()");
  }
}

void CDssFile::set_initial_info_from_file() {
  read_header(m_pDssFileHeader);
  if (check_file_header() != SNX_OK) SNX_RAISE(SNX_ERR_OPEN_FILE, "SNX_ERR_OPEN_FILE selfidentifier not dss");
  const BYTE* header = m_pDssFileHeader.data();
  if (announces_header_2(header)) {
    read_header(m_pDssFileHeader_2);
  } else {
    SNX_LOG_INFO("No second fileheader of BRENNIC existing");
  }
  if (announces_header_3(header)) {
    // Header 3 has its fixed place at byte 1024, so the position is set outright. Header 2 needs
    // no such step, as it directly follows the header just read.
    position_or_raise(2 * DSS_BLOCK_SIZE, SNX_ERR_OPEN_FILE);
    read_header(m_pDssFileHeader_3);
  }
  // Header 1 is always there, whatever its count says.
  m_dwDataStart = std::max<DWORD>(header[0], 1) * DSS_BLOCK_SIZE;
  DWORD size_high = 0;
  const DWORD size = GetFileSize(m_hFile, &size_high);
  // A file that ends exactly at the data start passes as one without blocks. When the high part is
  // set the file has at least 4 GB, far beyond the largest data start of 255 x 512 bytes.
  if (size_high == 0 && size < m_dwDataStart)
    SNX_RAISE(SNX_ERR_OPEN_FILE, "SNX_ERR_OPEN_FILE header count past the end of the file");
  position_or_raise(m_dwDataStart, SNX_ERR_OPEN_FILE);
  // Blocks without frames are skipped so that the file's id comes from the first block that holds
  // some.
  while (read_next_datablock() == 0 && m_byNrOfFrames == 0) {
  }
  m_byCompressionId = m_byBlockCompressionId;
  m_wNrOfFileheaders = header[0];
  SNX_LOG_INFO("HHH Start Compression Id:");
  SNX_log_compressionId(m_byCompressionId);
}

DWORD CDssFile::check_file_header() const {
  if (m_pDssFileHeader.empty() || std::memcmp(m_pDssFileHeader.data() + 1, "dss", 3) != 0)
    return SNX_ERR_OPEN_FILE;
  return SNX_OK;
}

// Returns 0 with a new current block and 1 at the end of the file; a read error is raised. The
// frame count is cleared first, so at the end no frames of the previous block are left to hand
// out.
DWORD CDssFile::read_next_datablock() {
  m_wFramePointer = 0;
  m_byNrOfFrames = 0;
  alloc_memory();
  std::array<BYTE, DSS_BLOCK_SIZE> raw{};
  DWORD read = 0;
  if (BRXDSS_read_file(m_hFile, raw.data(), DSS_BLOCK_SIZE, &read) != 0) {
    SNX_RAISE(SNX_ERR_READ_FILE, "SNX_ERR_READ_FILE by BRXDSS_read_file()");
  }
  if (read == 0) {
    SNX_LOG_INFO("End of File reached");
    return 1;
  }
  // A cut last block keeps only its whole byte pairs; nothing behind them is
  // taken for frame data, and the file counts as cut.
  m_dwBlockBytes = read & ~1u;
  if (read < DSS_BLOCK_SIZE) m_bFileCut = true;
  // The pointer is taken from the bytes as they lie on disk, before the swap. It counts bits in
  // the upper twelve: 8F 10 gives 0x108F, then 0x108 = 264 bits, then byte 33.
  const WORD word = static_cast<WORD>(raw[0] | raw[1] << 8);
  WORD a = static_cast<WORD>(word >> 4);
  // When the twelve bits are zero, the low four bits and disk byte 3 take their place: a word of 0
  // with 0x30 in byte 3 again gives 48 bits, or byte 6.
  if (a == 0) a = static_cast<WORD>(((word & 0xF) << 8) | raw[3]);
  std::memcpy(m_pDssDataBlock.data(), raw.data(), DSS_BLOCK_SIZE);
  swap_bytes_in_datablock(m_pDssDataBlock.data());
  const BYTE* block = m_pDssDataBlock.data();
  if (m_dwBlockBytes >= DSS_BLOCK_HEADER_SIZE) {
    m_wFramePointer = static_cast<WORD>(a >> 3);
    BYTE count = block[3];
    // 0 and 0xFF both mean that byte 3 holds no count. Byte 4 is tried next, and 0xFF there means
    // no frames at all.
    if (count == 0 || count == 0xFF) count = block[4] == 0xFF ? 0 : block[4];
    m_byNrOfFrames = count;
    m_byBlockCompressionId = block[5];
  }
  // A block that fails is not an error: it counts as repaired and is left with no frames, so the
  // readers pass over it.
  if (validate_block() != 0) {
    m_byNrOfFrames = 0;
    ++m_dwRepairedBlocks;
  }
  m_wFrameIndex = 0;
  SNX_LOG_DETAIL("m_byNrOfFrames", "%u", static_cast<unsigned>(m_byNrOfFrames));
  return 0;
}

void CDssFile::swap_bytes_in_datablock(BYTE* pbyBlock_p) {
  // The swap is its own inverse and serves reading and writing alike. A single byte at the end of
  // a cut block would trade places with one that was not read, which is why the valid length is
  // rounded down to pairs.
  for (DWORD i = 0; i < DSS_BLOCK_SIZE; i += 2) std::swap(pbyBlock_p[i], pbyBlock_p[i + 1]);
}

DWORD CDssFile::validate_block() {
  if (m_byNrOfFrames == 0) return 0;
  const BYTE id = m_byBlockCompressionId;
  const bool sp_file = m_byCompressionId == DSS_ID_SP_WITHOUT_COMPRESSION || m_byCompressionId == DSS_ID_LP;
  if (id > DSS_ID_LP) {
    if (!sp_file) return 0;  // refused with SNX_ERR_INVALID_COMPRESSIONID when its frames are asked for
    SNX_LOG_ERROR(id, "Corrupt block: Invalid compression ID");
    return 1;
  }
  const bool sp_block = id == DSS_ID_SP_WITHOUT_COMPRESSION || id == DSS_ID_LP;
  if (sp_block && m_byNrOfFrames > kMaxSpFramesPerBlock) {
    SNX_LOG_ERROR(m_byNrOfFrames, "Corrupt block: Invalid number of frames");
    return 1;
  }
  // Every frame but the last must end inside the block, and the last must
  // begin inside it (it may run on into the next block). A block cut by the
  // end of the file is judged as the whole block it was; its frames are
  // handed out as far as it goes.
  DWORD pos = m_wFramePointer;
  // With 13 frames of 41 bytes, pointer 19 lets the twelfth end at 511, leaving one byte for the
  // last to begin in. Pointer 20 makes it end at 512, and the block is refused.
  bool fits = pos >= DSS_BLOCK_HEADER_SIZE && pos < DSS_BLOCK_SIZE;
  for (DWORD i = 0; fits && i + 1 < m_byNrOfFrames; ++i) {
    DWORD size = 0;
    fits = FrameSizeAt(m_pDssDataBlock.data(), pos, DSS_BLOCK_SIZE, id, &size) && pos + size < DSS_BLOCK_SIZE;
    pos += size;
  }
  if (!fits) {
    SNX_LOG_ERROR(m_wFramePointer, "Corrupt block: Invalid Framepointer");
    return 1;
  }
  return 0;
}

// Tells whether a block's frames belong to the same coding family as the file: ids 0 and 1 go
// together, so do 2 and 3, and 4 stands alone.
DWORD CDssFile::check_compressionId(BYTE byCompressionId_p) const {
  const BYTE file_id = m_byCompressionId;
  if (byCompressionId_p < 2) {
    if (file_id < 2) return SNX_OK;
    SNX_LOG_ERROR(SNX_ERR_COMPRESSIONID_NOT_SUPPORTED,
                  "SNX_ERR_COMPRESSIONID_NOT_SUPPORTED CompressionId DSS");
    return SNX_ERR_COMPRESSIONID_NOT_SUPPORTED;
  }
  if (byCompressionId_p < 4) {
    if (file_id == 2 || file_id == 3) return SNX_OK;
    SNX_LOG_ERROR(SNX_ERR_COMPRESSIONID_NOT_SUPPORTED,
                  "SNX_ERR_COMPRESSIONID_NOT_SUPPORTED CompressionId TRUESPEECH");
    return SNX_ERR_COMPRESSIONID_NOT_SUPPORTED;
  }
  if (byCompressionId_p == DSS_ID_LP) {
    if (file_id == DSS_ID_LP) return SNX_OK;
    SNX_LOG_ERROR(SNX_ERR_COMPRESSIONID_NOT_SUPPORTED,
                  "SNX_ERR_COMPRESSIONID_NOT_SUPPORTED CompressionId DSS");
    return SNX_ERR_COMPRESSIONID_NOT_SUPPORTED;
  }
  SNX_LOG_ERROR(byCompressionId_p, "SNX_ERR_INVALID_COMPRESSIONID invalid byCompressionId");
  return SNX_ERR_INVALID_COMPRESSIONID;
}

void CDssFile::ascertain_total_nr_of_frames() {
  m_dwTotalNrOfFrames = 0;
  DWORD blocks = 0;
  // The body runs before the first read, so the caller must already have loaded a block, which is
  // counted too. Afterwards the file position lies behind the last block read and has to be set
  // again before frames are fetched.
  for (DWORD more = 0; more == 0; more = read_next_datablock()) {
    ++blocks;
    if (m_byNrOfFrames == 0) continue;
    // A block of another family ends the count; the frames from there on are not in the total.
    if (check_compressionId(m_byBlockCompressionId) != SNX_OK) {
      SNX_LOG_INFO("HHH Compression Id changed to:");
      SNX_log_compressionId(m_byBlockCompressionId);
      break;
    }
    m_dwTotalNrOfFrames += m_byNrOfFrames;
  }
  SNX_LOG_DETAIL("dwBlockCounter", "%u", blocks);
  SNX_LOG_DETAIL("m_dwTotalNrOfFrames", "%u", m_dwTotalNrOfFrames);
}

bool CDssFile::read_block_with_frames() {
  do {
    if (read_next_datablock() != 0) return false;
  } while (m_byNrOfFrames == 0);
  return true;
}

DWORD CDssFile::transfer_from_file_to_buffer(BYTE* pbyDest_p, DWORD* pdwBlockAlign_p, DWORD* pdwFrameSize_p,
                                             BYTE* pbyCompressionId_p) {
  try {
    if (m_pDssDataBlock.empty()) SNX_RAISE(SNX_ERR_READ_FILE, "no file open");
    if (m_wFrameIndex >= m_byNrOfFrames) {
      if (!read_block_with_frames()) {
        // Return value 1 stands for an end on a block boundary. A file that ended inside a block
        // raises an error instead, so the caller can tell the two apart.
        if (m_bFileCut) SNX_RAISE(SNX_ERR_READ_FILE, "SNX_ERR_READ_FILE file cut inside a block");
        return 1;
      }
    }
    // Frames start at the pointer and not right behind the block header, because the tail of the
    // previous block's last frame may lie between them.
    if (m_wFrameIndex == 0) m_dwCurrentFrame = m_wFramePointer;
    // The id is kept in a local because get_last_parted_frame may load the next block, whose id
    // could differ from that of the frame being handed out.
    const BYTE id = m_byBlockCompressionId;
    const DWORD align_result = SNX_get_size_of_blockalign(id, pdwBlockAlign_p);
    if (align_result != SNX_OK) SNX_RAISE(align_result, "by SNX_get_size_of_blockalign(...)");
    std::array<BYTE, DSS_MAX_BLOCKALIGN> scratch{};
    const BYTE* source = m_pDssDataBlock.data() + m_dwCurrentFrame;
    bool parted = false;
    if (m_wFrameIndex + 1 == m_byNrOfFrames) {
      DWORD size = 0;
      parted = get_last_parted_frame(m_dwCurrentFrame, scratch.data(), *pdwBlockAlign_p, &size);
      if (parted) source = scratch.data();
    } else {
      DWORD size = 0;
      // validate_block judged a cut block as if it were whole, so each frame is checked here
      // against the bytes really read. With 412 bytes, a frame from 375 to 416 is refused.
      if (!FrameSizeAt(m_pDssDataBlock.data(), m_dwCurrentFrame, m_dwBlockBytes, id, &size) ||
          m_dwCurrentFrame + size > m_dwBlockBytes) {
        SNX_RAISE(SNX_ERR_READ_FILE, "SNX_ERR_READ_FILE file cut inside a frame");
      }
    }
    const DWORD transfer_result =
        BRXDSS_transfer_to_buffer(source, id, pbyDest_p, *pdwBlockAlign_p, pdwFrameSize_p);
    if (transfer_result != SNX_OK) SNX_RAISE(transfer_result, "by BRXDSS_transfer_to_buffer(...)");
    // After a split frame the next block is already loaded. Its first whole frame comes next, so
    // the index goes to 0 and the position is taken from the frame pointer on the next call.
    if (parted) {
      m_wFrameIndex = 0;
    } else {
      ++m_wFrameIndex;
      m_dwCurrentFrame += *pdwFrameSize_p;
    }
    *pbyCompressionId_p = id;
    return 0;
  } catch (const snx::SnxError& e) {
    SNX_LOG_ERROR(e.code, "catched in transfer_from_file_to_buffer(..)");
    throw;
  }
}

// Raises SNX_ERR_READ_FILE when the frame is cut off by the end of the file
// (handing out the bytes that happen to lie behind it would be reading past
// the file), SNX_ERR_INVALID_COMPRESSIONID when it cannot fit a unit.
bool CDssFile::get_last_parted_frame(DWORD dwFramePos_p, BYTE* pbyDest_p, DWORD dwBufferSize_p,
                                     DWORD* pdwFrameSize_p) {
  const BYTE id = m_byBlockCompressionId;
  const DWORD rest = m_dwBlockBytes > dwFramePos_p ? m_dwBlockBytes - dwFramePos_p : 0;
  const BYTE* frame = m_pDssDataBlock.data() + dwFramePos_p;
  *pdwFrameSize_p = 0;
  // False tells the caller to use the frame where it lies. If the size cannot be decided yet,
  // because the deciding byte is in the next block, the joining below goes on without it.
  if (FrameSizeAt(m_pDssDataBlock.data(), dwFramePos_p, m_dwBlockBytes, id, pdwFrameSize_p)) {
    if (dwBufferSize_p < *pdwFrameSize_p) {
      SNX_RAISE(SNX_ERR_INVALID_COMPRESSIONID,
                "SNX_ERR_INVALID_COMPRESSIONID, last frame buffer too small; dwBufferSize_p < dwFrameSize");
    }
    if (rest >= *pdwFrameSize_p) return false;
  }
  if (m_dwBlockBytes < DSS_BLOCK_SIZE)
    SNX_RAISE(SNX_ERR_READ_FILE, "SNX_ERR_READ_FILE file cut inside a frame");
  if (rest >= dwBufferSize_p)
    SNX_RAISE(SNX_ERR_INVALID_COMPRESSIONID, "SNX_ERR_INVALID_COMPRESSIONID frame rest");
  // The first part has to be saved before the next read, which overwrites the block buffer.
  std::memcpy(pbyDest_p, frame, rest);
  if (read_next_datablock() != 0)
    SNX_RAISE(SNX_ERR_READ_FILE, "SNX_ERR_READ_FILE, Eof on reading rest of a frame");
  const BYTE* next = m_pDssDataBlock.data() + DSS_BLOCK_HEADER_SIZE;
  const DWORD available = m_dwBlockBytes > DSS_BLOCK_HEADER_SIZE ? m_dwBlockBytes - DSS_BLOCK_HEADER_SIZE : 0;
  // The byte that decides the size may itself lie in the new block.
  const DWORD peek = std::min(available, dwBufferSize_p - rest);
  // As much as the buffer takes is copied before the size is known. For a 41-byte frame with 14
  // bytes in the old block and a 42-byte buffer, 28 bytes are copied, 27 are needed, and the one
  // behind the frame is cleared below.
  std::memcpy(pbyDest_p + rest, next, peek);
  if (BRXDSS_get_size_of_frame(pbyDest_p, id, pdwFrameSize_p) != SNX_OK || *pdwFrameSize_p > dwBufferSize_p) {
    SNX_RAISE(SNX_ERR_INVALID_COMPRESSIONID, "by BRXDSS_get_size_of_frame(...)");
  }
  const DWORD missing = *pdwFrameSize_p - rest;
  if (missing > available) SNX_RAISE(SNX_ERR_READ_FILE, "SNX_ERR_READ_FILE, Eof on reading rest of a frame");
  std::memset(pbyDest_p + *pdwFrameSize_p, 0, dwBufferSize_p - *pdwFrameSize_p);
  // The new block's pointer should lie right behind the tail, at 6 + 27 = 33 in that example. A
  // difference is logged and counted, but the joined frame is still handed out.
  if (m_byNrOfFrames > 0 && m_wFramePointer != DSS_BLOCK_HEADER_SIZE + missing) {
    SNX_LOG_ERROR(SNX_ERR_INVALID_COMPRESSIONID,
                  "SNX_ERR_INVALID_COMPRESSIONID, Second Part of Frame not matches.");
    ++m_dwMismatchedTails;
  }
  // The new block may hold nothing but the tail, so the next one with frames is looked for.
  // Reaching the end here does not fail this call, since its frame is complete.
  if (m_byNrOfFrames == 0 && !read_block_with_frames()) m_byNrOfFrames = 0;
  return true;
}

DWORD CDssFile::read_format(WAVEFORMATEX* pwaveFormatEx_p, DWORD dwSizeWavFmt) const {
  if (dwSizeWavFmt < sizeof(WAVEFORMATEX)) return SNX_ERR_WAVFMT_TOO_SMALL;
  WAVEFORMATEX format{};
  format.nChannels = 1;
  switch (m_byCompressionId) {
    case DSS_ID_SP_WITHOUT_COMPRESSION:
    case DSS_ID_SP_WITH_COMPRESSION:
      format.wFormatTag = WAVE_FORMAT_BRX_DSS;
      format.nSamplesPerSec = 12000;
      // The byte rates are the unit size over the frame time, rounded up: 42 bytes in 24 ms give
      // 1750, 25 bytes in 30 ms give 834, and 42 bytes in 36 ms give 1167.
      format.nAvgBytesPerSec = 1750;
      format.nBlockAlign = 42;
      break;
    case DSS_ID_TRUESP_WITHOUT_COMPRESSION:
    case DSS_ID_TRUESP_WITH_COMPRESSION:
      format.wFormatTag = WAVE_FORMAT_BRX_TRUESP;
      format.nSamplesPerSec = 8000;
      format.nAvgBytesPerSec = 834;
      format.nBlockAlign = 25;
      break;
    case DSS_ID_LP:
      format.wFormatTag = WAVE_FORMAT_BRX_DSS;
      format.nSamplesPerSec = 8000;
      format.nAvgBytesPerSec = 1167;
      format.nBlockAlign = 42;
      break;
    default:
      SNX_LOG_ERROR(m_byCompressionId, "SNX_ERR_INVALID_COMPRESSIONID read_format");
      return SNX_ERR_INVALID_COMPRESSIONID;
  }
  std::memcpy(pwaveFormatEx_p, &format, sizeof format);
  return SNX_OK;
}

// The header count and compression id have to be set before this runs, as both are written into
// the headers here. The count is brought into the range 1 to 3.
void CDssFile::create_new(LPCSTR lpszFilepath_p, DWORD dwDesiredAccess_p, DWORD dwShareMode_p,
                          DWORD dwCreationDisposition_p, DWORD dwFlagsAndAttributes_p) {
  DWORD error = 0;
  m_hFile = BRXDSS_open_file(lpszFilepath_p, error, dwDesiredAccess_p, dwShareMode_p, dwCreationDisposition_p,
                             dwFlagsAndAttributes_p);
  if (!m_hFile) SNX_RAISE(SNX_ERR_OPEN_FILE, "by BRXDSS_open_file()");
  alloc_memory();
  // Bytes that the fill functions leave alone stay 0xFF. The third header has no fill function and
  // goes out blank.
  for (auto* header : {&m_pDssFileHeader, &m_pDssFileHeader_2, &m_pDssFileHeader_3}) {
    std::fill(header->begin(), header->end(), BYTE{0xFF});
  }
  m_dwWriteState = 0;
  if (m_wNrOfFileheaders < 1) m_wNrOfFileheaders = 1;
  if (m_wNrOfFileheaders > 3) m_wNrOfFileheaders = 3;
  m_dwDataStart = m_wNrOfFileheaders * DSS_BLOCK_SIZE;
  fill_header_1();
  if (write_fileheader(1) != SNX_OK) snx::Raise(SNX_ERR_WRITE_FILE);
  if (m_wNrOfFileheaders > 1) {
    fill_header_2();
    if (write_fileheader(2) != SNX_OK) snx::Raise(SNX_ERR_WRITE_FILE);
  }
  if (m_wNrOfFileheaders > 2 && write_fileheader(3) != SNX_OK) snx::Raise(SNX_ERR_WRITE_FILE);
  reset_datablock();
}

void CDssFile::fill_header_1() {
  BYTE* h = m_pDssFileHeader.data();
  h[0] = static_cast<BYTE>(m_wNrOfFileheaders);
  std::memcpy(h + 1, "dss", 3);
  PutWord(h + 4, 1);
  PutWord(h + 6, 1);
  PutDword(h + 8, 3);
  std::memset(h + 12, 0, 16);
  PutDword(h + 28, 0);
  PutWord(h + 32, m_wNrOfFileheaders > 1 ? 0xFFFE : 0xFFFD);
  PutWord(h + 34, 0xFFFE);
  PutWord(h + 36, 0xFFF7);
  std::memset(h + 38, '0', 6);
  std::memset(h + 44, '0', 6);
  // These six bytes are the place of the recording length; update_length_fields later puts the
  // digits there.
  std::memset(h + 62, 0, 6);
  h[68] = 0xFF;
  h[69] = 0;
}

void CDssFile::fill_header_2() {
  BYTE* h = m_pDssFileHeader_2.data();
  PutWord(h + 0, 1);
  PutWord(h + 2, 0);
  std::memset(h + 4, 0, 12);
  PutWord(h + 16, m_byCompressionId);
  std::memset(h + 18, 0, 424 - 18);
  PutDword(h + 504, 0);
  PutDword(h + 508, 0);
}

// Each header has a fixed place, so it can be rewritten after data have been added. The file
// position is left behind the header; write_datablock therefore seeks to the end itself.
DWORD CDssFile::write_fileheader(int nNrOfFileheader_p) {
  if (m_dwWriteState != 0 || nNrOfFileheader_p < 1 || nNrOfFileheader_p > 3 || !m_hFile)
    return SNX_ERR_WRITE_FILE;
  std::vector<BYTE>* headers[] = {&m_pDssFileHeader, &m_pDssFileHeader_2, &m_pDssFileHeader_3};
  const std::vector<BYTE>& header = *headers[nNrOfFileheader_p - 1];
  if (header.empty()) return SNX_ERR_WRITE_FILE;
  if (BRXDSS_set_position_file(m_hFile, static_cast<DWORD>(nNrOfFileheader_p - 1) * DSS_BLOCK_SIZE,
                               FILE_BEGIN) != 0) {
    SNX_LOG_ERROR(SNX_ERR_WRITE_FILE, "GetLastError() after SetFilePointer()");
    return SNX_ERR_WRITE_FILE;
  }
  if (BRXDSS_write_file(m_hFile, header.data(), DSS_BLOCK_SIZE, nullptr) != 0) {
    SNX_LOG_ERROR(SNX_ERR_WRITE_FILE, "by BRXDSS_write_file() file header");
    return SNX_ERR_WRITE_FILE;
  }
  return SNX_OK;
}

void CDssFile::reset_datablock() {
  m_abyOutBlock.fill(0);
  m_dwOutWritePos = DSS_BLOCK_HEADER_SIZE;
  m_byOutNrOfFrames = 0;
  m_abyOutBlock[0] = 3;  // frame pointer 6
  m_abyOutBlock[1] = 0x0F;
  m_abyOutBlock[2] = 0xFF;
  m_abyOutBlock[4] = 0xFF;
  m_abyOutBlock[5] = m_byCompressionId;
}

void CDssFile::add_frame_to_datablock(const BYTE* pbyFrame_p, DWORD dwLength_p, const BYTE** ppbyRest_p,
                                      DWORD* pdwRestLength_p) {
  *pdwRestLength_p = 0;
  *ppbyRest_p = nullptr;
  // A piece shorter than a frame at the start of an empty block is taken for a tail. It does not
  // raise the frame count, because the block in which the frame began has counted it.
  if (dwLength_p < kPlainDssFrameSize && m_byOutNrOfFrames == 0) {
    // The tail of the frame begun in the previous block.
    std::memcpy(m_abyOutBlock.data() + DSS_BLOCK_HEADER_SIZE, pbyFrame_p, dwLength_p);
    // The pointer is stored in bits above four set bits: a tail of 27 bytes gives 33 << 7 | 0xF =
    // 0x108F, which the reader turns back into 33.
    const WORD word = static_cast<WORD>(((dwLength_p + DSS_BLOCK_HEADER_SIZE) << 7) | 0xF);
    m_abyOutBlock[0] = static_cast<BYTE>(word >> 8);
    m_abyOutBlock[1] = static_cast<BYTE>(word & 0xFF);
    m_dwOutWritePos = DSS_BLOCK_HEADER_SIZE + dwLength_p;
    return;
  }
  ++m_byOutNrOfFrames;
  const DWORD space = DSS_BLOCK_SIZE - m_dwOutWritePos;
  const DWORD length = std::min(dwLength_p, kPlainDssFrameSize);
  if (length <= space) {
    std::memcpy(m_abyOutBlock.data() + m_dwOutWritePos, pbyFrame_p, length);
    m_dwOutWritePos += length;
    return;
  }
  // After 12 frames the write position is 498, so 14 bytes of the thirteenth go here and 27 are
  // returned as the rest. The rest points into the caller's data, which must stay in place until
  // it is stored.
  std::memcpy(m_abyOutBlock.data() + m_dwOutWritePos, pbyFrame_p, space);
  m_dwOutWritePos = DSS_BLOCK_SIZE;
  *pdwRestLength_p = length - space;
  *ppbyRest_p = pbyFrame_p + space;
}

DWORD CDssFile::write_frames(const BYTE* pbyData_p, DWORD dwBytes_p) {
  // Steps by 42 bytes but stores 41 of them, leaving out the unit's last byte. An incomplete unit
  // at the end is dropped, and a block that is not yet full stays in memory until write_datablock
  // is called.
  for (DWORD unit = 0; unit + kWriterUnitSize <= dwBytes_p; unit += kWriterUnitSize) {
    const BYTE* rest = nullptr;
    DWORD rest_length = 0;
    add_frame_to_datablock(pbyData_p + unit, kPlainDssFrameSize, &rest, &rest_length);
    // A block filled to its last byte leaves no rest, so the position is tested as well. Otherwise
    // the next frame would be counted in a block with no room for any of it.
    if (rest_length == 0 && m_dwOutWritePos < DSS_BLOCK_SIZE) continue;
    const DWORD written = write_datablock();
    if (written != SNX_OK) return written;
    reset_datablock();
    if (rest_length > 0) {
      const BYTE* ignored = nullptr;
      DWORD ignored_length = 0;
      add_frame_to_datablock(rest, rest_length, &ignored, &ignored_length);
    }
  }
  return SNX_OK;
}

DWORD CDssFile::write_datablock() {
  m_abyOutBlock[3] = m_byOutNrOfFrames;
  m_abyOutBlock[5] = m_byCompressionId;
  // The swap is done on a copy, so the block in memory keeps its working order. It is not emptied
  // here; without reset_datablock a second call would append the same frames again.
  std::array<BYTE, DSS_BLOCK_SIZE> disk = m_abyOutBlock;
  swap_bytes_in_datablock(disk.data());
  if (!m_hFile || BRXDSS_set_position_file(m_hFile, 0, FILE_END) != 0) {
    SNX_LOG_ERROR(SNX_ERR_WRITE_FILE, "by BRXDSS_set_position_file() file data");
    return SNX_ERR_WRITE_FILE;
  }
  if (BRXDSS_write_file(m_hFile, disk.data(), DSS_BLOCK_SIZE, nullptr) != 0) {
    SNX_LOG_ERROR(SNX_ERR_WRITE_FILE, "by BRXDSS_write_file() file data");
    return SNX_ERR_WRITE_FILE;
  }
  return SNX_OK;
}

// The frames are counted by reading the file back, so the last block must have been written and
// the handle must allow reading.
DWORD CDssFile::update_length_fields() {
  if (!m_hFile || m_pDssFileHeader.empty()) return SNX_ERR_WRITE_FILE;
  const DWORD counted = SNX_CATCH("update_length_fields()", SNX_ERR_READ_FILE, [&] {
    position_or_raise(m_dwDataStart, SNX_ERR_WRITE_FILE);
    if (read_next_datablock() != 0) {
      m_dwTotalNrOfFrames = 0;
    } else {
      ascertain_total_nr_of_frames();
    }
    return SNX_OK;
  });
  if (counted != SNX_OK) return counted;
  DWORD frame_ms = 0;
  const DWORD duration = SNX_get_frame_duration_ms(m_byCompressionId, &frame_ms);
  if (duration != SNX_OK) return duration;
  // At 24 ms a frame, 160000 frames make 3840000 ms, or 3840 seconds, and the text becomes
  // "010400". Header 1 gets whole seconds, header 2 the milliseconds.
  const DWORD milliseconds = m_dwTotalNrOfFrames * frame_ms;
  const DWORD seconds = milliseconds / 1000;
  char text[32];
  std::snprintf(text, sizeof text, "%02u%02u%02u", seconds / 3600, seconds / 60 % 60, seconds % 60);
  std::memcpy(m_pDssFileHeader.data() + 62, text, 6);
  if (const DWORD written = write_fileheader(1); written != SNX_OK) return written;
  if (m_wNrOfFileheaders > 1 && !m_pDssFileHeader_2.empty()) {
    PutDword(m_pDssFileHeader_2.data() + 18, milliseconds);
    return write_fileheader(2);
  }
  return SNX_OK;
}

DWORD CDssFile::cleanup() {
  DWORD result = 0;
  if (m_hFile && BRXDSS_close_file(m_hFile) != 0) {
    result = 1;
    m_hFile = nullptr;  // a handle that failed to close is not tried again
  }
  for (auto* buffer : {&m_pDssFileHeader, &m_pDssFileHeader_2, &m_pDssFileHeader_3, &m_pDssDataBlock}) {
    // Swapping with an empty vector frees the memory. Empty buffers are also the sign that no file
    // is loaded, and alloc_memory fills them again for the next one.
    std::vector<BYTE>().swap(*buffer);
  }
  m_byNrOfFrames = 0;
  m_wFrameIndex = 0;
  m_bFileCut = false;
  return result;
}
