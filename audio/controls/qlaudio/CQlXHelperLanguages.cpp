// The product's language tables and what is made from them: help files,
// wizard files, application names, language-specific module files and
// strings.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <string_view>

#include "audio/controls/qlaudio/CQlXHelper.h"
#include "platform/system/win_crt.h"
#include "platform/system/win_module.h"
#include "platform/system/win_text.h"

namespace {

// One row per language number. Missing parts are null or 0, the same answers the getters give for
// an unknown number; GetLanguageName tells the two apart, since every row has a name.
struct Language {
  int number;
  const char* code;  // null: none
  const char* name;
  WORD windows_id;          // 0: none
  const char* help_folder;  // null: none
};

// 0 and 54 share the code "ENG" but differ otherwise: 0 has no help folder and no Windows id,
// which sends LoadStringForLanguage to LoadStringA. 19 and 32 carry 1033, US English, so their
// strings are looked up in that language.
constexpr Language kLanguages[] = {
    {0, "ENG", "qlxDefault", 0, nullptr},       {12, "DUT", "qlxDutch", 1043, "12"},
    {17, "DAN", "qlxDanish", 1030, "17"},       {18, "SPA", "qlxSpanish", 1034, "18"},
    {19, nullptr, "qlxSwedish", 1033, nullptr}, {22, "GER", "qlxGerman", 1031, "22"},
    {29, "FRE", "qlxFrench", 1036, "29"},       {32, "NOR", "qlxNorwegian", 1033, nullptr},
    {40, "FIN", "qlxFinnish", 1035, "40"},      {54, "ENG", "qlxEnglish", 1033, "54"},
};

// The extensions of the language-specific module files; English modules
// have none.
struct ModuleCode {
  int number;
  const char* code;
};
// Narrower than kLanguages: 0 and 32 have codes there but none here, so GetModuleFileForLanguage
// answers 3 for them.
constexpr ModuleCode kModuleCodes[] = {{12, "DUT"}, {17, "DAN"}, {18, "SPA"},
                                       {22, "GER"}, {29, "FRE"}, {40, "FIN"}};

struct OldNumber {
  int old_number;
  int language;
};
// Searched from both sides, so a number may occur once in each column; a repeat would make the two
// directions disagree.
constexpr OldNumber kOldNumbers[] = {{0, 0}, {3, 18}, {4, 22}};

struct ApplicationName {
  int kind;
  int language;
  const char* name;
};
// There is no row for kind 5, nor for kind 3 in language 18, so GetApplicationName answers 3 for
// these although GetRecorderHelpFile accepts them.
constexpr ApplicationName kApplicationNames[] = {
    {CQlXHelper::kKindRecorder, 12, "Recorder"},
    {CQlXHelper::kKindRecorder, 17, "Recorder"},
    {CQlXHelper::kKindRecorder, 54, "Recorder"},
    {CQlXHelper::kKindRecorder, 22, "Rekorder"},
    {CQlXHelper::kKindRecorder, 29, "Module d'enregistrement"},
    {CQlXHelper::kKindRecorder, 40, "Nauhuri"},
    {CQlXHelper::kKindAudioWizard, 12, "Audiowizard"},
    {CQlXHelper::kKindAudioWizard, 17, "Audio Wizard"},
    {CQlXHelper::kKindAudioWizard, 18, "Audio Wizard"},
    {CQlXHelper::kKindAudioWizard, 54, "Audio Wizard"},
    {CQlXHelper::kKindAudioWizard, 22, "Audioassistent"},
    {CQlXHelper::kKindAudioWizard, 29, "Assistant audio"},
    {CQlXHelper::kKindAudioWizard, 40, "Audiovelho"},
};

const Language* FindLanguage(int number) {
  for (const Language& l : kLanguages)
    if (l.number == number) return &l;
  return nullptr;
}

std::string Lower(std::string text) {
  // tolower is undefined for negative values other than EOF, hence the step through unsigned char.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

std::string WizardFile(int language, const char* extension) {
  std::string name = "QlXAudioWizard";
  if (const char* code = CQlXHelper::GetLanguageCode(language)) name += "." + Lower(code);
  return name + extension;
}

// The string entry of a string-table block: 16 counted UTF-16 strings.
bool StringFromBlock(const BYTE* block, DWORD size, UINT index, std::u16string& out) {
  // Entries carry no index, so the earlier ones must be stepped over. An empty entry still takes
  // its two length bytes: with entries 0 and 1 empty, entry 2 has its length at offset 4 and its
  // text at 6.
  DWORD offset = 0;
  for (UINT i = 0; i < 16; ++i) {
    if (offset + 2 > size) return false;
    const WORD length = static_cast<WORD>(block[offset] | (block[offset + 1] << 8));
    offset += 2;
    // Checked before a character is read, so a block cut short ends in false instead of a read
    // past its end.
    if (offset + 2u * length > size) return false;
    if (i == index) {
      out.resize(length);
      for (WORD c = 0; c < length; ++c)
        out[c] = static_cast<char16_t>(block[offset + 2u * c] | (block[offset + 2u * c + 1] << 8));
      // An empty entry counts as a string the table does not have.
      return length > 0;
    }
    offset += 2u * length;
  }
  return false;
}

}  // namespace

const char* CQlXHelper::GetLanguageName(int language) {
  const Language* l = FindLanguage(language);
  return l ? l->name : nullptr;
}

WORD CQlXHelper::GetWindowsLanguageId(int language) {
  const Language* l = FindLanguage(language);
  return l ? l->windows_id : 0;
}

const char* CQlXHelper::GetLanguageCode(int language) {
  const Language* l = FindLanguage(language);
  return l ? l->code : nullptr;
}

const char* CQlXHelper::GetHelpFolder(int language) {
  const Language* l = FindLanguage(language);
  return l ? l->help_folder : nullptr;
}

bool CQlXHelper::LanguageFromOldNumber(int old_number, int& out) {
  for (const OldNumber& n : kOldNumbers) {
    if (n.old_number != old_number) continue;
    out = n.language;
    return true;
  }
  return false;
}

bool CQlXHelper::OldNumberFromLanguage(int language, int& out) {
  for (const OldNumber& n : kOldNumbers) {
    if (n.language != language) continue;
    out = n.old_number;
    return true;
  }
  return false;
}

// Wider than kOldNumbers: 5 is in range, yet LanguageFromOldNumber refuses it.
bool CQlXHelper::IsOldLanguageNumberInRange(int old_number) {
  return (old_number >= 0 && old_number <= 15) || old_number == 100;
}

bool CQlXHelper::GetRecorderHelpFile(int kind, int language, std::string& path) {
  // Relies on the three kinds being consecutive. The kind has no further influence on the path.
  if (kind < kKindRecorder || kind > kKindSoundRecorder) return false;
  const char* folder = GetHelpFolder(language);
  if (folder == nullptr) return false;
  char executable[MAX_PATH];
  std::string base = ".\\";
  if (GetModuleFileNameA(nullptr, executable, sizeof executable) != 0) {
    char drive[_MAX_DRIVE];
    char dir[_MAX_DIR];
    _splitpath(executable, drive, dir, nullptr, nullptr);
    // _splitpath leaves the trailing separator in dir, so the help folder can follow directly:
    // C:\App\x.exe and 29 give C:\App\29\recorder.chm.
    base = std::string(drive) + dir;
  }
  path = base + folder + "\\recorder.chm";
  return true;
}

std::string CQlXHelper::GetAudioWizardHelpFile(int language) {
  return WizardFile(language, ".chm");
}

std::string CQlXHelper::GetAudioWizardWaveFile(int language) {
  return WizardFile(language, ".wav");
}

int CQlXHelper::GetApplicationName(int kind, int language, char* buffer, std::size_t size) {
  for (const ApplicationName& a : kApplicationNames) {
    if (a.kind != kind || a.language != language) continue;
    const std::size_t length = std::strlen(a.name);
    // Reached after a row matched, so an unknown pair gives 3 even without a buffer. The >= leaves
    // room for the terminator: "Recorder" has 8 characters and needs a size of 9.
    if (buffer == nullptr || length >= size) return 4;
    std::memcpy(buffer, a.name, length + 1);
    return 2;
  }
  return 3;
}

int CQlXHelper::GetModuleFileForLanguage(HMODULE module, int language, char* buffer, std::size_t size) {
  // Comes before the buffer checks, so English answers 1 even for a null buffer.
  if (language == 54) return 1;
  const char* code = nullptr;
  for (const ModuleCode& m : kModuleCodes)
    if (m.number == language) code = m.code;
  if (code == nullptr) return 3;
  if (buffer == nullptr) return 4;
  char file[MAX_PATH];
  const DWORD length = GetModuleFileNameA(module, file, sizeof file);
  // A length equal to the buffer size means the path was cut, and a name made from it would be
  // wrong.
  if (length == 0 || length >= sizeof file) return 5;
  char drive[_MAX_DRIVE];
  char dir[_MAX_DIR];
  char name[_MAX_FNAME];
  _splitpath(file, drive, dir, name, nullptr);
  // The code replaces the extension: C:\App\Tool.exe and 22 give C:\App\Tool.GER.
  const std::string result = std::string(drive) + dir + name + "." + code;
  if (result.size() >= size) return 5;
  std::memcpy(buffer, result.c_str(), result.size() + 1);
  return 2;
}

int CQlXHelper::LoadStringForLanguage(HMODULE module, UINT id, int language, char* buffer, std::size_t size) {
  if (buffer == nullptr || size == 0) return 0;
  // Emptied first, so that the failures below leave an empty string.
  buffer[0] = '\0';
  const int limit = static_cast<int>(std::min<std::size_t>(size, 0x7FFFFFFF));
  const WORD windows_id = GetWindowsLanguageId(language);
  if (windows_id == 0) return LoadStringA(module, id, buffer, limit);
  // String tables are stored in blocks of 16, numbered from 1: string 17 is entry 1 of block 2,
  // string 2 is entry 2 of block 1.
  HRSRC found =
      FindResourceExA(module, RT_STRING, MAKEINTRESOURCEA(static_cast<WORD>(id / 16 + 1)), windows_id);
  if (found == nullptr) return 0;
  const auto* block = static_cast<const BYTE*>(LockResource(LoadResource(module, found)));
  std::u16string text;
  if (block == nullptr || !StringFromBlock(block, SizeofResource(module, found), id % 16, text)) return 0;
  // The module's texts are handed out in the ANSI code page.
  const int length = static_cast<int>(text.size());
  // Measured first, because the conversion fails rather than cuts when its target is too small.
  const int needed = WideCharToMultiByte(CP_ACP, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
  if (needed <= 0) return 0;
  std::string ansi(static_cast<std::size_t>(needed), '\0');
  WideCharToMultiByte(CP_ACP, 0, text.data(), length, ansi.data(), needed, nullptr, nullptr);
  // Cuts the converted text in bytes: "Hallo" with size 3 becomes "Ha", and 2 is returned.
  const int written = std::min(needed, limit - 1);
  std::memcpy(buffer, ansi.data(), static_cast<std::size_t>(written));
  buffer[written] = '\0';
  return written;
}
