// A library object that carries a name.
#pragma once

#include <iosfwd>

#include "Tessel/brx_base/ql_object.h"
#include "Tessel/brx_base/ql_string.h"

class CQlNamedObject : public CQlObject {
 public:
  CQlNamedObject() = default;
  explicit CQlNamedObject(const CQlString& name) : name_(name) {}
  ~CQlNamedObject() override = default;

  virtual void SetName(const CQlString& name) { name_ = name; }
  virtual const CQlString& GetName() const { return name_; }
  virtual CQlString& GetName() { return name_; }

  // Names compared with the library-wide string comparison.
  bool operator==(const CQlNamedObject& other) const { return name_ == other.name_; }
  bool operator!=(const CQlNamedObject& other) const { return !(*this == other); }

 private:
  CQlString name_;
};

// The name in the counted-text form.
std::ostream& operator<<(std::ostream& os, const CQlNamedObject& object);
std::istream& operator>>(std::istream& is, CQlNamedObject& object);
