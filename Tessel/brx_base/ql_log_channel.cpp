#include "Tessel/brx_base/ql_log_channel.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <ostream>
#include <vector>

#include "Tessel/brx_base/ql_critical_section.h"
#include "Tessel/brx_base/ql_file_block_excluder.h"
#include "Tessel/brx_base/ql_ini_file.h"
#include "Tessel/brx_base/ql_line_buffer.h"
#include "Tessel/brx_base/ql_logger.h"
#include "Tessel/brx_base/ql_os.h"
#include "Tessel/brx_base/ql_registry_key.h"
#include "Tessel/brx_base/qlkrnl/ql_out_file_stream.h"
#include "platform/system/kernel_object.h"
#include "platform/system/win_file.h"
#include "platform/system/win_path.h"
#include "platform/system/win_thread.h"
#include "platform/system/win_time.h"

namespace {

constexpr int32_t kMemoryBuffer = 65536;
constexpr int32_t kStreamBuffer = 256;
constexpr int kMaxWidth = 65535;
constexpr int32_t kOldFileDays = 10;
constexpr const char* kPanic = "[__PANIC__]";
constexpr const char* kLogSystem = "LogSystem";

const CQlDate* gToday = nullptr;

// The ring of the memory channel, shared by every logger of the process.
struct MemoryRing {
  CQlCriticalSection lock;
  std::vector<std::string> slots = std::vector<std::string>(CQlLogChannel::kMemoryLines);
  int32_t next = 0;
};

MemoryRing& Ring() {
  static MemoryRing ring;
  return ring;
}

// Days since 1 March of year 0 of the proleptic Gregorian calendar.
int64_t DayNumber(const CQlDate& d) {
  CQlDate date(d);
  int64_t y = date.GetYear();
  const int64_t m = date.GetMonth();
  if (m <= 2) --y;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + date.GetDay() - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe;
}

CQlDate DateOf(const SYSTEMTIME& time) {
  CQlDate date;
  CQlDate::SetFromSystemTime(time, date);
  return date;
}

// The later of a file's last access and last write, as a local date.
bool FileDate(const CQlString& path, CQlDate& out) {
  WIN32_FIND_DATAA data{};
  HANDLE find = FindFirstFileA(path.GetBuffer(), &data);
  if (find == INVALID_HANDLE_VALUE) return false;
  FindClose(find);
  auto ticks = [](const FILETIME& t) {
    return (static_cast<uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
  };
  const FILETIME& latest = ticks(data.ftLastAccessTime) > ticks(data.ftLastWriteTime) ? data.ftLastAccessTime
                                                                                      : data.ftLastWriteTime;
  FILETIME local{};
  SYSTEMTIME time{};
  if (!FileTimeToLocalFileTime(&latest, &local) || !FileTimeToSystemTime(&local, &time)) return false;
  out = DateOf(time);
  return true;
}

CQlDate Today() {
  if (gToday != nullptr) return *gToday;
  SYSTEMTIME now{};
  GetLocalTime(&now);
  return DateOf(now);
}

CQlString WindowsForm(const CQlString& text) {
  return CQlString(platform::ToWindowsPath(text.GetBuffer()).c_str());
}

// Items of a comma list, blanks around them removed, empty ones skipped.
void AppendItems(const CQlString& text, std::vector<std::string>& items) {
  std::string all(text.GetBuffer());
  size_t start = 0;
  while (start <= all.size()) {
    size_t end = all.find(',', start);
    if (end == std::string::npos) end = all.size();
    std::string item = all.substr(start, end - start);
    const char* blanks = " \t\r\n";
    size_t first = item.find_first_not_of(blanks);
    if (first != std::string::npos)
      items.push_back(item.substr(first, item.find_last_not_of(blanks) - first + 1));
    start = end + 1;
  }
}

// Replaces the first "%varN%" and mends the joins on both sides.
void Substitute(CQlString& dir, const char* variable, const CQlString& value) {
  int32_t p = dir.Find(variable);
  if (p < 0) return;
  dir.Delete(p, 6);
  dir.Insert(p, value);
  auto at = [&dir](int32_t i) { return dir.GetAt(i); };
  if (p > 0 && at(p) == '\\' && at(p - 1) == '\\') {
    dir.Delete(p, 1);
    --p;
  }
  if (p > 0 && at(p) != '\\' && at(p - 1) != '\\') {
    dir.Insert(p, "\\");
    ++p;
  }
  int32_t q = p + value.GetLength();
  if (q < dir.GetLength() - 1 && at(q) == '\\' && at(q - 1) == '\\') dir.Delete(q, 1);
  if (q < dir.GetLength() - 1 && at(q) != '\\' && at(q - 1) != '\\') dir.Insert(q, "\\");
}

void WriteClock(std::string& out, uint32_t hours, uint32_t minutes, uint32_t seconds, uint32_t ms) {
  char text[32];
  int n = std::snprintf(text, sizeof text, "%02u:%02u:%02u.%03u", hours, minutes, seconds, ms);
  out.append(text, static_cast<size_t>(n));
}

}  // namespace

int32_t LogFileAgeDays(const CQlDate& fileDate, const CQlDate& today) {
  const int64_t days = DayNumber(today) - DayNumber(fileDate);
  return days < 0 ? -1 : static_cast<int32_t>(std::min<int64_t>(days, INT32_MAX));
}

void QlGetMemoryRing(CQlString& out) {
  MemoryRing& ring = Ring();
  CQlBlockExcluder excluder(ring.lock);
  std::string all;
  for (int32_t i = 0; i < CQlLogChannel::kMemoryLines; ++i)
    all += ring.slots[static_cast<size_t>((ring.next + i) % CQlLogChannel::kMemoryLines)];
  out = CQlString(all);
}

void CQlLogChannel::SetToday(const CQlDate* today) {
  gToday = today;
}

CQlLogChannel::CQlLogChannel(const CQlString& name)
    : CQlNamedObject(name), startTick_(GetTickCount()), postfix_("\n"), memory_(name == "M") {
  logDirectory_.SetFullName("C:\\temp\\brx\\");
  logFile_.SetRelative();
}

CQlLogChannel::~CQlLogChannel() = default;

uint64_t CQlLogChannel::ParseTopicMask(const CQlString& text) {
  const char* p = text.GetBuffer();
  if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) p += 2;
  while (*p == '0') ++p;
  uint64_t mask = 0;
  int digits = 0;
  for (; *p != '\0'; ++p) {
    int v = -1;
    if (*p >= '0' && *p <= '9') v = *p - '0';
    if (*p >= 'a' && *p <= 'f') v = *p - 'a' + 10;
    if (*p >= 'A' && *p <= 'F') v = *p - 'A' + 10;
    if (v < 0 || ++digits > 16) return 0;
    mask = (mask << 4) | static_cast<uint64_t>(v);
  }
  return mask;
}

void CQlLogChannel::ReadRegistrySubstitutions(CQlIniFile& ini, CQlString values[3]) const {
  for (int n = 0; n < 3; ++n) {
    CQlString keyName;
    CQlString valueName;
    CQlString number(n + 1);
    ini.GetString("key" + number, "", keyName);
    ini.GetString("value" + number, "", valueName);
    values[n] = "";
    CQlReadRegistryKey key(keyName, HKEY_LOCAL_MACHINE, false);
    if (!key.IsOpen()) continue;
    uint32_t size = 0;
    uint32_t kind = 0;
    key.GetValueInfo(valueName, nullptr, size, kind);
    if (kind == CQlRegistryKey::kDWord) {
      uint32_t v = 0;
      if (key.GetDWordValue(valueName, v)) values[n] = CQlString(static_cast<int32_t>(v));
    } else if (!key.GetStringValue(valueName, values[n])) {
      values[n] = "";
    }
  }
}

int32_t CQlLogChannel::Configure(CQlIniFile& ini) {
  CQlString subs[3];
  ReadRegistrySubstitutions(ini, subs);

  CQlString dir;
  ini.GetString("LogDirectory", logDirectory_.GetFullName(), dir);
  dir = WindowsForm(dir);
  const char* variables[3] = {"%var1%", "%var2%", "%var3%"};
  for (int n = 0; n < 3; ++n) Substitute(dir, variables[n], WindowsForm(subs[n]));
  if (dir.IsEmpty() || dir.GetAt(dir.GetLength() - 1) != '\\') dir += "\\";
  logDirectory_.SetFullName(dir);
  logDirectory_.SetAbsolute();

  CQlString file;
  ini.GetString("LogFile", logFile_.GetFullName(), file);
  logFile_.SetFullName(WindowsForm(file));
  logFile_.SetRelative();

  ini.GetString("Filter", "", filter_);
  filterOn_ = !filter_.IsEmpty();

  loggingEnabled_ = ini.GetInt("LoggingEnabled", loggingEnabled_);
  maxLevel_ = ini.GetInt("MaxLevel", maxLevel_);
  appendFile_ = ini.GetInt("AppendFile", appendFile_);
  flushToDisk_ = ini.GetInt("FlushToDisk", flushToDisk_);
  uniqueFile_ = ini.GetInt("UniqueFile", uniqueFile_);
  byteLimit_ = ini.GetInt("LogFileByteLimit", byteLimit_);
  bytesToCopy_ = ini.GetInt("BytesToCopy", bytesToCopy_);
  maxParallelFiles_ = ini.GetInt("MaxParallelFiles", maxParallelFiles_);
  if (byteLimit_ != 0 && byteLimit_ < 4000) byteLimit_ = 4000;
  if (byteLimit_ != 0) uniqueFile_ = 1;
  if (bytesToCopy_ < 2000) bytesToCopy_ = 2000;
  const auto half = static_cast<int32_t>(byteLimit_ * 0.5);
  if (half < bytesToCopy_) bytesToCopy_ = half;
  if (maxParallelFiles_ < 2) maxParallelFiles_ = 2;

  CQlString text;
  if (ini.GetString("PrefixFormat", "", text) > 0) prefix_ = text;
  if (ini.GetString("PostfixFormat", "", text) > 0) postfix_ = text + "\n";
  if (ini.GetString("TopicMask", "", text) > 0) topicMask_ = ParseTopicMask(text);
  if (ini.GetString("Modules", "", text) > 0) AppendItems(text, modules_);
  if (ini.GetString("Output", "", text) > 0) AppendItems(text, output_);
  return 0;
}

int32_t CQlLogChannel::InitMemory(CQlIniFile& ini) {
  memoryStream_ = std::make_unique<CQlLineStream>(kMemoryBuffer);
  ini.SetSection(kLogSystem);
  Configure(ini);
  ini.SetSection(GetName());
  Configure(ini);
  topicMask_ = 0;
  maxLevel_ = 20;
  loggingEnabled_ = 1;
  open_ = true;
  return 0;
}

CQlFileName CQlLogChannel::ComposeFileName() const {
  CQlFileName composed(logDirectory_);
  const CQlFileName::Folders& more = logFile_.GetDirectories();
  for (uint32_t i = 0; i < more.GetCount(); ++i)
    composed.AppendDirectory(more.GetAt(static_cast<int32_t>(i)));
  CQlString name(logFile_.GetName());
  CQlFileName exe;
  if (CQlOS::GetModuleFileName(exe) && !exe.GetName().IsEmpty()) {
    name += "_";
    name += exe.GetName();
  }
  composed.SetName(name);
  composed.SetExtension(logFile_.GetExtension());
  return composed;
}

bool CQlLogChannel::CanOpenExclusively(const CQlString& path) const {
  HANDLE h = CreateFileA(path.GetBuffer(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  CloseHandle(h);
  return true;
}

namespace {

CQlFileName Numbered(const CQlFileName& base, int32_t n) {
  CQlFileName name(base);
  CQlString text(base.GetName());
  text += "_";
  text += n;
  name.SetName(text);
  return name;
}

bool Exists(const CQlString& path) {
  return GetFileAttributesA(path.GetBuffer()) != INVALID_FILE_ATTRIBUTES;
}

}  // namespace

int32_t CQlLogChannel::Init(CQlIniFile& ini, const std::vector<std::unique_ptr<CQlLogChannel>>& channels) {
  if (memory_) return InitMemory(ini);
  ini.SetSection(kLogSystem);
  Configure(ini);
  ini.SetSection(GetName());
  Configure(ini);
  for (const std::string& name : output_) {
    for (const auto& channel : channels) {
      if (name != channel->GetName().GetBuffer()) continue;
      outputChannels_.push_back(channel.get());
      break;
    }
  }
  if (logFile_.GetName().IsEmpty()) {
    open_ = true;
    return 0;
  }
  const CQlFileName base = ComposeFileName();
  if (!CQlOS::EnsureDirectory(base)) return 1;
  CQlFileName chosen(base);
  if (uniqueFile_ != 0) {
    chosen = Numbered(base, maxParallelFiles_ - 1);
    for (int32_t i = 0; i < maxParallelFiles_ - 1; ++i) {
      CQlFileName candidate = Numbered(base, i);
      CQlString path = candidate.GetFullName();
      if (Exists(path) && !CanOpenExclusively(path)) continue;
      chosen = candidate;
      break;
    }
  }
  filePath_ = chosen.GetFullName();
  if (!OpenFile()) return 1;
  RemoveOldFiles(base);
  open_ = true;
  return 0;
}

bool CQlLogChannel::OpenFile() {
  stream_ = std::make_unique<CQlOutFileStream>(
      filePath_.GetBuffer(), appendFile_ != 0 ? kQlFileAppend : kQlFileTruncate, kQlShareRead, kStreamBuffer);
  if (stream_->is_open()) return true;
  stream_.reset();
  return false;
}

void CQlLogChannel::RemoveOldFiles(const CQlFileName& base) const {
  const CQlDate today = Today();
  for (int32_t j = 0; j < maxParallelFiles_; ++j) {
    CQlString path = Numbered(base, j).GetFullName();
    CQlDate date;
    if (!Exists(path) || !CanOpenExclusively(path) || !FileDate(path, date)) continue;
    if (LogFileAgeDays(date, today) >= kOldFileDays) DeleteFileA(path.GetBuffer());
  }
}

bool CQlLogChannel::Accepts(const char* module, uint64_t topic) const {
  if (!modules_.empty() && std::find(modules_.begin(), modules_.end(), module) == modules_.end())
    return false;
  return (topicMask_ & topic) != 0;
}

bool CQlLogChannel::WouldWrite(int32_t level) {
  if (visited_ || !open_ || loggingEnabled_ == 0) return false;
  visited_ = true;
  if (level <= maxLevel_ && stream_ != nullptr) return true;
  for (CQlLogChannel* out : outputChannels_)
    if (out->WouldWrite(level)) return true;
  return false;
}

void CQlLogChannel::Write(const char* module, uint64_t topic, int32_t level, const char* file, int32_t line,
                          const char* text, size_t length) {
  if (visited_ || !open_ || loggingEnabled_ == 0) return;
  visited_ = true;
  if (level > maxLevel_) return;
  if (filterOn_ && std::strstr(text, filter_.GetBuffer()) == nullptr) return;
  const LineContext context{module, file, line, false, {}};
  if (memory_) {
    WriteMemory(context, text, length);
    return;
  }
  if (stream_ != nullptr) WriteToFile(context, text, length);
  for (CQlLogChannel* out : outputChannels_) out->Write(module, topic, level, file, line, text, length);
}

void CQlLogChannel::WriteLine(std::ostream& os, const LineContext& context, const char* text, size_t length) {
  if (CQlLogger::IsPanic()) os << kPanic;
  ExpandFormat(os, prefix_, context);
  os.write(text, static_cast<std::streamsize>(length));
  ExpandFormat(os, postfix_, context);
}

void CQlLogChannel::WriteMemory(const LineContext& context, const char* text, size_t length) {
  MemoryRing& ring = Ring();
  CQlBlockExcluder excluder(ring.lock);
  memoryStream_->Reset();
  WriteLine(*memoryStream_, context, text, length);
  CQlLineBuffer& buffer = memoryStream_->GetBuffer();
  ring.slots[static_cast<size_t>(ring.next)].assign(buffer.Data(), buffer.Length());
  ring.next = (ring.next + 1) % kMemoryLines;
}

void CQlLogChannel::WriteToFile(const LineContext& context, const char* text, size_t length) {
  try {
    ++received_;
    if (length == std::strlen(kTruncateMarker) && std::memcmp(text, kTruncateMarker, length) == 0) {
      TruncateOnMarker();
      if (stream_ == nullptr) return;
    }
    std::optional<CQlFileBlockExcluder> fileLock;
    if (uniqueFile_ == 0) fileLock.emplace(*stream_);
    if (!stream_->is_open()) return;
    WriteLine(*stream_, context, text, length);
    ++written_;
    // A byte limit makes the file unique, so no file lock refers to the stream replaced here.
    if (byteLimit_ != 0 && !fileLock && stream_->tellp() >= byteLimit_) {
      const DWORD start = GetTickCount();
      stream_->flush();
      TruncateFile();
      if (stream_ == nullptr) return;
      *stream_ << "<<LOGFILE truncated>> time: " << static_cast<uint32_t>(GetTickCount() - start) << "ms\n";
    }
    if (received_ != written_) {
      *stream_ << "LOGGER ERROR! log channel: [" << GetName().GetBuffer() << "] Missing "
               << (received_ - written_) << " lines!\n";
      written_ = received_;
    }
    stream_->flush();
    if (flushToDisk_ > 0 && received_ % flushToDisk_ == 0) {
      stream_->flush();
      FlushFileBuffers(stream_->GetBuffer()->GetHandle());
    }
    if (fileLock) fileLock->Release();
  } catch (...) {
    // The line counts as missing; the next written line says so.
  }
}

void CQlLogChannel::TruncateOnMarker() {
  stream_.reset();
  HANDLE h = CreateFileA(filePath_.GetBuffer(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h != INVALID_HANDLE_VALUE) {
    SetEndOfFile(h);
    CloseHandle(h);
  }
  if (CanOpenExclusively(filePath_)) OpenFile();
}

void CQlLogChannel::TruncateFile() {
  stream_.reset();
  HANDLE h = CreateFileA(filePath_.GetBuffer(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return;
  LARGE_INTEGER size{};
  GetFileSizeEx(h, &size);
  const int64_t keep = std::min<int64_t>(bytesToCopy_, size.QuadPart);
  std::vector<char> tail(static_cast<size_t>(std::max<int64_t>(keep, 0)));
  LARGE_INTEGER at{};
  at.QuadPart = size.QuadPart - keep;
  DWORD got = 0;
  bool ok = SetFilePointerEx(h, at, nullptr, FILE_BEGIN) &&
            ReadFile(h, tail.data(), static_cast<DWORD>(tail.size()), &got, nullptr);
  at.QuadPart = 0;
  DWORD put = 0;
  ok = ok && SetFilePointerEx(h, at, nullptr, FILE_BEGIN) && WriteFile(h, tail.data(), got, &put, nullptr);
  if (ok) SetEndOfFile(h);
  CloseHandle(h);
  if (!CanOpenExclusively(filePath_)) return;
  stream_ =
      std::make_unique<CQlOutFileStream>(filePath_.GetBuffer(), kQlFileAppend, kQlShareRead, kStreamBuffer);
  if (!stream_->is_open()) stream_.reset();
}

void CQlLogChannel::ExpandFormat(std::ostream& os, const CQlString& format,
                                 const LineContext& context) const {
  const char* f = format.GetBuffer();
  const size_t n = static_cast<size_t>(format.GetLength());
  std::string piece;
  for (size_t i = 0; i < n; ++i) {
    const char c = f[i];
    if (c == '\\') {
      if (++i >= n) return;
      switch (f[i]) {
        case 'f':
          os.put('\f');
          break;
        case 'n':
          os.put('\n');
          break;
        case 'r':
          os.put('\r');
          break;
        case 't':
          os.put('\t');
          break;
        default:
          os.put(f[i]);
          break;
      }
      continue;
    }
    if (c != '%') {
      os.put(c);
      continue;
    }
    bool left = false;
    char cut = 0;
    int width = -1;
    if (++i < n && f[i] == '-') {
      left = true;
      ++i;
    }
    // The cut may stand before or after the width ("%(8C", "%8(C").
    if (i < n && (f[i] == '(' || f[i] == ')')) cut = f[i++];
    // A width never exceeds what a line can hold, however many digits it has.
    for (; i < n && f[i] >= '0' && f[i] <= '9'; ++i)
      width = std::min((width < 0 ? 0 : width * 10) + (f[i] - '0'), kMaxWidth);
    if (cut == 0 && i < n && (f[i] == '(' || f[i] == ')')) cut = f[i++];
    if (i >= n) return;
    piece.clear();
    ExpandEscape(piece, f[i], context);
    if (width >= 0) {
      const auto w = static_cast<size_t>(width);
      if (piece.size() < w) {
        piece.insert(left ? piece.size() : 0, w - piece.size(), ' ');
      } else if (piece.size() > w && cut == '(') {
        piece.erase(0, piece.size() - w);
      } else if (piece.size() > w && cut == ')') {
        piece.resize(w);
      }
    }
    os.write(piece.data(), static_cast<std::streamsize>(piece.size()));
  }
}

void CQlLogChannel::ExpandEscape(std::string& out, char escape, const LineContext& context) const {
  char text[64];
  switch (escape) {
    case '%':
      out += '%';
      return;
    case 'C':
      out += GetName().GetBuffer();
      return;
    case 'M':
      out += context.module;
      return;
    case 'D':
    case 'T': {
      if (!context.haveTime) {
        GetLocalTime(&context.now);
        context.haveTime = true;
      }
      const SYSTEMTIME& now = context.now;
      int n = escape == 'D'
                  ? std::snprintf(text, sizeof text, "%04u-%02u-%02u", now.wYear, now.wMonth, now.wDay)
                  : std::snprintf(text, sizeof text, "%02u:%02u:%02u.%03u", now.wHour, now.wMinute,
                                  now.wSecond, now.wMilliseconds);
      out.append(text, static_cast<size_t>(n));
      return;
    }
    case 'O': {
      const uint32_t ms = GetTickCount() - startTick_;
      WriteClock(out, ms / 3600000u, ms / 60000u % 60u, ms / 1000u % 60u, ms % 1000u);
      return;
    }
    case 'H': {
      int n = std::snprintf(text, sizeof text, "%5u", static_cast<unsigned>(GetCurrentThreadId()));
      out.append(text, static_cast<size_t>(n));
      return;
    }
    case 'L':
      out += std::to_string(context.line);
      return;
    case 'F':
      out += context.file;
      return;
    case 'N':
      out += std::to_string(received_);
      return;
    case '_':
      out += ' ';
      return;
    default:
      out += '%';
      out += escape;
      return;
  }
}
