// Holds a whole-file lock on an output file stream for the life of a scope:
// 41 tries, 50 ms apart.
#pragma once

#include <cstdint>

#include "Tessel/brx_base/ql_object.h"

class CQlOutFileStream;

class CQlFileBlockExcluder : public CQlObject {
 public:
  static constexpr uint32_t kRetries = 40;
  static constexpr uint32_t kPauseMs = 50;

  // Raises CQlSeriousException code 1 ("File lock failed") when the lock cannot be had.
  explicit CQlFileBlockExcluder(CQlOutFileStream& stream);
  // Unlocks quietly unless Release did.
  ~CQlFileBlockExcluder() override;
  // Unlocks; raises code 1 ("File unlock failed") when the unlock fails.
  void Release();
  CQlFileBlockExcluder(const CQlFileBlockExcluder&) = delete;
  CQlFileBlockExcluder& operator=(const CQlFileBlockExcluder&) = delete;

 private:
  CQlOutFileStream& stream_;
  bool held_ = true;
};
