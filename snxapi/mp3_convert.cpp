/*
 * Decodes an MP3 through an audio compression manager stream and writes the sound as a mono WAV.
 * Callers run init, then conversion, then cleanup. init opens the source, derives both wave
 * formats from its first frame, creates the WAV, opens the stream and sizes the buffers.
 * conversion packs whole frames into the source buffer and hands them to convert_step, which
 * decodes them and appends the result to the WAV. Failures are raised deep inside and become
 * return codes at the SNX_CATCH around init and conversion.
 */
#include "snxapi/mp3_convert.h"

#include <algorithm>
#include <cstring>

#include "platform/mmio/win_mmio.h"
#include "platform/system/win_crt.h"
#include "platform/system/win_file.h"
#include "snxapi/internal.h"
#include "snxapi/snx_error.h"

SNX_LOG_UNIT("CMp3Conv");

namespace {

// The decoder's wave-format facts of an MPEG layer-3 source.
constexpr WORD kFramesPerBlock = 1;
constexpr WORD kCodecDelay = 1393;
constexpr DWORD kSamplesPerMpeg1Frame = 1152;
// Rates up to 24000 Hz belong to MPEG-2 and MPEG-2.5, whose layer III frames hold 576 samples,
// half of an MPEG-1 frame.
constexpr DWORD kHighestLowRate = 24000;

}  // namespace

CMp3Convert::CMp3Convert() = default;

CMp3Convert::~CMp3Convert() {
  SNX_LOG_ENTRY("CMp3Convert::~CMp3Convert()");
  cleanup();
}

void CMp3Convert::init_format_data(const CMp3File::SampleInfo& info) {
  WAVEFORMATEX& wfx = m_mp3WaveFormat.wfx;
  wfx.wFormatTag = WAVE_FORMAT_MPEGLAYER3;
  wfx.nChannels = info.nChannels;
  wfx.nSamplesPerSec = info.nSamplesPerSec;
  wfx.nAvgBytesPerSec = info.nAvgBytesPerSec;
  wfx.nBlockAlign = info.nBlockAlign;
  wfx.wBitsPerSample = info.wBitsPerSample;
  // This size tells the ACM that more fields follow the WAVEFORMATEX, so passing the address of
  // wfx alone describes the whole m_mp3WaveFormat.
  wfx.cbSize = MPEGLAYER3_WFX_EXTRA_BYTES;
  m_mp3WaveFormat.wID = MPEGLAYER3_ID_MPEG;
  m_mp3WaveFormat.fdwFlags = MPEGLAYER3_FLAG_PADDING_ISO;
  // Bytes in an average frame: 16000 bytes/s at 44100 Hz gives 16000 * 1152 / 44100 = 417. A zero
  // rate gives 0 instead of a division by zero.
  DWORD block = info.nSamplesPerSec ? info.nAvgBytesPerSec * kSamplesPerMpeg1Frame / info.nSamplesPerSec : 0;
  // At 4000 bytes/s and 22050 Hz, 208 becomes 104, because the frame lasts half as many samples.
  if (info.nSamplesPerSec <= kHighestLowRate) block /= 2;
  m_mp3WaveFormat.nBlockSize = static_cast<WORD>(block);
  m_mp3WaveFormat.nFramesPerBlock = kFramesPerBlock;
  m_mp3WaveFormat.nCodecDelay = kCodecDelay;

  // One channel is asked for whatever the source has, which leaves the mixing of stereo to the
  // decoder. A sample takes two bytes, so 22050 Hz makes 44100 bytes per second.
  m_pcmWaveFormat.wFormatTag = WAVE_FORMAT_PCM;
  m_pcmWaveFormat.nChannels = 1;
  m_pcmWaveFormat.nSamplesPerSec = info.nSamplesPerSec;
  m_pcmWaveFormat.nAvgBytesPerSec = 2 * info.nSamplesPerSec;
  m_pcmWaveFormat.nBlockAlign = 2;
  m_pcmWaveFormat.wBitsPerSample = 16;
  m_pcmWaveFormat.cbSize = 0;
}

void CMp3Convert::open_acm_stream() {
  SNX_LOG_ENTRY("CMp3Convert::open_acm_stream()");
  // The non-realtime flag lets a decoder be chosen even if it cannot keep up with playback speed.
  const MMRESULT result = acmStreamOpen(&m_hAcmStream, nullptr, &m_mp3WaveFormat.wfx, &m_pcmWaveFormat,
                                        nullptr, 0, 0, ACM_STREAMOPENF_NONREALTIME);
  if (result != MMSYSERR_NOERROR) {
    // Keeps cleanup from closing a handle that was never opened.
    m_hAcmStream = nullptr;
    SNX_RAISE(SNX_ERR_COMPRESSIONID_NOT_SUPPORTED, "by acmStreamOpen(...)");
  }
}

DWORD CMp3Convert::init(LPCSTR lpszSourceFile_p, LPCSTR lpszDestFile_p, SNX_PROGRESS_CALLBACK pfnCallback_p,
                        LONG_PTR lCallback_p, BOOL bCallConvWINAPI_p, DWORD dwProgressStart_p,
                        DWORD dwProgressEnd_p) {
  SNX_LOG_ENTRY("CMp3Convert::init(...)");
  return SNX_CATCH("CMp3Convert::init()", SNX_ERR, [&]() -> DWORD {
    m_progress = {pfnCallback_p, lCallback_p, bCallConvWINAPI_p == 1, dwProgressStart_p, dwProgressEnd_p};
    if (!lpszSourceFile_p) SNX_RAISE(SNX_ERR_FILE_NAME, "no Mp3-filename");
    m_strDestFile =
        snx::ConversionDestination(lpszSourceFile_p, lpszDestFile_p, ".Wav", "no Extension in Mp3-filename");
    SNX_LOG_DETAIL("destination", "%s", m_strDestFile.c_str());

    m_pMp3File = std::make_unique<CMp3File>();
    // The source comes before the destination, so one that cannot be used leaves no WAV behind.
    // This call also walks all frames, which yields the counts and sizes used below.
    if (m_pMp3File->create_file(lpszSourceFile_p, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL) != SNX_OK)
      SNX_RAISE(SNX_ERR_OPEN_FILE, "by m_pMp3File->create_file(.)");

    init_format_data(m_pMp3File->sample_info());
    m_pWavFile = std::make_unique<CWavFile>();
    m_pWavFile->create_new_wave_file(m_strDestFile.c_str(), MMIO_CREATE | MMIO_READWRITE | MMIO_EXCLUSIVE,
                                     &m_pcmWaveFormat);
    open_acm_stream();

    const DWORD duration = std::max<DWORD>(m_pMp3File->frame_duration_ms(), 1);
    // At 44100 Hz a frame lasts 26 whole milliseconds, so a step takes 1000 / 26 = 38 frames. Both
    // lower bounds of 1 prevent a zero divisor and an empty step.
    m_dwFramesPerStep = std::max<DWORD>(1000 / duration, 1);
    m_dwAcmSrcBufferSize = m_pMp3File->max_frame_size() * m_dwFramesPerStep;
    const DWORD samples = m_pMp3File->sample_info().wSamplesPerFrame;
    m_dwAcmDstBufferSize = samples * m_dwFramesPerStep * 2;
    // The transfer clears as many bytes as the capacity it is given. The second half leaves room
    // for a full nominal capacity behind the frames already gathered.
    m_pbyAcmSrcBuffer.assign(2 * static_cast<std::size_t>(m_dwAcmSrcBufferSize), 0);
    m_pbyAcmDstBuffer.assign(m_dwAcmDstBufferSize + 2 * static_cast<std::size_t>(samples), 0);
    SNX_LOG_DETAIL("m_dwFramesPerStep", "%u", m_dwFramesPerStep);
    return SNX_OK;
  });
}

void CMp3Convert::convert_step(DWORD dwSourceBytes_p) {
  ACMSTREAMHEADER header{};
  header.cbStruct = sizeof header;
  header.pbSrc = m_pbyAcmSrcBuffer.data();
  header.cbSrcLength = dwSourceBytes_p;
  header.pbDst = m_pbyAcmDstBuffer.data();
  header.cbDstLength = m_dwAcmDstBufferSize;
  if (acmStreamPrepareHeader(m_hAcmStream, &header, 0) != MMSYSERR_NOERROR)
    SNX_RAISE(SNX_ERR_ACM_STREAM, "by acmStreamPrepareHeader(...)");
  if (acmStreamConvert(m_hAcmStream, &header, 0) != MMSYSERR_NOERROR) {
    // A prepared header has to be unprepared on the failure path too, before the raise leaves this
    // function.
    acmStreamUnprepareHeader(m_hAcmStream, &header, 0);
    SNX_RAISE(SNX_ERR_ACM_STREAM, "by acmStreamConvert(...)");
  }
  if (acmStreamUnprepareHeader(m_hAcmStream, &header, 0) != MMSYSERR_NOERROR)
    SNX_RAISE(SNX_ERR_ACM_STREAM, "by acmStreamUnprepareHeader(..)");
  // The decoder may deliver less than the buffer holds, so only the bytes it reports are written.
  m_pWavFile->write_data(m_pbyAcmDstBuffer.data(), header.cbDstLengthUsed);
}

DWORD CMp3Convert::conversion() {
  SNX_LOG_ENTRY("CMp3Convert::conversion()");
  return SNX_CATCH("CMp3Convert::conversion()", SNX_ERR, [&]() -> DWORD {
    if (!m_pMp3File || !m_pWavFile || !m_hAcmStream) SNX_RAISE(SNX_ERR, "not initialised");
    const DWORD total = m_pMp3File->total_frames();
    const DWORD room = static_cast<DWORD>(m_pbyAcmSrcBuffer.size());
    // Counted in bytes from the first frame, not from the start of the file; the transfer moves it
    // on, past damaged stretches as well.
    DWORD position = 0;
    m_dwFramesDone = 0;
    while (m_dwFramesDone < total) {
      std::fill(m_pbyAcmSrcBuffer.begin(), m_pbyAcmSrcBuffer.end(), BYTE{0});
      // The last step may be shorter: 96 frames at 38 per step make 38, 38 and 20.
      const DWORD wanted = std::min(m_dwFramesPerStep, total - m_dwFramesDone);
      DWORD filled = 0, taken = 0;
      for (; taken < wanted; ++taken) {
        // The frame may not reach past the buffer, whatever its header says.
        DWORD capacity = std::min(m_dwAcmSrcBufferSize, room - filled);
        DWORD frame = 0;
        if (m_pMp3File->transfer_from_file_to_buffer(&position, m_pbyAcmSrcBuffer.data() + filled, &capacity,
                                                     &frame) != 0)
          break;
        filled += frame;
      }
      // A failed read ends the gathering early, but frames already taken are still converted. The
      // next round then takes none and leaves the loop, and the WAV is closed normally.
      if (taken == 0) break;
      convert_step(filled);
      m_dwFramesDone += taken;
      if (snx::ReportProgress(m_progress, m_dwFramesDone, total)) {
        SNX_LOG_WARNING("CANCEL returned by m_pfnCallback()");
        // Returns without closing_work; the files stay open until cleanup.
        return SNX_CANCEL;
      }
    }
    // The MP3 format goes along so that the WAV can record what it was made from.
    m_pWavFile->closing_work(&m_mp3WaveFormat.wfx);
    return SNX_OK;
  });
}

void CMp3Convert::cleanup() {
  if (m_hAcmStream) acmStreamClose(m_hAcmStream, 0);
  // Cleared handles and pointers make a second call, such as the destructor's, find nothing left
  // to close.
  m_hAcmStream = nullptr;
  m_pMp3File.reset();
  if (m_pWavFile) m_pWavFile->cleanup();
  m_pWavFile.reset();
  m_pbyAcmSrcBuffer = {};
  m_pbyAcmDstBuffer = {};
}
