// Open registry keys: CQlReadRegistryKey opens for reading, CQlWriteRegistryKey
// creates or opens for writing. Keys usually lie below the library's root, a
// key path read once from "qlrgroot.ini" ("SOFTWARE\TL" without one).
//
// Nothing here throws or logs: every operation answers false on failure and
// keeps the registry's result code, and a failed open or create leaves the
// key closed.
#pragma once

#include <cstdint>
#include <memory>

#include "Tessel/brx_base/ql_object.h"
#include "Tessel/brx_base/ql_scalar_value_list.h"
#include "Tessel/brx_base/ql_string.h"
#include "Tessel/brx_base/ql_value_list.h"
#include "platform/registry/win_registry.h"

class CQlReadRegistryKey;
class CQlWriteRegistryKey;

class CQlRegistryKey : public CQlObject {
 public:
  using Names = CQlValueList<CQlString>;
  using Bytes = CQlScalarValueList<uint8_t>;

  // Kind codes of GetValueInfo.
  enum ValueKind : uint32_t {
    kBinary = 701,
    kDWord = 702,
    kDWordBigEndian = 704,
    kExpandString = 705,
    kLink = 706,
    kMultiString = 707,
    kNone = 708,
    kResourceList = 709,
    kString = 710,
    kOther = 711,
  };
  // Filters of GetValueNames.
  enum NameFilter : uint32_t { kTexts = 0, kNumbers = 1, kByteArrays = 2, kAllValues = 3 };

  ~CQlRegistryKey() override;

  // True when the close succeeded or nothing was open; the record is reset.
  bool Close();
  bool IsOpen() const { return record_->handle != nullptr; }
  const CQlString& GetPath() const { return record_->path; }
  HKEY GetHive() const { return record_->hive; }
  LONG GetLastResult() const { return record_->result; }

  bool GetDWordValue(const CQlString& name, uint32_t& out);
  // Ends at the value's first zero byte or at the end of its data.
  bool GetStringValue(const CQlString& name, CQlString& out);
  // The strings of a REG_MULTI_SZ value up to its empty string.
  bool GetMultiStringValue(const CQlString& name, Names& out);
  bool GetBinaryValue(const CQlString& name, uint8_t* out, uint32_t& size);
  // `out` may be null to ask only for the size and kind.
  bool GetValueInfo(const CQlString& name, uint8_t* out, uint32_t& size, uint32_t& kind);
  // Sized to the key's longest value; emptied on failure.
  bool GetValue(const CQlString& name, uint32_t& type, Bytes& out);

  bool SetStringValue(const CQlString& name, const CQlString& value);
  bool SetMultiStringValue(const CQlString& name, const Names& values);
  bool SetDWordValue(const CQlString& name, uint32_t value);
  bool SetBinaryValue(const CQlString& name, const uint8_t* bytes, uint32_t size);
  bool DeleteValue(const CQlString& name);
  // Deletes the sub key with everything below it; stops at the first failure.
  bool DeleteSubKey(const CQlString& name);

  // False when the key is not open.
  bool GetSubKeyNames(Names& out);
  bool GetValueNames(Names& out, uint32_t filter);

  bool OpenSubKey(const CQlString& name, CQlReadRegistryKey& out) const;
  bool CreateSubKey(const CQlString& name, CQlWriteRegistryKey& out) const;

  // The library root, computed on first use.
  static CQlString GetLibraryRoot(HKEY& hive);
  // As GetLibraryRoot, reporting HKEY_CLASSES_ROOT, HKEY_LOCAL_MACHINE or otherwise HKEY_CURRENT_USER.
  static CQlString GetLibraryRootHive(HKEY& hive);
  // Replaces the root for the rest of the process (text kept as given).
  static HKEY SetLibraryRoot(const CQlString& text);
  // A leading "\\HKEY_...\" selects the hive and is removed; a text without
  // "\\" keeps the hive held so far.
  static HKEY ParseRootKey(CQlString& text);
  // For tests: the next use computes the root again from "qlrgroot.ini".
  static void ForgetLibraryRoot();

 protected:
  struct Record {
    HKEY handle = nullptr;
    CQlString path;
    LONG result = 0;
    HKEY hive = HKEY_CURRENT_USER;
  };

  explicit CQlRegistryKey(bool writable);
  CQlRegistryKey(const CQlRegistryKey& other) = delete;
  CQlRegistryKey& operator=(const CQlRegistryKey& other) = delete;

  // Opens (read key) or creates (write key) `path` below `base`.
  bool OpenFrom(HKEY base, const CQlString& path, HKEY hive, bool belowParent);
  // Opens what `other` names, from its hive or parent.
  void OpenLike(const CQlRegistryKey& other);
  void OpenRelative(const CQlString& path, HKEY hive, bool relative);
  void OpenRoot();

 private:
  bool QueryValue(const CQlString& name, DWORD& type, uint8_t* data, DWORD& size);
  bool SetValue(const CQlString& name, DWORD type, const uint8_t* data, size_t size);
  bool DeleteTree(HKEY key);

  bool writable_;
  std::unique_ptr<Record> record_;
  HKEY parent_ = nullptr;
  bool belowParent_ = false;
};

class CQlReadRegistryKey : public CQlRegistryKey {
 public:
  // With `openRoot` the library root is opened.
  explicit CQlReadRegistryKey(bool openRoot = false);
  // With `relative` the path lies below the library root; a hive other than
  // the three predefined ones means the root's hive.
  CQlReadRegistryKey(const CQlString& path, HKEY hive, bool relative);
  CQlReadRegistryKey(const CQlReadRegistryKey& other);
  CQlReadRegistryKey& operator=(const CQlReadRegistryKey& other);
};

class CQlWriteRegistryKey : public CQlRegistryKey {
 public:
  explicit CQlWriteRegistryKey(bool openRoot = false);
  CQlWriteRegistryKey(const CQlString& path, HKEY hive, bool relative);
  CQlWriteRegistryKey(const CQlWriteRegistryKey& other);
  CQlWriteRegistryKey& operator=(const CQlWriteRegistryKey& other);
};
