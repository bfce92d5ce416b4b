#include "platform/system/win_sync.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "platform/system/kernel_object.h"
#include "platform/system/testdata/child_process.h"
#include "platform/system/win_error.h"

namespace {

using platform::testing::ObjectFolderScope;
using platform::testing::StartChild;

TEST(CriticalSectionTest, IsRecursiveAndExcludesOtherThreads) {
  CRITICAL_SECTION cs;
  InitializeCriticalSection(&cs);
  EnterCriticalSection(&cs);
  EnterCriticalSection(&cs);  // the owner enters again
  EXPECT_TRUE(TryEnterCriticalSection(&cs));
  std::atomic<bool> other_got_it{true};
  std::thread([&] { other_got_it = TryEnterCriticalSection(&cs) != 0; }).join();
  EXPECT_FALSE(other_got_it);
  LeaveCriticalSection(&cs);
  LeaveCriticalSection(&cs);
  std::thread([&] { other_got_it = TryEnterCriticalSection(&cs) != 0; }).join();
  EXPECT_FALSE(other_got_it);  // still entered once
  LeaveCriticalSection(&cs);
  std::thread([&] {
    other_got_it = TryEnterCriticalSection(&cs) != 0;
    if (other_got_it) LeaveCriticalSection(&cs);
  }).join();
  EXPECT_TRUE(other_got_it);
  DeleteCriticalSection(&cs);
}

TEST(CriticalSectionTest, SerialisesCounting) {
  CRITICAL_SECTION cs;
  InitializeCriticalSection(&cs);
  long counter = 0;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 10000; ++i) {
        EnterCriticalSection(&cs);
        ++counter;
        LeaveCriticalSection(&cs);
      }
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(counter, 40000);
  DeleteCriticalSection(&cs);
}

TEST(CriticalSectionTest, MisuseDoesNotCrash) {
  CRITICAL_SECTION cs{};
  EnterCriticalSection(&cs);  // never initialised: nothing happens
  EXPECT_FALSE(TryEnterCriticalSection(&cs));
  LeaveCriticalSection(&cs);
  InitializeCriticalSection(&cs);
  LeaveCriticalSection(&cs);  // not entered: nothing happens
  DeleteCriticalSection(&cs);
  DeleteCriticalSection(&cs);
  EnterCriticalSection(nullptr);
  EXPECT_FALSE(InitializeCriticalSectionAndSpinCount(nullptr, 0));
}

TEST(EventTest, AutoResetWakesOneWaitAndManualResetStays) {
  HANDLE automatic = CreateEventA(nullptr, FALSE, TRUE, nullptr);
  HANDLE manual = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  ASSERT_NE(automatic, nullptr);
  ASSERT_NE(manual, nullptr);
  EXPECT_EQ(WaitForSingleObject(automatic, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(automatic, 0), WAIT_TIMEOUT);
  EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_TIMEOUT);
  std::thread setter([&] { SetEvent(manual); });
  EXPECT_EQ(WaitForSingleObject(manual, INFINITE), WAIT_OBJECT_0);
  setter.join();
  EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_OBJECT_0);
  EXPECT_TRUE(ResetEvent(manual));
  EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_TIMEOUT);
  EXPECT_TRUE(CloseHandle(automatic));
  EXPECT_TRUE(CloseHandle(manual));
  EXPECT_FALSE(SetEvent(manual));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST(EventTest, NamedEventsAreFoundByName) {
  const std::string name = "ql-event-" + std::to_string(::getpid());
  HANDLE first = CreateEventA(nullptr, TRUE, FALSE, name.c_str());
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  HANDLE second = CreateEventA(nullptr, FALSE, TRUE, ("Local\\" + name).c_str());
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  EXPECT_EQ(WaitForSingleObject(second, 0), WAIT_TIMEOUT);  // the first one's state
  HANDLE opened = OpenEventA(EVENT_ALL_ACCESS, FALSE, name.c_str());
  ASSERT_NE(opened, nullptr);
  SetEvent(opened);
  EXPECT_EQ(WaitForSingleObject(first, 0), WAIT_OBJECT_0);
  for (HANDLE h : {first, second, opened}) CloseHandle(h);
  EXPECT_EQ(OpenEventA(EVENT_ALL_ACCESS, FALSE, name.c_str()), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

class SemaphoreTest : public testing::Test {
 protected:
  std::string Name(const char* what) {
    return std::string("ql-test-") + what + "-" + std::to_string(::getpid());
  }
  ObjectFolderScope folder_;
};

TEST_F(SemaphoreTest, CountsAndMaximum) {
  for (const char* name : {static_cast<const char*>(nullptr), "counts"}) {
    SCOPED_TRACE(name ? "named" : "unnamed");
    HANDLE s = CreateSemaphoreA(nullptr, 1, 2, name ? Name(name).c_str() : nullptr);
    ASSERT_NE(s, nullptr) << GetLastError();
    EXPECT_EQ(WaitForSingleObject(s, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(s, 0), WAIT_TIMEOUT);
    LONG previous = -1;
    EXPECT_TRUE(ReleaseSemaphore(s, 2, &previous));
    EXPECT_EQ(previous, 0);
    EXPECT_FALSE(ReleaseSemaphore(s, 1, &previous));
    EXPECT_EQ(GetLastError(), ERROR_TOO_MANY_POSTS);
    EXPECT_FALSE(ReleaseSemaphore(s, 0, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(WaitForSingleObject(s, 10), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(s, 10), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(s, 10), WAIT_TIMEOUT);
    EXPECT_TRUE(CloseHandle(s));
  }
}

TEST_F(SemaphoreTest, BadArgumentsFail) {
  struct Case {
    LONG initial;
    LONG maximum;
  };
  for (const Case& c : {Case{-1, 1}, Case{2, 1}, Case{0, 0}}) {
    EXPECT_EQ(CreateSemaphoreA(nullptr, c.initial, c.maximum, nullptr), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  }
  const std::string long_name(MAX_PATH + 1, 'n');
  EXPECT_EQ(CreateSemaphoreA(nullptr, 1, 1, long_name.c_str()), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_FILENAME_EXCED_RANGE);
  EXPECT_EQ(OpenSemaphoreA(SEMAPHORE_ALL_ACCESS, FALSE, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(OpenSemaphoreA(SEMAPHORE_ALL_ACCESS, FALSE, Name("missing").c_str()), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  HANDLE event = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  EXPECT_FALSE(ReleaseSemaphore(event, 1, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_FALSE(ReleaseSemaphore(reinterpret_cast<HANDLE>(0x7777), 1, nullptr));
  EXPECT_EQ(WaitForSingleObject(reinterpret_cast<HANDLE>(0x7777), 0), WAIT_FAILED);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  // A name used by an event is not a semaphore's.
  const std::string event_name = Name("event");
  HANDLE named_event = CreateEventA(nullptr, FALSE, FALSE, event_name.c_str());
  EXPECT_EQ(CreateSemaphoreA(nullptr, 1, 1, event_name.c_str()), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  CloseHandle(named_event);
  CloseHandle(event);
}

TEST_F(SemaphoreTest, ASemaphoreGoesWithItsLastHandle) {
  const std::string name = Name("last");
  HANDLE first = CreateSemaphoreA(nullptr, 0, 1, name.c_str());
  ASSERT_NE(first, nullptr);
  HANDLE again = CreateSemaphoreA(nullptr, 1, 1, ("Global\\" + name).c_str());
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  EXPECT_EQ(WaitForSingleObject(again, 0), WAIT_TIMEOUT);  // counts of the first
  HANDLE opened = OpenSemaphoreA(SEMAPHORE_ALL_ACCESS, FALSE, name.c_str());
  ASSERT_NE(opened, nullptr);
  EXPECT_TRUE(ReleaseSemaphore(opened, 1, nullptr));
  EXPECT_EQ(WaitForSingleObject(first, 0), WAIT_OBJECT_0);
  const auto file = folder_.folder() / ("sem-" + name);
  EXPECT_TRUE(std::filesystem::exists(file));
  for (HANDLE h : {first, again, opened}) CloseHandle(h);
  EXPECT_FALSE(std::filesystem::exists(file));  // nothing is left behind

  EXPECT_EQ(OpenSemaphoreA(SEMAPHORE_ALL_ACCESS, FALSE, name.c_str()), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  HANDLE fresh = CreateSemaphoreA(nullptr, 1, 1, name.c_str());
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  EXPECT_EQ(WaitForSingleObject(fresh, 0), WAIT_OBJECT_0);
  CloseHandle(fresh);
}

TEST_F(SemaphoreTest, NamesWithAnyCharactersAreKeptApart) {
  HANDLE a = CreateSemaphoreA(nullptr, 1, 1, (Name("x") + "/../a b").c_str());
  HANDLE b = CreateSemaphoreA(nullptr, 1, 1, (Name("x") + "/../a%20b").c_str());
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  const std::string long_name = Name("long") + std::string(240, 'L');
  HANDLE c = CreateSemaphoreA(nullptr, 1, 1, long_name.c_str());
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  for (HANDLE h : {a, b, c}) CloseHandle(h);
}

TEST_F(SemaphoreTest, AFolderOthersCanEnterIsRefused) {
  ::chmod(folder_.folder().c_str(), 0777);
  EXPECT_EQ(CreateSemaphoreA(nullptr, 1, 1, Name("open").c_str()), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  ::chmod(folder_.folder().c_str(), 0700);
  HANDLE s = CreateSemaphoreA(nullptr, 1, 1, Name("open").c_str());
  EXPECT_NE(s, nullptr);
  struct stat st {};
  ASSERT_EQ(::stat((folder_.folder() / ("sem-" + Name("open"))).c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 077, 0u);
  CloseHandle(s);
}

TEST_F(SemaphoreTest, TwoProcessesTakeTurns) {
  const std::string lock = Name("lock");
  const std::string ready = Name("ready");
  const std::string go = Name("go");
  HANDLE h_lock = CreateSemaphoreA(nullptr, 1, 1, lock.c_str());
  HANDLE h_ready = CreateSemaphoreA(nullptr, 0, 1, ready.c_str());
  HANDLE h_go = CreateSemaphoreA(nullptr, 0, 1, go.c_str());
  ASSERT_TRUE(h_lock && h_ready && h_go);
  ASSERT_EQ(WaitForSingleObject(h_lock, 0), WAIT_OBJECT_0);

  PROCESS_INFORMATION child{};
  ASSERT_TRUE(StartChild("pass " + lock + " " + ready + " " + go, &child)) << GetLastError();
  // The child waits for the lock while this process holds it.
  EXPECT_EQ(WaitForSingleObject(h_ready, 50), WAIT_TIMEOUT);
  ASSERT_TRUE(ReleaseSemaphore(h_lock, 1, nullptr));
  ASSERT_EQ(WaitForSingleObject(h_ready, 10000), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(h_lock, 0), WAIT_TIMEOUT);  // the child holds it now
  ASSERT_TRUE(ReleaseSemaphore(h_go, 1, nullptr));
  ASSERT_EQ(WaitForSingleObject(child.hProcess, 10000), WAIT_OBJECT_0);
  DWORD code = 99;
  EXPECT_TRUE(GetExitCodeProcess(child.hProcess, &code));
  EXPECT_EQ(code, 0u);
  EXPECT_EQ(WaitForSingleObject(h_lock, 1000), WAIT_OBJECT_0);
  for (HANDLE h : {h_lock, h_ready, h_go, child.hProcess, child.hThread}) CloseHandle(h);
}

TEST_F(SemaphoreTest, AHolderThatIsKilledDoesNotBlockTheNext) {
  const std::string lock = Name("lock");
  const std::string ready = Name("ready");
  HANDLE h_lock = CreateSemaphoreA(nullptr, 1, 1, lock.c_str());
  HANDLE h_ready = CreateSemaphoreA(nullptr, 0, 1, ready.c_str());
  ASSERT_TRUE(h_lock && h_ready);
  PROCESS_INFORMATION child{};
  ASSERT_TRUE(StartChild("hold " + lock + " " + ready, &child)) << GetLastError();
  ASSERT_EQ(WaitForSingleObject(h_ready, 10000), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(h_lock, 0), WAIT_TIMEOUT);
  ASSERT_TRUE(TerminateProcess(child.hProcess, 5));
  ASSERT_EQ(WaitForSingleObject(child.hProcess, 10000), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(h_lock, 2000), WAIT_OBJECT_0);
  // The count came back once, not twice.
  EXPECT_EQ(WaitForSingleObject(h_lock, 0), WAIT_TIMEOUT);
  DWORD code = 0;
  GetExitCodeProcess(child.hProcess, &code);
  EXPECT_EQ(code, 5u);
  for (HANDLE h : {h_lock, h_ready, child.hProcess, child.hThread}) CloseHandle(h);
}

TEST_F(SemaphoreTest, WaitingForAllTakesAllOrNone) {
  HANDLE a = CreateSemaphoreA(nullptr, 1, 1, nullptr);
  HANDLE b = CreateSemaphoreA(nullptr, 0, 1, Name("b").c_str());
  HANDLE e = CreateEventA(nullptr, TRUE, TRUE, nullptr);
  const HANDLE all[] = {a, b, e};
  EXPECT_EQ(WaitForMultipleObjects(3, all, TRUE, 0), WAIT_TIMEOUT);
  EXPECT_EQ(WaitForSingleObject(a, 0), WAIT_OBJECT_0);  // a was given back
  ReleaseSemaphore(a, 1, nullptr);
  EXPECT_EQ(WaitForMultipleObjects(3, all, FALSE, 0), WAIT_OBJECT_0);      // a
  EXPECT_EQ(WaitForMultipleObjects(3, all, FALSE, 0), WAIT_OBJECT_0 + 2);  // the manual event
  ReleaseSemaphore(a, 1, nullptr);
  ReleaseSemaphore(b, 1, nullptr);
  EXPECT_EQ(WaitForMultipleObjects(3, all, TRUE, 100), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(b, 0), WAIT_TIMEOUT);
  EXPECT_EQ(WaitForMultipleObjects(0, all, TRUE, 0), WAIT_FAILED);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  const HANDLE bad[] = {a, reinterpret_cast<HANDLE>(0x9999)};
  EXPECT_EQ(WaitForMultipleObjects(2, bad, TRUE, 0), WAIT_FAILED);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  for (HANDLE h : all) CloseHandle(h);
}

}  // namespace
