// The task variables that the user-interface thread and the download worker share.
#pragma once

#include <atomic>

enum TaskState : int { TASK_IDLE = 0, TASK_RUNNING = 1, TASK_PAUSED = 2, TASK_STOPPING = 3 };

// State of the download task (TaskState).
extern std::atomic<int> taskState;
// When a task ends early: 1 asks whether to open the download folder, 0 only reports the stop.
extern std::atomic<int> offerOpenFolder;
// Set when the main window was closed during a task: the program ends after the worker's clean-up.
extern std::atomic<int> exitWhenDone;
