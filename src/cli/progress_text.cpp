/*
 * Builds one line of progress from a set of figures, keeping nothing between calls. progress_text
 * appends bar, counts, size, average speed and time left in that order, then cuts from the right,
 * so a narrow terminal loses the estimate first and the bar last. Width is counted in terminal
 * columns, not bytes.
 */
#include "cli/progress_text.h"

#include <cstdio>

namespace {

// "%.1f MB" from a million bytes on, "%.0f KB" below.
std::string size_text(double bytes) {
    char text[32];
    if (bytes >= 1e6)
        snprintf(text, sizeof text, "%.1f MB", bytes / 1e6);
    else
        snprintf(text, sizeof text, "%.0f KB", bytes / 1e3);
    return text;
}

std::string minutes_seconds(long long seconds) {
    char text[32];
    snprintf(text, sizeof text, "%lld:%02lld", seconds / 60, seconds % 60);
    return text;
}

// Characters a terminal shows for the text: a UTF-8 lead byte begins one, and the CJK ones take two
// columns.
int display_width(const std::string &text) {
    int width = 0;
    for (unsigned char c : text) {
        if ((c & 0xC0) == 0x80) continue;
        width += c >= 0xE0 ? 2 : 1;
    }
    return width;
}

} // namespace

std::string progress_text(const ProgressFigures &f, int columns) {
    const int barWidth = 20;
    double share =
        f.pictureTotal > 0 ? static_cast<double>(f.pictures) / static_cast<double>(f.pictureTotal) : 0;
    // More pictures than the total would make the number of dashes below negative, which turns
    // into a huge length once cast to size_t.
    if (share > 1) share = 1;
    int filled = static_cast<int>(share * barWidth);
    std::string line = "[" + std::string(static_cast<size_t>(filled), '#') +
                       std::string(static_cast<size_t>(barWidth - filled), '-') + "]";
    char figures[128];
    snprintf(figures, sizeof figures, u8" 宝贝 %d/%d  图片 %lld/%lld", f.itemsDone, f.itemCount, f.pictures,
             f.pictureTotal);
    line += figures;
    line += "  " + size_text(static_cast<double>(f.bytes));
    if (f.elapsedMs > 0) {
        double perSecond = static_cast<double>(f.bytes) * 1000.0 / static_cast<double>(f.elapsedMs);
        line += "  " + size_text(perSecond) + "/s";
    }
    if (f.pictures > 0 && f.pictureTotal > f.pictures) {
        // Pictures to come times the average time of those done: 25 of 120 after 11200 ms gives 95
        // * 11200 / 25 / 1000 = 42 s, shown as 0:42.
        long long left = (f.pictureTotal - f.pictures) * f.elapsedMs / f.pictures / 1000;
        line += u8"  剩余 " + minutes_seconds(left);
    }
    while (display_width(line) > columns - 1 && !line.empty()) {
        // Cut whole characters from the end.
        size_t end = line.size() - 1;
        // Steps back over continuation bytes to the lead byte, so 宝 goes with all three of its
        // bytes.
        while (end > 0 && (static_cast<unsigned char>(line[end]) & 0xC0) == 0x80)
            end--;
        line.erase(end);
    }
    return line;
}
