/*
 * Answers terminal queries through isatty and ioctl, and counts SIGINT in an atomic that the
 * handler raises and platform_interrupts reads.
 */
#include "platform/console.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <pthread.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

std::atomic<int> interrupts{0};
int secondInterruptExitCode = 1;

// Only async-signal-safe calls here: a counter, and _exit for the second interrupt.
void on_interrupt(int) {
    // fetch_add returns the count before this interrupt: 0 for the first, which is only counted, 1
    // for the second, which exits.
    if (interrupts.fetch_add(1) >= 1) _exit(secondInterruptExitCode);
}

} // namespace

bool platform_stdout_is_terminal() {
    return isatty(STDOUT_FILENO) == 1;
}

int platform_terminal_columns() {
    winsize size{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_col == 0) return 80;
    return size.ws_col;
}

void platform_watch_interrupts(int exitCode) {
    // Stored before the handler is installed, so the handler finds the caller's code.
    secondInterruptExitCode = exitCode;
    struct sigaction action {};
    action.sa_handler = on_interrupt;
    // Restartable system calls resume after the first interrupt instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
}

int platform_interrupts() {
    return interrupts.load();
}

void platform_hold_interrupts(bool hold) {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    pthread_sigmask(hold ? SIG_BLOCK : SIG_UNBLOCK, &set, nullptr);
}

std::vector<std::string> platform_arguments(int argc, char **argv) {
    // With argc 0 there is no name to skip, and the range is empty.
    return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

void platform_write_stdout(const std::string &utf8) {
    fwrite(utf8.data(), 1, utf8.size(), stdout);
    fflush(stdout);
}
