// A file of the local file system.
#pragma once

#include <cstdint>

#include "Tessel/brx_base/ql_date.h"
#include "Tessel/brx_base/ql_file_system_node.h"

class CQlFileSystemFile : public CQlFileSystemNode {
 public:
  // Access bits of IsNotLocked and CanOpen; the share word shares reading
  // when not 0 and writing too when its bit 1 is set.
  static constexpr uint32_t kAccessRead = 1;
  static constexpr uint32_t kAccessWrite = 2;

  CQlFileSystemFile() = default;
  explicit CQlFileSystemFile(const CQlFileName& name) : CQlFileSystemNode(name) {}
  explicit CQlFileSystemFile(const CQlString& path) : CQlFileSystemNode(CQlFileName(path)) {}
  CQlFileSystemFile(const CQlFileSystemFile& other) = default;
  CQlFileSystemFile& operator=(const CQlFileSystemFile& other);

  // Creates the file empty, cutting an existing one.
  bool Create() override;
  // Makes the file writable first, so a read-only file goes too.
  bool Delete() override;
  bool Exists() const override;
  bool IsReadOnly() const override;
  bool SetHidden(uint32_t flag) override;
  bool IsDirectory() const override { return false; }
  void Assign(const CQlFileSystemNode& node) override;

  // False when this file does not exist; with `overwrite` the target is
  // deleted first.
  bool Copy(const CQlFileName& target, uint32_t overwrite);
  // True without action when the target differs only in letter case; on
  // success this node takes the target's name.
  bool Move(const CQlFileName& target, uint32_t overwrite);
  // False only when the open fails with a sharing violation; true for a
  // missing file.
  bool IsNotLocked(uint32_t access, uint32_t share) const;
  // True for a missing file, else whether the open succeeds.
  bool CanOpen(uint32_t access, uint32_t share) const;
  bool SetReadOnly();
  bool ClearReadOnly();
  // File times in UTC; false when the file cannot be opened or read.
  bool GetCreationTime(CQlDate& date) const;
  bool GetLastAccessTime(CQlDate& date) const;
  bool GetLastWriteTime(CQlDate& date) const;
  // The product version of the file's version resource; false without one.
  bool GetVersion(uint16_t& a, uint16_t& b, uint16_t& c, uint16_t& d) const;
  // The length in bytes; 0 when the file cannot be opened for reading.
  long long GetSize() const;
  // Creates a missing file; extends with zero bytes or cuts.
  bool SetSize(long long length);

 private:
  enum class Time { kCreation, kAccess, kWrite };
  bool GetTime(Time which, CQlDate& date) const;
  // The handle of the existing file opened as asked, or INVALID_HANDLE_VALUE.
  HANDLE OpenExisting(uint32_t access, uint32_t share) const;
};
