/*
 * Translates path text between the Windows form and the native one. ToNativePath turns ANSI text
 * into UTF-8 and passes it to ToNativePathFromUtf8, which strips a long-path prefix, looks up the
 * drive or UNC share in the drive map and joins the remainder below the mapped folder through
 * NormalisePath. ToWindowsPath goes the other way by the longest matching folder. The map is
 * parsed from the environment afresh for each lookup, so no state is kept between calls.
 */
#include "platform/system/win_path.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "platform/system/unicode.h"
#include "platform/system/win_error.h"
#include "platform/system/win_text.h"

namespace platform {
namespace {

// Changes ASCII letters only, whatever the locale, so the bytes of a UTF-8 character pass through
// unchanged.
char LowerAscii(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}
char UpperAscii(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

bool IsDriveLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool HasDrive(std::string_view path) {
  return path.size() >= 2 && IsDriveLetter(path[0]) && path[1] == ':';
}

// A UNC path begins with two separators of which at least one is '\': a
// native "//x" is an ordinary path that Linux reads as "/x".
bool IsUnc(std::string_view path) {
  return path.size() >= 2 && IsPathSeparator(path[0]) && IsPathSeparator(path[1]) &&
         (path[0] == '\\' || path[1] == '\\');
}

// "\\server\share" of a UNC path, lower case with '\' separators.
std::string UncShareKey(std::string_view path, std::size_t* consumed) {
  // "\\Files\Audio\x" gives the key "\\files\audio" and a `*consumed` of 13, so what remains is
  // "\x".
  std::string key = "\\\\";
  std::size_t i = 2;
  int parts = 0;
  while (i < path.size() && parts < 2) {
    const std::size_t start = i;
    while (i < path.size() && !IsPathSeparator(path[i])) ++i;
    // An empty part, as after the server in "\\server\\x", ends the scan with one part, and the
    // key comes back empty.
    if (i == start) break;
    if (parts == 1) key += '\\';
    for (std::size_t j = start; j < i; ++j) key += LowerAscii(path[j]);
    ++parts;
    // Steps over the separator between server and share only; the one behind the share stays with
    // the remainder.
    if (parts < 2 && i < path.size()) ++i;
  }
  *consumed = i;
  return parts == 2 ? key : std::string();
}

// "UNC\" and a server name, the UNC form behind the long-path prefix.
bool IsLongUncPrefix(std::string_view text) {
  return text.size() > 4 && UpperAscii(text[0]) == 'U' && UpperAscii(text[1]) == 'N' &&
         UpperAscii(text[2]) == 'C' && text[3] == '\\' && !IsPathSeparator(text[4]);
}

// "/srv/c/" becomes "/srv/c", while "/" stays. ToWindowsPath relies on this when it looks for a
// '/' right behind the folder.
std::string NormaliseRoot(std::string_view root) {
  std::string result(root);
  while (result.size() > 1 && result.back() == '/') result.pop_back();
  return result;
}

// `rest` (separators of either kind) below `root` as native text. As on
// Windows, "." and ".." of a rooted Windows path are resolved by text, before
// the file system sees them, and never climb above the drive's folder.
std::string JoinNative(const std::string& root, std::string_view rest) {
  return NormalisePath(root, rest, '/');
}

// The result points into `map` and is valid only while that vector lives unchanged, so callers
// keep the map in a local variable.
const DriveMapEntry* FindEntry(const std::vector<DriveMapEntry>& map, const std::string& name) {
  for (const auto& entry : map) {
    if (entry.name == name) return &entry;
  }
  return nullptr;
}

}  // namespace

std::vector<DriveMapEntry> ReadDriveMap() {
  std::vector<DriveMapEntry> map;
  const char* text = std::getenv(kDriveMapVariable);
  if (text == nullptr) return map;
  std::string_view rest(text);
  while (!rest.empty()) {
    const auto end = rest.find(';');
    std::string_view item = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    const auto equals = item.find('=');
    if (equals == std::string_view::npos) continue;
    std::string_view name = item.substr(0, equals);
    std::string_view root = item.substr(equals + 1);
    if (root.empty() || root[0] != '/') continue;
    // "d:" and "d" name the same drive; both are stored as "D".
    if (name.size() == 2 && name[1] == ':') name.remove_suffix(1);
    DriveMapEntry entry;
    if (name.size() == 1 && IsDriveLetter(name[0])) {
      entry.name = std::string(1, UpperAscii(name[0]));
    } else if (IsUnc(name)) {
      std::size_t consumed = 0;
      entry.name = UncShareKey(name, &consumed);
      if (entry.name.empty()) continue;
    } else {
      continue;
    }
    if (FindEntry(map, entry.name) != nullptr) continue;  // the first entry for a name wins
    entry.root = NormaliseRoot(root);
    map.push_back(std::move(entry));
  }
  return map;
}

bool HasWindowsRoot(std::string_view path) {
  return HasDrive(path) || IsUnc(path);
}

bool IsAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

std::string Utf8FromAnsi(std::string_view text) {
  // ASCII bytes are the same in both encodings, so the common case needs no conversion.
  if (IsAscii(text)) return std::string(text);
  std::u16string wide;
  DecodeCodePage(kAnsiCodePage, text, &wide);
  return Utf16ToUtf8(wide);
}

bool AnsiFromUtf8(std::string_view text, std::string* ansi) {
  if (IsAscii(text)) {
    ansi->assign(text);
    return true;
  }
  bool invalid = false;
  const std::u16string wide = Utf8ToUtf16(text, &invalid);
  bool lacking = false;
  EncodeCodePage(kAnsiCodePage, wide, ansi, '?', &lacking);
  // `*ansi` is filled even when the answer is false, which the one-argument form below relies on.
  return !invalid && !lacking;
}

std::string AnsiFromUtf8(std::string_view text) {
  std::string ansi;
  AnsiFromUtf8(text, &ansi);
  return ansi;
}

DWORD ToNativePath(const char* path, std::string* native) {
  if (path == nullptr || native == nullptr) return ERROR_INVALID_PARAMETER;
  const std::string_view text(path);
  if (text.size() > kMaxPathText) return ERROR_FILENAME_EXCED_RANGE;
  // The text may grow as UTF-8, so the callee applies the length limit again to the converted
  // form.
  if (IsAscii(text)) return ToNativePathFromUtf8(path, native);
  return ToNativePathFromUtf8(Utf8FromAnsi(text).c_str(), native);
}

DWORD ToNativePathFromUtf8(const char* path, std::string* native) {
  if (path == nullptr || native == nullptr) return ERROR_INVALID_PARAMETER;
  std::string_view text(path);
  if (text.size() > kMaxPathText) return ERROR_FILENAME_EXCED_RANGE;
  if (text.empty()) return ERROR_PATH_NOT_FOUND;
  // "\\?\" only lifts the length limit on Windows; the path behind it is a
  // drive path or "UNC\server\share", never a relative or native one, which
  // could leave the drive map. "\\.\" names devices, which this layer has
  // none of.
  std::string unc;
  if (text.size() >= 4 && IsUnc(text) && text[3] == '\\' && (text[2] == '?' || text[2] == '.')) {
    if (text[2] == '.') return ERROR_PATH_NOT_FOUND;
    text.remove_prefix(4);
    if (IsLongUncPrefix(text)) {
      // "UNC\files\audio" becomes "\\files\audio". `text` is only a view, so the new string lives
      // in `unc`, outside this block.
      unc = "\\\\" + std::string(text.substr(4));
      text = unc;
    } else if (!HasDrive(text)) {
      return ERROR_INVALID_NAME;
    }
  }
  if (HasDrive(text)) {
    const auto map = ReadDriveMap();
    // The map stores drive names in upper case, so "c:" has to be raised before the lookup.
    const auto* entry = FindEntry(map, std::string(1, UpperAscii(text[0])));
    if (entry == nullptr) return ERROR_PATH_NOT_FOUND;
    *native = JoinNative(entry->root, text.substr(2));
  } else if (IsUnc(text)) {
    std::size_t consumed = 0;
    const std::string key = UncShareKey(text, &consumed);
    const auto map = ReadDriveMap();
    const auto* entry = key.empty() ? nullptr : FindEntry(map, key);
    if (entry == nullptr) return ERROR_PATH_NOT_FOUND;
    *native = JoinNative(entry->root, text.substr(consumed));
  } else {
    native->assign(text);
    // Only the separators change here: "..", "." and doubled separators of a path without a
    // Windows root are left to the file system.
    for (char& c : *native) {
      if (c == '\\') c = '/';
    }
  }
  // PATH_MAX counts the terminating null, so a text of exactly that length is already too long.
  if (native->size() >= PATH_MAX) return ERROR_FILENAME_EXCED_RANGE;
  return ERROR_SUCCESS;
}

std::string ToWindowsPath(std::string_view native) {
  const auto map = ReadDriveMap();
  const DriveMapEntry* best = nullptr;
  if (!native.empty() && native[0] == '/') {
    for (const auto& entry : map) {
      // UNC shares have longer names and are passed over; only drives can give an "X:" form.
      if (entry.name.size() != 1) continue;
      const std::string_view root(entry.root);
      // With a folder "/srv/d", "/srv/dd/x" shares the first characters but is not inside, because
      // 'd' and not '/' follows them.
      const bool inside = root == "/" ? true
                                      : native.substr(0, root.size()) == root &&
                                            (native.size() == root.size() || native[root.size()] == '/');
      if (inside && (best == nullptr || root.size() > best->root.size())) best = &entry;
    }
  }
  std::string result;
  std::string_view rest = native;
  if (best != nullptr) {
    result = best->name + ":\\";
    rest.remove_prefix(best->root == "/" ? 1 : best->root.size());
    while (!rest.empty() && rest[0] == '/') rest.remove_prefix(1);
  }
  for (char c : rest) result += c == '/' ? '\\' : c;
  return AnsiFromUtf8(result);
}

}  // namespace platform

namespace platform {

std::string NormalisePath(std::string_view root, std::string_view rest, char separator) {
  std::vector<std::string_view> parts;
  std::size_t i = 0;
  while (i < rest.size()) {
    while (i < rest.size() && IsPathSeparator(rest[i])) ++i;
    const std::size_t start = i;
    while (i < rest.size() && !IsPathSeparator(rest[i])) ++i;
    const std::string_view part = rest.substr(start, i - start);
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      // With nothing left to take away, ".." is dropped, so "..\..\x" below "/srv/c" gives
      // "/srv/c/x".
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    parts.push_back(part);
  }
  std::string result(root);
  for (std::size_t k = 0; k < parts.size(); ++k) {
    // A root such as "C:\" brings its own separator, and an empty root must not gain one, or the
    // result would become rooted.
    if (!result.empty() && !IsPathSeparator(result.back())) result += separator;
    result += parts[k];
  }
  // Without any component there is no trailing separator to keep: "C:\" gives "/srv/c", but
  // "C:\folder\" gives "/srv/c/folder/".
  const bool trailing = !rest.empty() && IsPathSeparator(rest.back()) && !parts.empty();
  if (trailing) result += separator;
  return result;
}

bool HasWildcards(std::string_view path) {
  return path.find_first_of("*?") != std::string_view::npos;
}

}  // namespace platform
