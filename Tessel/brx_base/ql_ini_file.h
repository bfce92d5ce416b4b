// One ini file, read and written through the system's profile functions and
// positioned on one section at a time.
//
// Nothing here throws: reads fall back to their defaults, writes answer false.
#pragma once

#include <cstdint>

#include "Tessel/brx_base/ql_object.h"
#include "Tessel/brx_base/ql_string.h"
#include "Tessel/brx_base/ql_value_list.h"

class CQlIniFile : public CQlObject {
 public:
  using Names = CQlValueList<CQlString>;

  // The name is resolved along the system's file search path; a name that is
  // not found stays as given.
  CQlIniFile(const CQlString& fileName, const CQlString& section);
  ~CQlIniFile() override = default;

  void SetFileName(const CQlString& fileName);
  void SetSection(const CQlString& section) { section_ = section; }
  void GetFileName(CQlString& out) const { out = fileName_; }
  void GetSection(CQlString& out) const { out = section_; }

  // Fill the list in the file's order; a missing file or section gives an empty list.
  bool GetSectionNames(Names& out) const;
  bool GetKeyNames(Names& out) const;

  // The value (at most 1023 characters), or the default when the key is absent;
  // answers the number of characters.
  int32_t GetString(const CQlString& key, const CQlString& defaultValue, CQlString& out) const;
  int32_t GetInt(const CQlString& key, int32_t defaultValue) const;
  int32_t GetInt(const CQlString& key, int16_t defaultValue) const;

  bool WriteString(const CQlString& key, const CQlString& value) const;
  bool WriteInt(const CQlString& key, int32_t value) const;
  bool WriteInt(const CQlString& key, int16_t value) const;
  bool DeleteKey(const CQlString& key) const;
  bool DeleteSection() const;

 private:
  bool ReadNames(const char* section, Names& out) const;

  CQlString fileName_;
  CQlString section_;
};
