// The terminal program's output: lines of the program's GBK text written out as UTF-8 (no byte of a
// title, an address or a server's words may steer the terminal) and, on a terminal, a progress line
// kept below them while a task runs. Any thread may print; one lock keeps lines and the progress line
// whole.
#pragma once

#include "cli/progress_text.h"

#include <functional>
#include <mutex>
#include <string>

class BatchConsole {
  public:
    explicit BatchConsole(bool terminal);

    // Prints text (GBK, whole lines, each ending with LF) above the progress line.
    void print(const std::string &gbk);
    // Prints one line (GBK, without its LF).
    void print_line(const std::string &gbk);

    // From now on, on a terminal, a progress line with the figures of figures() stays below the output
    // (figures is called under the console's lock, so it must not print). Until end_progress.
    void begin_progress(std::function<ProgressFigures()> figures);
    // Redraws the progress line (a terminal, between begin_progress and end_progress, only).
    void draw_progress();
    // Clears the progress line for good.
    void end_progress();

  private:
    void draw_locked();

    std::mutex mutex_;
    const bool terminal_;
    std::function<ProgressFigures()> figures_; // empty outside a task
    bool progressShown_ = false;
};
