/*
 * Looks up an HRESULT by its number in a compile-time array built from the header's table and
 * answers its name or text.
 */
#include "platform/com/hresult.h"

#include "platform/system/code_table.h"

namespace platform {
namespace {

#define QL_HRESULT_ENTRY(name, value, text) {name, #name, text},
constexpr CodeEntry<HRESULT> kEntries[] = {QL_HRESULT_TABLE(QL_HRESULT_ENTRY)};
#undef QL_HRESULT_ENTRY

}  // namespace

const char* HResultName(HRESULT hr) {
  return CodeName(kEntries, hr);
}

const char* HResultText(HRESULT hr) {
  return CodeText(kEntries, hr);
}

}  // namespace platform
