/*
 * Turns the rows of QL_WIN32_ERROR_TABLE into one constant array, which both lookups search by
 * number.
 */
#include "platform/system/win_error.h"

#include "platform/system/code_table.h"

namespace platform {
namespace {

// #name spells the constant's own identifier, so the text of a name cannot drift from the
// constant.
#define QL_WIN32_ERROR_ENTRY(name, number, text) {number, #name, text},
constexpr CodeEntry<DWORD> kEntries[] = {QL_WIN32_ERROR_TABLE(QL_WIN32_ERROR_ENTRY)};
#undef QL_WIN32_ERROR_ENTRY

}  // namespace

const char* Win32ErrorName(DWORD error) {
  return CodeName(kEntries, error);
}

const char* Win32ErrorText(DWORD error) {
  return CodeText(kEntries, error);
}

}  // namespace platform
