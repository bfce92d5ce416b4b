// The library's direct uses of the operating system, gathered in one class.
//
// One shared instance holds the version record read at its construction;
// every other operation is static. Nothing here throws: failures come back as
// false or 0.
#pragma once

#include <cstdint>

#include "Tessel/brx_base/ql_file_name.h"
#include "Tessel/brx_base/ql_object.h"
#include "Tessel/brx_base/ql_string.h"
#include "platform/system/win_system.h"
#include "platform/system/win_types.h"

class CQlOS : public CQlObject {
 public:
  enum Version : uint32_t {
    kWin32s = 0,
    kWindows95 = 1,
    kWindowsNT4 = 2,
    kWindows98 = 3,
    kWindows2000 = 4,
    kWindowsMe = 5,
    kWindowsXP = 6,
    kLaterWindows = 7,
  };

  CQlOS();
  ~CQlOS() override = default;
  CQlOS(const CQlOS&) = delete;
  CQlOS& operator=(const CQlOS&) = delete;

  static CQlOS& Instance();
  virtual uint32_t GetOSVersion() const;
  // The version code of a record's platform id, major and minor version.
  static uint32_t VersionOf(const OSVERSIONINFOA& record);

  // 0 CPU_NULL, 1 CPU_OTHER, 2 CPU_PENTIUM; 0 for every other detected type.
  static uint32_t GetProcessorType();
  // The system call's result; total and free bytes of the disk holding the name.
  static bool GetDiskFreeSpace(uint64_t& total, uint64_t& free, const CQlFileName& name);
  // The product version of a file's (or loaded module's) version resource.
  static bool GetFileVersion(const CQlString& path, uint16_t& a, uint16_t& b, uint16_t& c, uint16_t& d);
  // Windows language id of a product language code, 0 for an unknown code.
  static uint32_t GetLanguageID(const int32_t& productLanguage);
  // Product language code of a Windows language id, 0 when there is none.
  static int32_t GetProductLanguage(const uint16_t& languageId);

  // Creates the folder with all its missing ancestors when none exists.
  static bool EnsureDirectory(const CQlFileName& folder);
  static CQlFileName GetTempPath();
  // The temporary folder's "Quillon", created when missing.
  static CQlFileName GetProductTempDirectory();
  // The product folder's "LogFiles"; nothing is created.
  static CQlFileName GetLogDirectory();
  // False (name untouched) when the system cannot say.
  static bool GetWindowsDirectory(CQlFileName& out);
  static bool GetSystemDirectory(CQlFileName& out);
  static CQlFileName GetCurrentDirectory();
  // The name's folder part becomes the current folder.
  static bool SetCurrentDirectory(const CQlFileName& name);
  // The executable's path; false when the system gave none.
  static bool GetModuleFileName(CQlFileName& out);
  // A new empty file in the name's folder (the temporary folder when it has
  // none); an empty name when the system could not make one.
  static CQlFileName GetTempFileName(const CQlFileName& folder);
  // The system's unique number, 0 on failure.
  static uint32_t GetTempFileName(const CQlString& folder, const CQlString& prefix, CQlString& name);
  static bool CreateUUIDString(CQlString& out);
  // The first letter A..Z whose root is no drive, as "X:"; false when all are taken.
  static bool GetFreeDriveLetter(CQlString& out);
  static CQlString GetProcessId();
  static bool DeleteFile(const CQlString& path);
  [[noreturn]] static void ExitThread(uint32_t code);
  static void Sleep(uint32_t milliseconds);
  // Starts the program directly (never through a shell); true when it started.
  static bool StartProcess(const CQlString& program, const CQlString& commandLine, bool restoreFocus);
  // The new process id once it waits for input or the time is up; 0 when it did not start.
  static uint32_t StartProcessAndWait(const CQlString& program, uint32_t waitMs, const CQlString& commandLine,
                                      bool restoreFocus);
  static bool TerminateProcess(uint32_t processId);
  // Posts the first user message plus `offset`, both parameters 0, to the
  // window when one is given, else to the thread; the system call's result.
  static bool PostMessage(uint32_t threadId, HWND window, uint32_t offset);

  // The help viewer ShowHelp calls: window, help file, command, data; true when shown.
  using HelpViewer = bool (*)(HWND window, const char* file, uint32_t command, uintptr_t data);
  // Installs the viewer; null means this system has none (every call fails).
  static void SetHelpViewer(HelpViewer viewer);
  // Calls the viewer; when that fails, once more with a relative file name
  // taken from the executable's folder. The current folder never changes.
  static bool ShowHelp(HWND window, const CQlString& file, uint32_t command, uintptr_t data);

 private:
  OSVERSIONINFOA version_{};
};
