// Readable texts of the library's numeric error codes.
//
// Multimedia codes (12000..12511 and 13000..13511) read the system's MCI
// texts, 25000..29999 and 20000..20999 a fixed prefix, 50000..50079 and
// 51000..51079 the string table of the loaded module "qlkrnl.dll", and every
// other code the string table of the text module ("qltextus.dll" unless
// replaced). Nothing here throws.
#pragma once

#include <cstdint>

#include "Tessel/brx_base/ql_object.h"
#include "Tessel/brx_base/ql_string.h"
#include "Tessel/brx_base/ql_windows_dll.h"

class CQlNationalLanguageHandler : public CQlObject {
 public:
  CQlNationalLanguageHandler();
  ~CQlNationalLanguageHandler() override = default;
  CQlNationalLanguageHandler(const CQlNationalLanguageHandler&) = delete;
  CQlNationalLanguageHandler& operator=(const CQlNationalLanguageHandler&) = delete;

  static CQlNationalLanguageHandler& GetInstance();

  // Sets `text`; true when a text was found. Without one the text reads
  // "Unknown error code (code)", or stays empty for the "qlkrnl.dll" ranges.
  bool GetErrorText(CQlString& text, uint32_t code);
  // Unloads the current text module and loads the named one; the load's result.
  bool SetTextModule(const CQlString& name);

 private:
  bool ModuleString(HMODULE module, uint32_t id, CQlString& out) const;
  void MciText(CQlString& text, uint32_t n, uint32_t fallbackId);

  CQlWindowsDLL module_;
};
