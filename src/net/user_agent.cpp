#include "net/http_request.h"
#include "net/http_request_head.h"

#include <cstdio>
#include <cstring>
#include <mutex>

namespace {

// Replaced by the remote settings while another thread may be building a request: every read and
// write of the text holds the lock, so no request ever sees half of a new value.
std::mutex userAgentLock;
char userAgent[HTTP_USER_AGENT_SIZE] = "";
bool userAgentSet = false;

} // namespace

void http_set_user_agent(const char *text) {
    if (text == nullptr) return;
    // A line break would let the text start header lines of its own; it ends the value instead.
    size_t length = strcspn(text, "\r\n");
    if (length > HTTP_USER_AGENT_SIZE - 1) length = HTTP_USER_AGENT_SIZE - 1;
    std::lock_guard<std::mutex> guard(userAgentLock);
    memcpy(userAgent, text, length);
    userAgent[length] = '\0';
    userAgentSet = true;
}

void http_user_agent_copy(char *out) {
    std::lock_guard<std::mutex> guard(userAgentLock);
    const char *current = userAgentSet ? userAgent : HTTP_DEFAULT_USER_AGENT;
    snprintf(out, HTTP_USER_AGENT_SIZE, "%s", current);
}
