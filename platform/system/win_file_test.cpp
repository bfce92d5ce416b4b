/*
 * Runs the Windows file calls, from CreateFileA to LockFile, against real files on a POSIX system
 * and checks both their results and the code GetLastError gives afterwards. Tests open files
 * through Open, hold them in Handle and start from the fixture's scratch folder, while the lock
 * tests add a second fixture that already holds a locked range. Rules with many combinations sit
 * in case tables; the share-mode and range tables are run once within one process and once against
 * a child process. GetLastError has to be read straight after the call it belongs to, since a
 * later file call may replace the code.
 */
#include "platform/system/win_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/system/scratch_folder_test_util.h"
#include "platform/system/win_error.h"
#include "platform/system/win_path.h"

namespace {

using platform::testing::RunInChild;
using platform::testing::ScratchFolder;

// Shares everything, so an opener passing this adds no denial of its own and a refusal must have
// another cause.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Closes the handle at the end of the scope.
class Handle {
 public:
  explicit Handle(HANDLE handle) : handle_(handle) {}
  ~Handle() {
    // A failed open is not closed. That keeps its error code in place for a GetLastError on the
    // line after a temporary Handle is gone.
    if (valid()) CloseHandle(handle_);
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  HANDLE get() const { return handle_; }
  // INVALID_HANDLE_VALUE is what CreateFileA returns on failure; a null handle would count as
  // valid here.
  bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }

 private:
  HANDLE handle_;
};

// Returns the raw handle, so the caller has to close it or wrap it in Handle. The order of access,
// share and disposition matters: all three are DWORD, and the compiler accepts them swapped.
HANDLE Open(const std::string& path, DWORD access, DWORD share, DWORD disposition, DWORD flags = 0) {
  return CreateFileA(path.c_str(), access, share, nullptr, disposition, flags, nullptr);
}

// A short write counts as failure too: the call must succeed and report the full length.
bool WriteText(HANDLE file, const std::string& text) {
  DWORD written = 0;
  return WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) &&
         written == text.size();
}

// Makes one read of at most 64 bytes from the current file pointer, so expected texts must be
// shorter than that. A failed read gives "<failed>", which keeps it apart from the empty string of
// a successful read at the end of the file.
std::string ReadAll(HANDLE file) {
  std::string text(64, '\0');
  DWORD got = 0;
  if (!ReadFile(file, text.data(), static_cast<DWORD>(text.size()), &got, nullptr)) return "<failed>";
  text.resize(got);
  return text;
}

// Opens with share mode 0 and closes on return, so the test can open the file again at once. A
// failed ASSERT leaves this helper but not the calling test, which goes on with its next line.
void MakeFile(const std::string& path, const std::string& text) {
  Handle file(Open(path, GENERIC_WRITE, 0, CREATE_ALWAYS));
  ASSERT_TRUE(file.valid()) << path << " " << GetLastError();
  ASSERT_TRUE(WriteText(file.get(), text));
}

class WinFileTest : public ::testing::Test {
 protected:
  // Must stay declared before file_, whose initializer uses it.
  ScratchFolder folder_;
  // Just a path: no file exists there until a test creates one.
  std::string file_ = folder_ / "data.bin";
};

TEST_F(WinFileTest, WritesReadsAndSeeks) {
  Handle file(Open(file_, GENERIC_READ | GENERIC_WRITE, 0, CREATE_NEW));
  ASSERT_TRUE(file.valid());
  // CREATE_NEW has to set the error code to success, not leave an older one standing.
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  ASSERT_TRUE(WriteText(file.get(), "hello world"));
  // The text has 11 bytes, so offset 6 is the "w" and the read below gives the last 5.
  EXPECT_EQ(SetFilePointer(file.get(), 6, nullptr, FILE_BEGIN), 6u);
  EXPECT_EQ(ReadAll(file.get()), "world");
  EXPECT_EQ(ReadAll(file.get()), "");  // at the end: success with no bytes
  // 11 - 5 = 6, and one step back from there gives 5. SetEndOfFile then cuts the file at that
  // pointer, leaving "hello".
  EXPECT_EQ(SetFilePointer(file.get(), -5, nullptr, FILE_END), 6u);
  EXPECT_EQ(SetFilePointer(file.get(), -1, nullptr, FILE_CURRENT), 5u);
  ASSERT_TRUE(SetEndOfFile(file.get()));
  // Starts non-zero so that the check below proves the call wrote the high half.
  DWORD high = 7;
  EXPECT_EQ(GetFileSize(file.get(), &high), 5u);
  EXPECT_EQ(high, 0u);
  EXPECT_TRUE(FlushFileBuffers(file.get()));
}

TEST_F(WinFileTest, SeekBeforeStartFailsAndKeepsThePointer) {
  Handle file(Open(file_, GENERIC_READ | GENERIC_WRITE, 0, CREATE_NEW));
  ASSERT_TRUE(WriteText(file.get(), "abc"));
  // The pointer is at 3 after the write, so -4 would lead to -1.
  EXPECT_EQ(SetFilePointer(file.get(), -4, nullptr, FILE_CURRENT), INVALID_SET_FILE_POINTER);
  EXPECT_EQ(GetLastError(), ERROR_NEGATIVE_SEEK);
  // 9 is none of the three move methods. The last check finds the pointer still at 3 after both
  // refused moves.
  EXPECT_EQ(SetFilePointer(file.get(), 0, nullptr, 9), INVALID_SET_FILE_POINTER);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(SetFilePointer(file.get(), 0, nullptr, FILE_CURRENT), 3u);
}

// Seeks past 4 GiB and writes 4 bytes there, so both halves of 64-bit offsets and sizes are
// needed. The skipped part takes no disk space where the file system supports sparse files.
TEST_F(WinFileTest, SparseFileOffsetsBeyondFourGibibytes) {
  Handle file(Open(file_, GENERIC_READ | GENERIC_WRITE, 0, CREATE_NEW));
  ASSERT_TRUE(file.valid());
  const std::int64_t far = (std::int64_t{5} << 30) + 3;  // 5 GiB + 3
  // 5 GiB + 3 is 0x140000003, so the high half is 1 and the low half 0x40000003. The high half
  // goes in and comes back through the same variable.
  LONG high = static_cast<LONG>(far >> 32);
  EXPECT_EQ(SetFilePointer(file.get(), static_cast<LONG>(far & 0xFFFFFFFF), &high, FILE_BEGIN),
            static_cast<DWORD>(far & 0xFFFFFFFF));
  EXPECT_EQ(high, 1);
  ASSERT_TRUE(WriteText(file.get(), "tail"));
  LARGE_INTEGER size{};
  ASSERT_TRUE(GetFileSizeEx(file.get(), &size));
  // The 4 bytes of "tail" start at far, so the size is far + 4: high half 1, low half 0x40000007.
  EXPECT_EQ(size.QuadPart, far + 4);
  DWORD size_high = 0;
  EXPECT_EQ(GetFileSize(file.get(), &size_high), static_cast<DWORD>((far + 4) & 0xFFFFFFFF));
  EXPECT_EQ(size_high, 1u);
  // A 32-bit move cannot tell such a position.
  EXPECT_EQ(SetFilePointer(file.get(), 0, nullptr, FILE_END), INVALID_SET_FILE_POINTER);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  LARGE_INTEGER back{};
  back.QuadPart = far;
  LARGE_INTEGER now{};
  ASSERT_TRUE(SetFilePointerEx(file.get(), back, &now, FILE_BEGIN));
  EXPECT_EQ(now.QuadPart, far);
  EXPECT_EQ(ReadAll(file.get()), "tail");
  // Two bytes before the end leaves "il". The 64-bit distance is signed, so a negative move needs
  // no separate high half.
  back.QuadPart = -2;
  ASSERT_TRUE(SetFilePointerEx(file.get(), back, &now, FILE_END));
  EXPECT_EQ(ReadAll(file.get()), "il");
}

// One row for CreateFileA: whether the file exists beforehand, whether the open succeeds, and what
// is left behind. last_error is checked after successful opens too, as ERROR_ALREADY_EXISTS comes
// with a valid handle. A null content_after means that no file may exist afterwards, whereas ""
// means an empty one.
struct DispositionCase {
  DWORD disposition;
  bool exists;
  bool opens;
  DWORD last_error;
  const char* content_after;
};

TEST_F(WinFileTest, DispositionsOnMissingAndExistingFiles) {
  const DispositionCase cases[] = {
      {CREATE_NEW, false, true, ERROR_SUCCESS, ""},
      {CREATE_NEW, true, false, ERROR_FILE_EXISTS, "old"},
      {CREATE_ALWAYS, false, true, ERROR_SUCCESS, ""},
      {CREATE_ALWAYS, true, true, ERROR_ALREADY_EXISTS, ""},
      {OPEN_EXISTING, false, false, ERROR_FILE_NOT_FOUND, nullptr},
      {OPEN_EXISTING, true, true, ERROR_SUCCESS, "old"},
      {OPEN_ALWAYS, false, true, ERROR_SUCCESS, ""},
      {OPEN_ALWAYS, true, true, ERROR_ALREADY_EXISTS, "old"},
      {TRUNCATE_EXISTING, false, false, ERROR_FILE_NOT_FOUND, nullptr},
      {TRUNCATE_EXISTING, true, true, ERROR_SUCCESS, ""},
      {0, true, false, ERROR_INVALID_PARAMETER, "old"},
      {6, false, false, ERROR_INVALID_PARAMETER, nullptr},
  };
  int n = 0;
  for (const auto& c : cases) {
    // A fresh name for each row keeps one row's file from deciding the next row's outcome.
    const std::string path = folder_ / ("case" + std::to_string(n++));
    if (c.exists) MakeFile(path, "old");
    {
      // Opened with share mode 0, so the handle must be closed by the inner scope before the check
      // below can open the same file.
      Handle file(Open(path, GENERIC_READ | GENERIC_WRITE, 0, c.disposition));
      EXPECT_EQ(file.valid(), c.opens) << "disposition " << c.disposition << " exists " << c.exists;
      EXPECT_EQ(GetLastError(), c.last_error) << "disposition " << c.disposition << " exists " << c.exists;
    }
    // Opens with OPEN_EXISTING, so the check itself cannot create the file it is looking for.
    Handle check(Open(path, GENERIC_READ, kShareAll, OPEN_EXISTING));
    if (c.content_after == nullptr) {
      EXPECT_FALSE(check.valid());
    } else {
      ASSERT_TRUE(check.valid());
      EXPECT_EQ(ReadAll(check.get()), c.content_after) << "disposition " << c.disposition;
    }
  }
}

// A missing last component gives ERROR_FILE_NOT_FOUND; a missing folder above it gives
// ERROR_PATH_NOT_FOUND. Opening, reading attributes and deleting must agree on this.
TEST_F(WinFileTest, FileNotFoundAgainstPathNotFound) {
  EXPECT_FALSE(Handle(Open(folder_ / "missing.txt", GENERIC_READ, 0, OPEN_EXISTING)).valid());
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_FALSE(Handle(Open(folder_ / "no/such/folder.txt", GENERIC_READ, 0, OPEN_EXISTING)).valid());
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
  EXPECT_FALSE(Handle(Open(folder_ / "nofolder/new.txt", GENERIC_WRITE, 0, CREATE_NEW)).valid());
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
  MakeFile(file_, "x");
  // The parent exists but is a file, which counts as a bad path and not as a missing file.
  EXPECT_FALSE(Handle(Open(file_ + "/below-a-file", GENERIC_READ, 0, OPEN_EXISTING)).valid());
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
  EXPECT_EQ(GetFileAttributesA((folder_ / "missing.txt").c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(GetFileAttributesA((folder_ / "none/missing.txt").c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
  EXPECT_FALSE(DeleteFileA((folder_ / "missing.txt").c_str()));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_FALSE(DeleteFileA((folder_ / "none/missing.txt").c_str()));
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
}

TEST_F(WinFileTest, WindowsFormPathsGoThroughTheDriveMap) {
  ::setenv(platform::kDriveMapVariable, ("Q=" + folder_.path()).c_str(), 1);
  {
    // The map names "Q" while the path uses "q", so the letter is matched without regard to case.
    // The folder "sub" is not created here, so ".." has to be resolved in the text of the path
    // before the file system sees it.
    Handle file(Open("q:\\sub\\..\\win.txt", GENERIC_WRITE, 0, CREATE_NEW));
    ASSERT_TRUE(file.valid()) << GetLastError();
    ASSERT_TRUE(WriteText(file.get(), "via drive"));
  }
  // Reading through the native path shows that the drive path led to the same file. The writer's
  // scope has ended by now; with share mode 0 it would have blocked this open.
  Handle native(Open(folder_ / "win.txt", GENERIC_READ, 0, OPEN_EXISTING));
  ASSERT_TRUE(native.valid());
  EXPECT_EQ(ReadAll(native.get()), "via drive");
  EXPECT_TRUE(CreateDirectoryA("Q:\\made", nullptr));
  EXPECT_EQ(GetFileAttributesA((folder_ / "made").c_str()), FILE_ATTRIBUTE_DIRECTORY);
  // Z is not in the map and the next path names a network share; both fail as a missing path.
  EXPECT_FALSE(Handle(Open("Z:\\win.txt", GENERIC_READ, 0, OPEN_EXISTING)).valid());
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
  EXPECT_FALSE(Handle(Open("\\\\server\\share\\win.txt", GENERIC_READ, 0, OPEN_EXISTING)).valid());
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
  ::unsetenv(platform::kDriveMapVariable);
}

// Two opens of the same file in order, with the first handle still open during the second.
// second_opens is the expected outcome; a refusal must give ERROR_SHARING_VIOLATION. For example,
// a first reader sharing just FILE_SHARE_READ stops a second opener asking for GENERIC_WRITE, even
// though the second shares everything.
struct ShareCase {
  DWORD first_access;
  DWORD first_share;
  DWORD second_access;
  DWORD second_share;
  bool second_opens;
};

// The Windows share-mode rules: the second opener's access must be shared by
// the first, and the first's access by the second.
constexpr ShareCase kShareCases[] = {
    {GENERIC_READ, FILE_SHARE_READ, GENERIC_READ, FILE_SHARE_READ, true},
    {GENERIC_READ, FILE_SHARE_READ, GENERIC_WRITE, kShareAll, false},
    {GENERIC_READ, 0, GENERIC_READ, kShareAll, false},
    {GENERIC_WRITE, FILE_SHARE_READ, GENERIC_READ, FILE_SHARE_READ,
     false},  // second denies the first's write
    {GENERIC_WRITE, FILE_SHARE_READ, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, true},
    {GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, GENERIC_WRITE, kShareAll, true},
    {GENERIC_READ, kShareAll, DELETE, kShareAll, true},
    {GENERIC_READ, FILE_SHARE_READ, DELETE, kShareAll, false},
    {FILE_READ_ATTRIBUTES, 0, GENERIC_READ | GENERIC_WRITE, 0, true},  // attribute-only handles deny nothing
    {GENERIC_READ | GENERIC_WRITE, 0, FILE_READ_ATTRIBUTES, 0, true},
};

TEST_F(WinFileTest, ShareModesBetweenHandlesOfOneProcess) {
  MakeFile(file_, "shared");
  for (const auto& c : kShareCases) {
    // Both handles close at the end of each round, so no row is affected by the one before.
    Handle first(Open(file_, c.first_access, c.first_share, OPEN_EXISTING));
    ASSERT_TRUE(first.valid());
    Handle second(Open(file_, c.second_access, c.second_share, OPEN_EXISTING));
    EXPECT_EQ(second.valid(), c.second_opens) << std::hex << c.first_access << "/" << c.first_share
                                              << " then " << c.second_access << "/" << c.second_share;
    if (!c.second_opens) {
      EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
    }
  }
  // Closing the handle that denied lets the next opener in.
  { Handle exclusive(Open(file_, GENERIC_READ, 0, OPEN_EXISTING)); }
  // Asks for read and write with nothing shared, which can succeed only when no earlier data
  // handle is left open.
  EXPECT_TRUE(Handle(Open(file_, GENERIC_READ | GENERIC_WRITE, 0, OPEN_EXISTING)).valid());
}

// Same table as above, but the second open happens in a child process, so the share modes have to
// be visible across processes.
TEST_F(WinFileTest, ShareModesBetweenProcesses) {
  MakeFile(file_, "shared");
  for (const auto& c : kShareCases) {
    Handle first(Open(file_, c.first_access, c.first_share, OPEN_EXISTING));
    ASSERT_TRUE(first.valid());
    // The child hands its outcome back as a number, 0 for an open that worked and the error code
    // otherwise, and the check is made in this process.
    const int result = RunInChild([&] {
      Handle second(Open(file_, c.second_access, c.second_share, OPEN_EXISTING));
      return second.valid() ? 0 : static_cast<int>(GetLastError());
    });
    EXPECT_EQ(result, c.second_opens ? 0 : static_cast<int>(ERROR_SHARING_VIOLATION))
        << std::hex << c.first_access << "/" << c.first_share << " then " << c.second_access << "/"
        << c.second_share;
  }
}

// CREATE_ALWAYS empties an existing file, so the share check has to come before the truncation.
// Truncating first would destroy the data even though the open is refused.
TEST_F(WinFileTest, CreateAlwaysDoesNotTruncateAFileItCannotShare) {
  MakeFile(file_, "keep me");
  Handle reader(Open(file_, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING));
  EXPECT_FALSE(Handle(Open(file_, GENERIC_WRITE, kShareAll, CREATE_ALWAYS)).valid());
  EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
  EXPECT_EQ(ReadAll(reader.get()), "keep me");
}

// The kernel lets root write to files whose permission bits forbid it. When the test runs as root,
// the refusals therefore have to come from a check of the bits themselves.
TEST_F(WinFileTest, ReadOnlyAttributeHoldsForRoot) {
  MakeFile(file_, "protected");
  std::filesystem::permissions(file_, std::filesystem::perms::owner_write,
                               std::filesystem::perm_options::remove);
  EXPECT_EQ(GetFileAttributesA(file_.c_str()), FILE_ATTRIBUTE_READONLY);
  // Pairs of access and disposition. The third asks just for reading but is still refused, because
  // CREATE_ALWAYS would empty the file.
  const DWORD writes[][2] = {{GENERIC_WRITE, OPEN_EXISTING},
                             {GENERIC_READ | GENERIC_WRITE, OPEN_ALWAYS},
                             {GENERIC_READ, CREATE_ALWAYS},
                             {GENERIC_WRITE, TRUNCATE_EXISTING}};
  for (const auto& w : writes) {
    EXPECT_FALSE(Handle(Open(file_, w[0], kShareAll, w[1])).valid()) << w[0] << " " << w[1];
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  }
  // Deleting on close would remove a protected file, so the flag is refused at open time even with
  // read access.
  EXPECT_FALSE(
      Handle(Open(file_, GENERIC_READ, kShareAll, OPEN_EXISTING, FILE_FLAG_DELETE_ON_CLOSE)).valid());
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  EXPECT_FALSE(DeleteFileA(file_.c_str()));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  Handle reader(Open(file_, GENERIC_READ, kShareAll, OPEN_EXISTING));
  ASSERT_TRUE(reader.valid());
  EXPECT_EQ(ReadAll(reader.get()), "protected");
}

TEST_F(WinFileTest, HandleWithoutTheRightIsRefused) {
  MakeFile(file_, "abc");
  Handle reader(Open(file_, GENERIC_READ, kShareAll, OPEN_EXISTING));
  char byte = 'x';
  // Starts at 9 so that the zero checked below must come from the failed call.
  DWORD count = 9;
  EXPECT_FALSE(WriteFile(reader.get(), &byte, 1, &count, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  EXPECT_EQ(count, 0u);
  EXPECT_FALSE(SetEndOfFile(reader.get()));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  // Can open beside the reader because both share everything; with a narrower share mode this
  // would fail before the missing read right is tested.
  Handle writer(Open(file_, GENERIC_WRITE, kShareAll, OPEN_EXISTING));
  EXPECT_FALSE(ReadFile(writer.get(), &byte, 1, &count, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
}

TEST_F(WinFileTest, FolderCannotBeOpenedAsAFile) {
  EXPECT_FALSE(Handle(Open(folder_.path(), GENERIC_READ, kShareAll, OPEN_EXISTING)).valid());
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
}

// A plain POSIX open of a pipe with one end waits for the other end, so a regression here may show
// up as a hanging test and not as a failed check.
TEST_F(WinFileTest, NamedPipeIsRefusedInsteadOfBlocking) {
  ASSERT_EQ(::mkfifo(file_.c_str(), 0600), 0);
  for (DWORD access : {GENERIC_READ, GENERIC_WRITE, GENERIC_READ | GENERIC_WRITE}) {
    EXPECT_FALSE(Handle(Open(file_, access, kShareAll, OPEN_EXISTING)).valid());
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  }
  EXPECT_FALSE(CopyFileA(file_.c_str(), (folder_ / "copy").c_str(), FALSE));
  // Deleting needs no open of the pipe, so it still works.
  EXPECT_TRUE(DeleteFileA(file_.c_str()));
}

// On Linux, writes to /dev/full fail with "no space left", which gives the error without filling a
// disk. The test is skipped where the device cannot be opened.
TEST_F(WinFileTest, FullDiskIsReportedAsDiskFull) {
  Handle full(Open("/dev/full", GENERIC_WRITE, kShareAll, OPEN_EXISTING));
  if (!full.valid()) GTEST_SKIP() << "no /dev/full";
  DWORD written = 7;
  EXPECT_FALSE(WriteFile(full.get(), "data", 4, &written, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_DISK_FULL);
  EXPECT_EQ(written, 0u);
}

TEST_F(WinFileTest, DeleteOnCloseRemovesTheFile) {
  {
    Handle file(Open(file_, GENERIC_READ | GENERIC_WRITE, 0, CREATE_NEW, FILE_FLAG_DELETE_ON_CLOSE));
    ASSERT_TRUE(file.valid());
    // The file must stay visible while the handle is open; the end of this scope closes it, and
    // that removes the file.
    EXPECT_NE(GetFileAttributesA(file_.c_str()), INVALID_FILE_ATTRIBUTES);
  }
  EXPECT_EQ(GetFileAttributesA(file_.c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(WinFileTest, BadArgumentsFailWithWindowsErrors) {
  EXPECT_FALSE(Handle(CreateFileA(nullptr, GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr)).valid());
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_FALSE(Handle(Open("", GENERIC_READ, 0, OPEN_EXISTING)).valid());
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
  // Two separate limits: this name makes the whole path too long, while the 300-character one
  // below exceeds a single component's limit. OPEN_ALWAYS is used because a missing file would be
  // no error there, leaving the name as the cause.
  const std::string long_name = folder_ / std::string(40000, 'n');
  EXPECT_FALSE(Handle(Open(long_name, GENERIC_READ, 0, OPEN_ALWAYS)).valid());
  EXPECT_EQ(GetLastError(), ERROR_FILENAME_EXCED_RANGE);
  const std::string long_component = folder_ / std::string(300, 'c');
  EXPECT_FALSE(Handle(Open(long_component, GENERIC_READ, 0, OPEN_ALWAYS)).valid());
  EXPECT_EQ(GetLastError(), ERROR_FILENAME_EXCED_RANGE);
  EXPECT_FALSE(Handle(Open(folder_ / "*.txt", GENERIC_READ, 0, OPEN_ALWAYS)).valid());
  EXPECT_EQ(GetLastError(), ERROR_INVALID_NAME);

  MakeFile(file_, "abc");
  Handle file(Open(file_, GENERIC_READ | GENERIC_WRITE, 0, OPEN_EXISTING));
  char buffer[4];
  // Without an OVERLAPPED structure the byte count is the sole way to report the length read, so a
  // null pointer for it is refused.
  EXPECT_FALSE(ReadFile(file.get(), buffer, 4, nullptr, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  DWORD count = 0;
  // A null buffer with a non-zero length gives ERROR_NOACCESS, unlike the null count pointer
  // above.
  EXPECT_FALSE(ReadFile(file.get(), nullptr, 4, &count, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_NOACCESS);
  EXPECT_FALSE(WriteFile(file.get(), nullptr, 4, &count, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_NOACCESS);
  EXPECT_FALSE(GetFileSizeEx(file.get(), nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST_F(WinFileTest, InvalidHandlesFailWithInvalidHandle) {
  // Null, the failure value and an arbitrary number that no open returned: the calls have to look
  // a handle up before using it.
  const HANDLE bad[] = {nullptr, INVALID_HANDLE_VALUE, reinterpret_cast<HANDLE>(0x12345678)};
  for (HANDLE h : bad) {
    char byte = 0;
    DWORD count = 5;
    // Clears the code left by the previous round, so the first check below sees what ReadFile
    // sets.
    SetLastError(0);
    EXPECT_FALSE(ReadFile(h, &byte, 1, &count, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_EQ(count, 0u);
    EXPECT_FALSE(WriteFile(h, &byte, 1, &count, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_EQ(SetFilePointer(h, 0, nullptr, FILE_BEGIN), INVALID_SET_FILE_POINTER);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_EQ(GetFileSize(h, nullptr), INVALID_FILE_SIZE);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_FALSE(SetEndOfFile(h));
    EXPECT_FALSE(FlushFileBuffers(h));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_FALSE(CloseHandle(h));
  }
  // Kept as a raw HANDLE because the test closes it by hand; a Handle would close it a second
  // time.
  HANDLE closed = Open(file_, GENERIC_WRITE, 0, CREATE_NEW);
  ASSERT_TRUE(CloseHandle(closed));
  EXPECT_FALSE(WriteText(closed, "late"));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

// Gives each test a 100-byte file and an open handle that has bytes 10 to 29 locked. Tests add a
// second handle or process to run into that lock.
class WinFileLockTest : public WinFileTest {
 protected:
  void SetUp() override {
    MakeFile(file_, std::string(100, 'x'));
    // Shares everything, so other handles can open the file and refusals come from the locked
    // range alone.
    holder_ = Open(file_, GENERIC_READ | GENERIC_WRITE, kShareAll, OPEN_EXISTING);
    ASSERT_NE(holder_, INVALID_HANDLE_VALUE);
    ASSERT_TRUE(LockFile(holder_, 10, 0, 20, 0));  // bytes 10 to 29
  }
  void TearDown() override {
    // A test that closes holder_ itself must set it back to INVALID_HANDLE_VALUE, or it would be
    // closed twice.
    if (holder_ != INVALID_HANDLE_VALUE) CloseHandle(holder_);
  }

  HANDLE holder_ = INVALID_HANDLE_VALUE;
};

// A range tried against the lock on bytes 10 to 29; free tells whether it stays clear of it.
struct RangeCase {
  DWORD offset;
  DWORD length;
  bool free;
};

// Probes the edges. Offset 0 with length 10 ends at byte 9 and is free, while length 11 reaches
// byte 10 and is not. Byte 29 is the last one locked and 30 the first one free. The remaining rows
// lie inside the lock or cover it.
constexpr RangeCase kRangeCases[] = {
    {0, 10, true}, {30, 10, true}, {0, 11, false}, {29, 1, false}, {15, 2, false}, {0, 100, false},
};

TEST_F(WinFileLockTest, LockedRangeRefusesOtherHandles) {
  Handle other(Open(file_, GENERIC_READ | GENERIC_WRITE, kShareAll, OPEN_EXISTING));
  for (const auto& c : kRangeCases) {
    EXPECT_EQ(LockFile(other.get(), c.offset, 0, c.length, 0) != FALSE, c.free)
        << c.offset << "+" << c.length;
    if (c.free) {
      // Releases the range again, so that later rows are refused by holder_'s lock and not by one
      // this handle kept.
      EXPECT_TRUE(UnlockFile(other.get(), c.offset, 0, c.length, 0));
    } else {
      EXPECT_EQ(GetLastError(), ERROR_LOCK_VIOLATION);
    }
    char buffer[100];
    DWORD count = 0;
    SetFilePointer(other.get(), static_cast<LONG>(c.offset), nullptr, FILE_BEGIN);
    EXPECT_EQ(ReadFile(other.get(), buffer, c.length, &count, nullptr) != FALSE, c.free);
    if (!c.free) {
      EXPECT_EQ(GetLastError(), ERROR_LOCK_VIOLATION);
    }
    // A successful read has moved the pointer by c.length, so the write has to go back to hit the
    // same range.
    SetFilePointer(other.get(), static_cast<LONG>(c.offset), nullptr, FILE_BEGIN);
    EXPECT_EQ(WriteFile(other.get(), buffer, c.length, &count, nullptr) != FALSE, c.free);
  }
  // The holder itself reads and writes its range.
  SetFilePointer(holder_, 10, nullptr, FILE_BEGIN);
  // Writes bytes 10 to 13, inside the holder's own lock: the lock stops other handles, not the one
  // that took it.
  EXPECT_TRUE(WriteText(holder_, "mine"));
}

TEST_F(WinFileLockTest, LockedRangeRefusesOtherProcesses) {
  for (const auto& c : kRangeCases) {
    const int result = RunInChild([&] {
      Handle other(Open(file_, GENERIC_READ | GENERIC_WRITE, kShareAll, OPEN_EXISTING));
      // A distinct value for a failed open, so it cannot pass for either of the expected lock
      // results.
      if (!other.valid()) return 100;
      if (LockFile(other.get(), c.offset, 0, c.length, 0)) return 0;
      return static_cast<int>(GetLastError());
    });
    EXPECT_EQ(result, c.free ? 0 : static_cast<int>(ERROR_LOCK_VIOLATION)) << c.offset << "+" << c.length;
  }
}

TEST_F(WinFileLockTest, UnlockAndCloseReleaseTheRange) {
  Handle other(Open(file_, GENERIC_READ | GENERIC_WRITE, kShareAll, OPEN_EXISTING));
  // An unlock has to name the same offset and length as the lock. Length 19 does not match the 20
  // taken, and nothing is released.
  EXPECT_FALSE(UnlockFile(holder_, 10, 0, 19, 0));  // not the range that was locked
  EXPECT_EQ(GetLastError(), ERROR_NOT_LOCKED);
  // Bytes 20 to 24 lie within 10 to 29. Locks do not nest, even on one handle.
  EXPECT_FALSE(LockFile(holder_, 20, 0, 5, 0));  // overlaps the holder's own lock
  EXPECT_EQ(GetLastError(), ERROR_LOCK_VIOLATION);
  ASSERT_TRUE(UnlockFile(holder_, 10, 0, 20, 0));
  // Bytes 0 to 49 cover the old range, so this works only once holder_'s lock is gone.
  EXPECT_TRUE(LockFile(other.get(), 0, 0, 50, 0));
  EXPECT_FALSE(LockFile(holder_, 0, 0, 1, 0));
  CloseHandle(other.get());
  EXPECT_TRUE(LockFile(holder_, 0, 0, 1, 0));
}

// Reads and writes of a locked range fail with ERROR_LOCK_VIOLATION, others
// pass; `what` names the case.
void ExpectRangeRefused(HANDLE file, LONG offset, bool refused, const char* what) {
  // Zeroed, so a refused read still leaves defined bytes for the write attempt. After a successful
  // read the write puts the same 5 bytes back, and the file's content stays as it was.
  char buffer[5] = {};
  DWORD count = 0;
  SetFilePointer(file, offset, nullptr, FILE_BEGIN);
  EXPECT_EQ(ReadFile(file, buffer, sizeof buffer, &count, nullptr) == FALSE, refused) << what;
  if (refused) {
    EXPECT_EQ(GetLastError(), ERROR_LOCK_VIOLATION) << what;
  }
  // Seeks again because a successful read advances the pointer by 5.
  SetFilePointer(file, offset, nullptr, FILE_BEGIN);
  EXPECT_EQ(WriteFile(file, buffer, sizeof buffer, &count, nullptr) == FALSE, refused) << what;
}

TEST_F(WinFileLockTest, ReadsAndWritesPassOnceTheLockIsGone) {
  Handle other(Open(file_, GENERIC_READ | GENERIC_WRITE, kShareAll, OPEN_EXISTING));
  // Touches bytes 15 to 19, inside the lock; the next call touches 40 to 44, outside it.
  ExpectRangeRefused(other.get(), 15, true, "locked");
  ExpectRangeRefused(other.get(), 40, false, "beside the lock");
  ASSERT_TRUE(UnlockFile(holder_, 10, 0, 20, 0));
  ExpectRangeRefused(other.get(), 15, false, "unlocked");
  // Locked again so that closing the handle, and not an explicit unlock, is what frees the range
  // next.
  ASSERT_TRUE(LockFile(holder_, 10, 0, 20, 0));
  ExpectRangeRefused(other.get(), 15, true, "locked again");
  ASSERT_TRUE(CloseHandle(holder_));
  // Tells TearDown that the handle is already closed.
  holder_ = INVALID_HANDLE_VALUE;
  ExpectRangeRefused(other.get(), 15, false, "its holder closed");
}

// The lock is taken in another process after this handle was opened.
TEST_F(WinFileLockTest, ALockOfAnotherProcessRefusesReadsAndWrites) {
  // Drops the fixture's lock, so any refusal below comes from the child's lock.
  ASSERT_TRUE(UnlockFile(holder_, 10, 0, 20, 0));
  Handle reader(Open(file_, GENERIC_READ | GENERIC_WRITE, kShareAll, OPEN_EXISTING));
  // Carries the child's answer once it has tried the lock; release carries the parent's signal to
  // let go. Together they fix the order: lock, check, close, check again.
  int locked[2];
  int release[2];
  ASSERT_EQ(::pipe(locked), 0);
  ASSERT_EQ(::pipe(release), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    HANDLE other = Open(file_, GENERIC_READ | GENERIC_WRITE, kShareAll, OPEN_EXISTING);
    const char answer = LockFile(other, 50, 0, 20, 0) ? 'y' : 'n';
    char go = 0;
    // Blocks on the read with the lock still held until the parent has done its checks.
    if (::write(locked[1], &answer, 1) == 1 && ::read(release[0], &go, 1) == 1) CloseHandle(other);
    ::_exit(0);
  }
  char answer = 0;
  // Waits for the child's answer, so the checks below cannot run before the lock attempt.
  ASSERT_EQ(::read(locked[0], &answer, 1), 1);
  EXPECT_EQ(answer, 'y');
  // Bytes 60 to 64 fall in the child's range of 50 to 69, while 20 to 24 lie outside it.
  ExpectRangeRefused(reader.get(), 60, true, "held by the other process");
  ExpectRangeRefused(reader.get(), 20, false, "beside its lock");
  ASSERT_EQ(::write(release[1], "g", 1), 1);
  int status = 0;
  // The child closes its handle before it exits, so after this wait the lock must be gone.
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ExpectRangeRefused(reader.get(), 60, false, "the other process closed its handle");
  for (int fd : {locked[0], locked[1], release[0], release[1]}) ::close(fd);
}

TEST_F(WinFileLockTest, WholeFileLockOfTheMaximalRange) {
  Handle other(Open(file_, GENERIC_READ, kShareAll, OPEN_EXISTING));
  ASSERT_TRUE(UnlockFile(holder_, 10, 0, 20, 0));
  // Low and high halves together give a length of 2^64 - 1 from offset 0, more than a signed
  // 64-bit file offset can hold.
  ASSERT_TRUE(LockFile(holder_, 0, 0, 0xFFFFFFFF, 0xFFFFFFFF));
  // The offset is 0x10FFFFFFF0, about 68 GiB into a 100-byte file. Locks may cover bytes that do
  // not exist, and they conflict there as well.
  EXPECT_FALSE(LockFile(other.get(), 0xFFFFFFF0, 0x10, 1, 0));  // far beyond the end
  EXPECT_EQ(GetLastError(), ERROR_LOCK_VIOLATION);
  EXPECT_TRUE(UnlockFile(holder_, 0, 0, 0xFFFFFFFF, 0xFFFFFFFF));
  // This handle has GENERIC_READ alone. A POSIX fcntl write lock needs a descriptor open for
  // writing, so the lock cannot simply rely on the access the caller asked for.
  EXPECT_TRUE(LockFile(other.get(), 0, 0, 0xFFFFFFFF, 0xFFFFFFFF));  // a reader may lock as well
}

TEST_F(WinFileTest, FileTimesFollowWrites) {
  Handle file(Open(file_, GENERIC_READ | GENERIC_WRITE, 0, CREATE_NEW));
  ASSERT_TRUE(WriteText(file.get(), "x"));
  // Access time first, then modification time. They differ in the nanoseconds, so returning the
  // wrong one would fail the check below.
  const struct timespec times[2] = {{978307200, 500}, {978307200, 1234500}};  // 2001-01-01 00:00:00
  ASSERT_EQ(::utimensat(AT_FDCWD, file_.c_str(), times, 0), 0);
  FILETIME created{};
  FILETIME written{};
  ASSERT_TRUE(GetFileTime(file.get(), &created, nullptr, &written));
  // Joins the two 32-bit halves into one count of 100-nanosecond steps since 1601.
  const auto as_number = [](const FILETIME& t) {
    return (std::uint64_t{t.dwHighDateTime} << 32) | t.dwLowDateTime;
  };
  // 2020-01-01 as a file time: a file made now is later.
  EXPECT_GT(as_number(created), 132223104000000000u);
  // 978307200 s plus the 11644473600 s between 1601 and 1970 is 12622780800 s, or
  // 126227808000000000 steps. The 1234500 ns add 12345 steps, so the fraction of a second must
  // survive the conversion.
  EXPECT_EQ(as_number(written), 126227808000012345u);
  EXPECT_FALSE(GetFileTime(nullptr, &created, nullptr, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

}  // namespace
