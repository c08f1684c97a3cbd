/*
 * Writes the failure fields of an exchange outcome and words a body limit for messages.
 */
#include "net/http_outcome.h"

#include <cstdarg>
#include <cstdio>
#include <string>

void http_exchange_fail(HttpExchangeOutcome *out, int errorType, const char *format, ...) {
    out->status = HTTP_EXCHANGE_FAILED;
    out->errorType = errorType;
    va_list args;
    va_start(args, format);
    vsnprintf(out->errorMessage, sizeof out->errorMessage, format, args);
    va_end(args);
}

// The largest unit that divides evenly wins: 10485760 gives "10M", 1536 MiB stays "1536M", and
// 1000 is printed as plain bytes.
std::string http_body_limit_text(int64_t limit) {
    constexpr int64_t MIB = 1024 * 1024;
    if (limit % (1024 * MIB) == 0) return std::to_string(limit / (1024 * MIB)) + "G";
    if (limit % MIB == 0) return std::to_string(limit / MIB) + "M";
    return std::to_string(limit);
}
