// Collects what the core's diagnostics sink receives for as long as the object lives, then puts the
// sink that was there before back.
#pragma once

#include <string>
#include <vector>

class DiagCapture {
  public:
    DiagCapture();
    ~DiagCapture();
    DiagCapture(const DiagCapture &) = delete;
    DiagCapture &operator=(const DiagCapture &) = delete;
    // The texts received so far, in order.
    std::vector<std::string> texts() const;
};
