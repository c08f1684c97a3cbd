#include "platform/done_flag.h"

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

long futex(std::atomic<uint32_t> *word, int operation, uint32_t value) {
    static_assert(sizeof(std::atomic<uint32_t>) == sizeof(uint32_t));
    return syscall(SYS_futex, reinterpret_cast<uint32_t *>(word), operation, value, nullptr, nullptr, 0);
}

} // namespace

void PlatformDoneFlag::set() {
    if (state_.exchange(SET, std::memory_order_acq_rel) == SLEEPING) futex(&state_, FUTEX_WAKE_PRIVATE, 1);
}

void PlatformDoneFlag::wait() {
    uint32_t state = state_.load(std::memory_order_acquire);
    while (state != SET) {
        // Say that the waiter sleeps; the kernel sleeps only while that is still so (a set in between
        // makes the wait return at once).
        if (state == SLEEPING || state_.compare_exchange_weak(state, SLEEPING, std::memory_order_acq_rel,
                                                              std::memory_order_acquire))
            futex(&state_, FUTEX_WAIT_PRIVATE, SLEEPING);
        state = state_.load(std::memory_order_acquire);
    }
}
