#include "platform/system/win_error.h"

namespace platform {
namespace {

struct Win32ErrorEntry {
  DWORD number;
  const char* name;
  const char* text;
};

#define QL_WIN32_ERROR_ENTRY(name, number, text) {number, #name, text},
constexpr Win32ErrorEntry kEntries[] = {QL_WIN32_ERROR_TABLE(QL_WIN32_ERROR_ENTRY)};
#undef QL_WIN32_ERROR_ENTRY

const Win32ErrorEntry* Find(DWORD error) {
  for (const auto& entry : kEntries)
    if (entry.number == error) return &entry;
  return nullptr;
}

}  // namespace

const char* Win32ErrorName(DWORD error) {
  const Win32ErrorEntry* entry = Find(error);
  return entry ? entry->name : nullptr;
}

const char* Win32ErrorText(DWORD error) {
  const Win32ErrorEntry* entry = Find(error);
  return entry ? entry->text : nullptr;
}

}  // namespace platform
