// Small operations on zero-terminated byte strings. They treat text as bytes: case folding and
// whitespace tests look only at ASCII codes, and a GBK trail byte is just a byte. Whitespace means
// tab, line feed, carriage return and space, nothing else.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Cuts trailing whitespace by writing zeros over it and returns the first byte that is not leading
// whitespace (inside the same buffer). The caller moves the result to the buffer's start if needed.
char *text_trim(char *text);

// 1 when text begins with prefix, comparing bytes as equal when they match or their tolower() does.
// An empty prefix matches only an empty text.
int text_starts_with_nocase(const char *text, const char *prefix);

// 1 when both texts are equal, comparing bytes as text_starts_with_nocase does.
int text_equals_nocase(const char *a, const char *b);

// 1 when text ends with suffix, compared through tolower(). An empty suffix matches only an empty text.
int text_ends_with_nocase(const char *text, const char *suffix);

// Splits at the next occurrence of the whole separator text: writes a zero there, returns the text
// from the cursor and moves the cursor past the separator. Without another occurrence it returns the
// rest and sets *cursor to null; a null *cursor yields null.
char *text_next_token(char **cursor, const char *separator);

// Like strsep(): the field ends at the first byte that is any of the separator characters, which is
// overwritten with zero. Empty fields are returned as empty texts; at the end the last field is
// returned and *cursor becomes null; a null *cursor yields null.
char *text_next_field(char **cursor, const char *separators);

// Bytes of the GB18030 character that begins at text, of the length bytes there: 4 for a lead byte
// 0x81-0xFE, a digit, a lead byte and a digit (the four-byte characters, emoji among them), 2 for a
// lead byte and any byte after it, 1 otherwise (ASCII, or a stray byte cut off at the end).
size_t text_character_width(const char *text, size_t length);

// The longest prefix of the length bytes at text, at most maxBytes long, that does not end inside a
// GB18030 character (text_character_width). Cutting a text to a fixed capacity at this length keeps
// it whole text: GBK's double-byte characters and GB18030's four-byte ones alike.
size_t text_gbk_cut_length(const char *text, size_t length, size_t maxBytes);

// Copies length bytes of from into a fixed-capacity field as a zero-terminated text, cut to at most
// capacity - 1 bytes without splitting a double-byte character. A capacity of 0 writes nothing.
void text_copy_cut(char *field, size_t capacity, const char *from, size_t length);

// Text from outside (a server's status line, an address, a title) on its way to a terminal, the log
// pane or a file: every control byte (below 0x20, and 0x7F) becomes the four characters "\xHH", so
// that no escape sequence, bell or line break of a server's choosing takes effect. GBK bytes pass
// unchanged (their trail bytes are never control bytes).
std::string text_escape_controls(std::string_view text);

// The same for a line the program composed itself around outside text: its own line breaks (LF, or CR
// directly followed by LF) stay; every other control byte is escaped.
std::string text_escape_controls_keep_lines(std::string_view text);
