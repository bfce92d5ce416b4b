// The root of every class of the base library.
#pragma once

#include <cstddef>

class CQlString;

class CQlObject {
 public:
  CQlObject() = default;
  CQlObject(const CQlObject&) = default;
  CQlObject& operator=(const CQlObject&) = default;
  virtual ~CQlObject() = default;

  // Every object of the library reports the root's name.
  virtual CQlString GetClassName() const;

  // Allocation of library objects: an allocation that yields nothing raises
  // CQlSeriousException code 2 instead of the standard exception, so callers
  // see one family of failures.
  static void* operator new(std::size_t size);
  static void* operator new(std::size_t size, void* place);
  static void operator delete(void* p) noexcept;
  static void operator delete(void* p, void* place) noexcept;
};
