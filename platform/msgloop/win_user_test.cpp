/*
 * Exercises the window functions from registration to destruction with a recording procedure under
 * a virtual clock. The procedure logs messages with their virtual time in g_seen, and other
 * globals let a test choose its answer to WM_CREATE or make it destroy its own window. The fixture
 * resets that log and those switches and registers a class for each test. Tests then move time or
 * pump the queue and compare the log. Those with a second thread pump on the main thread, which
 * owns the windows.
 */
#include "platform/msgloop/win_user.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/msgloop/clock.h"
#include "platform/msgloop/scheduler.h"
#include "platform/system/kernel_object.h"
#include "platform/system/win_error.h"

namespace {

using platform::Scheduler;

struct Seen {
  HWND hwnd;
  UINT message;
  WPARAM wparam;
  std::uint64_t at_ms;  // on the virtual clock, from the start of the test
};

// A window procedure is a plain function pointer and cannot capture the fixture, so it shares
// state with the tests through these globals.
std::vector<Seen> g_seen;
std::uint64_t g_start_micros = 0;
LPARAM g_create_param = 0;
LRESULT g_create_answer = 0;
HWND g_destroy_on_user = nullptr;
DWORD g_send_thread = 0;

LRESULT CALLBACK RecordingProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  // Creation messages are answered before the logging below, so a fresh window leaves g_seen empty
  // and tests can count from zero.
  if (message == WM_CREATE) {
    g_create_param = reinterpret_cast<LPARAM>(reinterpret_cast<CREATESTRUCTA*>(lparam)->lpCreateParams);
    return g_create_answer;
  }
  if (message == WM_NCCREATE) return TRUE;
  // Used by the cross-thread send test: it notes the thread it runs on, and doubling the argument
  // proves that the answer travelled back.
  if (message == WM_USER + 5) {
    g_send_thread = Scheduler::CurrentThreadId();
    return static_cast<LRESULT>(wparam * 2);
  }
  g_seen.push_back({hwnd, message, wparam, (platform::CurrentClock().NowMicros() - g_start_micros) / 1000});
  if (message == WM_USER && hwnd == g_destroy_on_user) {
    EXPECT_TRUE(DestroyWindow(hwnd));
    // The record is still valid while this dispatch unwinds.
    EXPECT_FALSE(IsWindow(hwnd));
    // The handle has already left the window table, so these calls refuse it even though the
    // record itself still lives.
    EXPECT_EQ(GetWindowLongPtrA(hwnd, GWLP_USERDATA), 0);
    EXPECT_EQ(SetTimer(hwnd, 9, 100, nullptr), 0u);
  }
  return DefWindowProcA(hwnd, message, wparam, lparam);
}

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_seen.clear();
    g_create_answer = 0;
    g_destroy_on_user = nullptr;
    // Times in the log are relative to this reading, so expectations can be written as 100 or 250
    // ms.
    g_start_micros = time_.clock().NowMicros();
    // The class table is shared by the whole process, so a name made from the test's name keeps
    // the tests from colliding.
    class_name_ =
        std::string("test window ") + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    WNDCLASSA wc{};
    wc.lpfnWndProc = RecordingProc;
    wc.lpszClassName = class_name_.c_str();
    ASSERT_NE(RegisterClassA(&wc), 0);
  }
  void TearDown() override {
    // Windows go before their class is unregistered. The check skips those the test has destroyed
    // itself.
    for (HWND hwnd : created_)
      if (IsWindow(hwnd)) DestroyWindow(hwnd);
    // The thread's scheduler outlives the test, so what is left in it must not leak into the next
    // one.
    Scheduler::Current().DiscardPending();
    UnregisterClassA(class_name_.c_str(), nullptr);
  }

  HWND Create(void* param = nullptr) {
    HWND hwnd = CreateWindowExA(0, class_name_.c_str(), class_name_.c_str(), 0, 0, 0, 0, 0, nullptr, nullptr,
                                nullptr, param);
    created_.push_back(hwnd);
    return hwnd;
  }

  std::vector<Seen> Messages(UINT message) const {
    std::vector<Seen> out;
    for (const auto& s : g_seen)
      if (s.message == message) out.push_back(s);
    return out;
  }

  platform::VirtualTimeScope time_;
  std::string class_name_;
  std::vector<HWND> created_;
};

TEST_F(WindowTest, CreationDeliversParameterAndRepeatedRegistrationIsRefusedHarmlessly) {
  int marker = 0;
  HWND hwnd = Create(&marker);
  ASSERT_NE(hwnd, nullptr);
  EXPECT_EQ(g_create_param, reinterpret_cast<LPARAM>(&marker));
  EXPECT_TRUE(IsWindow(hwnd));

  WNDCLASSA again{};
  again.lpfnWndProc = RecordingProc;
  again.lpszClassName = class_name_.c_str();
  EXPECT_EQ(RegisterClassA(&again), 0);
  EXPECT_EQ(GetLastError(), ERROR_CLASS_ALREADY_EXISTS);
  // A window can still be created after the refused registration, which shows that the first one
  // stays in force.
  HWND second = Create();
  EXPECT_NE(second, nullptr);
  EXPECT_NE(second, hwnd);
  EXPECT_TRUE(DestroyWindow(hwnd));
  EXPECT_TRUE(DestroyWindow(second));
}

TEST_F(WindowTest, ProcedureAnsweringMinusOneFailsCreation) {
  // The caller gets no handle for the failed window, so the test takes it from the logged
  // WM_DESTROY, which also proves that the cleanup ran.
  g_create_answer = -1;
  EXPECT_EQ(Create(), nullptr);
  ASSERT_EQ(Messages(WM_DESTROY).size(), 1u);
  EXPECT_FALSE(IsWindow(Messages(WM_DESTROY)[0].hwnd));
}

TEST_F(WindowTest, UnknownClassAndStaleHandlesAreRefused) {
  EXPECT_EQ(CreateWindowExA(0, "no such class", "", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr),
            nullptr);
  EXPECT_EQ(GetLastError(), ERROR_CLASS_DOES_NOT_EXIST);
  HWND hwnd = Create();
  ASSERT_TRUE(DestroyWindow(hwnd));
  EXPECT_FALSE(IsWindow(hwnd));
  EXPECT_FALSE(DestroyWindow(hwnd));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
  EXPECT_FALSE(PostMessageA(hwnd, WM_USER, 0, 0));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
  EXPECT_EQ(SendMessageA(hwnd, WM_USER, 0, 0), 0);
  EXPECT_FALSE(IsWindow(reinterpret_cast<HWND>(0x1234)));
}

TEST_F(WindowTest, UserDataIsKeptPerWindow) {
  HWND a = Create();
  HWND b = Create();
  // The setter answers the previous value: 0 for a fresh window, then 42.
  EXPECT_EQ(SetWindowLongPtrA(a, GWLP_USERDATA, 42), 0);
  EXPECT_EQ(SetWindowLongPtrA(a, GWLP_USERDATA, 43), 42);
  EXPECT_EQ(GetWindowLongPtrA(a, GWLP_USERDATA), 43);
  EXPECT_EQ(GetWindowLongPtrA(b, GWLP_USERDATA), 0);
  EXPECT_EQ(GetWindowLongPtrA(a, 12345), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_INDEX);
  DestroyWindow(a);
  DestroyWindow(b);
}

TEST_F(WindowTest, TimersFireInVirtualTimeInTheSameOrder) {
  HWND hwnd = Create();
  ASSERT_EQ(SetTimer(hwnd, 1, 100, nullptr), 1u);
  ASSERT_EQ(SetTimer(hwnd, 2, 250, nullptr), 2u);
  EXPECT_TRUE(Scheduler::Current().RunFor(500));
  std::vector<std::pair<WPARAM, std::uint64_t>> fired;
  for (const auto& s : Messages(WM_TIMER)) fired.emplace_back(s.wparam, s.at_ms);
  // Both timers are due at 500 ms. Timer 2, whose period began at 250, is expected before timer 1,
  // whose period began at 400.
  std::vector<std::pair<WPARAM, std::uint64_t>> expected{{1, 100}, {1, 200}, {2, 250}, {1, 300},
                                                         {1, 400}, {2, 500}, {1, 500}};
  EXPECT_EQ(fired, expected);
  EXPECT_EQ((time_.clock().NowMicros() - g_start_micros) / 1000, 500u);
  DestroyWindow(hwnd);
}

TEST_F(WindowTest, SettingATimerAgainRestartsItsPeriod) {
  HWND hwnd = Create();
  SetTimer(hwnd, 7, 100, nullptr);
  Scheduler::Current().RunFor(60);
  // Restarting at 60 ms moves the first firing from 100 to 160. The second falls on 260, the very
  // end of the run, which still counts.
  SetTimer(hwnd, 7, 100, nullptr);
  Scheduler::Current().RunFor(200);
  ASSERT_EQ(Messages(WM_TIMER).size(), 2u);
  EXPECT_EQ(Messages(WM_TIMER)[0].at_ms, 160u);
  EXPECT_EQ(Messages(WM_TIMER)[1].at_ms, 260u);
  DestroyWindow(hwnd);
}

TEST_F(WindowTest, KilledTimerStopsAndUnknownTimerIsRefused) {
  HWND hwnd = Create();
  SetTimer(hwnd, 3, 100, nullptr);
  // Covers the firings at 100 and 200 ms; the timer is killed before the one at 300.
  Scheduler::Current().RunFor(250);
  EXPECT_TRUE(KillTimer(hwnd, 3));
  Scheduler::Current().RunFor(1000);
  EXPECT_EQ(Messages(WM_TIMER).size(), 2u);
  EXPECT_FALSE(KillTimer(hwnd, 3));
  EXPECT_FALSE(KillTimer(hwnd, 99));
  DestroyWindow(hwnd);
}

TEST_F(WindowTest, AtMostOneTimerMessageIsPendingPerTimer) {
  HWND hwnd = Create();
  SetTimer(hwnd, 1, 100, nullptr);
  SetTimer(hwnd, 2, 300, nullptr);
  // Timer 1 falls due ten times in this span and timer 2 three times, yet one message each is
  // expected.
  Scheduler::Current().Sleep(1000);  // nobody retrieves messages meanwhile
  MSG msg{};
  std::vector<WPARAM> ids;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) ids.push_back(msg.wParam);
  EXPECT_EQ(ids, (std::vector<WPARAM>{1, 2}));
  DestroyWindow(hwnd);
}

TEST_F(WindowTest, PostedMessagesComeFirstInFirstOutAndBeforeDueTimers) {
  HWND hwnd = Create();
  SetTimer(hwnd, 1, 100, nullptr);
  // Makes the timer due before anything is posted, so the order below comes from priority and not
  // from age.
  Scheduler::Current().Sleep(100);
  for (WPARAM i = 0; i < 3; ++i) ASSERT_TRUE(PostMessageA(hwnd, WM_USER + 1, i, 0));
  Scheduler::Current().RunPending();
  ASSERT_EQ(g_seen.size(), 4u);
  EXPECT_EQ(g_seen[0].wparam, 0u);
  EXPECT_EQ(g_seen[1].wparam, 1u);
  EXPECT_EQ(g_seen[2].wparam, 2u);
  EXPECT_EQ(g_seen[3].message, WM_TIMER);
  DestroyWindow(hwnd);
}

TEST_F(WindowTest, PendingMessagesOfADestroyedWindowAreDropped) {
  HWND gone = Create();
  HWND stays = Create();
  PostMessageA(gone, WM_USER + 1, 1, 0);
  PostMessageA(stays, WM_USER + 1, 2, 0);
  // Would fire repeatedly during the 100 ms run if it outlived its window.
  SetTimer(gone, 1, 10, nullptr);
  DestroyWindow(gone);
  Scheduler::Current().RunFor(100);
  ASSERT_EQ(Messages(WM_USER + 1).size(), 1u);
  EXPECT_EQ(Messages(WM_USER + 1)[0].hwnd, stays);
  EXPECT_TRUE(Messages(WM_TIMER).empty());
  DestroyWindow(stays);
}

TEST_F(WindowTest, DestroyWindowFromInsideItsOwnProcedure) {
  HWND hwnd = Create();
  // The first message destroys the window, so neither the second post nor the 50 ms timer may
  // reach the procedure.
  g_destroy_on_user = hwnd;
  SetTimer(hwnd, 1, 50, nullptr);
  PostMessageA(hwnd, WM_USER, 0, 0);
  PostMessageA(hwnd, WM_USER + 1, 0, 0);
  Scheduler::Current().RunFor(200);
  std::vector<UINT> order;
  for (const auto& s : g_seen) order.push_back(s.message);
  EXPECT_EQ(order, (std::vector<UINT>{WM_USER, WM_DESTROY, WM_NCDESTROY}));
  EXPECT_FALSE(IsWindow(hwnd));
}

TEST_F(WindowTest, QuitComesAfterPostedMessages) {
  HWND hwnd = Create();
  PostMessageA(hwnd, WM_USER + 1, 0, 0);
  // Posted between two messages but retrieved after both; the exit code arrives in wParam.
  PostQuitMessage(3);
  PostMessageA(hwnd, WM_USER + 2, 0, 0);
  MSG msg{};
  ASSERT_EQ(GetMessageA(&msg, nullptr, 0, 0), TRUE);
  EXPECT_EQ(msg.message, WM_USER + 1u);
  ASSERT_EQ(GetMessageA(&msg, nullptr, 0, 0), TRUE);
  EXPECT_EQ(msg.message, WM_USER + 2u);
  EXPECT_EQ(GetMessageA(&msg, nullptr, 0, 0), FALSE);
  EXPECT_EQ(msg.wParam, 3u);
  EXPECT_EQ(GetMessageA(nullptr, nullptr, 0, 0), -1);
  DestroyWindow(hwnd);
}

TEST_F(WindowTest, GetMessageMovesVirtualTimeToTheNextTimer) {
  HWND hwnd = Create();
  SetTimer(hwnd, 5, 1500, nullptr);
  MSG msg{};
  // Nothing is posted, so the call advances the clock by 1500 ms instead of blocking.
  ASSERT_EQ(GetMessageA(&msg, nullptr, 0, 0), TRUE);
  EXPECT_EQ(msg.message, WM_TIMER);
  // The message time is a tick count in milliseconds on the virtual clock, not an offset from the
  // start of the test.
  EXPECT_EQ(msg.time, static_cast<DWORD>(g_start_micros / 1000 + 1500));
  EXPECT_EQ(platform::ClockTickCount(), msg.time);
  DestroyWindow(hwnd);
}

TEST_F(WindowTest, PostFromAnotherThreadArrivesInOrder) {
  HWND hwnd = Create();
  std::thread poster([hwnd] {
    for (WPARAM i = 0; i < 200; ++i) PostMessageA(hwnd, WM_USER + 1, i, 0);
    // An end marker: posts from one thread keep their order, so once it arrives all 200 messages
    // before it have been dispatched.
    PostMessageA(hwnd, WM_USER + 2, 0, 0);
  });
  MSG msg{};
  while (GetMessageA(&msg, nullptr, 0, 0) && msg.message != WM_USER + 2) DispatchMessageA(&msg);
  poster.join();
  auto got = Messages(WM_USER + 1);
  ASSERT_EQ(got.size(), 200u);
  for (WPARAM i = 0; i < 200; ++i) EXPECT_EQ(got[i].wparam, i);
  DestroyWindow(hwnd);
}

TEST_F(WindowTest, SendFromAnotherThreadRunsOnTheOwnerAndAnswers) {
  HWND hwnd = Create();
  LRESULT answer = -5;
  std::thread sender([&] {
    // Blocks until the owner retrieves messages. The post after it then ends the owner's loop.
    answer = SendMessageA(hwnd, WM_USER + 5, 21, 0);
    PostMessageA(hwnd, WM_USER + 2, 0, 0);
  });
  MSG msg{};
  while (GetMessageA(&msg, nullptr, 0, 0) && msg.message != WM_USER + 2) DispatchMessageA(&msg);
  // Joining has to wait until the loop is done: the sender needs this thread to pump, so an
  // earlier join would hang both. It also makes the answer ready to read.
  sender.join();
  EXPECT_EQ(answer, 42);
  EXPECT_EQ(g_send_thread, Scheduler::CurrentThreadId());
  EXPECT_FALSE(DestroyWindow(reinterpret_cast<HWND>(0x2)));
  DestroyWindow(hwnd);
}

TEST_F(WindowTest, DestroyFromAnotherThreadIsRefused) {
  HWND hwnd = Create();
  BOOL result = TRUE;
  DWORD error = 0;
  std::thread other([&] {
    result = DestroyWindow(hwnd);
    // The last error is kept per thread, so it has to be read on the thread whose call failed.
    error = GetLastError();
  });
  other.join();
  EXPECT_FALSE(result);
  EXPECT_EQ(error, ERROR_ACCESS_DENIED);
  EXPECT_TRUE(IsWindow(hwnd));
  DestroyWindow(hwnd);
}

TEST_F(WindowTest, ThreadMessagesAndTheirErrors) {
  ASSERT_TRUE(PostThreadMessageA(Scheduler::CurrentThreadId(), WM_APP, 11, 0));
  MSG msg{};
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  // Thread messages carry no window.
  EXPECT_EQ(msg.hwnd, nullptr);
  EXPECT_EQ(msg.wParam, 11u);
  EXPECT_FALSE(PostThreadMessageA(0xFFFFFFF0u, WM_APP, 0, 0));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_THREAD_ID);
}

TEST_F(WindowTest, FullQueueRefusesFurtherPosts) {
  HWND hwnd = Create();
  for (std::size_t i = 0; i < kMessageQueueLimit; ++i) ASSERT_TRUE(PostMessageA(hwnd, WM_USER, 0, 0));
  EXPECT_FALSE(PostMessageA(hwnd, WM_USER, 0, 0));
  EXPECT_EQ(GetLastError(), ERROR_NOT_ENOUGH_QUOTA);
  // Destroying the window drops all its queued messages, so the full queue is empty again
  // afterwards.
  DestroyWindow(hwnd);
  MSG msg{};
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
}

}  // namespace
