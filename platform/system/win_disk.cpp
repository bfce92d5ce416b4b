// Disk space, drive types, the drive letters and the error mode of
// win_file.h.
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/statvfs.h>

#include <atomic>
#include <cerrno>
#include <string>

#include "platform/system/api_guard.h"
#include "platform/system/errno_map.h"
#include "platform/system/win_error.h"
#include "platform/system/win_file.h"
#include "platform/system/win_path.h"

namespace platform {
namespace {

// One value for the whole process, shared by its threads. It starts at 0, which is what the first
// SetErrorMode call answers.
std::atomic<UINT> g_error_mode{0};

// Reported to callers whatever the device really uses; GetDiskFreeSpaceA expresses its cluster
// size in this unit.
constexpr DWORD kBytesPerSector = 512;

// Sizes in bytes. `available` can be smaller than `free`, because a file system may reserve blocks
// for root.
struct DiskSpace {
  std::uint64_t available = 0;  // to this user
  std::uint64_t total = 0;
  std::uint64_t free = 0;
  std::uint64_t block = 0;
};

// A null name stands for the current folder, so both the space and the drive type queries accept
// null.
DWORD FolderPath(const char* name, std::string* path) {
  if (name == nullptr) {
    *path = ".";
    return ERROR_SUCCESS;
  }
  return ToNativePath(name, path);
}

DWORD QuerySpace(const char* name, DiskSpace* space) {
  std::string path;
  const DWORD error = FolderPath(name, &path);
  if (error != ERROR_SUCCESS) return error;
  struct stat info {};
  // ENOENT is handled apart, so that a missing folder is reported as a missing path.
  if (::stat(path.c_str(), &info) != 0)
    return errno == ENOENT ? ERROR_PATH_NOT_FOUND : Win32ErrorFromErrno(errno);
  // statvfs would accept a plain file as well, so the folder check has to be made here.
  if (!S_ISDIR(info.st_mode)) return ERROR_DIRECTORY;
  struct statvfs disk {};
  if (::statvfs(path.c_str(), &disk) != 0) return Win32ErrorFromErrno(errno);
  // The block counts of statvfs are in units of f_frsize; f_bsize steps in when that is 0.
  space->block = disk.f_frsize != 0 ? disk.f_frsize : disk.f_bsize;
  space->available = std::uint64_t{disk.f_bavail} * space->block;
  space->total = std::uint64_t{disk.f_blocks} * space->block;
  space->free = std::uint64_t{disk.f_bfree} * space->block;
  return ERROR_SUCCESS;
}

// Rounds down and stops at the largest DWORD, since a plain cast would wrap to a small number.
// With clusters of 4096 bytes the limit takes effect from 16 TiB. `cluster` must not be 0.
DWORD ClusterCount(std::uint64_t bytes, std::uint64_t cluster) {
  const std::uint64_t count = bytes / cluster;
  return count > 0xFFFFFFFF ? 0xFFFFFFFF : static_cast<DWORD>(count);
}

// File-system magic numbers, as statfs reports them.
struct FileSystemKind {
  std::uint64_t magic;
  UINT drive_type;
};

constexpr FileSystemKind kFileSystemKinds[] = {
    {0x6969, DRIVE_REMOTE},       // NFS
    {0x517B, DRIVE_REMOTE},       // SMB
    {0xFF534D42, DRIVE_REMOTE},   // CIFS
    {0xFE534D42, DRIVE_REMOTE},   // SMB2
    {0x564C, DRIVE_REMOTE},       // NCP
    {0x01021994, DRIVE_RAMDISK},  // tmpfs
    {0x858458F6, DRIVE_RAMDISK},  // ramfs
    {0x9660, DRIVE_CDROM},        // ISO 9660
    {0x15013346, DRIVE_CDROM},    // UDF
};

// A path that cannot be translated or reached, or that is no folder, has no root. DRIVE_UNKNOWN is
// left for a folder whose file system cannot be queried.
UINT DriveType(const char* name) {
  std::string path;
  if (FolderPath(name, &path) != ERROR_SUCCESS) return DRIVE_NO_ROOT_DIR;
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return DRIVE_NO_ROOT_DIR;
  struct statfs disk {};
  if (::statfs(path.c_str(), &disk) != 0) return DRIVE_UNKNOWN;
  // Passing through 32 bits first prevents sign extension. 0xFF534D42 in a signed 32-bit field
  // would otherwise widen to 0xFFFFFFFFFF534D42 and miss its row.
  const auto magic = static_cast<std::uint64_t>(static_cast<std::uint32_t>(disk.f_type));
  for (const auto& kind : kFileSystemKinds) {
    if (kind.magic == magic) return kind.drive_type;
  }
  // A file system without a row in the table counts as a fixed disk.
  return DRIVE_FIXED;
}

}  // namespace
}  // namespace platform

using platform::Fail;
using platform::GuardedCall;

extern "C" {

BOOL GetDiskFreeSpaceExA(LPCSTR lpDirectoryName, PULARGE_INTEGER lpFreeBytesAvailableToCaller,
                         PULARGE_INTEGER lpTotalNumberOfBytes, PULARGE_INTEGER lpTotalNumberOfFreeBytes) {
  return GuardedCall(FALSE, [&]() -> BOOL {
    platform::DiskSpace space;
    const DWORD error = platform::QuerySpace(lpDirectoryName, &space);
    if (error != ERROR_SUCCESS) return Fail(error, FALSE);
    // Each result is optional; a null pointer just leaves that number out.
    if (lpFreeBytesAvailableToCaller) lpFreeBytesAvailableToCaller->QuadPart = space.available;
    if (lpTotalNumberOfBytes) lpTotalNumberOfBytes->QuadPart = space.total;
    if (lpTotalNumberOfFreeBytes) lpTotalNumberOfFreeBytes->QuadPart = space.free;
    return TRUE;
  });
}

BOOL GetDiskFreeSpaceA(LPCSTR lpRootPathName, LPDWORD lpSectorsPerCluster, LPDWORD lpBytesPerSector,
                       LPDWORD lpNumberOfFreeClusters, LPDWORD lpTotalNumberOfClusters) {
  return GuardedCall(FALSE, [&]() -> BOOL {
    platform::DiskSpace space;
    const DWORD error = platform::QuerySpace(lpRootPathName, &space);
    if (error != ERROR_SUCCESS) return Fail(error, FALSE);
    const std::uint64_t sectors = space.block / platform::kBytesPerSector;
    // A block of 4096 bytes gives 8 sectors. A block under 512 bytes gives 0, which is raised to 1
    // and so keeps the divisor used below from being 0.
    const DWORD per_cluster = sectors == 0 ? 1 : static_cast<DWORD>(sectors > 0xFFFF ? 0xFFFF : sectors);
    // Built from the limited sector count and not from the block, so that the counts match the
    // cluster size the caller sees. A 64 MiB block has 131072 sectors; it is reported as 65535,
    // and the cluster counts rise to suit.
    const std::uint64_t cluster = std::uint64_t{per_cluster} * platform::kBytesPerSector;
    if (lpSectorsPerCluster) *lpSectorsPerCluster = per_cluster;
    if (lpBytesPerSector) *lpBytesPerSector = platform::kBytesPerSector;
    // Counts the space open to this user, which leaves out blocks reserved for root.
    if (lpNumberOfFreeClusters) *lpNumberOfFreeClusters = platform::ClusterCount(space.available, cluster);
    if (lpTotalNumberOfClusters) *lpTotalNumberOfClusters = platform::ClusterCount(space.total, cluster);
    return TRUE;
  });
}

UINT GetDriveTypeA(LPCSTR lpRootPathName) {
  return GuardedCall(DRIVE_UNKNOWN, [&]() -> UINT { return platform::DriveType(lpRootPathName); });
}

DWORD GetLogicalDrives() {
  return GuardedCall(DWORD{0}, []() -> DWORD {
    DWORD drives = 0;
    for (const auto& entry : platform::ReadDriveMap()) {
      // Bit 0 stands for A, so drives A and C give 1 + 4 = 5. Names must be upper-case letters for
      // the shift to fit; names of other lengths have no bit and are passed over.
      if (entry.name.size() == 1) drives |= DWORD{1} << (entry.name[0] - 'A');
    }
    return drives;
  });
}

// Stores the new mode and fetches the old one in a single step, so a call from another thread
// cannot slip in between.
UINT SetErrorMode(UINT uMode) {
  return platform::g_error_mode.exchange(uMode);
}

}  // extern "C"
