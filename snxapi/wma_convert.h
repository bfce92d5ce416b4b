// Converts a Windows Media audio file into a 16-bit mono PCM WAV file at the
// file's own sample rate, one second per step, with progress and cancel; a
// two-channel file gives its first channel.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/acm/win_acm.h"
#include "platform/system/win_types.h"
#include "snxapi/snx_frame.h"
#include "snxapi/wav_file.h"
#include "snxapi/wma_file.h"

class CWmaConvert {
 public:
  CWmaConvert();
  // Releases what cleanup would; callers still call cleanup on every path.
  ~CWmaConvert();
  CWmaConvert(const CWmaConvert&) = delete;
  CWmaConvert& operator=(const CWmaConvert&) = delete;

  // Opens the source and creates the destination (a null or folder-only
  // name: the source's drive, folder and name with ".Wav"). Returns 0,
  // SNX_ERR for a derived name whose source has no extension,
  // SNX_ERR_OPEN_FILE for a source the reader cannot open,
  // SNX_ERR_MEMORY_ALLOCATION, or the destination's creation error.
  DWORD init(LPCSTR lpszSourceFile_p, LPCSTR lpszDestFile_p, SNX_PROGRESS_CALLBACK pfnCallback_p,
             LONG_PTR lCallback_p, BOOL bCallConvWINAPI_p, DWORD dwProgressStart_p, DWORD dwProgressEnd_p);

  // Copies the decoded sound into the destination and closes it. Returns 0
  // (also when the reader delivers less than it measured: the destination is
  // then shorter), SNX_CANCEL when the callback answered 2 (the destination is
  // left for the caller to remove), SNX_ERR_READ_FILE when a sample cannot be
  // decoded, or the destination's write error.
  DWORD conversion();

  // Closes both files and frees the buffer; may run twice.
  void cleanup();

  const std::string& destination_name() const { return m_strDestFile; }

 private:
  void init_format_data(const CWmaFile::SampleInfo& info);

  std::unique_ptr<CWmaFile> m_pWmaFile;
  std::unique_ptr<CWavFile> m_pWavFile;
  HACMSTREAM m_hAcmStream = nullptr;  // never opened: the reader decodes
  std::vector<BYTE> m_pbyBuffer;
  WAVEFORMATEX m_srcWaveFormat{};
  WAVEFORMATEX m_dstWaveFormat{};
  snx::Progress m_progress;
  std::string m_strDestFile;
};
