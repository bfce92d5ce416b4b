/*
 * Renders the values of a dictation as INI text and writes such text to a file. DictationIniText
 * splits the sound file's path and feeds the values in a fixed order to an IniText, which collects
 * the lines; dates pass through DictationTimeFromDigits and CalendarText on the way.
 * WriteDictationIniFile is a separate step that takes the finished text and turns each failure
 * into a result code.
 */
#include "snxapi/dictation_ini.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/system/win_file.h"
#include "snxapi/snx_log.h"
#include "snxapi/snx_result.h"
#include "snxapi/std_file.h"

SNX_LOG_UNIT("CTascoraWavFile");

namespace {

constexpr const char* kDayNames[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr const char* kMonthNames[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Needs two digits at `at` and checks nothing itself; DictationTimeFromDigits has tested the
// length and the characters before.
int TwoDigits(std::string_view digits, size_t at) {
  return (digits[at] - '0') * 10 + (digits[at + 1] - '0');
}

std::string OneLine(std::string value) {
  std::replace_if(
      value.begin(), value.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
  return value;
}

class IniText {
 public:
  void Section(const char* name) {
    // The empty line goes before a section, not after it, so the first section has none and the
    // text does not end with one.
    text_ += text_.empty() ? "" : "\r\n";
    text_ += name;
    text_ += "\r\n";
  }
  void Key(const char* key, const std::string& value) {
    text_ += key;
    text_ += '=';
    // Text and numbers both end up in this overload, so no value gets round OneLine.
    text_ += OneLine(value);
    text_ += "\r\n";
  }
  void Key(const char* key, unsigned long long value) { Key(key, std::to_string(value)); }
  // Writes two lines for one date, the seconds and the calendar text. Both depend on the same
  // check, so a refused date cannot leave one of them filled.
  void Time(const char* seconds_key, const char* text_key, const std::string& digits) {
    std::time_t time = 0;
    std::tm local{};
    const bool valid = DictationTimeFromDigits(digits, &time, &local);
    Key(seconds_key, valid ? std::to_string(static_cast<long long>(time)) : std::string("0"));
    Key(text_key, valid ? CalendarText(local) : std::string());
  }
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

}  // namespace

bool DictationTimeFromDigits(std::string_view digits, std::time_t* pTime_p, std::tm* pLocal_p) {
  if (digits.size() != 12 ||
      !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return false;
  const int year = TwoDigits(digits, 0);
  std::tm tm{};
  // tm_year counts from 1900: "09" becomes 2009 and is stored as 109, "90" becomes 1990 and is
  // stored as 90.
  tm.tm_year = (year < 90 ? 2000 + year : 1900 + year) - 1900;
  tm.tm_mon = TwoDigits(digits, 2) - 1;
  tm.tm_mday = TwoDigits(digits, 4);
  tm.tm_hour = TwoDigits(digits, 6);
  tm.tm_min = TwoDigits(digits, 8);
  tm.tm_sec = TwoDigits(digits, 10);
  // A negative value makes mktime find out itself whether daylight saving applies on that date.
  tm.tm_isdst = -1;
  // Month "00" has become -1 here, hence the lower bound. Days above the month's length are left
  // to the comparison after mktime.
  if (tm.tm_mon < 0 || tm.tm_mon > 11 || tm.tm_mday < 1 || tm.tm_hour > 23 || tm.tm_min > 59 ||
      tm.tm_sec > 59)
    return false;
  // mktime normalises tm in place, so the wanted month and day are kept for comparison: "090230"
  // comes back as the 2nd of March and is refused.
  const int wanted_mon = tm.tm_mon;
  const int wanted_mday = tm.tm_mday;
  // The years run from 1990 to 2089, so -1, a moment in 1969, can only mean failure here. The call
  // also fills tm_wday, which CalendarText needs.
  const std::time_t time = std::mktime(&tm);
  // mktime moves the 31st of a short month into the next one.
  if (time == static_cast<std::time_t>(-1) || tm.tm_mon != wanted_mon || tm.tm_mday != wanted_mday)
    return false;
  *pTime_p = time;
  if (pLocal_p) *pLocal_p = tm;
  return true;
}

std::string CalendarText(const std::tm& local) {
  // Both numbers index the name tables, so values out of range are drawn to the nearest entry
  // instead of reading past the array.
  const int wday = std::clamp(local.tm_wday, 0, 6);
  const int mon = std::clamp(local.tm_mon, 0, 11);
  char text[64];
  std::snprintf(text, sizeof text, "%s %s %2d %02d:%02d:%02d %d", kDayNames[wday], kMonthNames[mon],
                local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, local.tm_year + 1900);
  return text;
}

std::string FieldText(const char* pField_p, size_t nWidth_p) {
  const char* end = static_cast<const char*>(std::memchr(pField_p, 0, nWidth_p));
  // Without a zero byte the field is full and its whole width is the text; nothing behind the
  // width is read.
  return std::string(pField_p, end ? static_cast<size_t>(end - pField_p) : nWidth_p);
}

std::string DictationIniText(const DictationIniValues& values) {
  const auto slash = values.sound_file.find_last_of("\\/");
  // The folder keeps its last separator: "/home/typist/in/letter.dss" gives "/home/typist/in/" and
  // "letter.dss". A name without a separator leaves the folder empty.
  const std::string folder =
      slash == std::string::npos ? std::string() : values.sound_file.substr(0, slash + 1);
  const std::string name =
      slash == std::string::npos ? values.sound_file : values.sound_file.substr(slash + 1);
  IniText ini;
  ini.Section("[General]");
  ini.Key("Filepath", folder);
  ini.Key("Filename", name);
  ini.Key("SpeechFileFormat", values.format);
  ini.Time("Created_time_t", "Created", values.created);
  ini.Time("Revised_time_t", "Revised", values.revised);
  ini.Key("AuthorName", values.author);
  ini.Key("RevisedBy", values.author);
  ini.Key("Length", values.length_ms);
  ini.Key("Contiguous", "yes");
  ini.Key("Worktype", values.worktype);
  ini.Key("Priority", values.priority ? "8" : "0");
  ini.Key("TransPos", values.trans_pos);
  ini.Key("DictPos", values.dict_pos);
  ini.Section("[Description]");
  ini.Key("Title", values.title);
  ini.Key("ReferenceID", "");
  ini.Key("Comment", values.comment);
  // Without a barcode the key itself is missing, unlike the other keys, which are written even
  // when their value is empty.
  if (values.has_barcode) ini.Key("Barcode", values.barcode);
  ini.Section("[SpeechRecognition]");
  ini.Key("Context", values.context);
  ini.Key("Comment", "");
  return ini.text();
}

DWORD WriteDictationIniFile(LPCSTR lpszIniFile_p, const std::string& text) {
  if (!lpszIniFile_p) return SNX_ERR_FILE_NAME;
  CStdFile ini;
  // CREATE_ALWAYS empties an existing file first, so no tail of a longer old text remains.
  if (!ini.Create(lpszIniFile_p, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr)) {
    SNX_LOG_ERROR(SNX_ERR_OPEN_FILE, "Error creating the ini file");
    return SNX_ERR_OPEN_FILE;
  }
  DWORD written = 0;
  if (!ini.Write(text.data(), static_cast<DWORD>(text.size()), &written, nullptr, false)) {
    SNX_LOG_ERROR(SNX_ERR_WRITE_FILE, "Error writing the ini file");
    return SNX_ERR_WRITE_FILE;
  }
  // A failure to close counts as a failed write, so SNX_OK is answered only when closing succeeded
  // too.
  if (ini.Close() != 0) {
    SNX_LOG_ERROR(SNX_ERR_WRITE_FILE, "Error closing the ini file");
    return SNX_ERR_WRITE_FILE;
  }
  return SNX_OK;
}
