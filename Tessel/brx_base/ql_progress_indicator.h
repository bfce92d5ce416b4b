// Receives the progress of a long operation in per cent.
#pragma once

#include <cstdint>

class CQlProgressIndicator {
 public:
  // `percent` points at the value, normally 0 to 100; what the receiver
  // writes through it is ignored. The receiver may throw to end the
  // operation: the operation then cleans up and lets the exception pass.
  virtual void OnProgress(uint32_t* percent) = 0;

 protected:
  CQlProgressIndicator() = default;
  CQlProgressIndicator(const CQlProgressIndicator&) = default;
  CQlProgressIndicator& operator=(const CQlProgressIndicator&) = default;
  virtual ~CQlProgressIndicator() = default;
};
