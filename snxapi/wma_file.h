// A Windows Media audio file, read only, through the Windows Media reader:
// decoded to PCM, a two-channel output declared mono and handed out as its
// first channel.
//
// One reader runs from the start of the file to its end: reads continue where
// the last one stopped, so a whole file is decoded once however it is read
// (measuring its length decodes it once more).
#pragma once

#include <vector>

#include "platform/com/com_ptr.h"
#include "platform/system/win_types.h"
#include "platform/wmvcore/wmsdk.h"

class CWmaFile {
 public:
  // What the reader's output says of the (mono) samples handed out.
  struct SampleInfo {
    WORD nChannels = 0;
    WORD wBitsPerSample = 0;
    DWORD nAvgBytesPerSec = 0;
    DWORD nSamplesPerSec = 0;
    WORD nBlockAlign = 0;
    BYTE byFormatTag = 0;  // the low byte of the output's tag
  };

  CWmaFile() = default;
  // Closes and releases the reader.
  ~CWmaFile();
  CWmaFile(const CWmaFile&) = delete;
  CWmaFile& operator=(const CWmaFile&) = delete;

  // Starts COM once for the process, opens the file and takes its output
  // format. Returns 0 or SNX_ERR_OPEN_FILE (the runtime cannot start, the
  // name is longer than MAX_PATH, the file cannot be opened or described);
  // the reader is closed again on failure.
  DWORD open_file(LPCSTR lpszFilepath_p);

  // Copies the (mono) output format, at most `dwSize_p` bytes. Returns 0 or
  // SNX_ERR_WAVFMT_TOO_SMALL below 18 bytes, SNX_ERR_INVALID_POINTER for a
  // null record, SNX_ERR_OPEN_FILE when no file is open.
  DWORD read_format(WAVEFORMATEX* pwaveFormatEx_p, DWORD dwSize_p);

  // Decodes the whole file to count its mono bytes. Returns 0, SNX_ERR_READ_FILE
  // when a sample cannot be decoded or no file is open, SNX_ERR when the sound
  // is longer than a WAV file can hold.
  DWORD ascertain_data_length(DWORD* pdwSizeData_p);

  // Hands out up to `dwBufferSize_p` mono bytes from the read position on and
  // returns how many (0 at the end). Raises SNX_ERR_READ_FILE when a sample
  // cannot be decoded or no file is open.
  DWORD read_data(void* pvBuffer_p, DWORD dwBufferSize_p);

  // Copies the first `dwBlockAlign_p` bytes of every frame of twice that size
  // from `pbySource_p` to `pbyDestination_p`.
  static void stereo_to_mono(BYTE* pbyDestination_p, const BYTE* pbySource_p, DWORD dwSourceBytes_p,
                             WORD dwBlockAlign_p);

  const SampleInfo& sample_info() const { return m_sampleInfo; }
  BOOL is_two_channel() const { return m_bTwoChannels; }

 private:
  void set_initial_info_from_file();
  void set_codingtype_and_sampleinfo();
  void close_reader();
  // Puts the reader back at the start of the file.
  void restart();
  // The next sample as mono bytes in m_pending; false at the end. Raises
  // SNX_ERR_READ_FILE on a failure.
  bool next_sample();

  platform::ComPtr<IWMSyncReader> m_pReader;
  BOOL m_bTwoChannels = FALSE;
  std::vector<BYTE> m_pOutputFormat;  // a WAVEFORMATEX, already mono
  DWORD m_dwCurrentPosInBy = 0;       // mono bytes handed out
  SampleInfo m_sampleInfo;

  // The running reader: mono bytes it has delivered since its start, and the
  // part of its last sample not handed out yet.
  ULONGLONG m_qwReaderPos = 0;
  std::vector<BYTE> m_pending;
  std::size_t m_pendingUsed = 0;
};
