/*
 * Decodes a Windows Media file through the synchronous reader and hands it out as a stream of
 * bytes, reduced to the first channel if there are two. next_sample fetches one decoded block into
 * m_pending, and both measuring and reading are built on it. m_qwReaderPos counts the bytes
 * fetched since the last restart, while m_dwCurrentPosInBy counts those delivered to the caller.
 * Measuring moves only the first, and read_data uses the difference to find its place again.
 * open_file must succeed before either can be used.
 */
#include "snxapi/wma_file.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>

#include "platform/com/com_runtime.h"
#include "platform/system/win_text.h"
#include "snxapi/snx_error.h"

SNX_LOG_UNIT("CWmaFile");

namespace {

// COM is started once for the process and never stopped: the reader may be
// used from any later call.
std::atomic<bool> g_bComInitialized{false};

bool StartCom() {
  if (g_bComInitialized.load()) return true;
  const HRESULT hr = CoInitialize(nullptr);
  // S_FALSE means that COM was already started on this thread, RPC_E_CHANGED_MODE that it runs in
  // another threading mode; it can be used in both cases.
  if (hr != S_OK && hr != S_FALSE && hr != RPC_E_CHANGED_MODE) return false;
  g_bComInitialized.store(true);
  return true;
}

constexpr DWORD kMaxWavData = 0xFFFFFFFFu - 4096;  // what a RIFF size field leaves for data

}  // namespace

CWmaFile::~CWmaFile() {
  close_reader();
}

void CWmaFile::close_reader() {
  // Close needs the reader, so it comes before the release. The null pointer left behind is what
  // read_data and ascertain_data_length test for.
  if (m_pReader) m_pReader->Close();
  m_pReader.Reset();
  m_pending.clear();
  m_pendingUsed = 0;
}

DWORD CWmaFile::open_file(LPCSTR lpszFilepath_p) {
  SNX_LOG_ENTRY("CWmaFile::open_file(...)");
  return SNX_CATCH("open_file()", SNX_ERR_OPEN_FILE, [&]() -> DWORD {
    try {
      if (!lpszFilepath_p) SNX_RAISE(SNX_ERR_OPEN_FILE, "no Wma-filename");
      if (!StartCom()) SNX_RAISE(SNX_ERR_OPEN_FILE, "CoInitialize failed");
      if (WMCreateSyncReader(nullptr, 0, m_pReader.Put()) != S_OK)
        SNX_RAISE(SNX_ERR_OPEN_FILE, "WMCreateSyncReader failed");
      // A name cut to MAX_PATH would be another file's name: refused whole.
      if (std::strlen(lpszFilepath_p) >= MAX_PATH) SNX_RAISE(SNX_ERR_OPEN_FILE, "m_pReader->Open failed");
      // The check above leaves at most MAX_PATH - 1 bytes, and the -1 has the terminating zero
      // converted too, so it still fits.
      WCHAR wide[MAX_PATH] = {};
      if (MultiByteToWideChar(CP_ACP, 0, lpszFilepath_p, -1, wide, MAX_PATH) == 0)
        SNX_RAISE(SNX_ERR_OPEN_FILE, "m_pReader->Open failed");
      if (m_pReader->Open(wide) != S_OK) SNX_RAISE(SNX_ERR_OPEN_FILE, "m_pReader->Open failed");
      set_initial_info_from_file();
      return SNX_OK;
    } catch (...) {
      // A failure at any step drops the half-opened reader before the error goes on to the outer
      // handler.
      close_reader();
      throw;
    }
  });
}

void CWmaFile::set_initial_info_from_file() {
  platform::ComPtr<IWMOutputMediaProps> props;
  if (m_pReader->GetOutputProps(0, props.Put()) != S_OK) SNX_RAISE(SNX_ERR_OPEN_FILE, "by GetOutputProps");
  DWORD size = 0;
  // The first call, without a buffer, only asks for the size; the second fills a buffer of that
  // size.
  if (props->GetMediaType(nullptr, &size) != S_OK || size < sizeof(WM_MEDIA_TYPE))
    SNX_RAISE(SNX_ERR_OPEN_FILE, "Could not query for the space needed for media type");
  std::vector<BYTE> buffer(size);
  auto* type = reinterpret_cast<WM_MEDIA_TYPE*>(buffer.data());
  // At least the 16 bytes of a PCM format.
  if (props->GetMediaType(type, &size) != S_OK || !type->pbFormat || type->cbFormat < 16)
    SNX_RAISE(SNX_ERR_OPEN_FILE, "Could not get media type");
  // A PCM format may be only 16 bytes, without cbSize. The copy is padded to a full WAVEFORMATEX,
  // so reading it as one stays within the vector.
  m_pOutputFormat.assign(std::max<std::size_t>(type->cbFormat, sizeof(WAVEFORMATEX)), 0);
  std::memcpy(m_pOutputFormat.data(), type->pbFormat, type->cbFormat);
  auto* format = reinterpret_cast<WAVEFORMATEX*>(m_pOutputFormat.data());
  if (type->cbFormat < sizeof(WAVEFORMATEX)) format->cbSize = 0;
  // From here on the format describes the mono output: 44100 Hz 16-bit stereo goes from 176400 to
  // 88200 bytes per second and from 4 to 2 bytes per block. m_bTwoChannels remembers that blocks
  // still arrive in stereo.
  if (format->nChannels == 2) {
    m_bTwoChannels = TRUE;
    format->nAvgBytesPerSec /= 2;
    format->nBlockAlign /= 2;
    format->nChannels = 1;
  }
  // Tested after the halving, since a block align of 1 has become 0 by then; next_sample divides
  // by this value.
  if (format->nBlockAlign == 0 || format->nSamplesPerSec == 0)
    SNX_RAISE(SNX_ERR_OPEN_FILE, "Could not get media type");
  set_codingtype_and_sampleinfo();
}

void CWmaFile::set_codingtype_and_sampleinfo() {
  const auto* format = reinterpret_cast<const WAVEFORMATEX*>(m_pOutputFormat.data());
  m_sampleInfo.nChannels = format->nChannels;
  m_sampleInfo.nSamplesPerSec = format->nSamplesPerSec;
  m_sampleInfo.wBitsPerSample = format->wBitsPerSample;
  m_sampleInfo.nBlockAlign = format->nBlockAlign;
  m_sampleInfo.nAvgBytesPerSec = format->nAvgBytesPerSec;
  m_sampleInfo.byFormatTag = static_cast<BYTE>(format->wFormatTag & 0xFF);
}

DWORD CWmaFile::read_format(WAVEFORMATEX* pwaveFormatEx_p, DWORD dwSize_p) {
  SNX_LOG_ENTRY("CWmaFile::read_format(...)");
  // The size is tested first, so a null pointer with too small a size gives
  // SNX_ERR_WAVFMT_TOO_SMALL.
  if (dwSize_p < sizeof(WAVEFORMATEX)) return SNX_ERR_WAVFMT_TOO_SMALL;
  if (!pwaveFormatEx_p) return SNX_ERR_INVALID_POINTER;
  if (m_pOutputFormat.empty()) return SNX_ERR_OPEN_FILE;
  std::memcpy(pwaveFormatEx_p, m_pOutputFormat.data(),
              std::min<std::size_t>(dwSize_p, m_pOutputFormat.size()));
  return SNX_OK;
}

void CWmaFile::stereo_to_mono(BYTE* pbyDestination_p, const BYTE* pbySource_p, DWORD dwSourceBytes_p,
                              WORD dwBlockAlign_p) {
  if (dwBlockAlign_p == 0) return;
  // The block align is that of one channel, so a stereo frame is twice as long. The destination
  // needs room for one block align per whole frame; a partial frame at the end is dropped.
  const DWORD frame = 2u * dwBlockAlign_p;
  for (DWORD at = 0; at + frame <= dwSourceBytes_p; at += frame) {
    std::memcpy(pbyDestination_p, pbySource_p + at, dwBlockAlign_p);
    pbyDestination_p += dwBlockAlign_p;
  }
}

void CWmaFile::restart() {
  // A start and a duration of 0 select the whole file. m_dwCurrentPosInBy stays as it is, so that
  // read_data knows how much to skip.
  if (m_pReader->SetRange(0, 0) != S_OK) SNX_RAISE(SNX_ERR_READ_FILE, "SetRange() failed.");
  m_qwReaderPos = 0;
  m_pending.clear();
  m_pendingUsed = 0;
}

bool CWmaFile::next_sample() {
  platform::ComPtr<INSSBuffer> sample;
  QWORD time = 0, duration = 0;
  DWORD flags = 0, output = 0;
  WORD stream = 0;
  const HRESULT hr = m_pReader->GetNextSample(0, sample.Put(), &time, &duration, &flags, &output, &stream);
  if (hr == NS_E_NO_MORE_SAMPLES) {
    SNX_LOG_INFO("Last sample reached.");
    return false;
  }
  BYTE* bytes = nullptr;
  DWORD length = 0;
  if (hr != S_OK || !sample || sample->GetBufferAndLength(&bytes, &length) != S_OK) {
    SNX_LOG_DETAIL("GetNextSample() failed.", "0x%08X", static_cast<unsigned>(hr));
    SNX_RAISE(SNX_ERR_READ_FILE, "GetNextSample() failed.");
  }
  if (m_bTwoChannels) {
    // Sized for what stereo_to_mono writes: 4098 bytes with a block align of 2 hold 1024 whole
    // frames and give 2048 bytes.
    m_pending.resize(length / (2u * m_sampleInfo.nBlockAlign) * m_sampleInfo.nBlockAlign);
    stereo_to_mono(m_pending.data(), bytes, length, m_sampleInfo.nBlockAlign);
  } else {
    m_pending.assign(bytes, bytes + length);
  }
  m_pendingUsed = 0;
  // Counts bytes after the reduction to mono, the same unit as the delivered position.
  m_qwReaderPos += m_pending.size();
  return true;
}

DWORD CWmaFile::ascertain_data_length(DWORD* pdwSizeData_p) {
  SNX_LOG_ENTRY("CWmaFile::ascertain_data_length(...)");
  return SNX_CATCH("ascertain_data_length()", SNX_ERR_READ_FILE, [&]() -> DWORD {
    if (!pdwSizeData_p) SNX_RAISE(SNX_ERR_INVALID_POINTER, "no size");
    if (!m_pReader) SNX_RAISE(SNX_ERR_READ_FILE, "no file open");
    restart();
    while (next_sample()) {
      // Checked after each block, so the total still fits the DWORD it is cast to below.
      if (m_qwReaderPos > kMaxWavData) SNX_RAISE(SNX_ERR, "longer than a WAV file can hold");
    }
    // The reader now stands at the end with nothing pending, so read_data sees the whole length as
    // consumed.
    m_pending.clear();
    *pdwSizeData_p = static_cast<DWORD>(m_qwReaderPos);
    SNX_LOG_DETAIL("dwSizeData", "%u", *pdwSizeData_p);
    return SNX_OK;
  });
}

DWORD CWmaFile::read_data(void* pvBuffer_p, DWORD dwBufferSize_p) {
  // Errors here are raised to the caller, not returned, as the return value is a byte count.
  if (!m_pReader) SNX_RAISE(SNX_ERR_READ_FILE, "no file open");
  // The reader stands where the last read ended, unless the length was
  // measured in between: then it starts again and skips what was read.
  ULONGLONG consumed = m_qwReaderPos - (m_pending.size() - m_pendingUsed);
  // After 2331 bytes delivered and a measurement of 80000, consumed is 80000, so the reader
  // restarts and 2331 bytes are skipped.
  if (consumed > m_dwCurrentPosInBy) {
    restart();
    consumed = 0;
  }
  auto* out = static_cast<BYTE*>(pvBuffer_p);
  DWORD delivered = 0;
  while (delivered < dwBufferSize_p) {
    if (m_pendingUsed == m_pending.size()) {
      // At the end of the sound the caller gets fewer bytes than asked for, or 0. An empty block
      // just leads to another pass.
      if (!next_sample()) break;
    }
    std::size_t available = m_pending.size() - m_pendingUsed;
    // The skip may span several blocks. m_dwCurrentPosInBy does not move inside the loop, so once
    // consumed has caught up this branch stays off.
    if (consumed < m_dwCurrentPosInBy) {
      const std::size_t skip =
          static_cast<std::size_t>(std::min<ULONGLONG>(available, m_dwCurrentPosInBy - consumed));
      m_pendingUsed += skip;
      consumed += skip;
      continue;
    }
    const std::size_t part = std::min<std::size_t>(available, dwBufferSize_p - delivered);
    std::memcpy(out + delivered, m_pending.data() + m_pendingUsed, part);
    m_pendingUsed += part;
    delivered += static_cast<DWORD>(part);
  }
  // Moved only after the loop: if next_sample raises, the position still marks the end of the last
  // completed read.
  m_dwCurrentPosInBy += delivered;
  SNX_LOG_DETAIL("m_dwCurrentPosInBy", "%u", m_dwCurrentPosInBy);
  return delivered;
}
