/*
 * Serialises output through one mutex and remembers whether a progress line is on screen, so that
 * it can be erased before other text and redrawn after it.
 */
#include "cli/batch_console.h"

#include "platform/console.h"
#include "text/charset.h"

namespace {

// Returns to the first column and erases to the end of the line.
const char CLEAR_LINE[] = "\r\033[K";

} // namespace

BatchConsole::BatchConsole(bool terminal) : terminal_(terminal) {}

void BatchConsole::print(const std::string &gbk) {
    std::lock_guard lock(mutex_);
    std::string out = gbk_to_utf8_for_terminal(gbk);
    if (terminal_ && progressShown_) out = CLEAR_LINE + out;
    platform_write_stdout(out);
    progressShown_ = false;
    draw_locked();
}

void BatchConsole::print_line(const std::string &gbk) {
    // Takes no lock here, because print locks the mutex itself and it is not recursive.
    print(gbk + "\n");
}

void BatchConsole::begin_progress(std::function<ProgressFigures()> figures) {
    std::lock_guard lock(mutex_);
    figures_ = std::move(figures);
}

void BatchConsole::draw_progress() {
    std::lock_guard lock(mutex_);
    draw_locked();
}

void BatchConsole::draw_locked() {
    // The caller must already hold mutex_.
    if (!terminal_ || !figures_) return;
    platform_write_stdout(CLEAR_LINE + progress_text(figures_(), platform_terminal_columns()));
    progressShown_ = true;
}

void BatchConsole::end_progress() {
    std::lock_guard lock(mutex_);
    if (terminal_ && progressShown_) platform_write_stdout(CLEAR_LINE);
    progressShown_ = false;
    figures_ = nullptr;
}
