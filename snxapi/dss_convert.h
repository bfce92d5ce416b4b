// DSS conversion: a DSS file decoded frame by frame through the compression
// manager into a 16-bit mono PCM WAV file, and a WAV file whose data are DSS
// frames in 42-byte units packed into DSS blocks. Both carry the
// spoken-instruction markers and the dictation header across and report
// progress through the library's callback.
//
// One init, then conversion (DSS source) or encryption (WAV source), and
// cleanup on every path; the caller removes the destination after a
// failure.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "platform/acm/win_acm.h"
#include "platform/system/win_types.h"
#include "snxapi/dss_file.h"
#include "snxapi/snx_frame.h"
#include "snxapi/wav_file.h"

class CDssConvert {
 public:
  CDssConvert() = default;
  ~CDssConvert();
  CDssConvert(const CDssConvert&) = delete;
  CDssConvert& operator=(const CDssConvert&) = delete;

  // DSS to WAV. `dwDestRate_p` is the PCM rate of standard-play files (16000
  // or 12000 Hz). A destination without a file-name part is the source's name
  // with ".Wav". Returns 0, 10 (no extension to derive a name from), 14 (the
  // DSS file cannot be opened), 18 (unknown compression id), 19 (no decoder
  // in the compression manager), 20, or the WAV file's creation error.
  DWORD init(LPCSTR lpszDssFile_p, LPCSTR lpszWavFile_p, SNX_PROGRESS_CALLBACK pfnCallback_p,
             LONG_PTR lCallback_p, BOOL bCallConvWINAPI_p, DWORD dwPercentFrom_p, DWORD dwPercentTo_p,
             DWORD dwDestRate_p);

  // WAV to DSS with `nNrOfFileheaders_p` headers (1 to 3); the destination's
  // default name ends in ".Dss". Returns 0, 10, 14 (the DSS file cannot be
  // created), 20, or the WAV file's opening error.
  DWORD init(LPCSTR lpszWavFile_p, LPCSTR lpszDssFile_p, int nNrOfFileheaders_p,
             SNX_PROGRESS_CALLBACK pfnCallback_p, LONG_PTR lCallback_p, BOOL bCallConvWINAPI_p,
             DWORD dwPercentFrom_p, DWORD dwPercentTo_p);

  // Decodes every counted frame into the WAV file and closes it with the DSS
  // coding in its format history and, from a file with three headers, the
  // markers in its LIST. A file cut inside its last frame converts up to the
  // last whole frame. Returns 0, 2 (cancelled), 19 (a block of another
  // coding family), 27 (a decoding step failed), or a file error.
  DWORD conversion();

  // Packs the WAV data (whole 42-byte units) into DSS blocks and fixes the
  // length fields. Returns 0 (also after a short read of the WAV data), 2, 15
  // (a block could not be written), 20, or a file error.
  DWORD encryption();

  // Closes the stream and both files; may run twice. Returns 0.
  DWORD cleanup();

  // The formats of a DSS compression id: the DSS coding and the PCM it
  // decodes to (`dwDestRate_p` for ids 0 and 1), and the PCM bytes of one
  // frame. 18 for an unknown id.
  static DWORD FormatsOfCompressionId(BYTE byCompressionId_p, DWORD dwDestRate_p, WAVEFORMATEX* pSource_p,
                                      WAVEFORMATEX* pDest_p, DWORD* pdwPcmBytesPerFrame_p);

  const std::string& destination_name() const { return m_szDestFile; }

 private:
  DWORD init_format_data(BYTE byCompressionId_p);
  void open_acm_stream();
  void decode_frame(DWORD dwBlockAlign_p);
  void carry_dictation_header(LPCSTR lpszWavFile_p);
  bool report(double done, double total);

  std::unique_ptr<CDssFile> m_pDssFile;
  std::unique_ptr<CWavFile> m_pWavFile;
  HACMSTREAM m_hAcmStream = nullptr;
  std::string m_szDestFile;
  std::array<BYTE, 42> m_abySrcFrame{};
  std::array<BYTE, 768> m_abyDstBuffer{};
  WAVEFORMATEX m_wfxSource{};
  WAVEFORMATEX m_wfxDest{};
  snx::Progress m_progress;
  DWORD m_dwDestRate = 0;
  DWORD m_dwDstBufferSize = 0;
  DWORD m_dwFrameCounter = 0;
};
