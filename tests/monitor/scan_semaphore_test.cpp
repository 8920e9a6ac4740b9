#include "monitor/hook/scan_semaphore.h"

#include <gmock/gmock.h>

#include <array>
#include <atomic>
#include <future>
#include <thread>
#include <vector>

namespace kavalon::ostrel {
namespace {

using namespace std::chrono_literals;

// Long enough for a waiting turn to have been given, were it to be given wrongly.
constexpr auto A_WHILE = 100ms;
// Long enough for anything that is not lost.
constexpr auto AT_MOST = 10s;

// Of the last question that this thread asked.
thread_local bool sawQuestion = false;

class ScanSemaphoreTest : public testing::Test {
 protected:
  // Whether a turn for the key is given before the time is up, or when `release` runs after it.
  std::future<bool> TakeTurn(std::string key) {
    return std::async(std::launch::async, [this, key] {
      const ScanSemaphore::Turn turn(semaphore, key, [this] { return interrupted.load(); });
      return static_cast<bool>(turn);
    });
  }
  static bool IsWaiting(std::future<bool>& turn) {
    return turn.wait_for(A_WHILE) == std::future_status::timeout;
  }

  std::atomic<bool> questionWaits = false;
  std::atomic<int> questionsAsked = 0;
  std::atomic<bool> interrupted = false;
  ScanSemaphore semaphore{2, [this] {
                            ++questionsAsked;
                            return questionWaits.load();
                          }};
};

TEST_F(ScanSemaphoreTest, ScansOfDifferentFilesRunSideBySideInTheirLanes) {
  // The first name of each lane, and one more of the first lane.
  std::vector<std::string> keys = {"C:\\0.COM"};
  for (int number = 1; keys.size() < 3; ++number) {
    const std::string key = "C:\\" + std::to_string(number) + ".COM";
    const bool newLane = keys.size() == 1 && semaphore.LaneOf(key) != semaphore.LaneOf(keys[0]);
    if (newLane || (keys.size() == 2 && semaphore.LaneOf(key) == semaphore.LaneOf(keys[0])))
      keys.push_back(key);
  }
  std::future<bool> third;
  const ScanSemaphore::Turn first(semaphore, keys[0], NeverInterrupted);
  const ScanSemaphore::Turn second(semaphore, keys[1], NeverInterrupted);
  ASSERT_TRUE(first && second);
  third = TakeTurn(keys[2]);
  EXPECT_TRUE(IsWaiting(third)) << "Its lane is busy";
}

TEST_F(ScanSemaphoreTest, AFileIsScannedOnceAtATime) {
  std::future<bool> again;
  {
    const ScanSemaphore::Turn first(semaphore, "C:\\A.COM", NeverInterrupted);
    again = TakeTurn("C:\\A.COM");
    EXPECT_TRUE(IsWaiting(again));
  }
  EXPECT_TRUE(again.get());
}

TEST_F(ScanSemaphoreTest, NoScanStartsWhileAQuestionWaits) {
  questionWaits = true;
  auto turn = TakeTurn("C:\\A.COM");
  EXPECT_TRUE(IsWaiting(turn));
  questionWaits = false;
  EXPECT_TRUE(turn.get());
}

// Those that wait look again now and then, but none wakes the others each time it looks.
TEST_F(ScanSemaphoreTest, WaitersStayAsleepWhileAQuestionWaits) {
  questionWaits = true;
  std::vector<std::future<bool>> turns;
  for (const char* key : {"C:\\A.COM", "C:\\B.COM", "C:\\C.COM", "C:\\D.COM"}) turns.push_back(TakeTurn(key));
  std::this_thread::sleep_for(A_WHILE);
  const int before = questionsAsked;
  std::this_thread::sleep_for(A_WHILE);
  EXPECT_LT(questionsAsked - before, 100) << "They wake each other";
  questionWaits = false;
  for (std::future<bool>& turn : turns) EXPECT_TRUE(turn.get());
}

TEST_F(ScanSemaphoreTest, AWaiterThatIsInterruptedGivesUp) {
  const ScanSemaphore::Turn first(semaphore, "C:\\A.COM", NeverInterrupted);
  auto turn = TakeTurn("C:\\A.COM");
  EXPECT_TRUE(IsWaiting(turn));
  interrupted = true;
  EXPECT_FALSE(turn.get());
}

TEST_F(ScanSemaphoreTest, AShutDownWaitsForTheRunningScansAndThenGivesNoTurn) {
  std::future<void> shutDown;
  std::future<bool> waiting;
  {
    const ScanSemaphore::Turn running(semaphore, "C:\\A.COM", NeverInterrupted);
    waiting = TakeTurn("C:\\A.COM");
    EXPECT_TRUE(IsWaiting(waiting));
    shutDown = std::async(std::launch::async, [this] { semaphore.ShutDown(); });
    EXPECT_EQ(shutDown.wait_for(A_WHILE), std::future_status::timeout);
  }
  shutDown.get();
  EXPECT_FALSE(waiting.get());
  EXPECT_FALSE(ScanSemaphore::Turn(semaphore, "C:\\B.COM", NeverInterrupted));
}

// Many scans of a few files in two lanes, through a question and a shut-down, each wait bounded so that a
// lost wake-up fails instead of hanging.
class ScanSemaphoreUnderLoad : public ScanSemaphoreTest {
 protected:
  static constexpr int THREADS = 12;

  void Scan(int thread) {
    for (int turn = thread; !done; ++turn) {
      const std::string key = "C:\\" + std::to_string(turn % 8) + ".COM";
      const ScanSemaphore::Turn held(semaphore, key, [this] { return interrupted.load(); });
      if (!held) continue;
      const int lane = semaphore.LaneOf(key);
      EXPECT_EQ(holders[lane]++, 0) << "Two scans in one lane";
      EXPECT_FALSE(sawQuestion) << "A turn given although a question waits";
      EXPECT_FALSE(shutDown) << "A turn given after the shut-down";
      ++turns;
      std::this_thread::yield();
      --holders[lane];
    }
  }
  // Whether the scans go on.
  bool TurnsAreGiven() {
    const int before = turns;
    std::this_thread::sleep_for(A_WHILE);
    return turns > before;
  }

  std::array<std::atomic<int>, 2> holders{};
  std::atomic<int> turns = 0;
  std::atomic<bool> shutDown = false;
  std::atomic<bool> done = false;
};

TEST_F(ScanSemaphoreUnderLoad, GivesEachLaneToOneAtATimeUntilAQuestionOrTheShutDown) {
  std::vector<std::future<void>> scans;
  scans.reserve(THREADS);
  for (int thread = 0; thread < THREADS; ++thread) {
    scans.push_back(std::async(std::launch::async, [this, thread] { Scan(thread); }));
  }
  EXPECT_TRUE(TurnsAreGiven());
  questionWaits = true;
  // Those that began before the question end.
  std::this_thread::sleep_for(A_WHILE);
  EXPECT_FALSE(TurnsAreGiven());
  questionWaits = false;
  EXPECT_TRUE(TurnsAreGiven());

  auto ending = std::async(std::launch::async, [this] { semaphore.ShutDown(); });
  const bool ended = ending.wait_for(AT_MOST) == std::future_status::ready;
  EXPECT_TRUE(ended) << "The shut-down does not return";
  shutDown = ended;
  std::this_thread::sleep_for(A_WHILE);
  done = true;
  for (std::future<void>& scan : scans) {
    if (scan.wait_for(AT_MOST) != std::future_status::ready) {
      ADD_FAILURE() << "A scan waits on";
      interrupted = true;
    }
  }
  EXPECT_EQ(holders[0] + holders[1], 0);
}

}  // namespace
}  // namespace kavalon::ostrel
