/*
 * Formats each text completely before passing it to the sink, an atomic pointer that can be
 * swapped while other threads print.
 */
#include "base/diagnostics.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <string>

namespace {

void to_stdout(const char *text) {
    fputs(text, stdout);
    fflush(stdout);
}

std::atomic<DiagSink> currentSink{to_stdout};

} // namespace

void diag_print(const char *format, ...) {
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    // This pass only measures, and it uses up args; the second pass therefore needs the copy taken
    // beforehand.
    int length = vsnprintf(nullptr, 0, format, args);
    va_end(args);
    std::string text(length > 0 ? static_cast<size_t>(length) : 0, '\0');
    if (length > 0) vsnprintf(text.data(), text.size() + 1, format, again);
    va_end(again);
    currentSink.load()(text.c_str());
}

DiagSink diag_set_sink(DiagSink sink) {
    return currentSink.exchange(sink != nullptr ? sink : to_stdout);
}
