// The base library's file name of a native path, as the container targets
// hand it over.
#pragma once

#include <string>

#include "Tessel/brx_base/ql_file_name.h"
#include "platform/system/win_path.h"

namespace fuzz {

// `folder`: the name is a folder, not a file in one.
inline CQlFileName LibraryFileName(const std::string& native, bool folder) {
  CQlFileName name;
  name.SetFullName(CQlString(platform::ToWindowsPath(native).c_str()), folder);
  return name;
}

}  // namespace fuzz
