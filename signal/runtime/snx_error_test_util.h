// For tests of the runtime: the Snx::Error a call throws.
#pragma once

#include <gtest/gtest.h>

#include "signal/runtime/snxerror.h"

namespace snx_runtime_test {

// The error `f` throws; a test failure and an empty error when it throws
// none.
template <typename F>
Snx::Error CaughtError(F&& f) {
  try {
    f();
  } catch (const Snx::Error& error) {
    return error;
  }
  ADD_FAILURE() << "no Snx::Error thrown";
  return Snx::Error("", 0, "", 0);
}

}  // namespace snx_runtime_test
