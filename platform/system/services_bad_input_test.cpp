// Null, over-long and forged arguments to the system services fail with the
// error a Windows caller would see, and never crash.
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <string>

#include "platform/system/kernel_object.h"
#include "platform/system/win_error.h"
#include "platform/system/win_module.h"
#include "platform/system/win_process.h"
#include "platform/system/win_sync.h"
#include "platform/system/win_system.h"
#include "platform/system/win_text.h"
#include "platform/system/win_thread.h"

namespace {

// A non-null value that no create call in these tests returned. It stands apart from the null
// handle because a check for null alone would let it through.
const HANDLE kForged = reinterpret_cast<HANDLE>(0x6660);
// MAX_PATH is 260, so this has 300 characters: too long for an object's name as well as for a
// module's path.
const std::string kLongName(MAX_PATH + 40, 'x');

// One row of the table: a call with bad arguments and the error it must leave behind. `what`
// labels a failed check and is also the source of the test's name.
struct BadCall {
  const char* what;
  // The calls report failure in different ways (zero, a null handle or pointer, WAIT_FAILED), and
  // each lambda turns its own into a bool. For TlsGetValue the null alone proves little, as an
  // unset slot reads as null too; there the error code decides.
  std::function<bool()> failed;  // true when the call reported failure
  DWORD error;
};

class ServicesBadInputTest : public testing::TestWithParam<BadCall> {};

TEST_P(ServicesBadInputTest, FailsWithTheWindowsError) {
  // Clears the thread's last error, so that a code left by an earlier case cannot pass for this
  // one's.
  SetLastError(0);
  // The call has to run before the next check, which reads the error it left. Nothing that might
  // set the last error belongs between the two.
  EXPECT_TRUE(GetParam().failed()) << GetParam().what;
  EXPECT_EQ(GetLastError(), GetParam().error) << GetParam().what;
}

// The lambdas run when a test runs, not while the table is built, so the row itself makes no
// system call. They need no captures, since the forged handle and the long name live at namespace
// scope.
INSTANTIATE_TEST_SUITE_P(
    Calls, ServicesBadInputTest,
    testing::Values(
        BadCall{"SetEvent(forged)", [] { return !SetEvent(kForged); }, ERROR_INVALID_HANDLE},
        BadCall{"ResetEvent(null)", [] { return !ResetEvent(nullptr); }, ERROR_INVALID_HANDLE},
        BadCall{"WaitForSingleObject(forged)", [] { return WaitForSingleObject(kForged, 0) == WAIT_FAILED; },
                ERROR_INVALID_HANDLE},
        BadCall{"CloseHandle(forged)", [] { return !CloseHandle(kForged); }, ERROR_INVALID_HANDLE},
        BadCall{"CreateEventA(long name)", [] { return !CreateEventA(nullptr, 0, 0, kLongName.c_str()); },
                ERROR_FILENAME_EXCED_RANGE},
        BadCall{"OpenEventA(null)", [] { return !OpenEventA(0, 0, nullptr); }, ERROR_INVALID_PARAMETER},
        BadCall{"OpenSemaphoreA(long name)", [] { return !OpenSemaphoreA(0, 0, kLongName.c_str()); },
                ERROR_FILENAME_EXCED_RANGE},
        BadCall{"WaitForMultipleObjects(null)",
                [] { return WaitForMultipleObjects(1, nullptr, TRUE, 0) == WAIT_FAILED; },
                ERROR_INVALID_PARAMETER},
        BadCall{"GetExitCodeProcess(forged)",
                [] {
                  // A valid place for the result, so that the handle is the only thing wrong with
                  // the call.
                  DWORD code = 0;
                  return !GetExitCodeProcess(kForged, &code);
                },
                ERROR_INVALID_HANDLE},
        BadCall{"TerminateProcess(event)",
                [] {
                  // A live handle of the wrong kind: the lookup succeeds, and the refusal must
                  // come from the object not being a process.
                  HANDLE event = CreateEventA(nullptr, 0, 0, nullptr);
                  const bool failed = !TerminateProcess(event, 0);
                  // Kept across CloseHandle, which may set an error of its own, and put back
                  // afterwards because the test body reads it once the lambda has returned.
                  const DWORD error = GetLastError();
                  CloseHandle(event);
                  SetLastError(error);
                  return failed;
                },
                ERROR_INVALID_HANDLE},
        BadCall{"WaitForInputIdle(forged)", [] { return WaitForInputIdle(kForged, 0) == WAIT_FAILED; },
                ERROR_INVALID_HANDLE},
        BadCall{"CreateProcessA(null info)",
                [] {
                  // An array and not a literal, because the command line parameter is writable
                  // text. The fault under test is the null startup and process information at the
                  // end.
                  char line[] = "x";
                  return !CreateProcessA(nullptr, line, nullptr, nullptr, 0, 0, nullptr, nullptr, nullptr,
                                         nullptr);
                },
                ERROR_INVALID_PARAMETER},
        BadCall{"GetExitCodeThread(forged)",
                [] {
                  // As for the process call above, the output is valid and only the handle is bad.
                  DWORD code = 0;
                  return !GetExitCodeThread(kForged, &code);
                },
                ERROR_INVALID_HANDLE},
        BadCall{"TlsGetValue(huge)", [] { return TlsGetValue(0x7FFFFFFF) == nullptr; },
                ERROR_INVALID_PARAMETER},
        BadCall{"TlsFree(out of indexes)", [] { return !TlsFree(TLS_OUT_OF_INDEXES); },
                ERROR_INVALID_PARAMETER},
        BadCall{"GetModuleHandleExA(null out)", [] { return !GetModuleHandleExA(0, nullptr, nullptr); },
                ERROR_INVALID_PARAMETER},
        BadCall{"GetModuleHandleA(unknown)", [] { return !GetModuleHandleA("NotLoadedAnywhere.dll"); },
                ERROR_MOD_NOT_FOUND},
        BadCall{"GetModuleFileNameA(null buffer)",
                [] { return GetModuleFileNameA(nullptr, nullptr, 10) == 0; }, ERROR_INVALID_PARAMETER},
        BadCall{"LoadStringA(size 0)",
                [] {
                  // The buffer is real; its stated size of 0 leaves no room even for the
                  // terminator.
                  char buffer[4];
                  return LoadStringA(nullptr, 1, buffer, 0) == 0;
                },
                ERROR_INVALID_PARAMETER},
        BadCall{"FindResourceA(null name)", [] { return !FindResourceA(nullptr, nullptr, RT_RCDATA); },
                ERROR_INVALID_PARAMETER},
        BadCall{"LoadLibraryA(long)", [] { return !LoadLibraryA(kLongName.c_str()); },
                ERROR_FILENAME_EXCED_RANGE},
        BadCall{"GetStringTypeA(null types)", [] { return !GetStringTypeA(0, CT_CTYPE1, "a", 1, nullptr); },
                ERROR_INVALID_PARAMETER},
        BadCall{"LCMapStringA(negative size)",
                [] {
                  // Only the destination size of -1 is wrong here; the source text and its length
                  // of 1 are fine.
                  char out[4];
                  return LCMapStringA(0, LCMAP_UPPERCASE, "a", 1, out, -1) == 0;
                },
                ERROR_INVALID_PARAMETER},
        BadCall{"GetComputerNameA(null buffer)",
                [] {
                  // The size is plausible and its pointer valid, which leaves the null buffer as
                  // the reason to fail.
                  DWORD size = 16;
                  return !GetComputerNameA(nullptr, &size);
                },
                ERROR_INVALID_PARAMETER}),
    [](const testing::TestParamInfo<BadCall>& param) {
      // gtest accepts only letters, digits and underscores in a test's name, so "SetEvent(forged)"
      // becomes "SetEventforged". Names must also be unique: two labels that differ only in
      // punctuation or spaces would collide.
      std::string name;
      for (const char* c = param.param.what; *c; ++c) {
        // The cast matters because isalnum is undefined for negative values, which a plain char
        // can hold.
        if (std::isalnum(static_cast<unsigned char>(*c))) name.push_back(*c);
      }
      return name;
    });

}  // namespace
