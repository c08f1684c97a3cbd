// Conversion between the character sets that meet in this program: GB18030 inside, UTF-8 at the
// edges (the settings list, encoded names in pasted data, the Qt window, file names on Linux).
// GB18030 is GBK's superset that holds every Unicode character, so a text that enters the program
// keeps every character; the names below say "gbk" because GBK's bytes are unchanged in it and the
// program's stored settings, lists and exports are still read as GBK. Characters the target set
// cannot hold are dropped, never turned into a failure (UTF-8 and GB18030 hold the same ones). The
// conversion itself is the platform layer's (platform/charset.h); these are the forms the rest of the
// program uses.
#pragma once

#include "platform/charset.h"

#include <cstddef>
#include <string>
#include <string_view>

// platform_charset_convert: length bytes of input from fromCode to toCode (PLATFORM_TEXT_CHARSET, "UTF-8")
// into output (capacity bytes, terminated; *written bytes). -1 when the input could not be converted to its
// end, otherwise the count of irreversible conversions (>= 0).
[[nodiscard]] int charset_convert(const char *fromCode, const char *toCode, const char *input, size_t length,
                                  char *output, size_t capacity, size_t *written);

// Converts a zero-terminated UTF-8 text to the program's GB18030. Returns a new heap text (release with
// free()) and stores its length in *length; null when text or length is null or the conversion failed, in
// which case callers use the unconverted bytes.
[[nodiscard]] char *utf8_to_gbk(const char *text, int *length);

// Converts a zero-terminated GB18030 text to UTF-8, the same way round.
[[nodiscard]] char *gbk_to_utf8(const char *text, int *length);

// The same conversions into a std::string; false when the conversion failed.
[[nodiscard]] bool utf8_to_gbk_string(const char *text, size_t length, std::string &out);
[[nodiscard]] bool gbk_to_utf8_string(const char *text, size_t length, std::string &out);

// The conversions the program applies at its edges: the converted text, or the bytes unchanged when
// they do not convert (text that is not in the source set is passed on as it is).
std::string utf8_to_gbk_or_same(std::string_view text);
std::string gbk_to_utf8_or_same(std::string_view text);

// A line of GBK text (titles, addresses, a server's words) as UTF-8 for a terminal, where no byte of
// it may steer the terminal: converted first, then every control character escaped as "\xHH" (C0
// and DEL) or "\u00HH" (U+0080 to U+009F, which terminals take as CSI, OSC and the like); line breaks
// (LF, CR LF) stay. Text that does not convert has every byte from 0x80 escaped as "\xHH" as well.
std::string gbk_to_utf8_for_terminal(std::string_view text);
