/*
 * Hands the flag from setter to waiter through a mutex and a condition variable.
 */
#include "platform/done_flag.h"

void PlatformDoneFlag::set() {
    {
        // Without the lock, the store and notification could fall between the waiter's check and
        // its sleep, and be lost.
        std::lock_guard guard(lock_);
        state_.store(SET, std::memory_order_release);
    }
    changed_.notify_one();
}

void PlatformDoneFlag::wait() {
    std::unique_lock guard(lock_);
    changed_.wait(guard, [this] { return state_.load(std::memory_order_acquire) == SET; });
}
