// The terminal the program runs in: whether standard output is one and how wide it is, and the user's
// interrupt key (Ctrl+C).
#pragma once

#include <string>
#include <vector>

// true when standard output is a terminal (not a file or a pipe).
bool platform_stdout_is_terminal();

// Columns of the terminal on standard output, or 80 when it cannot be told.
int platform_terminal_columns();

// From now on Ctrl+C (SIGINT) is counted instead of ending the program; the second one ends the
// program at once with exitCode.
void platform_watch_interrupts(int exitCode);

// How many interrupts arrived since platform_watch_interrupts.
int platform_interrupts();

// Holds Ctrl+C back from the calling thread (hold = true) or lets it through again. Threads started
// while it is held never see it: the program holds it while it starts its worker, so the interrupt
// reaches only the thread that waits for the task.
void platform_hold_interrupts(bool hold);

// The program's arguments after its name, as UTF-8 texts. Windows hands main() only what the
// system's code page can spell, so there they are read from the wide command line instead.
std::vector<std::string> platform_arguments(int argc, char **argv);

// Writes UTF-8 text to standard output and flushes it. A Windows console takes it through its own
// UTF-16 interface (UTF-8 bytes would show garbled there); files, pipes and other systems get the
// bytes as they are.
void platform_write_stdout(const std::string &utf8);
