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

constexpr DWORD kId3v2HeaderSize = 10;
constexpr unsigned kLayer3 = 3;

DWORD FrameSize(bool mpeg1, DWORD bit_rate, DWORD sample_rate, DWORD padding) {
  const DWORD factor = mpeg1 ? kFrameFactorMpeg1 : kFrameFactorLowRates;
  return static_cast<WORD>(bit_rate * factor / sample_rate) + padding;
}

// Frames of one stream agree in version, layer and sampling rate.
bool SameStream(const snx::Mp3FrameHeader& a, const snx::Mp3FrameHeader& b) {
  return a.version == b.version && a.layer == b.layer && a.sample_rate == b.sample_rate;
}

// The size of an ID3v2 tag whose ten header bytes are `h` ("ID3", version,
// flags, four bytes of seven bits each, a footer of ten more bytes when flag
// bit 4 is set); 0 when they are no such header.
DWORD Id3v2TagSize(const BYTE* h) {
  if (h[0] != 'I' || h[1] != 'D' || h[2] != '3' || h[3] == 0xFF || h[4] == 0xFF) return 0;
  if ((h[6] | h[7] | h[8] | h[9]) & 0x80) return 0;
  const DWORD size =
      static_cast<DWORD>(h[6]) << 21 | static_cast<DWORD>(h[7]) << 14 | static_cast<DWORD>(h[8]) << 7 | h[9];
  return kId3v2HeaderSize + size + ((h[5] & 0x10) ? kId3v2HeaderSize : 0);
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
  header.version = version;
  header.layer = 4 - layer;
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

// Where the leading ID3v2 tags end: frame sync bytes inside a tag (a cover
// picture holds them by chance) are no frames.
DWORD CMp3File::skip_id3v2_tags() {
  DWORD offset = 0;
  for (;;) {
    std::array<BYTE, kId3v2HeaderSize> header{};
    DWORD read = 0;
    if (BRXMP3_read_file(m_hFile, offset, header.data(), kId3v2HeaderSize, &read) != 0)
      SNX_RAISE(SNX_ERR_OPEN_FILE, "GetLastError() after BRXMP3_read_file()");
    const DWORD size = read == kId3v2HeaderSize ? Id3v2TagSize(header.data()) : 0;
    if (size == 0 || offset > 0xFFFFFFFFu - size) return offset;
    offset += size;
    SNX_LOG_DETAIL("ID3v2 tag up to", "%u", offset);
  }
}

// A header found by a scan is taken for a frame when what follows it agrees:
// the next frame's header of the same stream, an ID3v1 tag, or the end of
// the file right behind it.
bool CMp3File::is_confirmed(DWORD dwOffset_p, const snx::Mp3FrameHeader& header) {
  const unsigned long long next = static_cast<unsigned long long>(dwOffset_p) + header.frame_size;
  if (next == m_dwFileSize) return true;
  if (next + kHeaderSize > m_dwFileSize) return false;
  std::array<BYTE, kHeaderSize> bytes{};
  DWORD read = 0;
  if (BRXMP3_read_file(m_hFile, static_cast<DWORD>(next), bytes.data(), kHeaderSize, &read) != 0 ||
      read != kHeaderSize)
    return false;
  if (std::memcmp(bytes.data(), "TAG", 3) == 0) return true;
  const snx::Mp3FrameHeader following = snx::ParseMp3FrameHeader(bytes.data());
  return following.valid && SameStream(following, header);
}

// The first frame at or behind `dwFrom_p` (of the stream of `pLike_p` when
// given) that is confirmed by what follows it. Windows of 2048 bytes are
// read, each starting four bytes before the end of the previous one.
bool CMp3File::find_frame(DWORD dwFrom_p, const snx::Mp3FrameHeader* pLike_p, DWORD* pdwFound_p) {
  std::vector<BYTE> window(kScanWindow);
  for (DWORD start = dwFrom_p; start < m_dwFileSize;) {
    DWORD got = 0;
    if (BRXMP3_read_file(m_hFile, start, window.data(), kScanWindow, &got) != 0) {
      SNX_LOG_ERROR(SNX_ERR_READ_FILE, "GetLastError() after BRXMP3_read_file()");
      return false;
    }
    // A header cut by the window's end is whole in the next window.
    for (DWORD i = 0; i + kHeaderSize <= got; ++i) {
      if (window[i] != 0xFF || (window[i + 1] & 0xE0) != 0xE0) continue;
      const snx::Mp3FrameHeader header = snx::ParseMp3FrameHeader(&window[i]);
      if (!header.valid || (pLike_p && !SameStream(header, *pLike_p))) continue;
      if (!is_confirmed(start + i, header)) continue;
      *pdwFound_p = start + i;
      return true;
    }
    if (got <= kHeaderSize) return false;
    start += got - kHeaderSize;
  }
  return false;
}

// The encoder's Info/Xing (or VBRI) frame at the start of a file describes
// the stream and holds no sound; its tag stands behind the side information.
bool CMp3File::is_info_frame(DWORD dwOffset_p, const snx::Mp3FrameHeader& header) {
  std::array<BYTE, 4 + 2 + 32 + 4> bytes{};
  DWORD read = 0;
  if (BRXMP3_read_file(m_hFile, dwOffset_p, bytes.data(), static_cast<DWORD>(bytes.size()), &read) != 0 ||
      read != bytes.size())
    return false;
  const bool mono = (bytes[3] >> 6) == 3;
  const DWORD side_info = header.mpeg1 ? (mono ? 17 : 32) : (mono ? 9 : 17);
  const DWORD crc = (bytes[1] & 1) ? 0 : 2;
  const BYTE* tag = bytes.data() + 4 + crc + side_info;
  if (std::memcmp(tag, "Xing", 4) == 0 || std::memcmp(tag, "Info", 4) == 0) return true;
  return std::memcmp(bytes.data() + 4 + 32, "VBRI", 4) == 0;
}

void CMp3File::set_initial_info_from_file() {
  SNX_LOG_ENTRY("CMp3File::set_initial_info_from_file()");
  DWORD size_high = 0;
  m_dwFileSize = GetFileSize(m_hFile, &size_high);
  if (size_high != 0) SNX_RAISE(SNX_ERR_OPEN_FILE, "file too large");
  const DWORD audio_start = skip_id3v2_tags();
  if (!find_frame(audio_start, nullptr, &m_dwFirstFrameOffset))
    SNX_RAISE(SNX_ERR_OPEN_FILE, "no Frame found!!!");
  bool failed = false;
  if (read_header_at(m_dwFirstFrameOffset, &failed) != kHeaderSize || failed)
    SNX_RAISE(SNX_ERR_OPEN_FILE, "GetLastError() after BRXMP3_read_file()");
  snx::Mp3FrameHeader first = snx::ParseMp3FrameHeader(m_byHeader.data());
  // The decoder takes layer III only; the tables here are those of layer III.
  if (first.layer != kLayer3) SNX_RAISE(SNX_ERR_OPEN_FILE, "not an MPEG layer III file");
  if (is_info_frame(m_dwFirstFrameOffset, first)) {
    SNX_LOG_INFO("Info/Xing frame skipped");
    const DWORD behind = m_dwFirstFrameOffset + first.frame_size;
    if (!find_frame(behind, &first, &m_dwFirstFrameOffset)) SNX_RAISE(SNX_ERR_OPEN_FILE, "no Frame found!!!");
    if (read_header_at(m_dwFirstFrameOffset, &failed) != kHeaderSize || failed)
      SNX_RAISE(SNX_ERR_OPEN_FILE, "GetLastError() after BRXMP3_read_file()");
    first = snx::ParseMp3FrameHeader(m_byHeader.data());
  }
  m_firstHeader = first;
  m_sampleInfo.nChannels = first.channels;
  m_sampleInfo.nSamplesPerSec = first.sample_rate;
  m_sampleInfo.nAvgBytesPerSec = first.bit_rate / 8 * 1000;
  m_sampleInfo.wBitsPerSample = 0;
  m_sampleInfo.nBlockAlign = 1;
  m_sampleInfo.wSamplesPerFrame = first.samples_per_frame;
  SNX_LOG_DETAIL("m_dwFirstFrameOffset", "%u", m_dwFirstFrameOffset);
}

// The frame at `dwOffset_p`, or, when no frame of the stream begins there (a
// damaged header), the next confirmed one; false when none follows. An ID3v1
// tag ends the frames.
bool CMp3File::frame_at_or_after(DWORD dwOffset_p, DWORD* pdwFound_p, snx::Mp3FrameHeader* pHeader_p) {
  bool failed = false;
  const DWORD read = read_header_at(dwOffset_p, &failed);
  if (failed) {
    SNX_LOG_ERROR(SNX_ERR_READ_FILE, "GetLastError() after BRXMP3_read_file()");
    return false;
  }
  if (read < kHeaderSize) return false;  // the end of the file
  std::array<BYTE, kHeaderSize> bytes = m_byHeader;
  if (std::memcmp(bytes.data(), "TAG", 3) == 0) return false;
  snx::Mp3FrameHeader header = snx::ParseMp3FrameHeader(bytes.data());
  DWORD offset = dwOffset_p;
  if (!header.valid || !SameStream(header, m_firstHeader)) {
    SNX_LOG_ERROR(SNX_ERR_READ_FILE, "No framesync found");
    if (dwOffset_p == 0xFFFFFFFFu || !find_frame(dwOffset_p + 1, &m_firstHeader, &offset)) return false;
    if (read_header_at(offset, &failed) != kHeaderSize || failed) return false;
    header = snx::ParseMp3FrameHeader(m_byHeader.data());
  }
  *pdwFound_p = offset;
  *pHeader_p = header;
  return true;
}

void CMp3File::ascertain_total_nr_of_frames() {
  SNX_LOG_ENTRY("CMp3File::ascertain_total_nr_of_frames()");
  // The tables and the rate of the first frame hold for the whole file.
  const snx::Mp3FrameHeader& first = m_firstHeader;
  m_dwFrameDuration = static_cast<DWORD>(first.samples_per_frame) * 1000 / first.sample_rate;
  m_wMinBitRate = m_wMaxBitRate = static_cast<WORD>(first.bit_rate);
  m_bVariableBitRate = FALSE;
  DWORD largest = 0;
  DWORD frames = 0;
  DWORD position = m_dwFirstFrameOffset;
  snx::Mp3FrameHeader header{};
  while (frame_at_or_after(position, &position, &header)) {
    ++frames;
    const DWORD bit_rate = header.bit_rate;
    if (bit_rate < m_wMinBitRate) {
      m_bVariableBitRate = TRUE;
      m_wMinBitRate = static_cast<WORD>(bit_rate);
    }
    if (bit_rate > m_wMaxBitRate) {
      m_bVariableBitRate = TRUE;
      m_wMaxBitRate = static_cast<WORD>(bit_rate);
    }
    if (header.frame_size > largest) largest = header.frame_size;
    if (position > 0xFFFFFFFFu - header.frame_size) break;
    position += header.frame_size;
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
  const DWORD wanted = m_dwFirstFrameOffset + *pdwPosition_p;
  DWORD offset = 0;
  snx::Mp3FrameHeader frame{};
  if (wanted < m_dwFirstFrameOffset || !frame_at_or_after(wanted, &offset, &frame)) {
    SNX_LOG_ERROR(SNX_ERR_READ_FILE, "GetLastError() after SetFilePointer()");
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
  // Bytes skipped over a damaged header count as passed.
  *pdwPosition_p = offset - m_dwFirstFrameOffset + read;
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
