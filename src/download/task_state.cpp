/*
 * Defines the shared task variables: idle, with both flags clear.
 */
#include "download/task_state.h"

std::atomic<int> taskState{TASK_IDLE};
std::atomic<int> offerOpenFolder{0};
std::atomic<int> exitWhenDone{0};
