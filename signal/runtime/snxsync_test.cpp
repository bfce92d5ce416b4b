#include "signal/runtime/snxsync.h"

#include <gtest/gtest.h>

#include <atomic>

#include "platform/system/kernel_object.h"
#include "platform/system/win_process.h"
#include "signal/runtime/snxerror.h"

namespace {

// Expects `call` to throw Snx::Error with `function` and `code`, raised in
// the synchronisation layer.
template <typename Call>
void ExpectError(Call call, const char* function, std::int32_t code) {
  try {
    call();
    ADD_FAILURE() << "no error from " << function;
  } catch (const Snx::Error& error) {
    EXPECT_EQ(error.Function(), function);
    EXPECT_EQ(error.Code(), code);
    EXPECT_EQ(Snx::ToString(error).rfind("snxsync.cpp(", 0), 0u) << Snx::ToString(error);
  }
}

// Named semaphores are seen by every process of the user: the process id
// keeps parallel test runs apart.
std::string UniqueName(const char* stem) {
  return std::string("snxsync_test_") + stem + "_" + std::to_string(GetCurrentProcessId()) + "_" +
         ::testing::UnitTest::GetInstance()->current_test_info()->name();
}

TEST(SnxSyncTest, SecondCreateOfANamedSemaphoreOpensTheFirst) {
  HANDLE first = nullptr;
  HANDLE second = nullptr;
  const auto name = UniqueName("sem");
  EXPECT_TRUE(Snx::SemaphoreCreate(first, name, 0, 1));
  EXPECT_FALSE(Snx::SemaphoreCreate(second, name, 1, 1));  // counts stay: still 0
  ExpectError([&] { Snx::SemaphoreWait(second, 0); }, "_Wait", Snx::TIMEOUT);
  Snx::SemaphoreRelease(first, 1);
  Snx::SemaphoreWait(second, 0);
  Snx::SemaphoreClose(first);
  Snx::SemaphoreClose(second);
  EXPECT_EQ(first, nullptr);
  EXPECT_EQ(second, nullptr);
}

TEST(SnxSyncTest, ReleaseAboveTheMaximumFails) {
  HANDLE semaphore = nullptr;
  Snx::SemaphoreCreate(semaphore, UniqueName("sem"), 1, 1);
  ExpectError([&] { Snx::SemaphoreRelease(semaphore, 1); }, "SemaphoreRelease", Snx::FAIL);
  Snx::SemaphoreClose(semaphore);
}

TEST(SnxSyncTest, OpenOfAMissingNameFailsWithTheName) {
  HANDLE handle = nullptr;
  try {
    Snx::SemaphoreOpen(handle, UniqueName("missing"));
    ADD_FAILURE();
  } catch (const Snx::Error& error) {
    EXPECT_EQ(error.Function(), "SemaphoreOpen");
    EXPECT_EQ(error.Message(), UniqueName("missing"));
  }
  ExpectError([&] { Snx::EventOpen(handle, UniqueName("missing")); }, "EventOpen", Snx::FAIL);
}

TEST(SnxSyncTest, NamedObjectGoesWithItsLastHandle) {
  HANDLE semaphore = nullptr;
  Snx::SemaphoreCreate(semaphore, UniqueName("sem"), 0, 1);
  Snx::SemaphoreClose(semaphore);
  EXPECT_TRUE(Snx::SemaphoreCreate(semaphore, UniqueName("sem"), 0, 1));
  Snx::SemaphoreClose(semaphore);
}

TEST(SnxSyncTest, ClosingNoHandleFailsAndKeepsIt) {
  HANDLE none = nullptr;
  ExpectError([&] { Snx::SemaphoreClose(none); }, "SemaphoreClose", Snx::FAIL);
  ExpectError([&] { Snx::EventDestroy(none); }, "EventDestroy", Snx::FAIL);
  ExpectError([&] { Snx::ThreadClose(none); }, "ThreadClose", Snx::FAIL);
  HANDLE stale = nullptr;
  Snx::EventCreate(stale, "", false, false);
  HANDLE copy = stale;
  Snx::EventDestroy(stale);
  ExpectError([&] { Snx::EventDestroy(copy); }, "EventDestroy", Snx::FAIL);
  EXPECT_NE(copy, nullptr);
}

TEST(SnxSyncTest, AutoResetEventReleasesOneWait) {
  HANDLE event = nullptr;
  EXPECT_TRUE(Snx::EventCreate(event, "", false, true));
  EXPECT_TRUE(Snx::EventIsValid(event));
  Snx::EventWait(event, 0);
  ExpectError([&] { Snx::EventWait(event, 0); }, "_Wait", Snx::TIMEOUT);
  Snx::EventSet(event);
  Snx::EventReset(event);
  ExpectError([&] { Snx::EventWait(event, 0); }, "_Wait", Snx::TIMEOUT);
  Snx::EventDestroy(event);
  EXPECT_FALSE(Snx::EventIsValid(event));
}

TEST(SnxSyncTest, ManualResetEventStaysSignalled) {
  HANDLE event = nullptr;
  Snx::EventCreate(event, "", true, false);
  Snx::EventSet(event);
  Snx::EventWait(event, 0);
  Snx::EventWait(event, 0);
  Snx::EventDestroy(event);
}

TEST(SnxSyncTest, InvalidHandlesFail) {
  HANDLE forged = reinterpret_cast<HANDLE>(0x7777);
  ExpectError([&] { Snx::EventSet(forged); }, "EventSet", Snx::FAIL);
  ExpectError([&] { Snx::EventReset(forged); }, "EventReset", Snx::FAIL);
  ExpectError([&] { Snx::SemaphoreRelease(forged, 1); }, "SemaphoreRelease", Snx::FAIL);
  ExpectError([&] { Snx::_Wait(forged, 0); }, "_Wait", Snx::FAIL);
  HANDLE semaphore = nullptr;
  Snx::SemaphoreCreate(semaphore, "", 1, 1);
  ExpectError([&] { Snx::EventSet(semaphore); }, "EventSet", Snx::FAIL);
  Snx::SemaphoreClose(semaphore);
}

DWORD SignalEvent(LPVOID argument) {
  Snx::EventSet(*static_cast<HANDLE*>(argument));
  return 0;
}

TEST(SnxSyncTest, ThreadRunsAndItsHandleIsSignalledAtItsEnd) {
  HANDLE event = nullptr;
  Snx::EventCreate(event, "", true, false);
  HANDLE thread = Snx::ThreadCreate(nullptr, &SignalEvent, &event);
  Snx::_Wait(std::vector<HANDLE>{thread, event}, INFINITE);
  Snx::ThreadClose(thread);
  EXPECT_EQ(thread, nullptr);
  Snx::EventDestroy(event);
}

TEST(SnxSyncTest, WaitForAllTimesOutWhenOneIsNotSignalled) {
  HANDLE set = nullptr;
  HANDLE unset = nullptr;
  Snx::EventCreate(set, "", true, true);
  Snx::EventCreate(unset, "", true, false);
  ExpectError([&] { Snx::_Wait(std::vector<HANDLE>{set, unset}, 0); }, "_Wait", Snx::TIMEOUT);
  Snx::EventDestroy(set);
  Snx::EventDestroy(unset);
}

TEST(SnxSyncTest, ProcessCommandLineJoinsFolderProgramAndArguments) {
  EXPECT_EQ(Snx::ProcessCommandLine("D:\\tools", "x.exe", {"-a", "b"}), "D:\\tools\\x.exe -a b");
}

TEST(SnxSyncTest, ProcessRunsAndIsWaitedFor) {
  HANDLE process = Snx::ProcessCreate("/bin", "true", {"a b", "c\"d", ""});
  Snx::ProcessWait(process, 10000);
  DWORD code = 99;
  EXPECT_TRUE(GetExitCodeProcess(process, &code));
  EXPECT_EQ(code, 0u);
  CloseHandle(process);
}

TEST(SnxSyncTest, ProcessThatCannotStartFailsWithFolderAndProgram) {
  try {
    Snx::ProcessCreate("/nonexistent-folder", "x.exe", {});
    ADD_FAILURE();
  } catch (const Snx::Error& error) {
    EXPECT_EQ(error.Function(), "ProcessCreate");
    EXPECT_EQ(error.Message(), "/nonexistent-folder|x.exe");
  }
}

TEST(SnxSyncTest, CriticalSectionIsRecursive) {
  Snx::ACriticalSection section;
  section.Enter();
  section.Enter();
  section.Leave();
  section.Leave();
  SRT_BASE::CQlCriticalSection holder;
  holder.Enter();
  holder.Enter();
  holder.Leave();
  holder.Leave();
}

TEST(SnxSyncTest, CriticalSectionExcludesOtherThreads) {
  Snx::CriticalSection section;
  Snx::CriticalSectionInit(section);
  int counter = 0;
  auto work = [](LPVOID argument) -> DWORD {
    auto* shared = static_cast<std::pair<Snx::CriticalSection*, int*>*>(argument);
    for (int i = 0; i < 1000; ++i) {
      Snx::CriticalSectionEnter(*shared->first);
      ++*shared->second;
      Snx::CriticalSectionLeave(*shared->first);
    }
    return 0;
  };
  std::pair<Snx::CriticalSection*, int*> shared{&section, &counter};
  HANDLE a = Snx::ThreadCreate(nullptr, work, &shared);
  HANDLE b = Snx::ThreadCreate(nullptr, work, &shared);
  Snx::_Wait(std::vector<HANDLE>{a, b}, INFINITE);
  Snx::ThreadClose(a);
  Snx::ThreadClose(b);
  EXPECT_EQ(counter, 2000);
  Snx::CriticalSectionDelete(section);
}

}  // namespace
