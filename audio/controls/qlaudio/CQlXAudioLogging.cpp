/*
 * Loads a logging library at run time and hands it log lines through three function pointers. Init
 * leaves these pointers either all set or all null, and Log and IsEnabled test theirs before
 * calling, so a control without the library runs on and logs nothing. Write and LogFormatted meet
 * in FormatAndLog, which takes context, level and place from the pending members; a caller of
 * LogFormatted must therefore call SetContext first, while Write does it itself.
 */
#include "audio/controls/qlaudio/CQlXAudioLogging.h"

#include <cstdio>

#include "platform/system/win_crt.h"
#include "platform/system/win_file.h"
#include "platform/system/win_module.h"
#include "platform/system/win_system.h"

namespace {

// Indexed by component id minus one, so id 2 is "QlRecorder"; the range check in Init must grow
// with this list.
constexpr const char* kComponentNames[] = {"QlAudio", "QlRecorder", "QlSndRec", "QlSndWiz", "QlXAudWiz"};
constexpr std::size_t kFormatBufferSize = 10000;

template <typename F>
F Lookup(HMODULE module, const char* name) {
  return reinterpret_cast<F>(GetProcAddress(module, name));
}

// The folder keeps its trailing separator, so a file name can be appended directly:
// "C:\app\ctl.dll" gives "C:\app\". On failure it is empty and the caller is left with a bare
// name.
std::string ModuleFolder(HMODULE module) {
  char path[MAX_PATH] = {};
  if (GetModuleFileNameA(module, path, sizeof path) == 0) return {};
  char drive[_MAX_DRIVE], dir[_MAX_DIR];
  _splitpath(path, drive, dir, nullptr, nullptr);
  return std::string(drive) + dir;
}

// "QlXLog.ini" of the current folder when it can be read there, else the
// module folder's; always as a full path, since the library reads a bare
// name from the Windows folder.
std::string IniPath(const std::string& module_folder) {
  constexpr char kIni[] = "QlXLog.ini";
  if (_access(kIni, 4) != 0) return module_folder + kIni;
  char full[MAX_PATH];
  const DWORD n = GetFullPathNameA(kIni, sizeof full, full, nullptr);
  // GetFullPathNameA answers 0 on failure and the size it needs when the buffer is too small, so
  // both cases fall back to the module's folder.
  return n > 0 && n < sizeof full ? std::string(full) : module_folder + kIni;
}

}  // namespace

CQlXAudioLogging::~CQlXAudioLogging() {
  if (m_bInitialised) Uninit();
}

bool CQlXAudioLogging::Init(int component_id, HMODULE module) {
  if (m_bInitialised) return true;
  m_nComponentId = component_id;
  m_strComponentName = component_id >= 1 && component_id <= 5 ? kComponentNames[component_id - 1] : "";
  const std::string folder = ModuleFolder(module);
  m_hLibrary = LoadLibraryA((folder + "QlXLog.dll").c_str());
  if (m_hLibrary != nullptr) {
    m_pfnCreateLogObject = Lookup<PFN_CreateLogObject>(m_hLibrary, "CreateLogObject");
    m_pfnWriteLog = Lookup<PFN_WriteLog>(m_hLibrary, "WriteLog");
    m_pfnLogTest = Lookup<PFN_LogTest>(m_hLibrary, "LogTest");
    if (m_pfnCreateLogObject && m_pfnWriteLog && m_pfnLogTest) {
      m_pfnCreateLogObject(IniPath(folder).c_str());
    } else {
      OutputDebugStringA("Warning: incorrect version of QlXLog.dll?");
      // The pointers lead into the library, so they are dropped before it can be unloaded.
      m_pfnCreateLogObject = nullptr;
      m_pfnWriteLog = nullptr;
      m_pfnLogTest = nullptr;
      if (FreeLibrary(m_hLibrary)) m_hLibrary = nullptr;
    }
  }
  // Set without a library too: initialised() tells that Init has run, not that lines are written.
  m_bInitialised = true;
  return true;
}

bool CQlXAudioLogging::Uninit() {
  m_pfnWriteLog = nullptr;
  m_pfnCreateLogObject = nullptr;
  m_pfnLogTest = nullptr;
  bool released = true;
  if (m_hLibrary != nullptr) {
    released = FreeLibrary(m_hLibrary) != FALSE;
    if (released) m_hLibrary = nullptr;
  }
  m_bInitialised = false;
  return released;
}

bool CQlXAudioLogging::Log(const CQlXLogContext& context, const char* text, int level,
                           const char* source_file, int line) {
  if (!m_bInitialised || m_pfnWriteLog == nullptr) return false;
  m_pfnWriteLog(m_strComponentName.c_str(), context, text, level, source_file, line);
  return true;
}

bool CQlXAudioLogging::IsEnabled(const CQlXLogContext& context, int level) {
  if (!m_bInitialised || m_pfnLogTest == nullptr) return false;
  // Only the low byte of the answer counts: 0x100 reads as disabled.
  return (m_pfnLogTest(m_strComponentName.c_str(), context, level) & 0xFF) != 0;
}

void CQlXAudioLogging::SetContext(const CQlXLogContext& context, int level, const char* source_file,
                                  int line) {
  m_oPendingContext = context;
  m_nPendingLevel = level;
  // The pointer is kept, not the text, so the name must live until the line is written; __FILE__
  // does.
  m_pszPendingFile = source_file;
  m_nPendingLine = line;
}

bool CQlXAudioLogging::FormatAndLog(const char* format, va_list args) {
  // This is the state the SetContext call below restores, so one SetContext serves one written
  // line and a second LogFormatted returns false.
  const bool nothing_pending = m_oPendingContext.dwCategory == 0 && m_oPendingContext.dwFlags == 0 &&
                               m_nPendingLevel == 0 && m_pszPendingFile == nullptr && m_nPendingLine == 0;
  if (nothing_pending || !IsEnabled(m_oPendingContext, m_nPendingLevel)) return false;
  // One buffer per thread: lines of other threads never mix into this one.
  thread_local char buffer[kFormatBufferSize];
  const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
  // vsnprintf returns the length the whole line needs without its terminator: 10000 characters do
  // not fit, 9999 do.
  if (n < 0 || static_cast<std::size_t>(n) >= sizeof buffer) {
    Log(m_oPendingContext, kTruncationWarning, m_nPendingLevel, m_pszPendingFile, m_nPendingLine);
  }
  Log(m_oPendingContext, buffer, m_nPendingLevel, m_pszPendingFile, m_nPendingLine);
  SetContext({}, 0, nullptr, 0);
  return true;
}

bool CQlXAudioLogging::LogFormatted(const char* format, ...) {
  va_list args;
  va_start(args, format);
  const bool written = FormatAndLog(format, args);
  va_end(args);
  return written;
}

bool CQlXAudioLogging::Write(const CQlXLogContext& context, int level, const char* source_file, int line,
                             const char* format, ...) {
  SetContext(context, level, source_file, line);
  va_list args;
  va_start(args, format);
  const bool written = FormatAndLog(format, args);
  va_end(args);
  return written;
}
