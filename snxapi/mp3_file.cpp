#include "snxapi/mp3_file.h"

#include <cstring>
#include <vector>

#include "platform/acm/win_acm.h"
#include "platform/system/win_file.h"
#include "snxapi/internal.h"
#include "snxapi/snx_error.h"

SNX_LOG_UNIT("CMp3File");

namespace {

// Layer III bit rates in kbit/s by index: the MPEG-1 table, then the one of
// the low sampling rates.
constexpr DWORD kBitRates[2][16] = {
    {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0},
    {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},
};
// Sampling rates by version bits (00 MPEG-2.5, 10 MPEG-2, 11 MPEG-1) and index.
constexpr DWORD kSampleRates[4][4] = {
    {11025, 12000, 8000, 0},
    {0, 0, 0, 0},
    {22050, 24000, 16000, 0},
    {44100, 48000, 32000, 0},
};
constexpr DWORD kFrameFactorMpeg1 = 144000;
constexpr DWORD kFrameFactorLowRates = 72000;

// The scan for the first frame reads windows of this size, each starting
// four bytes before the end of the previous one.
constexpr DWORD kScanWindow = 2048;
constexpr DWORD kHeaderSize = 4;

DWORD FrameSize(bool mpeg1, DWORD bit_rate, DWORD sample_rate, DWORD padding) {
  const DWORD factor = mpeg1 ? kFrameFactorMpeg1 : kFrameFactorLowRates;
  return static_cast<WORD>(bit_rate * factor / sample_rate) + padding;
}

}  // namespace

namespace snx {

Mp3FrameHeader ParseMp3FrameHeader(const BYTE* h) {
  Mp3FrameHeader header;
  if (h[0] != 0xFF || (h[1] & 0xE0) != 0xE0) return header;
  const unsigned version = (h[1] >> 3) & 3;
  const unsigned layer = (h[1] >> 1) & 3;
  const unsigned bit_rate_index = h[2] >> 4;
  const unsigned rate_index = (h[2] >> 2) & 3;
  if (version == 1 || layer == 0 || bit_rate_index == 0 || bit_rate_index == 15 || rate_index == 3)
    return header;
  header.valid = true;
  header.mpeg1 = (version & 1) != 0;
  header.bit_rate = kBitRates[header.mpeg1 ? 0 : 1][bit_rate_index];
  header.sample_rate = kSampleRates[version][rate_index];
  header.frame_size = FrameSize(header.mpeg1, header.bit_rate, header.sample_rate, (h[2] >> 1) & 1);
  header.channels = (h[3] >> 6) == 3 ? 1 : 2;
  header.samples_per_frame = layer == 3 ? 384 : (layer == 2 || header.mpeg1) ? 1152 : 576;
  return header;
}

}  // namespace snx

CMp3File::~CMp3File() {
  cleanup();
}

DWORD CMp3File::read_header_at(DWORD dwOffset_p, bool* pbFailed_p) {
  std::array<BYTE, kHeaderSize> bytes{};
  DWORD read = 0;
  *pbFailed_p = BRXMP3_read_file(m_hFile, dwOffset_p, bytes.data(), kHeaderSize, &read) != 0;
  // A short read keeps the header last read: only whole headers are taken.
  if (!*pbFailed_p && read == kHeaderSize) m_byHeader = bytes;
  return read;
}

bool CMp3File::check_frame_header() {
  if (m_byHeader[0] != 0xFF || (m_byHeader[1] & 0xE0) != 0xE0) {
    SNX_LOG_ERROR(SNX_ERR_OPEN_FILE, "No framesync found");
    return false;
  }
  return snx::ParseMp3FrameHeader(m_byHeader.data()).valid;
}

DWORD CMp3File::create_file(LPCSTR lpszFilepath_p, DWORD dwDesiredAccess_p, DWORD dwShareMode_p,
                            DWORD dwCreationDisposition_p, DWORD dwFlagsAndAttributes_p) {
  SNX_LOG_ENTRY("CMp3File::create_file(...)");
  const DWORD result = SNX_CATCH("create_file(...)", SNX_ERR_OPEN_FILE, [&]() -> DWORD {
    cleanup();
    DWORD error = 0;
    m_hFile = BRXDSS_open_file(lpszFilepath_p, error, dwDesiredAccess_p, dwShareMode_p,
                               dwCreationDisposition_p, dwFlagsAndAttributes_p);
    if (!m_hFile) snx::Raise(SNX_ERR_OPEN_FILE);
    set_initial_info_from_file();
    ascertain_total_nr_of_frames();
    return SNX_OK;
  });
  if (result != SNX_OK) cleanup();
  return result;
}

void CMp3File::set_initial_info_from_file() {
  SNX_LOG_ENTRY("CMp3File::set_initial_info_from_file()");
  bool failed = false;
  const DWORD read = read_header_at(0, &failed);
  if (failed) SNX_RAISE(SNX_ERR_OPEN_FILE, "GetLastError() after BRXMP3_read_file()");
  bool found = read == kHeaderSize && snx::ParseMp3FrameHeader(m_byHeader.data()).valid;
  m_dwFirstFrameOffset = 0;
  std::vector<BYTE> window(kScanWindow);
  for (DWORD start = 0; !found;) {
    DWORD got = 0;
    if (BRXMP3_read_file(m_hFile, start, window.data(), kScanWindow, &got) != 0)
      SNX_RAISE(SNX_ERR_OPEN_FILE, "GetLastError() after BRXMP3_read_file()");
    // A header cut by the window's end is whole in the next window.
    for (DWORD i = 0; i + kHeaderSize <= got; ++i) {
      if (window[i] != 0xFF || (window[i + 1] & 0xE0) != 0xE0) continue;
      if (!snx::ParseMp3FrameHeader(&window[i]).valid) continue;
      m_dwFirstFrameOffset = start + i;
      found = true;
      break;
    }
    if (found) break;
    if (got <= kHeaderSize) SNX_RAISE(SNX_ERR_OPEN_FILE, "no Frame found!!!");
    start += got - kHeaderSize;
  }
  if (read_header_at(m_dwFirstFrameOffset, &failed) != kHeaderSize || failed)
    SNX_RAISE(SNX_ERR_OPEN_FILE, "GetLastError() after BRXMP3_read_file()");

  const snx::Mp3FrameHeader first = snx::ParseMp3FrameHeader(m_byHeader.data());
  m_sampleInfo.nChannels = first.channels;
  m_sampleInfo.nSamplesPerSec = first.sample_rate;
  m_sampleInfo.nAvgBytesPerSec = first.bit_rate / 8 * 1000;
  m_sampleInfo.wBitsPerSample = 0;
  m_sampleInfo.nBlockAlign = 1;
  m_sampleInfo.wSamplesPerFrame = first.samples_per_frame;
  SNX_LOG_DETAIL("m_dwFirstFrameOffset", "%u", m_dwFirstFrameOffset);
}

void CMp3File::ascertain_total_nr_of_frames() {
  SNX_LOG_ENTRY("CMp3File::ascertain_total_nr_of_frames()");
  bool failed = false;
  if (read_header_at(m_dwFirstFrameOffset, &failed) != kHeaderSize || failed)
    SNX_RAISE(SNX_ERR_OPEN_FILE, "GetLastError() after BRXMP3_read_file()");
  // The tables and the rate of the first frame hold for the whole file.
  const snx::Mp3FrameHeader first = snx::ParseMp3FrameHeader(m_byHeader.data());
  m_dwFrameDuration = static_cast<DWORD>(first.samples_per_frame) * 1000 / first.sample_rate;
  m_wMinBitRate = m_wMaxBitRate = static_cast<WORD>(first.bit_rate);
  m_bVariableBitRate = FALSE;
  DWORD largest = 0;
  DWORD position = m_dwFirstFrameOffset;
  DWORD frames = 1;
  for (;;) {
    const DWORD bit_rate = kBitRates[first.mpeg1 ? 0 : 1][m_byHeader[2] >> 4];
    const DWORD size = FrameSize(first.mpeg1, bit_rate, first.sample_rate, (m_byHeader[2] >> 1) & 1);
    if (bit_rate < m_wMinBitRate) {
      m_bVariableBitRate = TRUE;
      m_wMinBitRate = static_cast<WORD>(bit_rate);
    }
    if (bit_rate > m_wMaxBitRate) {
      m_bVariableBitRate = TRUE;
      m_wMaxBitRate = static_cast<WORD>(bit_rate);
    }
    if (size > largest) largest = size;
    if (position > 0xFFFFFFFFu - size) break;
    position += size;
    const DWORD read = read_header_at(position, &failed);
    if (failed) {
      SNX_LOG_ERROR(SNX_ERR_READ_FILE, "GetLastError() after BRXMP3_read_file()");
      break;
    }
    if (read < kHeaderSize) break;  // the end of the file
    if (std::memcmp(m_byHeader.data(), "TAG", 3) == 0) break;
    if (!check_frame_header()) break;
    ++frames;
  }
  m_wMaxFrameSize = static_cast<WORD>(largest + 1);
  m_dwTotalNrOfFrames = frames;
  SNX_LOG_DETAIL("m_dwTotalNrOfFrames", "%u", m_dwTotalNrOfFrames);
}

DWORD CMp3File::read_format(WAVEFORMATEX* pwaveFormatEx_p, DWORD dwSizeWavFmt) {
  SNX_LOG_ENTRY("CMp3File::read_format(...)");
  if (dwSizeWavFmt < sizeof(WAVEFORMATEX)) {
    SNX_LOG_ERROR(SNX_ERR_WAVFMT_TOO_SMALL, "dwSizeWavFmt < sizeof(WAVEFORMATEX)");
    return SNX_ERR_WAVFMT_TOO_SMALL;
  }
  if (!pwaveFormatEx_p) return SNX_ERR_INVALID_POINTER;
  pwaveFormatEx_p->wFormatTag = WAVE_FORMAT_MPEGLAYER3;
  pwaveFormatEx_p->nChannels = m_sampleInfo.nChannels;
  pwaveFormatEx_p->nSamplesPerSec = m_sampleInfo.nSamplesPerSec;
  pwaveFormatEx_p->nAvgBytesPerSec = m_sampleInfo.nAvgBytesPerSec;
  pwaveFormatEx_p->nBlockAlign = m_sampleInfo.nBlockAlign;
  pwaveFormatEx_p->wBitsPerSample = m_sampleInfo.wBitsPerSample;
  pwaveFormatEx_p->cbSize = MPEGLAYER3_WFX_EXTRA_BYTES;
  return SNX_OK;
}

DWORD CMp3File::transfer_from_file_to_buffer(DWORD* pdwPosition_p, BYTE* pbyBuffer_p, DWORD* pdwCapacity_p,
                                             DWORD* pdwFrameSize_p) {
  if (!pdwPosition_p || !pbyBuffer_p || !pdwCapacity_p || !pdwFrameSize_p || !m_hFile) return 1;
  std::memset(pbyBuffer_p, 0, *pdwCapacity_p);
  const DWORD offset = m_dwFirstFrameOffset + *pdwPosition_p;
  bool failed = false;
  if (offset < m_dwFirstFrameOffset || read_header_at(offset, &failed) != kHeaderSize || failed) {
    SNX_LOG_ERROR(SNX_ERR_READ_FILE, "GetLastError() after SetFilePointer()");
    return 1;
  }
  const snx::Mp3FrameHeader frame = snx::ParseMp3FrameHeader(m_byHeader.data());
  if (!frame.valid) {
    SNX_LOG_ERROR(SNX_ERR_READ_FILE, "No framesync found");
    return 1;
  }
  *pdwFrameSize_p = frame.frame_size;
  if (frame.frame_size > *pdwCapacity_p) {
    SNX_LOG_ERROR(SNX_ERR_BUFFER_TOO_SMALL, "Buffersize too small");
    return 1;
  }
  DWORD read = 0;
  if (BRXMP3_read_file(m_hFile, offset, pbyBuffer_p, frame.frame_size, &read) != 0) {
    SNX_LOG_ERROR(SNX_ERR_READ_FILE, "GetLastError() after BRXMP3_read_file()");
    return 1;
  }
  *pdwPosition_p += read;
  if (read < frame.frame_size) {
    SNX_LOG_ERROR(SNX_ERR_READ_FILE, "dwBytesWereRead < dwTotalFrameSize");
    return 1;
  }
  return 0;
}

void CMp3File::cleanup() {
  if (m_hFile) BRXMP3_close_file(m_hFile);
  m_hFile = nullptr;
}
