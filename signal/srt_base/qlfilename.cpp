/*
 * Splits a path text into drive, directories, name, extension and flags, and joins such parts into
 * a text again. The file name object works from its text: getters parse it anew on each call, and
 * the part setters parse, change one part and compose. An edit therefore also rewrites the
 * separators as backslashes, so "a/b.txt" with the name set to "c" becomes "a\c.txt". Streaming
 * goes through the same parts.
 */
#include "signal/srt_base/qlfilename.h"

#include "signal/runtime/snxfile.h"
#include "signal/runtime/snxio.h"
#include "signal/runtime/snxlocale.h"

namespace SRT_BASE {
namespace {

bool IsSeparator(char c) {
  return Snx::IsSeparator(c);
}

std::size_t FindSeparator(const std::string& text, std::size_t from) {
  for (std::size_t i = from; i < text.size(); ++i) {
    if (IsSeparator(text[i])) return i;
  }
  return std::string::npos;
}

bool IsDotComponent(const std::string& component) {
  return component == "." || component == "..";
}

}  // namespace

// "C:\a\b.tar.gz" gives drive "C", directory "a", name "b.tar" and extension "gz", with absolute
// set.
CQlPath CQlPath::Parse(const std::string& text) {
  CQlPath path;
  path.trailing_separator = !text.empty() && IsSeparator(text.back());
  std::size_t pos = 0;
  if (text.size() >= 2 && text[1] == ':') {
    path.drive = text.substr(0, 1);
    pos = 2;
  } else if (!text.empty() && IsSeparator(text[0])) {
    path.absolute = true;
    pos = 1;
    if (text.size() >= 2 && IsSeparator(text[1])) {
      // For a UNC path the host takes the place of the drive: "\\host\share\f.txt" gives drive
      // "host" and "share" as the first directory.
      path.unc = true;
      const std::size_t end = FindSeparator(text, 2);
      if (end == std::string::npos) {
        path.drive = text.substr(2);
        return path;
      }
      path.drive = text.substr(2, end - 2);
      pos = end + 1;
    }
  }
  // Sets "C:\a" apart from the drive-relative "C:a", which stays not absolute.
  if (pos < text.size() && IsSeparator(text[pos])) {
    path.absolute = true;
    ++pos;
  }
  // A component counts as a directory only when a separator follows it. Doubled separators give an
  // empty directory, which Compose writes back as it was.
  for (std::size_t end = FindSeparator(text, pos); end != std::string::npos; end = FindSeparator(text, pos)) {
    path.directories.push_back(text.substr(pos, end - pos));
    pos = end + 1;
  }
  if (pos >= text.size()) return path;
  const std::string last = text.substr(pos);
  // Must come before the split at the dot, which would take ".." for a name and an empty
  // extension. The path then composes with a separator at its end: "a\.." becomes "a\..\".
  if (IsDotComponent(last)) {
    path.directories.push_back(last);
    path.trailing_separator = true;
    return path;
  }
  const std::size_t dot = last.rfind('.');
  if (dot == std::string::npos) {
    path.name = last;
    return path;
  }
  path.name = last.substr(0, dot);
  path.extension = last.substr(dot + 1);
  return path;
}

std::string CQlPath::Compose() const {
  std::string text;
  if (unc) {
    text = "\\\\" + drive;
    if (!directories.empty()) text += '\\';
  } else {
    if (!drive.empty()) text = drive + ":";
    if (absolute) text += '\\';
  }
  for (std::size_t i = 0; i < directories.size(); ++i) {
    if (i > 0) text += '\\';
    text += directories[i];
  }
  if (!directories.empty()) {
    // With no directories, a UNC host still needs a separator before a file name or where the text
    // ended in one; a bare "\\host" stays as it is.
    text += '\\';
  } else if (unc && (!name.empty() || !extension.empty() || trailing_separator)) {
    text += '\\';
  }
  text += name;
  if (!extension.empty()) text += "." + extension;
  return text;
}

CQlFileName::~CQlFileName() = default;

// Only what Compose puts into the text outlives the call. A name set to "x.y" on a file with no
// extension reads back as name "x" and extension "y".
template <typename ChangeFunction>
void CQlFileName::Change(ChangeFunction&& change) {
  CQlPath path = CQlPath::Parse(text_);
  change(path);
  text_ = path.Compose();
}

std::string CQlFileName::GetDrive() const {
  return CQlPath::Parse(text_).drive;
}
std::string CQlFileName::GetName() const {
  return CQlPath::Parse(text_).name;
}
std::string CQlFileName::GetExtension() const {
  return CQlPath::Parse(text_).extension;
}

std::string CQlFileName::GetDirectory(std::size_t index) const {
  const CQlPath path = CQlPath::Parse(text_);
  return index < path.directories.size() ? path.directories[index] : std::string();
}

std::size_t CQlFileName::GetDirectoryCount() const {
  return CQlPath::Parse(text_).directories.size();
}

// Leaves out the drive and any closing separator: "C:\a\b\f.txt" gives "\a\b".
std::string CQlFileName::GetDirectories() const {
  const CQlPath path = CQlPath::Parse(text_);
  std::string text = path.absolute ? "\\" : "";
  for (std::size_t i = 0; i < path.directories.size(); ++i) {
    if (i > 0) text += '\\';
    text += path.directories[i];
  }
  return text;
}

bool CQlFileName::IsAbsolute() const {
  return CQlPath::Parse(text_).absolute;
}
bool CQlFileName::IsUnc() const {
  return CQlPath::Parse(text_).unc;
}
bool CQlFileName::HasTrailingSeparator() const {
  return CQlPath::Parse(text_).trailing_separator;
}

// Separators are unified on copies, so "a/b" matches "a\b" and neither object changes; dot
// components are not resolved first.
bool CQlFileName::IsEqual(const CQlFileName& other, bool case_sensitive) const {
  std::string a = text_;
  std::string b = other.text_;
  Snx::ConvertSeparators(a, '\\');
  Snx::ConvertSeparators(b, '\\');
  return Snx::IsEqual(a, b, case_sensitive, Snx::UserLocale());
}

void CQlFileName::SetDrive(const std::string& drive) {
  Change([&](CQlPath& p) { p.drive = drive; });
}

void CQlFileName::SetName(const std::string& name) {
  Change([&](CQlPath& p) { p.name = name; });
}

void CQlFileName::SetExtension(const char* extension) {
  SetExtension(std::string(extension ? extension : ""));
}

// Takes the extension without its dot, which Compose adds; an empty one removes the dot too.
void CQlFileName::SetExtension(const std::string& extension) {
  Change([&](CQlPath& p) { p.extension = extension; });
}

void CQlFileName::AppendToName(const std::string& text) {
  Change([&](CQlPath& p) { p.name += text; });
}

// An index past the end changes no directory, but the text is still recomposed.
void CQlFileName::SetDirectory(std::size_t index, const std::string& directory) {
  Change([&](CQlPath& p) {
    if (index < p.directories.size()) p.directories[index] = directory;
  });
}

// An index past the end is cut to the count, so the directory is appended.
void CQlFileName::InsertDirectory(const std::string& directory, std::size_t index) {
  Change([&](CQlPath& p) {
    const auto at = std::min(index, p.directories.size());
    p.directories.insert(p.directories.begin() + static_cast<std::ptrdiff_t>(at), directory);
  });
}

void CQlFileName::AppendDirectory(const std::string& directory) {
  Change([&](CQlPath& p) { p.directories.push_back(directory); });
}

void CQlFileName::RemoveDirectory(std::size_t index) {
  Change([&](CQlPath& p) {
    if (index < p.directories.size())
      p.directories.erase(p.directories.begin() + static_cast<std::ptrdiff_t>(index));
  });
}

void CQlFileName::ClearDirectories() {
  Change([](CQlPath& p) { p.directories.clear(); });
}

// The flag matters for a UNC path with no directories, where it alone keeps the separator:
// "\\host\f.txt" becomes "\\host\".
void CQlFileName::MakeFolderName() {
  Change([](CQlPath& p) {
    p.name.clear();
    p.extension.clear();
    p.trailing_separator = true;
  });
}

// Copies the list alone; drive and absolute flag stay this object's own, so a relative path
// remains relative.
void CQlFileName::CopyDirectories(const CQlFileName& other) {
  const auto directories = CQlPath::Parse(other.text_).directories;
  Change([&](CQlPath& p) { p.directories = directories; });
}

void CQlFileName::SetFullName(const char* text) {
  text_ = text == nullptr ? "" : text;
}

// Takes the fields in the order Write puts them out with a directory flag of 0 or above. The
// trailing separator is not in the stream and comes from the present text, which is replaced only
// after the last field is read.
void CQlFileName::Read(std::istream& in) {
  CQlPath path;
  path.trailing_separator = CQlPath::Parse(text_).trailing_separator;
  Snx::Read(in, path.drive);
  std::uint32_t count = 0;
  Snx::Read(in, count);
  // Each directory is a text of its own, so a forged count runs into the end
  // of the stream and throws there.
  for (std::uint32_t i = 0; i < count; ++i) {
    std::string directory;
    Snx::Read(in, directory);
    path.directories.push_back(std::move(directory));
  }
  Snx::Read(in, path.name);
  Snx::Read(in, path.extension);
  Snx::Read(in, path.absolute);
  Snx::Read(in, path.unc);
  text_ = path.Compose();
}

// A negative flag leaves out both the count and the directories, a layout that Read does not
// expect.
void CQlFileName::Write(std::ostream& out, int directory_flag) const {
  const CQlPath path = CQlPath::Parse(text_);
  Snx::Write(out, path.drive);
  if (directory_flag >= 0) {
    Snx::Write(out, static_cast<std::uint32_t>(path.directories.size()));
    for (const auto& directory : path.directories) Snx::Write(out, directory);
  }
  Snx::Write(out, path.name);
  Snx::Write(out, path.extension);
  Snx::Write(out, path.absolute);
  Snx::Write(out, path.unc);
}

// "C:\a\b.txt" prints as "d:C 0:a f:b e:txt A".
void CQlFileName::Dump(std::ostream& out) const {
  const CQlPath path = CQlPath::Parse(text_);
  out << "d:" << path.drive << ' ';
  for (std::size_t i = 0; i < path.directories.size(); ++i) out << i << ':' << path.directories[i] << ' ';
  out << "f:" << path.name << ' ' << "e:" << path.extension << ' ';
  if (path.unc) out << 'S';
  if (path.absolute) out << 'A';
  if (path.trailing_separator) out << 'D';
  out << '\n';
}

}  // namespace SRT_BASE
