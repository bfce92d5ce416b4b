/*
 * Copies a DSS file buffer by buffer and leaves out the 512-byte blocks whose header fails the
 * checks. The first buffer of at least one block decides the mode: without the "dss" mark
 * everything is passed through unchanged, otherwise the announced file headers are let through
 * before block checking starts. Neighbouring good blocks go out in one write, and a running CRC
 * covers what was really written.
 */
#include "snxapi/dss_data_handler.h"

#include <algorithm>

#include "platform/system/win_file.h"
#include "snxapi/crc_calc.h"
#include "snxapi/dss_file.h"
#include "snxapi/snx_error.h"

SNX_LOG_UNIT("DSSDataHandler");

namespace {

constexpr BYTE kMaxCompressionId = 4;
constexpr BYTE kMaxFrames = 13;
constexpr DWORD kFrameSize = 41;
// This demands that the last frame begins inside the 512-byte block. With 13 frames, pointer 19
// puts the last one at 19 + 12 x 41 = 511, which passes; pointer 20 gives 20 + 533 = 553 and is
// refused.
constexpr DWORD kFrameRoom = 553;  // frame pointer + frames x 41 stays below

// The frame-count and frame-pointer rules hold for the ids whose frames are
// all 41 bytes; blocks of the others (9-byte frames of id 1, the 24-byte and
// 4-byte long-play frames of ids 2 and 3) carry more frames than that.
bool HasFixed41ByteFrames(BYTE id) {
  return id == 0 || id == 4;
}

}  // namespace

DWORD DSSDataHandler::CheckFileHeader(const BYTE* pbyBuffer_p) {
  if (pbyBuffer_p[1] != 'd' || pbyBuffer_p[2] != 's' || pbyBuffer_p[3] != 's') {
    SNX_LOG_ERROR(SNX_ERR_OPEN_FILE, "SNX_ERR_OPEN_FILE selfidentifier not dss");
    return 0;
  }
  return pbyBuffer_p[0];
}

DWORD DSSDataHandler::ParseBlockHeader(const BYTE* pbyBlock_p) {
  m_pbyBlock = pbyBlock_p;
  // Bytes are read here in disk order, where each pair is swapped against the block CDssFile works
  // on: its bytes 3, 4 and 5 are 2, 5 and 4 here. Disk bytes 0F 03 give 0x030F, then 0x30, then
  // pointer 6.
  const WORD word = static_cast<WORD>(pbyBlock_p[0] | pbyBlock_p[1] << 8);
  DWORD bits = word >> 4;
  if (bits == 0) bits = static_cast<DWORD>((word & 0xF) << 8) | pbyBlock_p[3];
  m_wFramePointer = static_cast<WORD>(bits >> 3);
  BYTE count = pbyBlock_p[2];
  if (count == 0 || count == 0xFF) count = pbyBlock_p[5] == 0xFF ? 0 : pbyBlock_p[5];
  m_byFrameCount = count;
  m_byCompressionId = pbyBlock_p[4];
  const DWORD corrupt = CheckBlock();
  if (corrupt) m_byFrameCount = 0;
  return corrupt;
}

DWORD DSSDataHandler::CheckBlock() {
  if (m_byCompressionId > kMaxCompressionId) {
    SNX_LOG_ERROR(SNX_ERR_INVALID_COMPRESSIONID, "SNX_ERR_INVALID_COMPRESSIONID byCompressionId_p");
    return 1;
  }
  if (!HasFixed41ByteFrames(m_byCompressionId)) return 0;
  if (m_byFrameCount > kMaxFrames) {
    SNX_LOG_ERROR(m_byFrameCount, "Corrupt block: Invalid number of frames");
    return 1;
  }
  if (m_wFramePointer + kFrameSize * m_byFrameCount >= kFrameRoom) {
    SNX_LOG_ERROR(m_wFramePointer, "Corrupt block: Invalid Framepointer");
    return 1;
  }
  return 0;
}

bool DSSDataHandler::Write(HANDLE hFile_p, const BYTE* pbyData_p, DWORD dwSize_p, DWORD* pdwWritten_p) {
  if (dwSize_p == 0) return true;
  DWORD written = 0;
  const bool ok = WriteFile(hFile_p, pbyData_p, dwSize_p, &written, nullptr) && written == dwSize_p;
  // The CRC takes the bytes reported as written even when the write fell short, so it stays in
  // step with the file.
  m_dwWrittenCrc = CCrcCalc::Extend(m_dwWrittenCrc, pbyData_p, written);
  *pdwWritten_p += written;
  return ok;
}

bool DSSDataHandler::WriteWithoutCorrBlocks(HANDLE hFile_p, const BYTE* pbyBuffer_p, DWORD dwSize_p,
                                            DWORD* pdwWritten_p) {
  *pdwWritten_p = 0;
  if (m_bPassThrough || dwSize_p < DSS_BLOCK_SIZE) return Write(hFile_p, pbyBuffer_p, dwSize_p, pdwWritten_p);
  DWORD at = 0;
  if (m_bHeaderPending) {
    m_bHeaderPending = false;
    const DWORD headers = CheckFileHeader(pbyBuffer_p);
    if (headers == 0) {
      m_bPassThrough = true;
      return Write(hFile_p, pbyBuffer_p, dwSize_p, pdwWritten_p);
    }
    // Three headers make 1536 bytes: with buffers of 1024, the first is all header and the second
    // has blocks from offset 512 on.
    m_dwHeaderBytesLeft = headers * DSS_BLOCK_SIZE;
  }
  // File headers, which may reach into later buffers, are kept as they are.
  const DWORD header_part = std::min(m_dwHeaderBytesLeft, dwSize_p);
  m_dwHeaderBytesLeft -= header_part;
  at = header_part;

  DWORD kept_from = 0;  // the first byte not written yet
  // Blocks are counted from the start of the buffer, so each buffer but the last has to hold whole
  // blocks. An incomplete block at the end is written unchecked.
  for (; at + DSS_BLOCK_SIZE <= dwSize_p; at += DSS_BLOCK_SIZE) {
    if (!ParseBlockHeader(pbyBuffer_p + at)) continue;
    if (!Write(hFile_p, pbyBuffer_p + kept_from, at - kept_from, pdwWritten_p)) return false;
    kept_from = at + DSS_BLOCK_SIZE;
    m_bBlockDropped = true;
    SNX_LOG_INFO(" ... ignoring block pos:");
    SNX_LOG_DETAIL("dwBytesProcessed", "%u", at);
  }
  return Write(hFile_p, pbyBuffer_p + kept_from, dwSize_p - kept_from, pdwWritten_p);
}
