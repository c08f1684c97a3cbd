#include "net/http_outcome.h"

#include <cstdarg>
#include <cstdio>

void http_exchange_fail(HttpExchangeOutcome *out, int errorType, const char *format, ...) {
    out->status = HTTP_EXCHANGE_FAILED;
    out->errorType = errorType;
    va_list args;
    va_start(args, format);
    vsnprintf(out->errorMessage, sizeof out->errorMessage, format, args);
    va_end(args);
}
