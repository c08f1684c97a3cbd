// The done flag hands "it is done" from one thread to another: a wait after the set returns at once,
// and a set wakes a waiter that sleeps, with what was written before the set seen after the wait.
// A lost wake-up shows as a round that never ends (the test's time limit).
#include "platform/done_flag.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

namespace {

TEST(PlatformDoneFlag, AWaitAfterTheSetReturnsAtOnce) {
    PlatformDoneFlag flag;
    EXPECT_FALSE(flag.is_set());
    flag.set();
    flag.wait();
    EXPECT_TRUE(flag.is_set());
}

// Each round the waiter may be asleep already (the setter pauses first on some rounds) or not yet
// waiting (on the others), the two orders a set can meet.
TEST(PlatformDoneFlag, ASetWakesItsWaiterAndHandsOverWhatWasWritten) {
    constexpr int ROUNDS = 2000;
    struct Round {
        PlatformDoneFlag done;
        int payload = 0;
    };
    std::vector<std::shared_ptr<Round>> rounds;
    for (int i = 0; i < ROUNDS; i++)
        rounds.push_back(std::make_shared<Round>());
    std::vector<int> seen(ROUNDS, -1);
    std::thread waiter([&] {
        for (int i = 0; i < ROUNDS; i++) {
            std::shared_ptr<Round> round = rounds[static_cast<size_t>(i)];
            round->done.wait();
            seen[static_cast<size_t>(i)] = round->payload;
        }
    });
    for (int i = 0; i < ROUNDS; i++) {
        if (i % 100 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        Round &round = *rounds[static_cast<size_t>(i)];
        round.payload = i + 1;
        round.done.set();
    }
    waiter.join();
    for (int i = 0; i < ROUNDS; i++)
        ASSERT_EQ(seen[static_cast<size_t>(i)], i + 1) << "round " << i;
}

} // namespace
