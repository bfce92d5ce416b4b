/*
 * Writes a vector as text lines through one template shared by the three element types, and
 * reports write and close failures alike.
 */
#include "signal/srprep/vector_dump.h"

#include <cstdio>
#include <memory>
#include <string>

#include "platform/system/win_error.h"
#include "platform/system/win_path.h"
#include "platform/system/win_types.h"

namespace SRPREP {

namespace {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

template <typename T>
bool Dump(const T* x, int n) {
  std::string native;
  if (platform::ToNativePath(kVectorDumpPath, &native) != ERROR_SUCCESS) return false;
  // Binary, writing the line ends a Windows text-mode stream would.
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(native.c_str(), "wb"));
  if (!file) return false;
  bool written = true;
  // A null vector still replaces the file, leaving it empty, and counts as success.
  for (int i = 0; i < n && x != nullptr; ++i) {
    written = std::fprintf(file.get(), "%.15g\r\n", static_cast<double>(x[i])) > 0 && written;
  }
  // Released first so that the deleter does not close it again; the close is checked because
  // buffered text may fail only then.
  return std::fclose(file.release()) == 0 && written;
}

}  // namespace

bool dump_vector(const int* x, int n) {
  return Dump(x, n);
}

bool dump_vector(const float* x, int n) {
  return Dump(x, n);
}

bool dump_vector(const double* x, int n) {
  return Dump(x, n);
}

}  // namespace SRPREP
