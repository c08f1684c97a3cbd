// Conversion between the character sets that meet in this program: GBK inside, UTF-8 at the edges
// (the settings list, encoded names in pasted data, file names on Linux). Characters the target set
// cannot hold are dropped, never turned into a failure.
#pragma once

#include <cstddef>
#include <string>

// Converts length bytes of input from fromCode to toCode (iconv names) into output (capacity bytes),
// dropping what the target cannot hold. Stores the bytes written in *written (also on failure) and
// terminates the output with a zero, so capacity must leave room for it. Returns -1 when the
// converter cannot be opened or the input could not be converted to its end (output too small, or a
// truncated character at the end), otherwise the library's count of irreversible conversions (>= 0).
[[nodiscard]] int charset_convert(const char *fromCode, const char *toCode, const char *input, size_t length,
                                  char *output, size_t capacity, size_t *written);

// Converts a zero-terminated UTF-8 text to GBK. Returns a new heap text (release with free()) and
// stores its length in *length; null when text or length is null or the conversion failed, in which
// case callers use the unconverted bytes.
[[nodiscard]] char *utf8_to_gbk(const char *text, int *length);

// Converts a zero-terminated GBK text to UTF-8, the same way round.
[[nodiscard]] char *gbk_to_utf8(const char *text, int *length);

// The same conversions into a std::string; false when the conversion failed.
[[nodiscard]] bool utf8_to_gbk_string(const char *text, size_t length, std::string &out);
[[nodiscard]] bool gbk_to_utf8_string(const char *text, size_t length, std::string &out);
