// A flag that one thread sets once and one other thread waits for: the cheapest way to tell a
// waiting thread "it is done". On Linux the waiter sleeps on the flag itself (a futex): setting it
// makes one system call, and only when the waiter sleeps; elsewhere a mutex and a condition variable
// do the same. The setter may still touch the flag while the waiter, woken, goes on: whoever owns the
// flag keeps it until both are done with it (a shared owner, say).
#pragma once

#include <atomic>
#include <cstdint>

#ifdef _WIN32
#include <condition_variable>
#include <mutex>
#endif

class PlatformDoneFlag {
  public:
    PlatformDoneFlag() = default;
    PlatformDoneFlag(const PlatformDoneFlag &) = delete;
    PlatformDoneFlag &operator=(const PlatformDoneFlag &) = delete;

    // Sets the flag and wakes the waiter, if one sleeps. Called once.
    void set();
    // Returns once the flag is set (at once when it is).
    void wait();
    [[nodiscard]] bool is_set() const { return state_.load(std::memory_order_acquire) == SET; }

  private:
    static constexpr uint32_t CLEAR = 0, SET = 1, SLEEPING = 2; // SLEEPING: clear, and the waiter sleeps
    std::atomic<uint32_t> state_{CLEAR};
#ifdef _WIN32
    std::mutex lock_;
    std::condition_variable changed_;
#endif
};
