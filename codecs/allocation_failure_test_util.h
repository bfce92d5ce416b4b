// For the codec tests: heap allocations of the calling thread can be made to
// fail, to reach the paths where an allocation throws. Include it in one
// source file of a test program only: it replaces the global operator new
// and delete (all of them but the over-aligned forms, so that a sanitizer
// sees every allocation freed by its own kind).
#pragma once

#include <cstdlib>
#include <new>

namespace codec_test {

inline thread_local bool t_fail_allocations = false;

// While it lives, every operator new of this thread fails.
class FailingAllocations {
 public:
  FailingAllocations() { t_fail_allocations = true; }
  ~FailingAllocations() { t_fail_allocations = false; }
  FailingAllocations(const FailingAllocations&) = delete;
  FailingAllocations& operator=(const FailingAllocations&) = delete;
};

inline void* Allocate(std::size_t size) noexcept {
  if (t_fail_allocations) return nullptr;
  return std::malloc(size == 0 ? 1 : size);
}

}  // namespace codec_test

// g++ takes the malloc/free pair of a replaced operator new and delete for a
// mismatch.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
  if (void* p = codec_test::Allocate(size)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
  if (void* p = codec_test::Allocate(size)) return p;
  throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return codec_test::Allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return codec_test::Allocate(size);
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
  std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
  std::free(p);
}
