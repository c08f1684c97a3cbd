// The pause gate between the task commands (user-interface thread) and the download worker, and the
// one way the task state changes. The state lives in the task variables of download/task_state.h, which any
// thread may read; every write goes through here, so that a worker waiting at the gate always learns
// that the task left TASK_PAUSED.
#pragma once

// Sets taskState and wakes a worker waiting at the gate.
void task_state_set(int state);

// Moves taskState from `from` to `to` when it is `from`; true when it did.
bool task_state_change(int from, int to);

// When the task was last set to TASK_STOPPING (platform_monotonic_ms), or -1 while it is not stopping.
long long task_stop_requested_at();

// Worker: returns at once unless the task is paused; otherwise waits until it no longer is.
void task_gate_pass();

// true while the worker waits at the gate.
bool task_gate_holding();
