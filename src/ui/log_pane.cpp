#include "ui/log_pane.h"

#include "app/clock_text.h"
#include "text/text.h"
#include "ui/control_ids.h"
#include "ui/ui.h"

#include <string>

std::string log_line(const char *text) {
    char clock[9];
    clock_text(clock, sizeof clock);
    std::string line;
    line.reserve(16 + std::char_traits<char>::length(text));
    // Whatever a caller forgot to clean, no escape sequence or bell reaches the pane or a terminal.
    line.append(clock).append(" ").append(text_escape_controls_keep_lines(text)).append("\r\n");
    return line;
}

void log_append(Ui &ui, const char *text) {
    if (ui.text_length(ID_LOG) >= LOG_PANE_LIMIT - 1023) ui.text_set(ID_LOG, "");
    ui.text_append(ID_LOG, log_line(text).c_str());
}
