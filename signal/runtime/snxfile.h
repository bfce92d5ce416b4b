// Files and folders of the Snx runtime.
//
// Paths are texts; both '\' and '/' separate folders, and Windows-form paths
// (drive letters, backslashes) are accepted beside native ones. A failed
// system call throws Snx::Error FAIL with the function's name; conditions
// callers expect (a folder that exists, a copy target that exists, a listing
// that finds nothing) are answered as results.
#pragma once

#include <string>

namespace Snx {

bool IsSeparator(char c);

// Every '/' and '\' of `text` becomes `separator`; returns the text.
std::string& ConvertSeparators(std::string& text, char separator);

// `first` and `second` joined by one separator: a separator ending `first`
// is dropped, and none is inserted when `second` starts with it. An empty
// part gives the other.
std::string JoinPath(const std::string& first, const std::string& second, char separator);

// The folder (drive and directory, with its final separator), the name and
// the extension (with its dot) of `path`.
void SplitPath(std::string& folder, std::string& name, std::string& extension, const std::string& path);

}  // namespace Snx
