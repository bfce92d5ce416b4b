// Helpers of the control shared by its classes: the completion of sound-file
// names, names of enumeration values for log lines, and the product's
// language, help-file and application-name tables.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "audio/controls/qlaudio/QlAudioTypes.h"
#include "platform/system/win_types.h"

class CQlXHelper {
 public:
  // Each copies the member's name as the type library spells it, or
  // "#ERROR(<value>)#" for a value outside the enumeration, into `buffer`
  // (at most size - 1 characters, zero-terminated) and returns `buffer`.
  static char* GetAudioFormatName(std::int32_t value, char* buffer, std::size_t size);
  static char* GetAudioStateName(std::int32_t value, char* buffer, std::size_t size);
  static char* GetRecordModeName(std::int32_t value, char* buffer, std::size_t size);
  // The audio format named as the type library spells it, with or without
  // its "qlx" prefix, in any case ("speex" is qlxSpeex); false for no member.
  static bool FindAudioFormat(const char* name, std::int32_t& value);
  // The names of the audio formats in the order of the type library.
  static std::vector<const char*> AudioFormatNames();

  // The events of the control's two sources, _DQlAudioEvents and
  // _DQlToneEvents (DISPIDs 1 to 14); each answers null for another DISPID.
  //
  // The event's name as the event interfaces declare it
  // ("AudioDeviceStateChanged" for 12).
  static const char* GetEventName(std::int32_t dispid);
  // The labels of the log lines around each sink's call: the event's name,
  // but "StatusChange" for 12 and "SI" in the calling line of 10.
  static const char* GetEventCallLabel(std::int32_t dispid);
  static const char* GetEventReturnLabel(std::int32_t dispid);

  // Sound-file names.
  //
  // Makes `name` absolute in `buffer`, gives its last component the letter
  // case under which it is stored and, when the name's extension is none of
  // `extensions` ("wav|dss", compared without regard to case), appends "."
  // and the first of them (within `size`). Does nothing unless all three
  // texts are given; an empty name gives an empty result. When the full path
  // cannot be made or does not fit, the buffer holds no result.
  static void CheckSoundFileName(const char* name, char* buffer, std::size_t size, const char* extensions);
  // `path` with its last component as stored (drive and folder of `path`, then
  // the entry found); the path itself when nothing is found. False when
  // `path` and `buffer` overlap without being the same buffer (nothing is
  // copied then) or an argument is missing; at most size - 1 characters.
  static bool ResolveFullPath(const char* path, char* buffer, std::size_t size);

  // Languages of the product (0 default, 12 Dutch, 17 Danish, 18 Spanish,
  // 19 Swedish, 22 German, 29 French, 32 Norwegian, 40 Finnish, 54 English).
  //
  // "qlxDutch" and so on; null for a number outside the table.
  static const char* GetLanguageName(int language);
  // The Windows language id; 0 when the language has none.
  static WORD GetWindowsLanguageId(int language);
  // "DUT" and so on; null when the language has none.
  static const char* GetLanguageCode(int language);
  // The help folder ("12" and so on); null when the language has none.
  static const char* GetHelpFolder(int language);
  // The old numbering of the languages: 3 is 18, 4 is 22, 0 is 0. False (and
  // `out` untouched) for a number without a counterpart.
  static bool LanguageFromOldNumber(int old_number, int& out);
  static bool OldNumberFromLanguage(int language, int& out);
  // 0 to 15 and 100.
  static bool IsOldLanguageNumberInRange(int old_number);

  // Files of the product's applications.
  //
  // Kinds of application: 3 the recorder, 4 the audio wizard, 5 the sound
  // recorder.
  static constexpr int kKindRecorder = 3;
  static constexpr int kKindAudioWizard = 4;
  static constexpr int kKindSoundRecorder = 5;
  // The recorder's help file: the client's folder (".\" when it cannot be
  // read), the language's help folder, "\recorder.chm". False for a kind
  // outside 3..5 or a language without a help folder.
  static bool GetRecorderHelpFile(int kind, int language, std::string& path);
  // "QlXAudioWizard[.<code in lower case>].chm" and the same with ".wav".
  static std::string GetAudioWizardHelpFile(int language);
  static std::string GetAudioWizardWaveFile(int language);
  // The application's name in the language: 2 written, 3 for an unknown kind
  // or language, 4 when the buffer (or its size) is too small or missing.
  static int GetApplicationName(int kind, int language, char* buffer, std::size_t size);
  // The module's drive, folder and name with the language's code as
  // extension: 2 written; 1 for English (the buffer is left alone); 3 for a
  // language without a code; 4 for a missing buffer, 5 for one too small (or
  // a module whose name cannot be read).
  static int GetModuleFileForLanguage(HMODULE module, int language, char* buffer, std::size_t size);
  // String `id` of the module's string table in the language (the neutral
  // or English one when the language has no Windows id): the characters
  // written, at most size - 1 and a terminator; 0 when there is none.
  static int LoadStringForLanguage(HMODULE module, UINT id, int language, char* buffer, std::size_t size);

  // The shell's special folder `folder` (a CSIDL) from "SHFOLDER.DLL":
  // 0x8000FFFF when the library is missing, qlxaudPOINTER when it lacks the
  // function, else the function's result.
  static HRESULT GetSpecialFolderPath(int folder, char* path);
  // Two BSTRs hold equal texts; a null string equals the empty one.
  static bool BstrEqual(const WCHAR* a, const WCHAR* b);
};
