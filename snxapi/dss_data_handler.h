// The block filter of the safe copy for dictation files of the portable
// recorders: a copy leaves out the 512-byte data blocks whose header cannot
// be right, keeping the file headers and every sound block it can read.
// Fed the buffers of one copy in file order; keeps its state between them.
#pragma once

#include "platform/system/win_types.h"

class DSSDataHandler {
 public:
  DSSDataHandler() = default;
  virtual ~DSSDataHandler() = default;

  // Writes `dwSize_p` bytes of the copy to `hFile_p`, less the corrupt
  // blocks; `*pdwWritten_p` counts the bytes written. False when a write
  // failed.
  bool WriteWithoutCorrBlocks(HANDLE hFile_p, const BYTE* pbyBuffer_p, DWORD dwSize_p, DWORD* pdwWritten_p);

  // The header count (byte 0) when bytes 1 to 3 are "dss", else 0.
  static DWORD CheckFileHeader(const BYTE* pbyBuffer_p);
  // Reads the block header as it lies on disk; 1 for a corrupt block.
  DWORD ParseBlockHeader(const BYTE* pbyBlock_p);
  // 1 when the parsed header cannot be right.
  DWORD CheckBlock();

  bool block_dropped() const { return m_bBlockDropped; }
  // The CRC-32 of every byte written so far (snxapi/crc_calc.h).
  DWORD written_crc() const { return m_dwWrittenCrc; }

 private:
  bool Write(HANDLE hFile_p, const BYTE* pbyData_p, DWORD dwSize_p, DWORD* pdwWritten_p);

  const BYTE* m_pbyBlock = nullptr;
  WORD m_wFramePointer = 0;
  BYTE m_byFrameCount = 0;
  BYTE m_byCompressionId = 0;
  bool m_bHeaderPending = true;
  bool m_bPassThrough = false;
  bool m_bBlockDropped = false;
  DWORD m_dwHeaderBytesLeft = 0;
  DWORD m_dwWrittenCrc = 0;
};
