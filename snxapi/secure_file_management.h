// The safe copy and delete of dictation files. A copy is complete and equal to
// what it should hold, or it does not exist: it is written to a temporary of
// its own in the destination's folder, verified by reading it back, and only
// then moved to its name, which it never takes from an existing file. A file
// to be removed is first moved to "~del.tmp" in its folder and emptied.
//
// Every operation answers an SNX code and catches whatever is thrown inside.
#pragma once

#include <string>

#include "platform/system/win_types.h"

class SecureFileManagement {
 public:
  SecureFileManagement() = default;
  virtual ~SecureFileManagement() = default;

  // 13 null name, 14 missing source or one that cannot be opened, 37 existing
  // destination (untouched), 43 not enough free space, 40 an empty source, a
  // failed write or a copy shorter than its source, 42 a copy that does not
  // read back as written, 15 when the finished copy cannot be moved to its
  // name; 40 for any failure when the source's or destination's drive is
  // gone. No destination and no temporary remain after a failure. Without
  // `bWriteThrough` the copy's TKR2 header gets its download time.
  DWORD CopyFile(LPCSTR lpcstrSourceFile, LPCSTR lpcstrDestFile, BOOL bWriteThrough);
  DWORD CopyWithoutBuffering(LPCSTR lpcstrSourceFile, LPCSTR lpcstrDestFile, BOOL bWriteThrough);

  // 13 null name or missing file, 39 read-only file (kept), 41 when it cannot
  // be removed and its drive is gone, else the mapped system error.
  DWORD DeleteFile(LPCSTR lpcstrFile);
  DWORD RenameOrDeleteFile(LPCSTR lpcstrFile);

  // Stamps the file's TKR2 header with the local date and time of now.
  DWORD UpdateDownloadTime(LPCSTR lpcstrFile);

  // 1 when a file can be created in the path's folder, else 0 with the system
  // error in `*pdwError` (19 for a disc drive).
  DWORD CheckDrive(LPCSTR lpcstrPath, DWORD* pdwError);

  // The scratch name of CheckDrive from the time in seconds: its last eight
  // digits, ".", its first three, or "98765123.109" for a shorter number.
  static std::string MakeTempFileName(DWORD dwSeconds_p);
  // 0 for ".dss", 1 for ".wav", 2 for anything else, in any case.
  static DWORD GetSoundFileType(LPCSTR lpcstrPath);
  static bool FileExists(LPCSTR lpcstrPath);
  static bool IsReadOnly(LPCSTR lpcstrPath);
  static void FlushFile(LPCSTR lpcstrPath);
  // The free bytes for this user on the drive (a path with a drive letter) or
  // in the path's folder.
  static bool GetFreeDiskSpace(LPCSTR lpcstrPath, ULONGLONG* pqwFree);
  static DWORD MapWin32Error(DWORD dwError);

 private:
  DWORD DriveCheckedResult(DWORD dwResult, LPCSTR lpcstrSource, LPCSTR lpcstrDest, DWORD dwGoneResult);
};
