// Diagnostics of the core: lines meant for whoever runs the program from a terminal (a pool used
// before it was made, a failed TLS handshake, a pattern that does not compile), never messages for
// the user. Every one goes through one sink: standard output, flushed after each text. No front end
// puts another in place; the tests do, to read what was printed. Texts are GBK like every text inside
// the program.
#pragma once

// Receives one formatted text (zero-terminated, usually ending in a line break).
using DiagSink = void (*)(const char *text);

// Formats like printf and hands the whole text to the sink. Safe to call from several threads.
void diag_print(const char *format, ...) __attribute__((format(printf, 1, 2)));

// Puts sink in place of the current one (null: the default) and returns the one it replaced.
DiagSink diag_set_sink(DiagSink sink);
