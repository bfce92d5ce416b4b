// An MPEG audio file, read only: its first frame found past any leading tag
// block, its frames counted by hopping from header to header, described as
// an MPEG layer-3 wave format, and its frames handed out whole.
//
// Every size is taken from the frame headers and checked against the file
// and the caller's buffer before anything is read or copied.
#pragma once

#include <array>

#include "platform/system/win_types.h"

namespace snx {

// The facts of one MPEG frame header; all zero when the four bytes are no
// valid header.
struct Mp3FrameHeader {
  bool valid = false;
  unsigned version = 0;   // the two version bits: 3 MPEG-1, 2 MPEG-2, 0 MPEG-2.5
  unsigned layer = 0;     // 1, 2 or 3
  bool mpeg1 = false;     // the MPEG-1 tables; else the low-rate ones
  DWORD bit_rate = 0;     // kbit/s
  DWORD sample_rate = 0;  // Hz
  DWORD frame_size = 0;   // bytes, header and padding included
  WORD channels = 0;
  WORD samples_per_frame = 0;
};

// Reads the header at `pbyHeader_p` (four bytes). A header whose sync is
// missing or whose version, layer, bit-rate or rate index is reserved is not
// valid.
Mp3FrameHeader ParseMp3FrameHeader(const BYTE* pbyHeader_p);

}  // namespace snx

class CMp3File {
 public:
  // What the first frame header says about the whole file.
  struct SampleInfo {
    WORD nChannels = 0;
    WORD wBitsPerSample = 0;    // always 0: the samples are coded
    DWORD nAvgBytesPerSec = 0;  // the first frame's bit rate / 8
    DWORD nSamplesPerSec = 0;
    WORD nBlockAlign = 0;  // always 1
    WORD wSamplesPerFrame = 0;
  };

  CMp3File() = default;
  ~CMp3File();
  CMp3File(const CMp3File&) = delete;
  CMp3File& operator=(const CMp3File&) = delete;

  // Opens the file with these CreateFile values, finds its first frame and
  // counts its frames. Returns 0, SNX_ERR_OPEN_FILE when it cannot be opened
  // or holds no frame; the file is closed again on failure.
  DWORD create_file(LPCSTR lpszFilepath_p, DWORD dwDesiredAccess_p, DWORD dwShareMode_p,
                    DWORD dwCreationDisposition_p, DWORD dwFlagsAndAttributes_p);

  // Writes the 18-byte MPEG layer-3 record (extra size 12, the extra bytes
  // themselves not). Returns 0, SNX_ERR_WAVFMT_TOO_SMALL below 18 bytes,
  // SNX_ERR_INVALID_POINTER for a null record.
  DWORD read_format(WAVEFORMATEX* pwaveFormatEx_p, DWORD dwSizeWavFmt);

  // Copies the frame at `*pdwPosition_p` (counted from the first frame) with
  // its header into `pbyBuffer_p`, first zeroing `*pdwCapacity_p` bytes of
  // it, and advances the position by the frame. The frame's size goes to
  // `*pdwFrameSize_p`. Returns 0 when a whole frame was delivered, 1 when
  // none was (no valid header there, larger than the capacity, cut by the
  // end of the file, a read failure).
  DWORD transfer_from_file_to_buffer(DWORD* pdwPosition_p, BYTE* pbyBuffer_p, DWORD* pdwCapacity_p,
                                     DWORD* pdwFrameSize_p);

  // True when the header buffer holds a valid frame header.
  bool check_frame_header();

  // Closes the file; harmless when it is closed.
  void cleanup();

  const SampleInfo& sample_info() const { return m_sampleInfo; }
  DWORD first_frame_offset() const { return m_dwFirstFrameOffset; }
  WORD min_bit_rate() const { return m_wMinBitRate; }
  WORD max_bit_rate() const { return m_wMaxBitRate; }
  BOOL is_variable_bit_rate() const { return m_bVariableBitRate; }
  WORD max_frame_size() const { return m_wMaxFrameSize; }  // the largest frame + 1
  DWORD frame_duration_ms() const { return m_dwFrameDuration; }
  DWORD total_frames() const { return m_dwTotalNrOfFrames; }
  // The frame count times the frame duration.
  DWORD length_ms() const { return m_dwTotalNrOfFrames * m_dwFrameDuration; }

 private:
  void set_initial_info_from_file();
  void ascertain_total_nr_of_frames();
  // Reads four bytes at `dwOffset_p` into the header buffer; the count read.
  DWORD read_header_at(DWORD dwOffset_p, bool* pbFailed_p);
  DWORD skip_id3v2_tags();
  bool is_confirmed(DWORD dwOffset_p, const snx::Mp3FrameHeader& header);
  bool find_frame(DWORD dwFrom_p, const snx::Mp3FrameHeader* pLike_p, DWORD* pdwFound_p);
  bool is_info_frame(DWORD dwOffset_p, const snx::Mp3FrameHeader& header);
  bool frame_at_or_after(DWORD dwOffset_p, DWORD* pdwFound_p, snx::Mp3FrameHeader* pHeader_p);

  HANDLE m_hFile = nullptr;
  DWORD m_dwFileSize = 0;
  std::array<BYTE, 4> m_byHeader{};
  DWORD m_dwFirstFrameOffset = 0;
  WORD m_wMinBitRate = 0;
  WORD m_wMaxBitRate = 0;
  BOOL m_bVariableBitRate = FALSE;
  WORD m_wMaxFrameSize = 0;
  DWORD m_dwFrameDuration = 0;
  SampleInfo m_sampleInfo;
  DWORD m_dwTotalNrOfFrames = 0;
  snx::Mp3FrameHeader m_firstHeader;  // the stream's version, layer and rate
};
