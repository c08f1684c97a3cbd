// Character-set conversion through the operating system: iconv from the C library here, the code
// page API in a Windows build (same header, its own source file in this folder). The program only
// ever asks for its own text set, GB18030, and UTF-8; other iconv names pass through to iconv, while
// the Windows converter knows only those two (GB18030 as code page 54936).
//
// GB18030 is GBK's superset: every GBK character keeps its one or two bytes, and every other Unicode
// character has a four-byte form, so no character is lost on the way in. Texts and files written
// as GBK read the same.
//
// Characters the target set cannot hold are dropped, never turned into a failure. Input that is not
// valid text in the source set fails, so that callers can fall back to the unconverted bytes.
#pragma once

#include <cstddef>
#include <string>

// The character set of every text inside the program.
inline constexpr const char *PLATFORM_TEXT_CHARSET = "GB18030";

// Converts length bytes of input from fromCode to toCode into output (capacity bytes), dropping what
// the target cannot hold. Stores the bytes written in *written (also on failure) and terminates the
// output with a zero, so capacity must leave room for it. Returns -1 when the converter cannot be
// opened or the input could not be converted to its end (output too small, input not valid text, or
// a truncated character at the end), otherwise the count of irreversible conversions (>= 0).
[[nodiscard]] int platform_charset_convert(const char *fromCode, const char *toCode, const char *input,
                                           size_t length, char *output, size_t capacity, size_t *written);

// true when the system converts every character to and from GB18030. Wine 8 has no code page 54936:
// there the Windows build falls back to GBK and drops what GBK cannot hold, as it did before.
[[nodiscard]] bool platform_charset_holds_every_character();

// The same conversion between GB18030 and UTF-8 (either way) into out, which is replaced only on success.
// false when the conversion failed.
[[nodiscard]] bool platform_charset_convert_string(const char *fromCode, const char *toCode, const char *text,
                                                   size_t length, std::string &out);
