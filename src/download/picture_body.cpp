/*
 * Judges a fetched body in two stages, each giving a constant message to refuse it or null for no
 * objection. The media type from the response head comes first; the leading bytes are consulted
 * only when that type is not a refused one, so an HTML page labelled image/jpeg is still caught.
 * The file variant reads a short sample from disk and then takes the same path.
 */
#include "download/picture_body.h"

#include "platform/fs.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace {

const char NOT_A_PICTURE_PAGE[] =
    "服务器返回的是网页而不是图片（可能是网站的错误页或验证页），未保存。请稍后重新下载失败的宝贝。";
const char NOT_A_PICTURE_DATA[] = "服务器返回的是数据（JSON）而不是图片，未保存。请稍后重新下载失败的宝贝。";

// How many first bytes are looked at: enough for a byte order mark, white space and the opening tag.
constexpr size_t FIRST_BYTES = 256;

bool starts_with_nocase(const char *text, size_t length, const char *prefix) {
    size_t wanted = strlen(prefix);
    if (length < wanted) return false;
    // Only the text is folded to lower case, so a prefix containing a capital letter could never
    // match.
    for (size_t at = 0; at < wanted; at++)
        if (tolower(static_cast<unsigned char>(text[at])) != prefix[at]) return false;
    return true;
}

// The Content-Type's media type in lower case ("" when the head has none).
std::string media_type(const char *head) {
    if (head == nullptr) return std::string();
    const char *line = head;
    while (line != nullptr && *line != '\0') {
        const char *end = strchr(line, '\n');
        size_t length = end != nullptr ? static_cast<size_t>(end - line) : strlen(line);
        if (starts_with_nocase(line, length, "content-type:")) {
            std::string type;
            for (size_t at = strlen("content-type:"); at < length; at++) {
                char c = line[at];
                // Lines are split at the line feed alone, so a carriage return may still end the
                // value: "Content-Type: Text/HTML; charset=gbk\r" gives "text/html".
                if (c == ';' || c == '\r') break;
                if (c != ' ' && c != '\t') type += static_cast<char>(tolower(static_cast<unsigned char>(c)));
            }
            return type;
        }
        line = end != nullptr ? end + 1 : nullptr;
    }
    return std::string();
}

const char *refusal_by_type(const std::string &type) {
    if (type == "text/html" || type == "application/xhtml+xml") return NOT_A_PICTURE_PAGE;
    if (type == "application/json" || type == "text/json") return NOT_A_PICTURE_DATA;
    return nullptr;
}

// No control byte but white space: a text of any ASCII-compatible encoding. A binary body (every
// picture format) holds one within its first bytes almost surely, whatever its first byte is.
bool is_text(const unsigned char *bytes, size_t length) {
    for (size_t at = 0; at < length; at++) {
        unsigned char c = bytes[at];
        if ((c < 0x20 && c != '\t' && c != '\r' && c != '\n') || c == 0x7F) return false;
    }
    return true;
}

const char *refusal_by_bytes(const unsigned char *first, size_t length) {
    const char *text = reinterpret_cast<const char *>(first);
    size_t at = 0;
    if (length >= 3 && first[0] == 0xEF && first[1] == 0xBB && first[2] == 0xBF) at = 3;
    while (at < length && (text[at] == ' ' || text[at] == '\t' || text[at] == '\r' || text[at] == '\n'))
        at++;
    // An empty or all-white-space sample gives no ground for refusal. Leaving here also keeps
    // text[at] below within the sample.
    if (at == length) return nullptr;
    // One bracket proves little, since binary data can begin with the same byte, so the rest of
    // the sample has to be text as well.
    if ((text[at] == '{' || text[at] == '[') && is_text(first + at, length - at)) return NOT_A_PICTURE_DATA;
    for (const char *tag : {"<!doctype html", "<html", "<head", "<body", "<script", "<title"})
        if (starts_with_nocase(text + at, length - at, tag)) return NOT_A_PICTURE_PAGE;
    return nullptr;
}

} // namespace

const char *picture_body_refusal(const char *head, const unsigned char *first, size_t length) {
    const char *refusal = refusal_by_type(media_type(head));
    return refusal != nullptr ? refusal : refusal_by_bytes(first, length);
}

const char *picture_file_refusal(const char *head, const char *path) {
    unsigned char first[FIRST_BYTES];
    size_t length = 0;
    std::unique_ptr<FILE, int (*)(FILE *)> file(platform_fopen(path, "rb"), fclose);
    // A file that cannot be opened leaves length at 0: the head alone then decides, and the
    // unfilled buffer is never read.
    if (file) length = fread(first, 1, sizeof first, file.get());
    return picture_body_refusal(head, first, length);
}
