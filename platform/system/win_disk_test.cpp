/*
 * Checks the disk-space, drive-type, logical-drive and error-mode calls against the file system of
 * the machine that runs the tests. Sizes and drive kinds differ between machines, so the
 * folder-based cases compare answers with each other rather than with fixed sizes. The
 * drive-letter cases steer the answers through the environment variable named by
 * platform::kDriveMapVariable and unset it again afterwards.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/system/scratch_folder_test_util.h"
#include "platform/system/win_error.h"
#include "platform/system/win_file.h"
#include "platform/system/win_path.h"

namespace {

using platform::testing::ScratchFolder;

TEST(WinDiskTest, FreeSpaceAgreesBetweenBothForms) {
  ScratchFolder folder;
  ULARGE_INTEGER available{};
  ULARGE_INTEGER total{};
  ULARGE_INTEGER free{};
  ASSERT_TRUE(GetDiskFreeSpaceExA(folder.path().c_str(), &available, &total, &free));
  EXPECT_GT(total.QuadPart, 0u);
  // Quotas or reserved blocks can hold back part of the free space from this user, hence "at most"
  // and not "equal".
  EXPECT_LE(available.QuadPart, free.QuadPart);
  EXPECT_LE(free.QuadPart, total.QuadPart);
  EXPECT_TRUE(GetDiskFreeSpaceExA(nullptr, &available, nullptr, nullptr));  // the current folder

  DWORD sectors = 0;
  DWORD bytes = 0;
  DWORD free_clusters = 0;
  DWORD clusters = 0;
  ASSERT_TRUE(GetDiskFreeSpaceA(folder.path().c_str(), &sectors, &bytes, &free_clusters, &clusters));
  EXPECT_EQ(bytes, 512u);
  EXPECT_GE(sectors, 1u);
  // Widened before multiplying, so that the byte arithmetic runs in 64 bits; 8 sectors of 512
  // bytes give a cluster of 4096.
  const std::uint64_t cluster = std::uint64_t{sectors} * bytes;
  EXPECT_LE(std::uint64_t{clusters} * cluster, total.QuadPart);
  // Rounding down to whole clusters may lose less than one cluster: 10000 bytes in 4096-byte
  // clusters count as 2, and 8192 <= 10000 < 12288. From 0xFFFFFFFF clusters upwards the count is
  // capped, so the bound becomes 0 and holds trivially.
  EXPECT_GT(std::uint64_t{clusters} * cluster + cluster,
            total.QuadPart < 0xFFFFFFFFull * cluster ? total.QuadPart : 0);
}

TEST(WinDiskTest, FreeSpaceErrors) {
  ScratchFolder folder;
  ULARGE_INTEGER available{};
  EXPECT_FALSE(GetDiskFreeSpaceExA((folder / "missing").c_str(), &available, nullptr, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
  // Relies on the drive map of the test environment having no entry for Q:.
  EXPECT_FALSE(GetDiskFreeSpaceExA("Q:\\", &available, nullptr, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
  CloseHandle(CreateFileA((folder / "file").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr));
  DWORD sectors = 0;
  EXPECT_FALSE(GetDiskFreeSpaceA((folder / "file").c_str(), &sectors, nullptr, nullptr, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_DIRECTORY);
}

TEST(WinDiskTest, DriveTypes) {
  ScratchFolder folder;
  const UINT type = GetDriveTypeA(folder.path().c_str());
  EXPECT_TRUE(type == DRIVE_FIXED || type == DRIVE_RAMDISK || type == DRIVE_REMOTE) << type;
  EXPECT_EQ(GetDriveTypeA((folder / "missing").c_str()), DRIVE_NO_ROOT_DIR);
  // K: has no root until the map below points it at the scratch folder; it then has to answer that
  // folder's type.
  EXPECT_EQ(GetDriveTypeA("K:\\"), DRIVE_NO_ROOT_DIR);
  EXPECT_NE(GetDriveTypeA(nullptr), DRIVE_NO_ROOT_DIR);
  ::setenv(platform::kDriveMapVariable, ("K=" + folder.path()).c_str(), 1);
  EXPECT_EQ(GetDriveTypeA("K:\\"), type);
  ::unsetenv(platform::kDriveMapVariable);
}

TEST(WinDiskTest, LogicalDrivesComeFromTheDriveMap) {
  ::setenv(platform::kDriveMapVariable, "C=/;d=/tmp;Z=/srv;\\\\host\\share=/mnt", 1);
  // C, D and Z are bits 2, 3 and 25, together 0x0200000C. The lower-case "d" counts as D, and the
  // share entry adds no bit.
  EXPECT_EQ(GetLogicalDrives(), (1u << 2) | (1u << 3) | (1u << 25));
  ::unsetenv(platform::kDriveMapVariable);
  EXPECT_EQ(GetLogicalDrives(), 0u);
}

TEST(WinDiskTest, ErrorModeAnswersThePreviousOne) {
  // The mode in force beforehand is unknown, so it is kept and put back by the second call, whose
  // answer proves that the first one took effect.
  const UINT before = SetErrorMode(SEM_FAILCRITICALERRORS);
  EXPECT_EQ(SetErrorMode(before), SEM_FAILCRITICALERRORS);
}

}  // namespace
