// A path in parsed form: drive, folders, name, extension, the absolute and
// UNC flags and the separator.
//
// The parts keep the Windows form (backslash separator, drive before a
// colon); parsing and composing are text work only and never touch the file
// system. Native paths meet this form only through the system layer's
// conversion, where a file is really opened.
#pragma once

#include <cstdint>
#include <iosfwd>

#include "Tessel/brx_base/ql_object.h"
#include "Tessel/brx_base/ql_string.h"
#include "Tessel/brx_base/ql_value_list.h"

class CQlFileName : public CQlObject {
 public:
  using Folders = CQlChunkValueList<CQlString>;

  CQlFileName();
  explicit CQlFileName(const CQlString& path);
  CQlFileName(const CQlFileName& other);
  CQlFileName& operator=(const CQlFileName& other);
  ~CQlFileName() override = default;

  // Replaces every part by the parse of `path`; with `isFolder` the last
  // component is a folder.
  void SetFullName(const CQlString& path, bool isFolder = false);
  CQlString GetFullName() const;
  // Empties drive, folders, name and extension and sets the absolute flag.
  void Clear();
  // Empties name and extension; what remains names the folder.
  void ClearFileName();
  // Takes drive, folders and the absolute flag (and a UNC flag) of `other`.
  void SetPath(const CQlFileName& other);

  CQlString& GetDrive() { return drive_; }
  const CQlString& GetDrive() const { return drive_; }
  CQlString& GetName() { return name_; }
  const CQlString& GetName() const { return name_; }
  CQlString& GetExtension() { return extension_; }
  const CQlString& GetExtension() const { return extension_; }
  Folders& GetDirectories() { return folders_; }
  const Folders& GetDirectories() const { return folders_; }
  char GetSeparator() const { return separator_; }

  void SetDrive(const CQlString& drive) { drive_ = drive; }
  void SetName(const CQlString& name) { name_ = name; }
  void SetExtension(const CQlString& extension) { extension_ = extension; }
  void SetDirectories(const Folders& folders) { folders_ = folders; }
  void SetSeparator(char separator) { separator_ = separator; }
  void AppendDirectory(const CQlString& folder) { folders_.Append(&folder, 1); }

  uint32_t IsAbsolute() const { return absolute_; }
  uint32_t IsUNC() const { return unc_; }
  void SetAbsolute() { absolute_ = 1; }
  void SetRelative() { absolute_ = 0; }
  void SetUNC(uint32_t unc);
  bool IsPathOnly() const { return name_.IsEmpty() && extension_.IsEmpty(); }

  // Parts compared through the library-wide string comparison; flags and
  // separator do not count.
  bool operator==(const CQlFileName& other) const;
  bool operator!=(const CQlFileName& other) const { return !(*this == other); }
  // 1 when any part differs; caseSensitive 0 ignores letter case.
  uint32_t IsDifferent(const CQlFileName& other, bool caseSensitive) const;

  // The element form of a file-name list: drive, folder list, name,
  // extension, absolute and UNC flags. The separator is not stored.
  void WriteBinary(std::ostream& os) const;
  bool ReadBinary(std::istream& is);

 private:
  CQlString drive_;
  Folders folders_;
  CQlString name_;
  CQlString extension_;
  uint32_t absolute_ = 1;
  uint32_t unc_ = 0;
  char separator_ = '\\';
};

// The composed text.
std::ostream& operator<<(std::ostream& os, const CQlFileName& name);

inline void QlWriteListElement(std::ostream& os, const CQlFileName& name) {
  name.WriteBinary(os);
}
inline bool QlReadListElement(std::istream& is, CQlFileName& name) {
  return name.ReadBinary(is);
}
