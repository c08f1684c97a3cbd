// Settings lists as the maker's settings service sends them, for the tests of their reader.
#pragma once

#include <string>

// count fields joined by "^": the status first, the User-Agent at position 23, "f<i>" elsewhere.
// Built by appending only: GCC 12 at -O3 warns falsely (-Wrestrict) about a text put in front of a
// temporary string ("f" + std::to_string(i)).
inline std::string settings_list(int count, const std::string &status, const std::string &userAgent) {
    std::string list;
    for (int i = 0; i < count; i++) {
        if (i > 0) list += '^';
        if (i == 0) {
            list += status;
        } else if (i == 23) {
            list += userAgent;
        } else {
            list += 'f';
            list += std::to_string(i);
        }
    }
    return list;
}
