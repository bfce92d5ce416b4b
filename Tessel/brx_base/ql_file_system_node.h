// An entry of the local file system, named by a file name.
//
// Nodes are short-lived values: every call looks at the disk anew through
// the name's composed text. Disk operations answer true on success.
#pragma once

#include "Tessel/brx_base/ql_file_name.h"
#include "Tessel/brx_base/ql_object.h"

class CQlFileSystemNode : public CQlObject {
 public:
  CQlFileSystemNode() = default;
  explicit CQlFileSystemNode(const CQlFileName& name) : name_(name) {}
  CQlFileSystemNode(const CQlFileSystemNode& other) = default;
  ~CQlFileSystemNode() override = default;

  virtual bool Create() = 0;
  virtual bool Delete() = 0;
  virtual bool Exists() const = 0;
  virtual bool IsReadOnly() const = 0;
  virtual bool SetHidden(uint32_t flag) = 0;
  virtual bool IsDirectory() const = 0;
  // The node must be of the same kind.
  virtual void Assign(const CQlFileSystemNode& node) = 0;

  CQlFileName& GetFileName() { return name_; }
  const CQlFileName& GetFileName() const { return name_; }
  void SetFileName(const CQlFileName& name) { name_ = name; }

 protected:
  CQlFileSystemNode& operator=(const CQlFileSystemNode& other) = default;
  CQlString Path() const { return name_.GetFullName(); }
  // Sets or clears attribute bits, keeping the others; false when the
  // attributes cannot be read.
  bool ChangeAttributes(uint32_t bits, bool set) const;
  uint32_t Attributes() const;

  CQlFileName name_;
};
