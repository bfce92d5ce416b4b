/*
 * Checks the errno translation three ways: plain numbers through a table of pairs, missing files
 * against missing folders in a scratch folder, and the setter through GetLastError.
 */
#include "platform/system/errno_map.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "platform/system/kernel_object.h"
#include "platform/system/scratch_folder_test_util.h"
#include "platform/system/win_error.h"

namespace platform {
namespace {

struct ErrnoCase {
  int error_number;
  DWORD win32_error;
};

TEST(ErrnoMapTest, TranslatesToWindowsNumbers) {
  const ErrnoCase cases[] = {
      {ENOENT, ERROR_FILE_NOT_FOUND},
      {EACCES, ERROR_ACCESS_DENIED},
      {EPERM, ERROR_ACCESS_DENIED},
      {EBADF, ERROR_INVALID_HANDLE},
      {EEXIST, ERROR_FILE_EXISTS},
      {ENOSPC, ERROR_DISK_FULL},
      {EDQUOT, ERROR_DISK_FULL},
      {EROFS, ERROR_WRITE_PROTECT},
      {ENOTEMPTY, ERROR_DIR_NOT_EMPTY},
      {EXDEV, ERROR_NOT_SAME_DEVICE},
      {ENOTDIR, ERROR_PATH_NOT_FOUND},
      {ENAMETOOLONG, ERROR_FILENAME_EXCED_RANGE},
      // errno 32 is a broken pipe; it must never read as a sharing violation.
      {EPIPE, ERROR_BROKEN_PIPE},
      // A failure without a cause must not read as success.
      {0, ERROR_GEN_FAILURE},
      {99999, ERROR_GEN_FAILURE},
  };
  // The errno is printed with a mismatch, since all rows share this one line.
  for (const auto& c : cases) EXPECT_EQ(Win32ErrorFromErrno(c.error_number), c.win32_error) << c.error_number;
}

TEST(ErrnoMapTest, MissingFileAndMissingFolderDiffer) {
  testing::ScratchFolder folder;
  // Only the last component is missing here, whereas in the next check its folder "missing" is
  // absent as well. The relative name has no slash, so the current folder is assumed to exist.
  EXPECT_EQ(Win32ErrorFromErrnoForPath(ENOENT, folder / "missing.txt"), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(Win32ErrorFromErrnoForPath(ENOENT, folder / "missing/file.txt"), ERROR_PATH_NOT_FOUND);
  EXPECT_EQ(Win32ErrorFromErrnoForPath(ENOENT, "relative-missing.txt"), ERROR_FILE_NOT_FOUND);
}

TEST(ErrnoMapTest, SetsTheThreadsLastError) {
  // EPIPE maps to a number other than the general failure, so this also shows that the table was
  // consulted.
  SetLastErrorFromErrno(EPIPE);
  EXPECT_EQ(GetLastError(), ERROR_BROKEN_PIPE);
}

}  // namespace
}  // namespace platform
