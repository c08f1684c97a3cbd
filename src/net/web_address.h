// Web page addresses from outside (the page address of a pasted block): checked and brought to one
// plain form before the program keeps, writes, shows or opens them. A kept address is an absolute
// http or https address with a host, in ASCII only: no space, quote, angle bracket, backslash or
// control byte can be in it, so it is always exactly one argument of a command line, one line of a
// file, and no browser switch or other scheme.
#pragma once

#include <cstddef>
#include <string>

// Longest normal form kept, in bytes.
inline constexpr size_t WEB_ADDRESS_MAX = 1023;

// Reads address (GBK; spaces around it are passed over) and, when it is acceptable, puts its normal
// form into out and returns true:
//   - the scheme "http" or "https" in any case, then "//", written in lower case;
//   - a host of ASCII letters, digits, "-" and "." (lower case), optionally ":" and a port 1-65535;
//     an address with a user name ("user@host"), an empty host or any other byte there is refused;
//   - the rest (path, query, fragment; "/" when there is none) with every byte outside printable
//     ASCII, and the characters space " < > \ ^ ` { | }, percent-encoded (%XX); non-ASCII text is
//     taken as UTF-8 (a GBK text is converted first); a "%" that already starts an escape stays;
//   - at most WEB_ADDRESS_MAX bytes in all.
// Otherwise false with out empty.
[[nodiscard]] bool web_address_normalise(const char *address, std::string &out);

// true when address is already in its normal form: the only addresses the program hands to a browser.
[[nodiscard]] bool web_address_is_normal(const char *address);
