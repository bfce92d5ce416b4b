/*
 * Turns each logging call into one timestamped line, appended to the file that the settings of its
 * module select. The functions that write lines share one process-wide Log: they ask Enabled,
 * build their text and hand it to Write, which looks up the sink again under the lock. Settings
 * and open sinks are kept between calls until Reconfigure drops them, and an atomic state lets a
 * silent process return without taking the lock.
 */
#include "platform/brxlog/brxlog.h"

#include <unistd.h>

#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "platform/profile/win_profile.h"
#include "platform/system/append_file.h"

namespace {

// The ini files write this name as [BRXLOG], so the section lookup has to ignore case.
constexpr char kSection[] = "brxlog";

std::string Lower(std::string text) {
  // The cast to unsigned char matters: tolower is undefined for a negative char other than EOF.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

std::string FolderOf(const std::string& path) {
  const auto slash = path.find_last_of("/\\");
  // "logs/a.ini" gives "logs" and "a.ini" gives ".". "/a.ini" gives an empty string, which still
  // works because callers append "/" and a name.
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

std::string ExecutableFolder() {
  char buffer[4096];
  const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return ".";
  // readlink does not terminate the buffer, so the string is built from the returned length.
  return FolderOf(std::string(buffer, static_cast<size_t>(n)));
}

// Where one channel's lines go; an empty path is silence.
struct Settings {
  std::string log_file;
};

// Reads the [BRXLOG] section of an ini file; a missing file, a missing key or
// "LoggingEnabled" other than 1 all mean silence.
Settings ReadSettings(const std::string& ini_path) {
  if (GetPrivateProfileIntA(kSection, "LoggingEnabled", 0, ini_path.c_str()) != 1) return {};
  char log_file[4096];
  GetPrivateProfileStringA(kSection, "LogFile", "", log_file, sizeof log_file, ini_path.c_str());
  // LogFile is used as written when present; only the default name is placed beside the ini file.
  if (log_file[0] == '\0') return {FolderOf(ini_path) + "/BRXLOG.log"};
  return {log_file};
}

class Sink {
 public:
  explicit Sink(const std::string& path) { file_.Open(path.c_str()); }

  // One write per line: a writer in another process never cuts into it.
  void Write(const std::string& line) { file_.Append(line); }

 private:
  platform::AppendFile file_;
};

class Log {
 public:
  static Log& Instance() {
    // The object is deliberately not deleted, so it outlives every static destructor.
    static Log* log = new Log;  // lines may be written from static destructors
    return *log;
  }

  // Asking also creates the module's Sink if there is none yet, because it goes through Find.
  bool Enabled(const char* module) {
    // Only kSilent returns early; kUnknown has to reach Find so that the settings are loaded.
    if (state_.load(std::memory_order_acquire) == kSilent) return false;
    std::lock_guard lock(mutex_);
    return Find(module) != nullptr;
  }

  void Write(const char* module, const char* source, int line, const char* kind, const std::string& text) {
    std::lock_guard lock(mutex_);
    // The sink is looked up again, not passed on from Enabled: Reconfigure may have run in between
    // and destroyed it.
    Sink* sink = Find(module);
    if (!sink) return;
    std::string out = Stamp();
    // Null names become empty strings, since append must not be given a null pointer. The finished
    // line reads like "<stamp> SNXAPI.DLL snxconv(10) ENTRY text".
    for (const char* part : {" ", module ? module : "", " ", source ? source : "", "("}) out.append(part);
    out.append(std::to_string(line));
    for (const char* part : {") ", kind, " "}) out.append(part);
    out.append(text);
    out.push_back('\n');
    sink->Write(out);
  }

  void OpenChannel(const char* module, const char* ini_path) {
    if (!module || !ini_path) return;
    std::lock_guard lock(mutex_);
    // The ini file is read here, once. Opening the same module again, in whatever case, replaces
    // its settings.
    channels_[Lower(module)] = ReadSettings(ini_path);
    Recount();
  }

  // Opened channels are forgotten too, so a module with its own ini file must open its channel
  // again. The sinks are destroyed under the lock, while no Write can be using one.
  void Reconfigure() {
    std::lock_guard lock(mutex_);
    loaded_ = false;
    channels_.clear();
    sinks_.clear();
    // Without this, a state of kSilent would keep Enabled from ever reaching Load again.
    state_.store(kUnknown, std::memory_order_release);
  }

 private:
  enum State { kUnknown, kSilent, kActive };

  // Called with the lock held.
  Sink* Find(const char* module) {
    Load();
    const Settings* settings = &default_;
    if (module && !channels_.empty()) {
      auto it = channels_.find(Lower(module));
      // A channel's settings replace the default entirely: a silent channel stays silent even when
      // the default has a log file.
      if (it != channels_.end()) settings = &it->second;
    }
    if (settings->log_file.empty()) return nullptr;
    // Sinks are keyed by path, so modules that log to the same file share one Sink. The first
    // lookup inserts a null pointer, which the next line fills.
    auto& sink = sinks_[settings->log_file];
    if (!sink) sink = std::make_unique<Sink>(settings->log_file);
    return sink.get();
  }

  void Load() {
    if (loaded_) return;
    const char* named = std::getenv("BRXLOG_INI");
    // An empty BRXLOG_INI counts as unset.
    default_ = ReadSettings(named && *named ? std::string(named) : ExecutableFolder() + "/BRXLOG.ini");
    loaded_ = true;
    Recount();
  }

  void Recount() {
    bool active = !default_.log_file.empty();
    // One channel with a log file is enough for kActive; silent modules are then turned away in
    // Find instead.
    for (const auto& [name, settings] : channels_) active = active || !settings.log_file.empty();
    state_.store(active ? kActive : kSilent, std::memory_order_release);
  }

  static std::string Stamp() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t t = std::chrono::system_clock::to_time_t(now);
    // Keeps only the part below one second: 1234567 ms leaves 567.
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm tm{};
    ::localtime_r(&t, &tm);
    // Holds even seven ints of 11 characters each, 6 separators and the terminator, 84 bytes.
    char text[96];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d.%03d", tm.tm_year + 1900, tm.tm_mon + 1,
                  tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(ms));
    return text;
  }

  // Read without the mutex in Enabled, but stored with it held. The members below are touched only
  // under the mutex.
  std::atomic<int> state_{kUnknown};
  std::mutex mutex_;
  bool loaded_ = false;
  Settings default_;
  std::map<std::string, Settings> channels_;
  std::map<std::string, std::unique_ptr<Sink>> sinks_;
};

std::string Text(const char* text) {
  return text ? text : "";
}

// Values are cut to 1023 characters. vsnprintf returns the length the full text would have had, so
// a result of 3000 must not be used as the length of the buffer.
BRXLOG_PRINTF(1, 0) std::string FormatValue(const char* format, va_list args) {
  if (!format) return {};
  char buffer[1024];
  const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
  if (n < 0) return "#format error#";
  return std::string(buffer,
                     static_cast<size_t>(n) < sizeof buffer ? static_cast<size_t>(n) : sizeof buffer - 1);
}

}  // namespace

extern "C" {

void BrxLogOpenChannel(LPCSTR module, LPCSTR source, INT line, LPCSTR ini_path) {
  // The channel is registered before Enabled is asked, so the CHANNEL line already follows the new
  // ini file.
  Log::Instance().OpenChannel(module, ini_path);
  if (!Log::Instance().Enabled(module)) return;
  Log::Instance().Write(module, source, line, "CHANNEL", Text(ini_path));
}

void BrxLogEntry(LPCSTR module, LPCSTR source, INT line, LPCSTR text) {
  if (!Log::Instance().Enabled(module)) return;
  Log::Instance().Write(module, source, line, "ENTRY", Text(text));
}

void BrxLogParameter(LPCSTR module, LPCSTR source, INT line, LPCSTR name, LPCSTR format, ...) {
  // Returning before va_start leaves the arguments unread, so a silent call never follows their
  // pointers.
  if (!Log::Instance().Enabled(module)) return;
  va_list args;
  va_start(args, format);
  const std::string value = FormatValue(format, args);
  va_end(args);
  Log::Instance().Write(module, source, line, "PARAM", Text(name).append(" = ").append(value));
}

void BrxLogWarning(LPCSTR module, LPCSTR source, INT line, LPCSTR text, LPCSTR message) {
  if (!Log::Instance().Enabled(module)) return;
  const std::string heading = Text(text);
  // An empty heading is dropped together with its space, so the message follows WARNING directly.
  Log::Instance().Write(module, source, line, "WARNING",
                        heading.empty() ? Text(message) : heading + " " + Text(message));
}

void BrxLogInformation(LPCSTR module, LPCSTR source, INT line, LPCSTR message) {
  if (!Log::Instance().Enabled(module)) return;
  Log::Instance().Write(module, source, line, "INFO", Text(message));
}

void BrxLogDetail(LPCSTR module, LPCSTR source, INT line, LPCSTR name, LPCSTR format, ...) {
  if (!Log::Instance().Enabled(module)) return;
  va_list args;
  va_start(args, format);
  const std::string value = FormatValue(format, args);
  va_end(args);
  Log::Instance().Write(module, source, line, "DETAIL", Text(name).append(" = ").append(value));
}

void BrxLogError(LPCSTR module, LPCSTR source, INT line, DWORD code, LPCSTR message) {
  if (!Log::Instance().Enabled(module)) return;
  std::string text = "(";
  // Code 26 with message "text" becomes "(26) text".
  text.append(std::to_string(code)).append(") ").append(Text(message));
  Log::Instance().Write(module, source, line, "ERROR", text);
}

BOOL BrxLogIsEnabled(LPCSTR module) {
  return Log::Instance().Enabled(module) ? TRUE : FALSE;
}

void BrxLogReconfigure() {
  Log::Instance().Reconfigure();
}
}
