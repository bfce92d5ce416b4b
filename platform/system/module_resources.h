// The resource tables that our own modules export, in place of the resource
// section of a Windows module.
//
// A module that has resources defines one exported function
//
//   extern "C" QL_MODULE_EXPORT const QlResourceTable* QlModuleResources();
//
// answering a table that lives as long as the module. FindResourceA,
// LoadResource, SizeofResource and LoadStringA read it. Strings are given as
// (id, language, UTF-8 text); the layer forms the RT_STRING blocks of 16
// counted UTF-16 strings from them, as a Windows module holds them, so a
// caller that reads a string block through FindResourceExA(RT_STRING) finds
// the layout it expects. LoadStringA answers the text in the ANSI code page.
//
// Exports looked up by ordinal (GetProcAddress with MAKEINTRESOURCEA(n)) are
// the functions exported as "QlOrdinal_<n>".
#pragma once

#include "platform/system/win_types.h"

#define QL_MODULE_EXPORT __attribute__((visibility("default")))

// A resource's type or name is a number (its `_id`, with a null `_name`) or a
// text (its `_name`, compared without regard to case).
struct QlResourceEntry {
  WORD type_id;
  const char* type_name;
  WORD name_id;
  const char* name;
  WORD language;  // 0 neutral
  const void* data;
  DWORD size;
};

struct QlStringEntry {
  UINT id;
  WORD language;     // 0 neutral
  const char* text;  // UTF-8
};

struct QlResourceTable {
  const QlResourceEntry* resources;
  DWORD resource_count;
  const QlStringEntry* strings;
  DWORD string_count;
};

using QlModuleResourcesFunction = const QlResourceTable* (*)();

inline constexpr const char* kQlModuleResourcesSymbol = "QlModuleResources";
inline constexpr const char* kQlOrdinalPrefix = "QlOrdinal_";
