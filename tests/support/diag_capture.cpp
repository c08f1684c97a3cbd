/*
 * Routes diagnostics to a plain function that appends to one process-wide list, which the mutex
 * guards and a new capture empties.
 */
#include "support/diag_capture.h"

#include "base/diagnostics.h"

#include <mutex>

namespace {

std::mutex lock;
std::vector<std::string> received;
DiagSink previous = nullptr;

void keep(const char *text) {
    std::lock_guard<std::mutex> guard(lock);
    received.emplace_back(text);
}

} // namespace

DiagCapture::DiagCapture() {
    std::lock_guard<std::mutex> guard(lock);
    received.clear();
    previous = diag_set_sink(keep);
}

DiagCapture::~DiagCapture() {
    diag_set_sink(previous);
}

std::vector<std::string> DiagCapture::texts() const {
    // Returns a copy, so later messages do not change it.
    std::lock_guard<std::mutex> guard(lock);
    return received;
}
