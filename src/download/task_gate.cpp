/*
 * Stores each state change under one mutex and then signals a condition variable, so a paused
 * worker sleeps instead of polling. The same lock guards the stop's time stamp and the flag that
 * shows a worker waiting.
 */
#include "download/task_gate.h"

#include "download/task_state.h"
#include "platform/clock.h"

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace {

struct Gate {
    std::mutex mutex;
    std::condition_variable changed;
    bool holding = false;
    std::atomic<long long> stoppingSince{-1};
};

// Called with the gate's lock held, on every change of the state.
void note_state(Gate &g, int state) {
    if (state != TASK_STOPPING) {
        g.stoppingSince.store(-1);
    } else if (g.stoppingSince.load() < 0) {
        // A repeated stop keeps the first time: set at 2000 and again at 5000, it stays 2000.
        g.stoppingSince.store(platform_monotonic_ms());
    }
}

// Made once and never destroyed: a worker may still be at the gate while the program ends.
Gate &gate() {
    static Gate *shared = new Gate;
    return *shared;
}

} // namespace

void task_state_set(int state) {
    Gate &g = gate();
    {
        std::lock_guard lock(g.mutex);
        // Stored under the lock so that the change cannot fall between a worker's test and its
        // sleep, where the wake-up would be lost.
        taskState.store(state);
        note_state(g, state);
    }
    g.changed.notify_all();
}

bool task_state_change(int from, int to) {
    Gate &g = gate();
    bool changed;
    {
        std::lock_guard lock(g.mutex);
        int expected = from;
        changed = taskState.compare_exchange_strong(expected, to);
        if (changed) note_state(g, to);
    }
    if (changed) g.changed.notify_all();
    return changed;
}

long long task_stop_requested_at() {
    return taskState.load() == TASK_STOPPING ? gate().stoppingSince.load() : -1;
}

void task_gate_pass() {
    Gate &g = gate();
    std::unique_lock lock(g.mutex);
    if (taskState.load() != TASK_PAUSED) return;
    g.holding = true;
    // The wait releases the mutex, so task_gate_holding can see the flag meanwhile.
    g.changed.wait(lock, [] { return taskState.load() != TASK_PAUSED; });
    g.holding = false;
}

bool task_gate_holding() {
    Gate &g = gate();
    std::lock_guard lock(g.mutex);
    return g.holding;
}
