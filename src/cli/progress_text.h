// The text of the terminal program's progress line.
#pragma once

#include <string>

struct ProgressFigures {
    int itemsDone;
    int itemCount;
    long long pictures;
    long long pictureTotal;
    long long bytes;
    long long elapsedMs;
};

// "[#####-----] 宝贝 3/10  图片 25/120  12.3 MB  2.1 MB/s  剩余 0:42" (UTF-8), at most columns wide.
// The time left is estimated from the pictures still to come; it is left out until one picture is in.
std::string progress_text(const ProgressFigures &figures, int columns);
