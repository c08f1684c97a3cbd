// The main window's log pane: time-stamped lines that every part of the program reports progress in.
#pragma once

#include <cstddef>
#include <string>

class Ui;

// Size limit of the log pane, in bytes.
inline constexpr int LOG_PANE_LIMIT = 131072;

// Appends one line to the log pane: the local time as "%H:%M:%S", a space, the text and CR LF. A pane
// that has reached its limit less 1023 bytes is emptied first. Control bytes of the text other than
// its line breaks are shown escaped ("\x1b").
void log_append(Ui &ui, const char *text);

// The line log_append appends: the local time as "%H:%M:%S", a space, the text with its control bytes
// escaped (line breaks kept) and CR LF.
std::string log_line(const char *text);
// The log pane's length in GBK bytes, which log_append asks for (Ui::text_length): the windows' text
// controls count characters, so each window counts the bytes it was given as the pane's text is set
// and grows. Used on the window's thread.
class LogPaneBytes {
  public:
    // The pane's text is now text of this many bytes.
    void set(std::size_t bytes) { bytes_ = static_cast<int>(bytes); }
    // This many bytes were appended.
    void grow(std::size_t bytes) { bytes_ += static_cast<int>(bytes); }
    int bytes() const { return bytes_; }

  private:
    int bytes_ = 0;
};
