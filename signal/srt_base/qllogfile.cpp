/*
 * Appends lines or raw bytes to a log file that is opened anew for each write and closed right
 * after. The constructor settles the final file name and may delete an old file; the first write
 * while enabled runs StartLogging, which makes the log folder if needed and writes the header.
 * File changes happen under one named semaphore with a single count. Methods that take it must
 * therefore not call each other while holding it, whereas WriteHeader takes no count and relies on
 * its callers. The Write overloads only format their values and pass them to WriteLine.
 */
#include "signal/srt_base/qllogfile.h"

#include <iostream>
#include <sstream>

#include "platform/system/kernel_object.h"
#include "platform/system/win_file.h"
#include "signal/runtime/number_text.h"
#include "signal/runtime/snxfile.h"
#include "signal/runtime/snxtime.h"
#include "signal/srt_base/qlfilename.h"
#include "signal/srt_base/qlos.h"

namespace SRT_BASE {
namespace {

// The clock when the module was loaded; line stamps count from here.
const long long g_module_loaded_ms = Snx::GetClockMs();
const char* const g_default_extension = "log";

// kAppend keeps existing content and creates a missing file; kEmpty cuts an existing file to
// nothing or creates it.
enum class Opening { kAppend, kEmpty };

// An open log file, closed with the object.
class LogHandle {
 public:
  // Refuses links and folders: the file is reached by its own name only.
  LogHandle(const std::string& path, Opening opening) {
    // The search reports the attributes of the entry itself, so a link shows up as a reparse point
    // and not as its target. A name that is not found goes on to be created.
    WIN32_FIND_DATAA data{};
    const HANDLE find = ::FindFirstFileA(path.c_str(), &data);
    if (find != INVALID_HANDLE_VALUE) {
      ::FindClose(find);
      if ((data.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) != 0) return;
    }
    handle_ = ::CreateFileA(
        path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
        opening == Opening::kEmpty ? CREATE_ALWAYS : OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle_ == INVALID_HANDLE_VALUE) return;
    // The handle starts at offset 0, where a write would cover the oldest lines. The end is looked
    // up once, so it stays right only while the semaphore keeps other writers out.
    LARGE_INTEGER zero{};
    if (!::SetFilePointerEx(handle_, zero, nullptr, FILE_END)) Close();
  }
  LogHandle(const LogHandle&) = delete;
  LogHandle& operator=(const LogHandle&) = delete;
  ~LogHandle() { Close(); }

  bool IsOpen() const { return handle_ != INVALID_HANDLE_VALUE; }

  // The whole text in as few system writes as it takes.
  bool Append(const void* bytes, std::size_t count) {
    const auto* at = static_cast<const char*>(bytes);
    while (count > 0) {
      // WriteFile takes a 32-bit count, so larger blocks go out in pieces of at most 1 GiB.
      // Without the cap, a count of 0x100000005 would shrink to 5.
      const DWORD piece = count > 0x40000000u ? 0x40000000u : static_cast<DWORD>(count);
      DWORD written = 0;
      // Zero bytes written counts as failure, since the loop would otherwise not end.
      if (!::WriteFile(handle_, at, piece, &written, nullptr) || written == 0) return false;
      at += written;
      count -= written;
    }
    return true;
  }

 private:
  void Close() {
    if (IsOpen()) CloseHandle(handle_);
    // Resetting the handle lets the destructor run after a Close in the constructor without
    // closing twice.
    handle_ = INVALID_HANDLE_VALUE;
  }

  HANDLE handle_ = INVALID_HANDLE_VALUE;
};

// Only the minutes are padded, as in "2024/3/7  9:05". The two line feeds leave a blank line below
// the header.
std::string HeaderText(const std::string& module_name) {
  const Snx::BrokenDownTime now(Snx::UtcTime(Snx::GetLocalTime().GetValue()));
  std::ostringstream text;
  text << "---------- Modul: " << (module_name.empty() ? "Unknown" : module_name) << "--> Start logging on "
       << now.GetYear() << '/' << now.GetMonth() << '/' << now.GetDay() << "  " << now.GetHour() << ':'
       << (now.GetMinute() < 10 ? "0" : "") << now.GetMinute() << " ----------\n\n";
  return text.str();
}

}  // namespace

CQlLogFile::CQlLogFile(const std::string& file_name, const std::string& module_name, bool enabled,
                       bool fresh_start, bool header, bool time_stamps, bool binary, bool echo)
    : file_name_(file_name),
      module_name_(module_name),
      enabled_(enabled),
      echo_(echo),
      fresh_start_(fresh_start),
      header_(header),
      time_stamps_(time_stamps),
      semaphore_(kSemaphoreName, 1, 1),
      binary_(binary) {
  // Placing comes first, because DeleteExisting works on the final name.
  PlaceInLogFolder();
  if (fresh_start_) DeleteExisting();
}

CQlLogFile::~CQlLogFile() = default;

// Turns "report" into report.log in the log folder; "report.txt" keeps its extension. A name with
// a drive or directory stays as given, and placed_ stays false, so StartLogging makes no folder
// for it.
void CQlLogFile::PlaceInLogFolder() {
  const CQlPath path = CQlPath::Parse(file_name_);
  if (!path.drive.empty() || !path.directories.empty()) return;
  CQlFileName placed = CQlOS::Instance().GetLogFolder();
  placed.SetName(path.name);
  placed.SetExtension(path.extension.empty() ? std::string(g_default_extension) : path.extension);
  file_name_ = placed.GetFullName();
  placed_ = true;
}

// When the semaphore is not obtained in time, the old file stays and later lines are appended to
// it.
void CQlLogFile::DeleteExisting() {
  CQlSemaphoreBlockExcluder excluder(semaphore_, kWaitMs);
  if (excluder.NotObtained()) return;
  if (Snx::Access(file_name_, 0)) Snx::RemoveFile(file_name_);
}

// Takes the semaphore itself, so callers must not hold it yet. If it is not obtained, started_
// stays false and the next write tries again.
bool CQlLogFile::StartLogging() {
  CQlSemaphoreBlockExcluder excluder(semaphore_, kWaitMs);
  if (excluder.NotObtained()) return false;
  if (placed_) {
    // One level below the temporary folder, which exists.
    CQlFileName folder(file_name_);
    folder.MakeFolderName();
    std::string text = folder.GetFullName();
    // MakeFolderName leaves a final separator; it is cut so that CreateDir gets the name of the
    // folder itself.
    if (!text.empty() && Snx::IsSeparator(text.back())) text.pop_back();
    Snx::CreateDir(text);
  }
  WriteHeader();
  started_ = true;
  return true;
}

void CQlLogFile::WriteHeader() {
  if (!header_) return;
  LogHandle file(file_name_, Opening::kAppend);
  if (!file.IsOpen()) return;
  const std::string text = HeaderText(module_name_);
  file.Append(text.data(), text.size());
}

bool CQlLogFile::WriteLine(const std::string& line) {
  // Echoing precedes the enabled test, so a disabled log still prints its lines.
  if (echo_) std::cout << line << std::endl;
  if (!enabled_) return false;
  // Must stay ahead of the excluder below: with one count, StartLogging would wait for the count
  // this method holds until its time ran out. It also precedes the empty-line test, so an empty
  // line still brings out the header.
  if (!started_) StartLogging();
  if (line.empty()) return false;
  CQlSemaphoreBlockExcluder excluder(semaphore_, kWaitMs);
  if (excluder.NotObtained()) return false;
  LogHandle file(file_name_, Opening::kAppend);
  if (!file.IsOpen()) return false;
  std::string text;
  if (time_stamps_) {
    text = FormatUInt64(static_cast<std::uint64_t>(Snx::GetClockMs() - g_module_loaded_ms), "[%lu] ", 32);
  }
  // The line goes out in one write, so a reader never sees half of it.
  text += line;
  text += '\n';
  return file.Append(text.data(), text.size());
}

bool CQlLogFile::WriteData(const void* bytes, std::size_t count) {
  if (!enabled_) return false;
  if (!started_) StartLogging();
  CQlSemaphoreBlockExcluder excluder(semaphore_, kWaitMs);
  if (excluder.NotObtained()) return false;
  LogHandle file(file_name_, Opening::kAppend);
  if (!file.IsOpen()) return false;
  // Zero bytes succeed even with a null pointer, and the file exists by then; null with a nonzero
  // count fails.
  return count == 0 || (bytes != nullptr && file.Append(bytes, count));
}

bool CQlLogFile::Clear() {
  if (!enabled_ || !started_) return false;
  CQlSemaphoreBlockExcluder excluder(semaphore_, kWaitMs);
  if (excluder.NotObtained()) return false;
  bool emptied = false;
  {
    // Opening with kEmpty does the emptying, and the block closes this handle before WriteHeader
    // opens its own.
    LogHandle file(file_name_, Opening::kEmpty);
    emptied = file.IsOpen();
  }
  WriteHeader();
  return emptied;
}

bool CQlLogFile::Write(double value) {
  std::ostringstream line;
  line << std::scientific << value;
  return WriteLine(line.str());
}

bool CQlLogFile::Write(const std::string& a, const std::string& b, long long n) {
  return WriteLine(a + " " + b + " " + std::to_string(n));
}

bool CQlLogFile::Write(const std::string& a, long long n) {
  return WriteLine(a + " " + std::to_string(n));
}

bool CQlLogFile::Write(const std::string& a, const std::string& b) {
  return WriteLine(a + " " + b);
}

}  // namespace SRT_BASE
