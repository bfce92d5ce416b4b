// A WAV file made by a portable recorder or by the handheld-computer
// recorder: its comment names the maker and carries the recorder header
// (snxapi/recorder_header.h), and its one cue point divides the data into
// the instruction part (first, as many bytes as the cue point's block start)
// and the dictation part (the rest). The header is read when the file is
// opened; the file can then be split into its two parts and its header
// written as an INI description (snxapi/dictation_ini.h).
//
// Unlike the base class, these operations answer SNX codes and never throw.
#pragma once

#include <memory>
#include <string>

#include "platform/system/win_types.h"
#include "snxapi/recorder_header.h"
#include "snxapi/wav_file.h"

// What a recorder file holds, by its cue value.
inline constexpr DWORD RECORDER_PARTS_DICTATION = 1;    // cue value 0
inline constexpr DWORD RECORDER_PARTS_INSTRUCTION = 2;  // cue value = data size
inline constexpr DWORD RECORDER_PARTS_BOTH = 3;         // cue value below the data size
inline constexpr DWORD RECORDER_PARTS_UNKNOWN = 4;      // no readable cue point, or one beyond the data

// The device types of GetDeviceType.
inline constexpr DWORD RECORDER_DEVICE_TKR = 0;
inline constexpr DWORD RECORDER_DEVICE_PDA = 1;

class CTascoraWavFile : public CWavFile {
 public:
  CTascoraWavFile() = default;
  ~CTascoraWavFile() override;

  // Opens the file (CWavFile::open_file) and reads its recorder header.
  // Answers the code that opening raised (no header is read then), else that
  // of ReadDeviceType.
  DWORD Open(LPCSTR lpszFileName_p, DWORD dwOpenFlags_p);

  // Reads the comment (at most 767 characters of it) and parses the record
  // of the maker it names. 33 when it has no comma or names no known maker,
  // 20 when the record cannot be allocated.
  DWORD ReadDeviceType();
  DWORD ReadTKRHeader(const char* pszComment_p, DWORD dwLength_p);
  DWORD ReadPDAHeader(const char* pszComment_p, DWORD dwLength_p);

  // RECORDER_DEVICE_TKR or RECORDER_DEVICE_PDA; 32 for a null pointer, 33
  // when no record was read.
  DWORD GetDeviceType(DWORD* pdwType_p) const;
  // A copy of the record; 32 for a null pointer, 10 when that record was not
  // read.
  DWORD GetTKRHeader(TKRRecorderHeader* pHeader_p) const;
  DWORD GetPDAHeader(PDARecorderHeader* pHeader_p) const;

  // RECORDER_PARTS_...
  DWORD GetPartLayout();

  // Write the dictation or the instruction part into a new WAV file of the
  // source's format. A part the file does not hold is not written (and no
  // file is created): answer 0. 13 for a null name, 33 without a record, 20
  // when memory runs out, or the code of the failing step; a destination
  // that was begun is removed again on failure.
  DWORD SplitDictation(LPCSTR lpszDestination_p);
  DWORD SplitInstruction(LPCSTR lpszDestination_p);

  // Writes the INI description of the dictation file `lpszDictationFile_p`
  // from the record. 13 for a null name, 33 without a record, 14 when the
  // INI file cannot be created, 15 when a write fails.
  DWORD HeaderToIni(LPCSTR lpszIniFile_p, LPCSTR lpszDictationFile_p);

 private:
  struct Layout {
    DWORD parts = RECORDER_PARTS_UNKNOWN;
    DWORD cue_value = 0;
    DWORD data_size = 0;
  };
  Layout ReadLayout();
  bool HasRecord() const { return m_pTKRHeader || m_pPDAHeader; }
  DWORD CopyPart(LPCSTR lpszDestination_p, DWORD dwFrom_p, DWORD dwTo_p);

  std::unique_ptr<TKRRecorderHeader> m_pTKRHeader;
  std::unique_ptr<PDARecorderHeader> m_pPDAHeader;
  std::string m_comment;
};
