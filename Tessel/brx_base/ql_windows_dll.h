// One dynamically loaded module, found by its file name.
//
// Loads are counted: as many unloads as loads free the module. A module that
// the system's search cannot find is looked for in the folder that the
// library root's value "TL Location" names; when it does not load from there
// either, that folder is added to "PATH" for one more attempt by bare name and
// "PATH" is restored afterwards, on every path out. Nothing here throws.
#pragma once

#include <cstdint>
#include <memory>

#include "Tessel/brx_base/ql_file_name.h"
#include "Tessel/brx_base/ql_object.h"
#include "Tessel/brx_base/ql_string.h"
#include "platform/system/win_types.h"

class CQlWindowsDLL : public CQlObject {
 public:
  // With `loadNow` the module is loaded at once.
  explicit CQlWindowsDLL(const CQlFileName& name, bool loadNow = false);
  // Releases one load unless told to keep the module loaded.
  ~CQlWindowsDLL() override;
  CQlWindowsDLL(const CQlWindowsDLL&) = delete;
  CQlWindowsDLL& operator=(const CQlWindowsDLL&) = delete;

  // A non-empty `name` replaces the object's name first; answers IsLoaded.
  bool Load(const CQlString& name);
  // False when not loaded, or when freeing the last load failed (the object stays loaded).
  bool Unload();
  bool IsLoaded() const { return count_ != 0; }
  HMODULE GetModuleHandle() const { return *handle_; }
  // Null when not loaded or the export is missing.
  FARPROC GetProcAddress(const CQlString& name) const;
  static FARPROC GetProcAddress(HMODULE module, const CQlString& name);
  static void FreeModule(HMODULE module);
  void SetKeepLoaded(uint32_t keep) { keepLoaded_ = keep; }
  void SetName(const CQlFileName& name) { name_ = name; }
  const CQlFileName& GetName() const { return name_; }

  // The search described above; the module handle or null.
  static HMODULE LoadModule(const CQlString& path);

 private:
  CQlFileName name_;
  uint32_t count_ = 0;
  std::unique_ptr<HMODULE> handle_;
  uint32_t keepLoaded_ = 0;
};
