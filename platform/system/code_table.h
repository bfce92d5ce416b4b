// A table of numbers with their names and texts (error codes, result codes),
// and the lookups every such table uses.
#pragma once

#include <cstddef>

namespace platform {

template <typename Number>
struct CodeEntry {
  Number value;
  const char* name;
  const char* text;
};

// The entry of `value`; null for a number outside the table.
template <typename Number, std::size_t N>
const CodeEntry<Number>* FindCode(const CodeEntry<Number> (&table)[N], Number value) {
  for (const CodeEntry<Number>& entry : table) {
    if (entry.value == value) return &entry;
  }
  return nullptr;
}

// The name or the text of `value`; null outside the table.
template <typename Number, std::size_t N>
const char* CodeName(const CodeEntry<Number> (&table)[N], Number value) {
  const CodeEntry<Number>* entry = FindCode(table, value);
  return entry ? entry->name : nullptr;
}
template <typename Number, std::size_t N>
const char* CodeText(const CodeEntry<Number> (&table)[N], Number value) {
  const CodeEntry<Number>* entry = FindCode(table, value);
  return entry ? entry->text : nullptr;
}

}  // namespace platform
