/*
 * Exercises the thread and slot calls with real threads, together with the kernel object lookup.
 * The thread tests wait on or poll a handle, then check the exit code or that the handle has gone;
 * the slot tests check per-thread values, reuse and exhaustion. Slots are freed before each slot
 * test ends, because the table is shared by the whole process.
 */
#include "platform/system/win_thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/system/kernel_object.h"
#include "platform/system/win_error.h"

namespace {

DWORD Triple(LPVOID parameter) {
  return 3 * *static_cast<DWORD*>(parameter);
}

// Has no return statement because ExitThread does not come back; 77 must reach the exit code by
// way of the unwinding.
unsigned EndsEarly(void*) {
  ExitThread(77);
}

std::atomic<int> g_void_runs{0};
void CountRun(void*) {
  ++g_void_runs;
}

TEST(ThreadTest, TheHandleIsSignalledWithTheRoutinesResult) {
  DWORD value = 14;
  DWORD id = 0;
  HANDLE thread = CreateThread(nullptr, 0, &Triple, &value, 0, &id);
  ASSERT_NE(thread, nullptr);
  EXPECT_NE(id, 0u);
  EXPECT_NE(id, GetCurrentThreadId());
  // The new thread reads value from this stack frame, so the wait must succeed before the test
  // goes on; 3 * 14 gives the 42 below.
  ASSERT_EQ(WaitForSingleObject(thread, 10000), WAIT_OBJECT_0);
  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeThread(thread, &code));
  EXPECT_EQ(code, 42u);
  CloseHandle(thread);

  auto handle = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, &EndsEarly, nullptr, 0, nullptr));
  ASSERT_NE(handle, nullptr);
  ASSERT_EQ(WaitForSingleObject(handle, 10000), WAIT_OBJECT_0);
  EXPECT_TRUE(GetExitCodeThread(handle, &code));
  EXPECT_EQ(code, 77u);
  CloseHandle(handle);

  EXPECT_EQ(CreateThread(nullptr, 0, nullptr, nullptr, 0, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(CreateThread(nullptr, 0, &Triple, &value, CREATE_SUSPENDED, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_NOT_SUPPORTED);
  EXPECT_FALSE(GetExitCodeThread(reinterpret_cast<HANDLE>(0x5555), &code));
}

TEST(ThreadTest, BeginThreadRunsAndClosesItsOwnHandle) {
  const std::uintptr_t handle = _beginthread(&CountRun, 0, nullptr);
  ASSERT_NE(handle, static_cast<std::uintptr_t>(-1));
  // Bounded polling, since the thread may close its handle at any moment and so the handle is not
  // waited on. The second loop allows about 2 seconds.
  for (int i = 0; i < 2000 && g_void_runs == 0; ++i) std::this_thread::yield();
  // Once the thread has ended its handle is gone.
  for (int i = 0; i < 2000 && platform::LookupKernelObject(reinterpret_cast<HANDLE>(handle)); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(g_void_runs, 1);
  EXPECT_FALSE(CloseHandle(reinterpret_cast<HANDLE>(handle)));
}

TEST(TlsTest, ValuesArePerThreadAndForgottenWhenTheSlotIsFreed) {
  const DWORD slot = TlsAlloc();
  ASSERT_NE(slot, TLS_OUT_OF_INDEXES);
  int mine = 1;
  int theirs = 2;
  SetLastError(5);
  EXPECT_EQ(TlsGetValue(slot), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  ASSERT_TRUE(TlsSetValue(slot, &mine));
  std::thread([&] {
    EXPECT_EQ(TlsGetValue(slot), nullptr);
    TlsSetValue(slot, &theirs);
    EXPECT_EQ(TlsGetValue(slot), &theirs);
  }).join();
  EXPECT_EQ(TlsGetValue(slot), &mine);
  ASSERT_TRUE(TlsFree(slot));
  EXPECT_EQ(TlsGetValue(slot), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_FALSE(TlsSetValue(slot, &mine));
  EXPECT_FALSE(TlsFree(slot));
  // If the same slot is handed out again, the old pointer still lies in this thread's vector; the
  // changed generation hides it.
  const DWORD again = TlsAlloc();
  EXPECT_EQ(TlsGetValue(again), nullptr);  // a reused slot starts empty
  TlsFree(again);
  EXPECT_FALSE(TlsSetValue(TLS_OUT_OF_INDEXES, &mine));
}

TEST(TlsTest, SlotsRunOut) {
  std::vector<DWORD> slots;
  for (DWORD slot; (slot = TlsAlloc()) != TLS_OUT_OF_INDEXES;) slots.push_back(slot);
  EXPECT_EQ(GetLastError(), ERROR_NO_MORE_ITEMS);
  // Passes with up to eight slots held elsewhere: 1088 - 8 = 1080.
  EXPECT_GE(slots.size(), TLS_MINIMUM_AVAILABLE - 8);
  for (DWORD slot : slots) TlsFree(slot);
}

}  // namespace
