#include "platform/qlxlog/QlXLog.h"

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <string>

#include "platform/profile/win_profile.h"
#include "platform/system/append_file.h"
#include "platform/system/win_time.h"

namespace {

constexpr int kOff = -1;

// The threshold is read without the lock: LogTest runs on every call of the
// control, and a level that changes meanwhile only moves a line either way.
// It is kOff while no file is open.
struct LogSettings {
  std::mutex mutex;
  std::atomic<int> threshold{kOff};
  platform::AppendFile file;  // one write per line: writers in other processes never cut into it
};

LogSettings& Settings() {
  static LogSettings settings;
  return settings;
}

std::string ReadText(const char* ini, const char* key, const char* fallback) {
  char buffer[1024];
  GetPrivateProfileStringA("QlXLog", key, fallback, buffer, sizeof buffer, ini);
  return buffer;
}

}  // namespace

extern "C" int CreateLogObject(const char* ini_path) {
  LogSettings& s = Settings();
  std::lock_guard lock(s.mutex);
  s.threshold = kOff;
  s.file.Close();
  if (ini_path == nullptr || !std::filesystem::is_regular_file(ini_path)) return 0;
  const std::string ini = std::filesystem::absolute(ini_path).string();
  const int level = static_cast<int>(GetPrivateProfileIntA("QlXLog", "Level", kOff, ini.c_str()));
  std::filesystem::path file = ReadText(ini.c_str(), "File", "QlXLog.log");
  if (file.is_relative()) file = std::filesystem::path(ini).parent_path() / file;
  if (!s.file.Open(file.string().c_str())) return 0;
  s.threshold = level;
  return s.threshold >= 0 ? 1 : 0;
}

extern "C" int WriteLog(const char* component, QlXLogContext context, const char* text, int level,
                        const char* source_file, int line) {
  LogSettings& s = Settings();
  std::lock_guard lock(s.mutex);
  if (level > s.threshold || !s.file.IsOpen()) return 0;
  SYSTEMTIME now;
  GetLocalTime(&now);
  char head[128];
  std::snprintf(head, sizeof head, "%04u-%02u-%02u %02u:%02u:%02u.%03u %d %08X:%08X ", now.wYear, now.wMonth,
                now.wDay, now.wHour, now.wMinute, now.wSecond, now.wMilliseconds, level, context.dwCategory,
                context.dwFlags);
  std::string out = head;
  for (const char* part : {component ? component : "", " ", source_file ? source_file : "", "("}) out += part;
  out += std::to_string(line);
  for (const char* part : {") ", text ? text : "", "\n"}) out += part;
  return s.file.Append(out) ? 1 : 0;
}

#ifndef QLXLOG_WITHOUT_LOGTEST
extern "C" int LogTest(const char*, QlXLogContext, int level) {
  return level <= Settings().threshold.load(std::memory_order_relaxed) ? 1 : 0;
}
#endif
