/*
 * Claims a file name beside a destination by creating an empty file there. name_ is the whole
 * state: it is set once a creation has succeeded and cleared after a move, so the destructor
 * deletes a file only while the object still owns it.
 */
#include "snxapi/conversion_temporary.h"

#include "platform/system/win_crt.h"
#include "platform/system/win_error.h"
#include "platform/system/win_file.h"

namespace {

constexpr int kTries = 1000;

}  // namespace

CConversionTemporary::CConversionTemporary(const std::string& destination, const char* suffix) {
  char drive[_MAX_DRIVE] = {}, dir[_MAX_DIR] = {}, name[_MAX_FNAME] = {};
  _splitpath(destination.c_str(), drive, dir, name, nullptr);
  const std::string base = std::string(drive) + dir + "~" + name + suffix;
  for (int i = 0; i < kTries; ++i) {
    // With an empty suffix "letter.wav" gives "~letter", then "~letter.1", "~letter.2" and so on.
    const std::string candidate = i == 0 ? base : base + "." + std::to_string(i);
    // CREATE_NEW tests for the name and takes it in one step, so two conversions cannot both get
    // it.
    HANDLE file = CreateFileA(candidate.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_TEMPORARY, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
      CloseHandle(file);
      name_ = candidate;
      return;
    }
    // Only a taken name is worth another number; after other errors name_ stays empty.
    if (GetLastError() != ERROR_FILE_EXISTS) return;
  }
}

CConversionTemporary::~CConversionTemporary() {
  if (made()) DeleteFileA(name_.c_str());
}

bool CConversionTemporary::MoveTo(const std::string& destination, bool replace, DWORD* error) {
  const DWORD flags = MOVEFILE_COPY_ALLOWED | (replace ? MOVEFILE_REPLACE_EXISTING : 0);
  if (!MoveFileExA(name_.c_str(), destination.c_str(), flags)) {
    *error = GetLastError();
    return false;
  }
  // The old name is given up here, or the destructor would delete whatever file bears it by then.
  name_.clear();
  return true;
}
