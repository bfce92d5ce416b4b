// A file or folder path held as one text.
//
// Questions about its parts, and changes of one part, parse the text into a
// CQlPath and compose it again. Both '\' and '/' separate on input; composed
// texts always use '\' (the system layer accepts that form beside native
// paths).
#pragma once

#include <cstdint>
#include <istream>
#include <ostream>
#include <string>
#include <vector>

#include "signal/srt_base/qlobject.h"

namespace SRT_BASE {

struct CQlPath {
  std::string drive;                     // the drive letter without ':', or a UNC server name
  std::vector<std::string> directories;  // outermost first; entries may be empty
  std::string name;                      // without the extension
  std::string extension;                 // without the dot
  bool absolute = false;
  bool unc = false;
  bool trailing_separator = false;  // ended in a separator, "." or ".."

  static CQlPath Parse(const std::string& text);
  std::string Compose() const;
};

class CQlFileName : public CQlObject {
 public:
  CQlFileName() = default;
  CQlFileName(const char* text) : text_(text == nullptr ? "" : text) {}  // NOLINT: paths convert freely
  CQlFileName(const std::string& text) : text_(text) {}                  // NOLINT
  CQlFileName(const CQlFileName&) = default;
  CQlFileName& operator=(const CQlFileName&) = default;
  ~CQlFileName() override;

  const std::string& GetFullName() const { return text_; }
  std::string GetDrive() const;
  std::string GetName() const;
  std::string GetExtension() const;
  // Empty for an index outside the list.
  std::string GetDirectory(std::size_t index) const;
  std::size_t GetDirectoryCount() const;
  // The directories joined by '\', after a '\' when the path is absolute.
  std::string GetDirectories() const;
  bool IsAbsolute() const;
  bool IsUnc() const;
  bool HasTrailingSeparator() const;
  // Compares with both separators taken as one, by the user's default
  // locale; not case-sensitive compares lower-case forms.
  bool IsEqual(const CQlFileName& other, bool case_sensitive) const;

  void SetDrive(const std::string& drive);
  void SetName(const std::string& name);
  void SetExtension(const char* extension);
  void SetExtension(const std::string& extension);
  // Appended to the base name, before the extension.
  void AppendToName(const std::string& text);
  // Index changes outside the list do nothing; InsertDirectory takes an
  // index up to the count.
  void SetDirectory(std::size_t index, const std::string& directory);
  void InsertDirectory(const std::string& directory, std::size_t index);
  void AppendDirectory(const std::string& directory);
  void RemoveDirectory(std::size_t index);
  void ClearDirectories();
  // No name and extension, with a trailing separator.
  void MakeFolderName();
  void CopyDirectories(const CQlFileName& other);
  // Stores the text as given, without parsing.
  void SetFullName(const char* text);

  // Binary form: drive, the directory count and the directories (left out
  // when `directory_flag` is negative), name, extension, absolute, UNC. Read
  // always reads the directories, keeps the trailing-separator flag of the
  // text held before, and throws Snx::Error as the stream functions do.
  void Read(std::istream& in);
  void Write(std::ostream& out, int directory_flag) const;
  // One line of the parts, for diagnostics.
  void Dump(std::ostream& out) const;

 private:
  template <typename ChangeFunction>
  void Change(ChangeFunction&& change);

  std::string text_;
};

}  // namespace SRT_BASE
