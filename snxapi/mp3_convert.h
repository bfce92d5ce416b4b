// Converts an MP3 file into a 16-bit mono PCM WAV file at the MP3's own
// sample rate: about one second of frames per step through the audio
// compression manager's MPEG layer-3 decoder, with progress and cancel.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/acm/win_acm.h"
#include "platform/system/win_types.h"
#include "snxapi/mp3_file.h"
#include "snxapi/snx_frame.h"
#include "snxapi/wav_file.h"

class CMp3Convert {
 public:
  CMp3Convert();
  // Releases what cleanup would; callers still call cleanup on every path.
  ~CMp3Convert();
  CMp3Convert(const CMp3Convert&) = delete;
  CMp3Convert& operator=(const CMp3Convert&) = delete;

  // Opens the source, creates the destination (a null or folder-only name:
  // the source's drive, folder and name with ".Wav"), opens the decoder
  // stream and sizes the buffers. Returns 0, SNX_ERR for a derived name whose
  // source has no extension, SNX_ERR_OPEN_FILE for a source that cannot be
  // opened or holds no frame, SNX_ERR_COMPRESSIONID_NOT_SUPPORTED when no
  // decoder takes the format, SNX_ERR_MEMORY_ALLOCATION, or the destination's
  // creation error.
  DWORD init(LPCSTR lpszSourceFile_p, LPCSTR lpszDestFile_p, SNX_PROGRESS_CALLBACK pfnCallback_p,
             LONG_PTR lCallback_p, BOOL bCallConvWINAPI_p, DWORD dwProgressStart_p, DWORD dwProgressEnd_p);

  // Decodes every counted frame into the destination and closes it. Returns
  // 0, SNX_CANCEL when the callback answered 2 (the destination is left for
  // the caller to remove), SNX_ERR_ACM_STREAM when a conversion step fails,
  // or the destination's write error.
  DWORD conversion();

  // Closes the stream and both files and frees the buffers; may run twice.
  void cleanup();

  // The destination's name as init chose it.
  const std::string& destination_name() const { return m_strDestFile; }

 private:
  void init_format_data(const CMp3File::SampleInfo& info);
  void open_acm_stream();
  void convert_step(DWORD dwSourceBytes_p);

  std::unique_ptr<CMp3File> m_pMp3File;
  std::unique_ptr<CWavFile> m_pWavFile;
  HACMSTREAM m_hAcmStream = nullptr;
  std::vector<BYTE> m_pbyAcmSrcBuffer;
  DWORD m_dwAcmSrcBufferSize = 0;  // nominal: the buffer holds twice as much
  std::vector<BYTE> m_pbyAcmDstBuffer;
  DWORD m_dwAcmDstBufferSize = 0;
  DWORD m_dwFramesPerStep = 0;
  MPEGLAYER3WAVEFORMAT m_mp3WaveFormat{};
  WAVEFORMATEX m_pcmWaveFormat{};
  snx::Progress m_progress;
  DWORD m_dwFramesDone = 0;
  std::string m_strDestFile;
};
