/*
 * Drives a conversion from Windows Media audio to WAV by joining a CWmaFile, which decodes, to a
 * CWavFile, which writes. init must succeed first: it opens both files and sizes the buffer that
 * conversion then fills and empties until the measured length is reached. cleanup releases
 * everything, after which conversion refuses to run until init is called again.
 */
#include "snxapi/wma_convert.h"

#include <algorithm>

#include "platform/mmio/win_mmio.h"
#include "platform/system/win_crt.h"
#include "snxapi/internal.h"
#include "snxapi/snx_error.h"

SNX_LOG_UNIT("CWmaConv");

CWmaConvert::CWmaConvert() = default;

CWmaConvert::~CWmaConvert() {
  SNX_LOG_ENTRY("CWmaConvert::~CWmaConvert()");
  cleanup();
}

void CWmaConvert::init_format_data(const CWmaFile::SampleInfo& info) {
  m_srcWaveFormat.wFormatTag = WAVE_FORMAT_PCM;
  m_srcWaveFormat.nChannels = info.nChannels;
  m_srcWaveFormat.nSamplesPerSec = info.nSamplesPerSec;
  m_srcWaveFormat.nAvgBytesPerSec = info.nAvgBytesPerSec;
  m_srcWaveFormat.nBlockAlign = info.nBlockAlign;
  m_srcWaveFormat.wBitsPerSample = info.wBitsPerSample;
  m_srcWaveFormat.cbSize = 0;

  // The decoded bytes are written as they come, so this describes 16-bit mono: 2 bytes per frame,
  // and at 16000 Hz 32000 bytes per second.
  m_dstWaveFormat.wFormatTag = WAVE_FORMAT_PCM;
  m_dstWaveFormat.nChannels = 1;
  m_dstWaveFormat.nSamplesPerSec = info.nSamplesPerSec;
  m_dstWaveFormat.nAvgBytesPerSec = 2 * info.nSamplesPerSec;
  m_dstWaveFormat.nBlockAlign = 2;
  m_dstWaveFormat.wBitsPerSample = 16;
  m_dstWaveFormat.cbSize = 0;
}

DWORD CWmaConvert::init(LPCSTR lpszSourceFile_p, LPCSTR lpszDestFile_p, SNX_PROGRESS_CALLBACK pfnCallback_p,
                        LONG_PTR lCallback_p, BOOL bCallConvWINAPI_p, DWORD dwProgressStart_p,
                        DWORD dwProgressEnd_p) {
  SNX_LOG_ENTRY("CWmaConvert::init(...)");
  return SNX_CATCH("CWmaConvert::init()", SNX_ERR, [&]() -> DWORD {
    // Only the value 1 sets the calling-convention flag; another non-zero BOOL counts as false.
    m_progress = {pfnCallback_p, lCallback_p, bCallConvWINAPI_p == 1, dwProgressStart_p, dwProgressEnd_p};
    if (!lpszSourceFile_p) SNX_RAISE(SNX_ERR_FILE_NAME, "no Wma-filename");
    m_strDestFile =
        snx::ConversionDestination(lpszSourceFile_p, lpszDestFile_p, ".Wav", "no Extension in Wma-filename");
    SNX_LOG_DETAIL("destination", "%s", m_strDestFile.c_str());

    m_pWmaFile = std::make_unique<CWmaFile>();
    // The source is opened before the destination is created, so an unreadable source leaves no
    // WAV behind.
    if (m_pWmaFile->open_file(lpszSourceFile_p) != SNX_OK)
      SNX_RAISE(SNX_ERR_OPEN_FILE, "by m_pWmaFile->create_file(.)");
    init_format_data(m_pWmaFile->sample_info());
    m_pWavFile = std::make_unique<CWavFile>();
    m_pWavFile->create_new_wave_file(m_strDestFile.c_str(), MMIO_CREATE | MMIO_READWRITE | MMIO_EXCLUSIVE,
                                     &m_dstWaveFormat);
    // One second of output, which makes each pass of conversion one second long.
    m_pbyBuffer.assign(m_dstWaveFormat.nAvgBytesPerSec, 0);
    return SNX_OK;
  });
}

DWORD CWmaConvert::conversion() {
  SNX_LOG_ENTRY("CWmaConvert::conversion()");
  return SNX_CATCH("CWmaConvert::conversion()", SNX_ERR, [&]() -> DWORD {
    if (!m_pWmaFile || !m_pWavFile || m_pbyBuffer.empty()) SNX_RAISE(SNX_ERR, "not initialised");
    DWORD total = 0;
    if (const DWORD measured = m_pWmaFile->ascertain_data_length(&total); measured != SNX_OK) return measured;
    DWORD done = 0;
    while (done < total) {
      // The last step takes what is left: 80000 bytes at 32000 per second go as 32000, 32000 and
      // 16000. A total of 0 skips the loop, and no progress is reported.
      const DWORD wanted = std::min<DWORD>(static_cast<DWORD>(m_pbyBuffer.size()), total - done);
      const DWORD got = m_pWmaFile->read_data(m_pbyBuffer.data(), wanted);
      if (got < wanted) {
        SNX_LOG_WARNING("Bytes read is less than expected -> cancel operation !");
        // What did arrive is kept, and the break still leads to closing_work and SNX_OK.
        if (got) m_pWavFile->write_data(m_pbyBuffer.data(), got);
        break;
      }
      m_pWavFile->write_data(m_pbyBuffer.data(), got);
      done += got;
      if (snx::ReportProgress(m_progress, done, total)) {
        SNX_LOG_WARNING("CANCEL returned by m_pfnCallback()");
        // This leaves before closing_work; the file is let go in cleanup.
        return SNX_CANCEL;
      }
    }
    m_pWavFile->closing_work(nullptr);
    return SNX_OK;
  });
}

void CWmaConvert::cleanup() {
  if (m_hAcmStream) acmStreamClose(m_hAcmStream, 0);
  m_hAcmStream = nullptr;
  m_pWmaFile.reset();
  // The writer's own cleanup has to run while the object still exists; the null checks allow a
  // second call.
  if (m_pWavFile) m_pWavFile->cleanup();
  m_pWavFile.reset();
  m_pbyBuffer = {};
}
