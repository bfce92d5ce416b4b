/*
 * Drives the calling thread's Scheduler under a virtual clock and checks what ran, in which order
 * and at which virtual millisecond. The fixture holds the clock scope, and tasks append entries
 * such as "a@100" to a shared log, so one comparison covers both order and time. Time passes only
 * through the Run and Sleep calls, not by waiting. The last two tests work without the fixture and
 * check the clock scope itself.
 */
#include "platform/msgloop/scheduler.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/msgloop/clock.h"
#include "platform/system/win_time.h"

namespace {

using platform::Scheduler;

class SchedulerTest : public ::testing::Test {
 protected:
  // The scheduler belongs to the thread and outlives the fixture. Leftover tasks hold references
  // to this object or to locals of the test body, so they must go before the next test runs the
  // loop.
  void TearDown() override { scheduler_.DiscardPending(); }
  std::uint64_t ElapsedMs() const { return (time_.clock().NowMicros() - start_) / 1000; }
  void Note(const std::string& what) { log_.push_back(what + "@" + std::to_string(ElapsedMs())); }

  // Must stay declared before start_, whose initialiser reads this scope's clock.
  platform::VirtualTimeScope time_;
  std::uint64_t start_ = time_.clock().NowMicros();
  Scheduler& scheduler_ = Scheduler::Current();
  std::vector<std::string> log_;
};

TEST_F(SchedulerTest, TasksRunByDueTimeThenByScheduleOrder) {
  // Delays are in microseconds while RunFor takes milliseconds. The longest delay is scheduled
  // first to show that due time decides, and call order only settles the tie at 100 ms.
  scheduler_.ScheduleAfter(300'000, [this] { Note("c"); });
  scheduler_.ScheduleAfter(100'000, [this] { Note("a"); });
  scheduler_.ScheduleAfter(100'000, [this] { Note("b"); });
  EXPECT_TRUE(scheduler_.RunFor(1000));
  EXPECT_EQ(log_, (std::vector<std::string>{"a@100", "b@100", "c@300"}));
  // The run uses up its whole span, although the last task ran at 300 ms.
  EXPECT_EQ(ElapsedMs(), 1000u);
}

TEST_F(SchedulerTest, CancelledTaskDoesNotRun) {
  auto id = scheduler_.ScheduleAfter(100'000, [this] { Note("x"); });
  EXPECT_TRUE(scheduler_.Cancel(id));
  EXPECT_FALSE(scheduler_.Cancel(id));
  scheduler_.RunFor(500);
  EXPECT_TRUE(log_.empty());
}

TEST_F(SchedulerTest, ATaskMayScheduleTheNextTick) {
  // The function captures itself by reference, so it has to outlive the run. After the third entry
  // it no longer reschedules, which lets the loop become idle.
  std::function<void()> tick = [&] {
    Note("tick");
    if (log_.size() < 3) scheduler_.ScheduleAfter(120'000, tick);
  };
  scheduler_.ScheduleAfter(120'000, tick);
  EXPECT_TRUE(scheduler_.RunUntilIdle());
  EXPECT_EQ(log_, (std::vector<std::string>{"tick@120", "tick@240", "tick@360"}));
  EXPECT_EQ(ElapsedMs(), 360u);
}

TEST_F(SchedulerTest, RunUntilIdleIsNotHeldByTimersAloneButStopsAtItsLimit) {
  SetTimer(nullptr, 0, 100, nullptr);
  EXPECT_TRUE(scheduler_.RunUntilIdle());
  EXPECT_EQ(ElapsedMs(), 0u);
  // Always leaves one task pending, so only the 5000 ms limit can end the run, and the answer is
  // then false.
  std::function<void()> forever = [&] { scheduler_.ScheduleAfter(1'000'000, forever); };
  scheduler_.ScheduleAfter(1'000'000, forever);
  EXPECT_FALSE(scheduler_.RunUntilIdle(5000));
  EXPECT_EQ(ElapsedMs(), 5000u);
}

TEST_F(SchedulerTest, SleepMovesTheClockAndRunsDueTasksButNoMessages) {
  PostMessageA(nullptr, WM_APP, 0, 0);
  scheduler_.ScheduleAfter(20'000, [this] { Note("device"); });
  scheduler_.ScheduleAfter(80'000, [this] { Note("late"); });
  scheduler_.Sleep(50);
  EXPECT_EQ(log_, (std::vector<std::string>{"device@20"}));
  EXPECT_EQ(ElapsedMs(), 50u);
  EXPECT_EQ(scheduler_.PendingMessages(), 1u);
}

TEST_F(SchedulerTest, AThrowingTaskDoesNotStopTheLoop) {
  scheduler_.ScheduleAfter(10'000, [] { throw std::runtime_error("device failed"); });
  scheduler_.ScheduleAfter(20'000, [this] { Note("next"); });
  EXPECT_TRUE(scheduler_.RunFor(100));
  EXPECT_EQ(log_, (std::vector<std::string>{"next@20"}));
}

TEST_F(SchedulerTest, MessagesPostedByATaskAreDispatchedBeforeLaterTasks) {
  scheduler_.ScheduleAfter(10'000, [this] {
    Note("post");
    PostQuitMessage(0);
  });
  scheduler_.ScheduleAfter(10'000, [this] { Note("second"); });
  // The quit message is seen between two tasks due at the same time, so the run ends with the
  // clock at 10 ms instead of 100 and "second" never runs.
  EXPECT_FALSE(scheduler_.RunFor(100));
  EXPECT_EQ(log_, (std::vector<std::string>{"post@10"}));
  EXPECT_EQ(ElapsedMs(), 10u);
}

TEST_F(SchedulerTest, GetTickCountAndSleepFollowTheVirtualClock) {
  DWORD before = GetTickCount();
  EXPECT_EQ(before, platform::ClockTickCount());
  scheduler_.ScheduleAfter(30'000, [this] { Note("tick"); });
  ::Sleep(100);
  EXPECT_EQ(GetTickCount() - before, 100u);
  EXPECT_EQ(log_, (std::vector<std::string>{"tick@30"}));
  scheduler_.RunFor(50);
  EXPECT_EQ(GetTickCount() - before, 150u);
}

TEST(VirtualTimeScopeTest, TicksWrapAndScopesDoNotNest) {
  // Starts 5 ms below the largest 32-bit tick value. Ten milliseconds later the count is 2^32 + 4,
  // which wraps to 4.
  platform::VirtualTimeScope time(0xFFFFFFFFull * 1000 - 5000);
  EXPECT_THROW(platform::VirtualTimeScope second, std::logic_error);
  EXPECT_EQ(platform::ClockTickCount(), 0xFFFFFFFFu - 5);
  Scheduler::Current().RunFor(10);
  EXPECT_EQ(platform::ClockTickCount(), 4u);
}

TEST(RealClockTest, WithoutAScopeTheClockIsReal) {
  EXPECT_FALSE(platform::CurrentClock().IsVirtual());
  EXPECT_EQ(platform::CurrentVirtualClock(), nullptr);
}

}  // namespace
