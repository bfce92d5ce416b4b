// A RIFF WAVE sound file through the multimedia file functions: created with
// its "fmt ", "fact" and "data" chunks and closed with the sizes and the
// sample count fixed; opened in the plain form "WAVE" or the scrambled form
// "CBRX" (data bytes XORed with the process's scramble value); its format,
// data, cue point and the subchunks of its "LIST"/"INFO" chunk read and
// written.
//
// Failures are raised as SNX codes (snx::SnxError) unless a method says it
// returns its code. Every size read from the file is checked against its
// enclosing chunk and the file before it is used.
#pragma once

#include <string>
#include <vector>

#include "platform/mmio/win_mmio.h"
#include "platform/system/wave_format_tags.h"
#include "platform/system/win_types.h"

// The first 16 bytes of a wave format.
#pragma pack(push, 1)
struct PCMWAVEFORMAT {
  WORD wFormatTag;
  WORD nChannels;
  DWORD nSamplesPerSec;
  DWORD nAvgBytesPerSec;
  WORD nBlockAlign;
  WORD wBitsPerSample;
};
#pragma pack(pop)
static_assert(sizeof(PCMWAVEFORMAT) == 16);

// The format history subchunk: key, two zero bytes, 14-byte entries.
inline constexpr char SNX_ISRF_KEY[] = "SNXAPI SourceFormatHistory";  // 26 characters
inline constexpr DWORD SNX_ISRF_HEADER_SIZE = 28;
inline constexpr DWORD SNX_ISRF_ENTRY_SIZE = 14;

// The environment variable that hands the scramble value to the process, as
// "<process id>_<number>".
inline constexpr char SNX_SCRAMBLE_VARIABLE[] = "{F8109B57-29C7-4EF0-82D7-D1B301BD1DFA}";

// Reads the scramble value of this process from the environment; false when
// there is none, it is malformed or it names another process.
bool ReadEncryptionValueFromEnvironment(BYTE* pbyValue_p);

class CWavFile {
 public:
  CWavFile() = default;
  virtual ~CWavFile();
  CWavFile(const CWavFile&) = delete;
  CWavFile& operator=(const CWavFile&) = delete;

  // Opens an existing file with the multimedia open flags and reads its
  // format and the position and size of its data. Raises the mapped open
  // error (SNX_ERR_SHARING_VIOLATION for a file opened elsewhere), the mapped
  // descent error for a file that is no RIFF WAVE, SNX_ERR_ACCESS_DENIED for
  // a scrambled file without scramble value, SNX_ERR_INVALID_WAVFMT for an
  // unusable format.
  void open_file(LPCSTR lpszFilepath_p, DWORD dwOpenFlags_p);

  // Creates a file with "fmt " (18 + extra bytes), "fact" (0) and "data", and
  // stays inside "data" for writing. With `bEncrypted_p` the file is
  // scrambled ("CBRX", data XORed), which needs the scramble value
  // (SNX_ERR_INVALID_PARAMETER without it).
  void create_new_wave_file(LPCSTR lpszFilepath_p, DWORD dwOpenFlags_p, const WAVEFORMATEX* pWaveFormat_p);
  void create_new_wave_file(LPCSTR lpszFilepath_p, DWORD dwOpenFlags_p, const WAVEFORMATEX* pWaveFormat_p,
                            BOOL bEncrypted_p);

  // After writing: fixes the data and RIFF sizes and the sample count, adds
  // `pSourceFormat_p` (may be null) to the format history, closes the file.
  void closing_work(const WAVEFORMATEX* pSourceFormat_p);

  // Returns 0 or the mapped error of closing; 0 when no file is open.
  DWORD close_file();
  // Closes without raising.
  void cleanup();

  // Reading.
  void get_sizeof_data(DWORD* pdwSize_p);
  void initbegin_and_sizeof_data();
  void get_sizeof_format(DWORD* pdwSize_p);
  DWORD read_format(WAVEFORMATEX* pwaveFormatEx_p, DWORD dwSizeWavFmt);
  // Returns 0 or the error (SNX_ERR_NOT_PRESENT without LIST).
  DWORD get_sizeof_list(DWORD* pdwSize_p);
  DWORD read_data(void* pvBuffer_p, DWORD dwBufferSize_p);
  // The data between two offsets from the data start, into a buffer of
  // `dwBufferSize_p` bytes. Raises SNX_ERR_INVALID_PARAMETER for a missing
  // buffer or offsets outside the data, SNX_ERR_BUFFER_TOO_SMALL when they
  // span more than the buffer, SNX_ERR_READ_FILE when the read fails.
  DWORD read_data_from_to(void* pvBuffer_p, DWORD dwBufferSize_p, DWORD dwStart, DWORD dwEnd,
                          DWORD* pdwBytesRead_p);
  // As read_data_from_to between two positions in milliseconds; the amount
  // read goes to `pdwMsRead_p` in milliseconds.
  void read_data_ms(void* pvBuffer_p, DWORD dwBufferSize_p, DWORD dwStartMs, DWORD dwEndMs,
                    DWORD* pdwMsRead_p);
  // Returns 0, 32 (no buffer), 26 (no cue chunk), 25 (more than one cue point) or 16.
  DWORD read_cue_chunk(BYTE* pbyCuePoint_p);

  // The "LIST"/"INFO" subchunks. Readers raise SNX_ERR_NOT_PRESENT when the
  // LIST or the subchunk is missing and SNX_ERR_BUFFER_TOO_SMALL when it is
  // larger than the buffer.
  void read_listinfo_subchunk(LPCSTR lpszId_p, BYTE* pbyBuffer_p, DWORD dwBufferSize_p, DWORD* pdwSize_p);
  void write_listinfo_subchunk(LPCSTR lpszId_p, const BYTE* pbyData_p, DWORD dwSize_p);
  // The comment's size goes to `pdwSize_p` when given.
  void read_icmt_chunk(LPSTR lpszIcmtChunkInfo_p, DWORD dwBufferSize_p, DWORD* pdwSize_p = nullptr);
  void write_icmt_chunk(const BYTE* lpszIcmtChunkInfo_p, DWORD dwSize_p);
  void read_source_chunk(LPSTR lpszSourceChunkInfo_p, DWORD dwBufferSize_p);
  void write_source_chunk(LPCSTR lpszSourceChunkInfo_p);
  void read_list_chunk(BYTE* lpszListChunkInfo_p, DWORD dwBufferSize_p, DWORD* pdwSize_p);
  void write_list_chunk(const BYTE* pbyBody_p, DWORD dwSize_p);

  // Format history. Returns 0 or SNX_ERR_NOT_PRESENT.
  DWORD read_source_format_history();
  void update_source_format_history(const WAVEFORMATEX* pSourceFormat_p);
  // Returns 0 or SNX_ERR.
  DWORD update_fact_chunk(DWORD dwSampleLength_p);

  // Writing.
  void write_data(const void* pBuffer, DWORD dwBufferSize_p);
  // Writes the cue chunk, replacing the file's first one where it has one.
  void write_cue_chunk(const BYTE* pbyCueData_p, DWORD dwSize_p);

  // Positions and lengths by the data's bytes per second: rate x block align
  // for PCM, the byte rate for coded formats.
  // Splits this open file (named `lpszSource_p`) along its spoken-instruction
  // markers: the instruction part (the instructions one after the other) and
  // the dictation part (the data without them), as the two flags ask, each a
  // new file of this file's format. Markers are taken in the order of the
  // sound whatever their order in the file; overlapping instructions count
  // once, ends past the data stop at its end. With only empty pairs the
  // dictation part is a copy of the source and no instruction part is made.
  // Raises SNX_ERR_NO_SPOKEN_INSTRUCTIONS without markers, the code of
  // reading them, or the code of a failing write (the part begun is removed).
  void SeparateSpokenInstructions(LPCSTR lpszSource_p, LPCSTR lpszDictation_p, LPCSTR lpszInstruction_p,
                                  BOOL bCreateDictation_p, BOOL bCreateInstruction_p);

  DWORD ms_to_bytes(double dMs_p) const;
  double bytes_to_ms(DWORD dwBytes_p) const;

  BOOL IsEncrypted() const { return m_bEncrypted; }
  FOURCC GetFormTypeId() const;
  const WAVEFORMATEX* get_format() const;
  DWORD get_format_size() const { return static_cast<DWORD>(m_pWaveFormat.size()); }
  DWORD get_data_size() const { return m_dwDataSize; }
  DWORD get_data_offset() const { return m_dwDataOffset; }
  const std::vector<BYTE>& get_format_history() const { return m_pbyFormatHistory; }
  // What the reader had to mend when the file was opened (a data chunk cut
  // by the end of the file, a RIFF size beyond the file), as short texts.
  const std::vector<std::string>& repairs() const { return m_repairs; }

 protected:
  HMMIO m_hmmio = nullptr;

 private:
  struct Subchunk {
    FOURCC id;
    std::vector<BYTE> body;
  };
  struct ListInfo {
    bool present = false;
    DWORD header_offset = 0;  // offset of the "LIST" id
    DWORD body_size = 0;      // what the file holds of the LIST's body (type included)
    std::vector<Subchunk> subchunks;
    // Later LIST/INFO chunks, and those of their subchunks whose ids the
    // first does not hold (the first of each id).
    std::vector<DWORD> later_offsets;
    std::vector<Subchunk> later_subchunks;
  };

  bool read_riff_header(FOURCC form, MMCKINFO* pRiff_p);
  DWORD chunks_end(unsigned long long declared_end, DWORD dwFileSize_p, DWORD* pdwContentEnd_p);
  void descend_riff(MMCKINFO* pRiff_p, const char* pszMessage_p);
  bool find_chunk(const MMCKINFO& riff, FOURCC id, MMCKINFO* pFound_p, bool bMayBeCut_p);
  void note_repair(const std::string& text);
  void init_header_data();
  DWORD file_size();
  DWORD riff_end(const MMCKINFO& riff);
  DWORD append_position(const MMCKINFO& riff);
  DWORD append_chunk(const MMCKINFO& riff, const std::vector<BYTE>& chunk, const char* pszMessage_p);
  void move_trailing_bytes(DWORD dwFrom_p, DWORD dwTo_p);
  void write_riff_size(const MMCKINFO& riff, DWORD dwEnd_p);
  ListInfo find_list_info(const MMCKINFO& riff);
  std::vector<Subchunk> read_info_subchunks(DWORD dwStart_p, DWORD dwEnd_p);
  void write_list_info(const MMCKINFO& riff, const ListInfo& old_list, std::vector<Subchunk> subchunks);
  static std::vector<BYTE> list_chunk(const std::vector<Subchunk>& subchunks);
  static bool holds_subchunk(const std::vector<Subchunk>& subchunks, FOURCC id);
  void replace_subchunk(FOURCC id, const BYTE* pbyData_p, DWORD dwSize_p, const char* pszWhat_p);
  Subchunk find_subchunk(FOURCC id, const char* pszMissing_p);
  void seek_or_raise(LONG lOffset_p, int iOrigin_p, DWORD dwCode_p, const char* pszMessage_p);
  void write_or_raise(const void* pData_p, DWORD dwSize_p, DWORD dwCode_p, const char* pszMessage_p);
  void unscramble(void* pvBuffer_p, DWORD dwBytes_p) const;
  double bytes_per_second() const;

  MMCKINFO m_mmckInfoRiff{};
  MMCKINFO m_mmckInfoData{};
  MMCKINFO m_mmckInfoForm{};
  PCMWAVEFORMAT m_pcmWaveFormat{};
  std::vector<BYTE> m_pbyFormatHistory;
  std::vector<BYTE> m_pWaveFormat;
  DWORD m_dwDataSize = 0;
  DWORD m_dwDataOffset = 0;
  DWORD m_dwWrittenDataSize = 0;
  BOOL m_bEncrypted = FALSE;
  BOOL m_bDecrypt = FALSE;
  BYTE m_byEncryptionValue = 0;
  bool m_bWriting = false;
  std::vector<std::string> m_repairs;
};
