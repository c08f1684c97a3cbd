// One run of the terminal program: the settings list, the blocks, the task, the summary.
#pragma once

#include "cli/cli_options.h"

// Exit codes.
enum BatchExit {
    BATCH_ALL_SAVED = 0,
    BATCH_SOME_FAILED = 1,
    BATCH_BAD_USAGE = 2, // also: no usable block, or choices the task refuses
    BATCH_STOPPED = 3,
    BATCH_TASK_FAILED = 4,
};

// Runs the whole batch with the parsed options and returns the exit code. terminal: the output is a
// terminal, which gets a progress line below the log.
int batch_run(const CliOptions &options, bool terminal);
