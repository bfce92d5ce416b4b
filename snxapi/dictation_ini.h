// The INI description of a dictation file that goes beside it (".sfd"): the
// sections "[General]", "[Description]" and "[SpeechRecognition]", every
// line ended by CR LF, an empty line before each section but the first. The
// recorder header of a portable-recorder WAV file and the TKR2 dictation
// header both render through it.
#pragma once

#include <ctime>
#include <string>
#include <string_view>

#include "platform/system/win_types.h"

struct DictationIniValues {
  std::string sound_file;      // "Filepath" and "Filename" are taken from it
  std::string format = "WAV";  // "SpeechFileFormat"
  std::string created;         // twelve digits: year, month, day, hour, minute, second
  std::string revised;         // the same for the revision
  std::string author;          // "AuthorName" and "RevisedBy"
  DWORD length_ms = 0;
  std::string worktype;
  bool priority = false;  // "Priority" 8, else 0
  DWORD trans_pos = 0;
  DWORD dict_pos = 0;
  std::string title;
  std::string comment;       // the comment of "[Description]"
  bool has_barcode = false;  // the TKR2 rendering ends "[Description]" with "Barcode"
  std::string barcode;
  std::string context;  // "Context" of "[SpeechRecognition]"
};

// The local calendar time of twelve digits (two each of year, month, day,
// hour, minute, second; a year below 90 is 20xx, else 19xx), daylight-saving
// time as the system decides; the broken-down local time goes to `pLocal_p`
// when given. False, with nothing written, when the text is not twelve
// digits or names no real date and time of day.
bool DictationTimeFromDigits(std::string_view digits, std::time_t* pTime_p, std::tm* pLocal_p = nullptr);

// The 24-character calendar text of a broken-down time
// ("Thu Dec 31 23:59:59 2009"), without newline.
std::string CalendarText(const std::tm& local);

// The text of a fixed-width field: its bytes up to the first zero byte.
std::string FieldText(const char* pField_p, size_t nWidth_p);

// The whole INI text. CR and LF inside a value become blanks, so that no
// value can start a line of its own. A date that DictationTimeFromDigits
// refuses is written as 0 with an empty calendar text.
std::string DictationIniText(const DictationIniValues& values);

// Creates (or replaces) the INI file and writes the text. Answers 0, 13 for a
// null name, 14 when the file cannot be created, 15 when a write fails.
DWORD WriteDictationIniFile(LPCSTR lpszIniFile_p, const std::string& text);
