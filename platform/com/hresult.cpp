#include "platform/com/hresult.h"

namespace platform {
namespace {

struct HResultEntry {
  HRESULT value;
  const char* name;
  const char* text;
};

#define QL_HRESULT_ENTRY(name, value, text) {name, #name, text},
constexpr HResultEntry kEntries[] = {QL_HRESULT_TABLE(QL_HRESULT_ENTRY)};
#undef QL_HRESULT_ENTRY

const HResultEntry* Find(HRESULT hr) {
  for (const auto& entry : kEntries)
    if (entry.value == hr) return &entry;
  return nullptr;
}

}  // namespace

const char* HResultName(HRESULT hr) {
  const HResultEntry* entry = Find(hr);
  return entry ? entry->name : nullptr;
}

const char* HResultText(HRESULT hr) {
  const HResultEntry* entry = Find(hr);
  return entry ? entry->text : nullptr;
}

}  // namespace platform
