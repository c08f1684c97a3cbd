// Reading numbers from text: decimal integers the way atoi reads them, and hexadecimal digits.
// Bytes are taken as ASCII; anything else is simply not a digit.
#pragma once

// atoi() without undefined behaviour: leading whitespace and one sign, then decimal digits up to the
// first other byte; a value beyond the int range saturates at INT_MAX or INT_MIN. No digits: 0.
int text_to_int(const char *text);

// The value of one hexadecimal digit (0-9, a-f, A-F), or -1 for any other byte.
int hex_digit_value(char c);
