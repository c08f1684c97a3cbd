#include "platform/charset.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iconv.h>

namespace {

const iconv_t NO_CONVERTER = reinterpret_cast<iconv_t>(-1);

// The converters a thread opened, kept for its next conversion between the same sets: opening one
// loads and looks up glibc's tables under a lock of the whole process, which cost more than the
// conversion of a path (and every file call converts one). A thread keeps at most a few; they are
// closed when it ends.
class ConverterCache {
  public:
    ConverterCache() = default;
    ConverterCache(const ConverterCache &) = delete;
    ConverterCache &operator=(const ConverterCache &) = delete;
    ~ConverterCache() {
        for (Entry &entry : entries_)
            if (entry.cd != NO_CONVERTER) iconv_close(entry.cd);
    }

    // An open converter from fromCode to target, in its initial state; NO_CONVERTER when it cannot
    // be opened.
    iconv_t get(const char *target, const char *fromCode) {
        for (Entry &entry : entries_) {
            if (entry.cd == NO_CONVERTER || strcmp(entry.target, target) != 0 ||
                strcmp(entry.from, fromCode) != 0)
                continue;
            (void)iconv(entry.cd, nullptr, nullptr, nullptr, nullptr); // back to the initial state
            return entry.cd;
        }
        if (strlen(target) >= sizeof entries_[0].target || strlen(fromCode) >= sizeof entries_[0].from)
            return NO_CONVERTER;
        iconv_t cd = iconv_open(target, fromCode);
        if (cd == NO_CONVERTER) return cd;
        Entry &slot = entries_[next_];
        next_ = (next_ + 1) % ENTRIES;
        if (slot.cd != NO_CONVERTER) iconv_close(slot.cd);
        slot.cd = cd;
        snprintf(slot.target, sizeof slot.target, "%s", target);
        snprintf(slot.from, sizeof slot.from, "%s", fromCode);
        return cd;
    }

  private:
    static constexpr size_t ENTRIES = 4;
    struct Entry {
        iconv_t cd = NO_CONVERTER;
        char target[64] = "";
        char from[48] = "";
    };
    Entry entries_[ENTRIES];
    size_t next_ = 0;
};

iconv_t cached_converter(const char *target, const char *fromCode) {
    thread_local ConverterCache cache;
    return cache.get(target, fromCode);
}

// glibc's //IGNORE skips bytes that are not valid text in the source set as silently as characters
// the target set lacks, and reports both the same way. Only the latter may be dropped: input that is
// not valid text must fail, so that callers fall back to the unconverted bytes. A strict conversion
// into UTF-32, which holds every character, fails exactly on invalid input.
bool input_is_valid(const char *fromCode, const char *input, size_t length) {
    // Asked seldom (after dropped characters), and while the caller's converter is in use: opened
    // apart from the cache, which could otherwise close that one to make room.
    iconv_t cd = iconv_open("UTF-32LE", fromCode);
    if (cd == NO_CONVERTER) return false;
    char *in = const_cast<char *>(input);
    size_t inLeft = length;
    bool valid = true;
    while (valid && inLeft > 0) {
        char scratch[1024];
        char *out = scratch;
        size_t outLeft = sizeof scratch;
        if (iconv(cd, &in, &inLeft, &out, &outLeft) == static_cast<size_t>(-1) && errno != E2BIG)
            valid = false;
    }
    iconv_close(cd);
    return valid;
}

} // namespace

bool platform_charset_holds_every_character() {
    return true;
}

int platform_charset_convert(const char *fromCode, const char *toCode, const char *input, size_t length,
                             char *output, size_t capacity, size_t *written) {
    if (written != nullptr) *written = 0;
    if (output == nullptr || capacity == 0) return -1;
    output[0] = '\0';
    char target[64];
    snprintf(target, sizeof target, "%s//IGNORE", toCode);
    iconv_t cd = cached_converter(target, fromCode);
    if (cd == NO_CONVERTER) return -1;

    char *in = const_cast<char *>(input);
    size_t inLeft = length;
    char *out = output;
    size_t outLeft = capacity - 1; // room for the terminating zero
    size_t rc = iconv(cd, &in, &inLeft, &out, &outLeft);
    int err = errno;
    // On a long input glibc also stops with EILSEQ after each internal block in which it skipped
    // something, input left over: carry on for as long as it moves forward.
    while (rc == static_cast<size_t>(-1) && err == EILSEQ && inLeft > 0) {
        const char *before = in;
        rc = iconv(cd, &in, &inLeft, &out, &outLeft);
        err = errno;
        if (in == before) break;
    }
    // glibc reports EILSEQ after it skipped unconvertible characters even though it consumed the
    // whole input: that is the dropping we asked for, not a failure, unless the input was not valid.
    bool ok = rc != static_cast<size_t>(-1) ||
              (err == EILSEQ && inLeft == 0 && input_is_valid(fromCode, input, length));
    if (ok) {
        // Flush any shift state (none for GBK or UTF-8, but cheap to do right).
        if (iconv(cd, nullptr, nullptr, &out, &outLeft) == static_cast<size_t>(-1)) ok = false;
    }

    size_t count = static_cast<size_t>(out - output);
    *out = '\0';
    if (written != nullptr) *written = count;
    if (!ok) return -1;
    return rc == static_cast<size_t>(-1) ? 0 : static_cast<int>(rc);
}
