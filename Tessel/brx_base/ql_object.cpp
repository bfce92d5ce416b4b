#include "Tessel/brx_base/ql_object.h"

#include <new>

#include "Tessel/brx_base/ql_string.h"
#include "Tessel/brx_base/qlkrnl/ql_exception.h"

namespace {
[[noreturn]] void RaiseOutOfMemory() {
  throw CQlSeriousException(2, "CQlObject", "CQlObject", "", "", false);
}
}  // namespace

CQlString CQlObject::GetClassName() const {
  return CQlString("CQlObject");
}

void* CQlObject::operator new(std::size_t size) {
  void* p = ::operator new(size, std::nothrow);
  if (p == nullptr) RaiseOutOfMemory();
  return p;
}

void* CQlObject::operator new(std::size_t /*size*/, void* place) {
  if (place == nullptr) RaiseOutOfMemory();
  return place;
}

void CQlObject::operator delete(void* p) noexcept {
  ::operator delete(p);
}

void CQlObject::operator delete(void* /*p*/, void* /*place*/) noexcept {}
