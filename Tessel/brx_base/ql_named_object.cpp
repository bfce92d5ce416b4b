#include "Tessel/brx_base/ql_named_object.h"

#include <istream>
#include <ostream>

std::ostream& operator<<(std::ostream& os, const CQlNamedObject& object) {
  return os << object.GetName();
}

std::istream& operator>>(std::istream& is, CQlNamedObject& object) {
  CQlString name;
  is >> name;
  object.SetName(name);
  return is;
}
