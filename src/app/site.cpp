#include "app/site.h"

#include "app/program_folder.h"
#include "base/number_text.h"
#include "platform/env.h"
#include "platform/fs.h"
#include "text/charset.h"
#include "text/text.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace {

#ifndef TAMBERLOW_HOSTED_SITE
#error "the build must define TAMBERLOW_HOSTED_SITE (empty: the shipped folder)"
#endif

const char FILE_SCHEME[] = "file:";

// The site named by TAMBERLOW_SITE or, without it, by the build; false when neither names one and
// the shipped folder is the site.
bool named_site(std::string &base) {
    if (!platform_getenv("TAMBERLOW_SITE", base) || base.empty()) base = TAMBERLOW_HOSTED_SITE;
    return !base.empty();
}

// dir + "/" + name, without doubling the separator after a root ("/", "C:/").
std::string joined(const std::string &dir, const char *name) {
    if (!dir.empty() && dir.back() == PATH_SEPARATOR) return dir + name;
    return dir + PATH_SEPARATOR_TEXT + name;
}

bool is_file_address(const std::string &address) {
    return text_starts_with_nocase(address.c_str(), FILE_SCHEME) == 1;
}

bool kept_in_file_address(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
           (c != '\0' && strchr("-._~/:", c) != nullptr);
}

// Percent-decoding of an address's path ("+" stays itself, unlike form text). False on a "%" that
// is not followed by two hexadecimal digits.
bool percent_decoded(const std::string &text, std::string &out) {
    out.clear();
    for (size_t i = 0; i < text.size(); i++) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        int high = i + 1 < text.size() ? hex_digit_value(text[i + 1]) : -1;
        int low = i + 2 < text.size() ? hex_digit_value(text[i + 2]) : -1;
        if (high < 0 || low < 0) return false;
        out += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return true;
}

} // namespace

std::string site_folder_for(const std::string &programFolder) {
    if (programFolder.empty()) return "";
    std::string beside = joined(programFolder, "site");
    if (platform_is_directory(beside.c_str())) return beside;
    std::string installed = joined(program_folder_of(programFolder), "share/tamberlow/site");
    if (platform_is_directory(installed.c_str())) return installed;
    return beside;
}

std::string site_base_address() {
    std::string base;
    if (!named_site(base)) {
        std::string folder = site_folder_for(program_folder());
        return folder.empty() ? "" : file_address_of(folder);
    }
    // "http://host/" and "http://host" name the same site; paths are joined with their own "/".
    while (!base.empty() && base.back() == '/')
        base.pop_back();
    return base;
}

bool site_local_folder(std::string &folder) {
    std::string base;
    if (!named_site(base)) {
        folder = site_folder_for(program_folder());
        return !folder.empty();
    }
    if (!is_file_address(base) || !path_of_file_address(base, folder)) return false;
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return true;
}

std::string site_address(const char *path) {
    std::string folder;
    if (!site_local_folder(folder)) {
        std::string base = site_base_address();
        return base.empty() ? "" : base + path;
    }
    std::string name(path);
    size_t cut = name.find_first_of("?#");
    std::string rest = cut == std::string::npos ? "" : name.substr(cut);
    name.resize(std::min(cut, name.size()));
    std::string file = folder + name;
    if (platform_is_directory(file.c_str())) file = joined(file, "index.html");
    return file_address_of(file) + rest;
}

std::string file_address_of(const std::string &gbkPath) {
    std::string utf8 = gbk_to_utf8_or_same(gbkPath);
    std::string encoded;
    for (unsigned char c : utf8) {
        if (kept_in_file_address(c)) {
            encoded += static_cast<char>(c);
        } else {
            static const char HEX[] = "0123456789ABCDEF";
            encoded += '%';
            encoded += HEX[c >> 4];
            encoded += HEX[c & 0x0F];
        }
    }
    // "//host/share/x" names its host; "/usr/x" has an empty host before it; so has "C:/x", which
    // needs the slash that ends the host as well.
    if (encoded.compare(0, 2, "//") == 0) return "file:" + encoded;
    if (encoded.compare(0, 1, "/") == 0) return "file://" + encoded;
    return "file:///" + encoded;
}

bool path_of_file_address(const std::string &address, std::string &gbkPath) {
    if (!is_file_address(address)) return false;
    std::string rest = address.substr(strlen(FILE_SCHEME));
    if (text_starts_with_nocase(rest.c_str(), "//localhost/")) rest = rest.substr(strlen("//localhost"));
    if (rest.compare(0, 3, "///") == 0) rest = rest.substr(2); // empty host: "/path"
    // A drive ("/C:/x") loses the slash that only separates it from the empty host.
    if (rest.size() >= 3 && rest[0] == '/' && rest[2] == ':' && isalpha(static_cast<unsigned char>(rest[1])))
        rest = rest.substr(1);
    std::string utf8;
    if (rest.empty() || !percent_decoded(rest, utf8)) return false;
    gbkPath = utf8_to_gbk_or_same(utf8);
    return true;
}
