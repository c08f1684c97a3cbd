#include "items/data_block.h"

#include "base/alloc.h"
#include "base/diagnostics.h"
#include "base/text_keys.h"
#include "net/url.h"
#include "text/charset.h"
#include "text/text.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Group 1 the name, groups 2 to 6 the five fields of line 2, groups 7 and 8 the optional video
// fields. [^,] also matches line breaks, so a field runs on across lines up to the next comma.
const char BLOCK_PATTERN[] =
    "([^\\r\\n]+)\\r?\\n([^,]*),([^,]*),([^,]*),([^,]*)[,]?([^,]*)(?:,([^,]*)(?:,([^,]*))?)?";
constexpr int BLOCK_GROUPS = 9;       // the whole match and groups 1 to 8
constexpr int PAGE_ADDRESS_GROUP = 6; // the last group of a five-field block

// Every repeat of the pattern is followed by a byte it cannot match, so PCRE2 makes them possessive
// and one attempt needs only a handful of steps; the limits stop anything that goes beyond that.
constexpr uint32_t BLOCK_MATCH_LIMIT = 100000;
constexpr uint32_t BLOCK_DEPTH_LIMIT = 1000;

struct CompiledPattern {
    pcre2_code *code = nullptr;
    bool jit = false;
    int errorCode = 0;
    PCRE2_SIZE errorOffset = 0;
};

// Compiled once for the process (the compiled form is read-only and shared by every thread).
const CompiledPattern &block_pattern() {
    static const CompiledPattern pattern = [] {
        CompiledPattern compiled;
        compiled.code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(BLOCK_PATTERN), PCRE2_ZERO_TERMINATED,
                                      PCRE2_CASELESS, &compiled.errorCode, &compiled.errorOffset, nullptr);
        if (compiled.code != nullptr)
            compiled.jit = pcre2_jit_compile(compiled.code, PCRE2_JIT_COMPLETE) == 0;
        return compiled;
    }();
    return pattern;
}

// Splits a field at ";" and adds the entries that begin with "http" (any case); with noRepeats an
// entry equal to one already in the list is dropped.
void add_addresses(PtrList *list, std::string field, bool noRepeats) {
    char *cursor = field.data();
    while (char *entry = text_next_field(&cursor, ";")) {
        if (!text_starts_with_nocase(entry, "http")) continue;
        if (noRepeats && ptrlist_contains(list, entry, equals_string)) continue;
        ptrlist_add(list, base_strdup(entry));
    }
}

void add_names(PtrList *list, std::string field) {
    char *cursor = field.data();
    while (char *entry = text_next_field(&cursor, ";"))
        ptrlist_add(list, data_block_decode_text(entry, strlen(entry)));
}

void set_page_address(DataBlock *block, const char *text, size_t length) {
    text_copy_cut(block->pageAddress, DATA_BLOCK_TEXT_SIZE, text, length);
    if (block->pageAddress[0] == '\0') return;
    char *decoded = data_block_decode_text(block->pageAddress, strlen(block->pageAddress));
    text_copy_cut(block->pageAddress, DATA_BLOCK_TEXT_SIZE, decoded, strlen(decoded));
    free(decoded);
}

bool has_line_break(const char *text, size_t start, size_t end) {
    return memchr(text + start, '\n', end - start) != nullptr ||
           memchr(text + start, '\r', end - start) != nullptr;
}

// Processes groups 1 to result - 1 of one match; a group that took no part in it is passed over. The
// video groups count only when line 2 is one line up to their end. Returns where the next search
// begins: after the last group taken.
size_t take_match(const char *text, const PCRE2_SIZE *ovector, int result, DataBlock *block) {
    int last = result - 1;
    if (last > PAGE_ADDRESS_GROUP && has_line_break(text, ovector[2 * 2], ovector[1]))
        last = PAGE_ADDRESS_GROUP;
    for (int group = 1; group <= last && group < BLOCK_GROUPS; group++) {
        PCRE2_SIZE start = ovector[2 * group];
        if (start == PCRE2_UNSET) continue;
        const char *value = text + start;
        size_t length = ovector[2 * group + 1] - start;
        switch (group) {
        case 1:
            text_copy_cut(block->name, DATA_BLOCK_TEXT_SIZE, value, length);
            break;
        case 2:
            add_addresses(block->mainImages, std::string(value, length), true);
            break;
        case 3:
            add_addresses(block->colourImages, std::string(value, length), false);
            break;
        case 4:
            add_addresses(block->descImages, std::string(value, length), true);
            break;
        case 5:
            add_names(block->colourNames, std::string(value, length));
            break;
        case 6:
            set_page_address(block, value, length);
            break;
        case 7:
            add_addresses(block->mainVideos, std::string(value, length), true);
            break;
        case 8:
            add_addresses(block->descVideos, std::string(value, length), true);
            break;
        }
    }
    return last > PAGE_ADDRESS_GROUP ? ovector[1] : ovector[2 * PAGE_ADDRESS_GROUP + 1];
}

struct Matcher {
    const CompiledPattern &pattern;
    pcre2_match_data *data;
    pcre2_match_context *context;
    const char *text;
    size_t length;

    int match_at(size_t offset, uint32_t options) {
        return pcre2_match(pattern.code, reinterpret_cast<PCRE2_SPTR>(text), length, offset, options, data,
                           context);
    }
};

// The plain walk: each search starts where the previous whole match ended. Returns the first negative
// result (PCRE2_ERROR_NOMATCH is the normal end).
int walk_plain(Matcher &matcher, DataBlock *block) {
    size_t offset = 0;
    for (;;) {
        int result = matcher.match_at(offset, 0);
        if (result < 0) return result;
        size_t next = take_match(matcher.text, pcre2_get_ovector_pointer(matcher.data), result, block);
        if (next <= offset) return PCRE2_ERROR_NOMATCH; // an empty match would never move on
        offset = next;
    }
}

// The same walk for the interpreter, which retries a failed search at every following byte and so
// takes quadratic time on long texts. A match can only start where group 1 can: all starts inside
// one run of bytes that are neither CR nor LF share that run's end and therefore its fate, so only
// the first start of each run is tried (anchored). And once a run ended by CR? LF still fails, what
// follows that line break lacks the three commas, so no later start can match either.
int walk_by_runs(Matcher &matcher, DataBlock *block) {
    const char *text = matcher.text;
    size_t length = matcher.length;
    size_t start = 0;
    while (start < length) {
        int result = matcher.match_at(start, PCRE2_ANCHORED | PCRE2_NO_JIT);
        if (result >= 0) {
            size_t next = take_match(text, pcre2_get_ovector_pointer(matcher.data), result, block);
            if (next <= start) break;
            start = next;
            continue;
        }
        if (result != PCRE2_ERROR_NOMATCH) return result;
        size_t end = start;
        while (end < length && text[end] != '\r' && text[end] != '\n')
            end++;
        bool lineBreak = end < length && (text[end] == '\n' ||
                                          (text[end] == '\r' && end + 1 < length && text[end + 1] == '\n'));
        if (end > start && lineBreak) break;
        start = end + 1;
    }
    return PCRE2_ERROR_NOMATCH;
}

// Three colour images with two names cannot be paired: the images stay, the names go.
void drop_unpaired_names(DataBlock *block) {
    if (block->colourNames->count != block->colourImages->count) ptrlist_clear(block->colourNames, 1);
}

} // namespace

char *data_block_decode_text(const char *encoded, size_t length) {
    std::string decoded(encoded, length);
    decoded.resize(static_cast<size_t>(url_decode(decoded.data(), static_cast<int>(length))));
    int converted = 0;
    char *gbk = utf8_to_gbk(decoded.c_str(), &converted);
    return gbk != nullptr ? gbk : base_strdup(decoded.c_str());
}

DataBlockResult data_block_parse(const char *text, size_t length, DataBlock *out, DataBlockEngine engine) {
    memset(out, 0, sizeof *out);
    out->mainImages = ptrlist_new(8, 8);
    out->colourImages = ptrlist_new(128, 8);
    out->descImages = ptrlist_new(128, 8);
    out->colourNames = ptrlist_new(128, 8);
    out->mainVideos = ptrlist_new(8, 8);
    out->descVideos = ptrlist_new(8, 8);

    const CompiledPattern &pattern = block_pattern();
    if (pattern.code == nullptr) {
        PCRE2_UCHAR message[256];
        pcre2_get_error_message(pattern.errorCode, message, sizeof message);
        diag_print("PCRE compilation failed at offset %d: %s\n", static_cast<int>(pattern.errorOffset),
                   reinterpret_cast<const char *>(message));
        return DATA_BLOCK_PATTERN_ERROR;
    }

    pcre2_match_data *data = base_check_alloc(pcre2_match_data_create(BLOCK_GROUPS, nullptr));
    pcre2_match_context *context = base_check_alloc(pcre2_match_context_create(nullptr));
    pcre2_set_match_limit(context, BLOCK_MATCH_LIMIT);
    pcre2_set_depth_limit(context, BLOCK_DEPTH_LIMIT);
    Matcher matcher{pattern, data, context, text, length};
    bool interpreter = !pattern.jit || engine == DATA_BLOCK_ENGINE_INTERPRETER;
    int result = interpreter ? walk_by_runs(matcher, out) : walk_plain(matcher, out);
    pcre2_match_context_free(context);
    pcre2_match_data_free(data);

    if (result != PCRE2_ERROR_NOMATCH) {
        diag_print("Matching error: %d\n", result);
        return DATA_BLOCK_MATCH_ERROR;
    }
    drop_unpaired_names(out);
    return DATA_BLOCK_READ;
}

void data_block_release(DataBlock *block) {
    ptrlist_free(block->mainImages, 1);
    ptrlist_free(block->colourImages, 1);
    ptrlist_free(block->descImages, 1);
    ptrlist_free(block->colourNames, 1);
    ptrlist_free(block->mainVideos, 1);
    ptrlist_free(block->descVideos, 1);
    block->mainImages = block->colourImages = block->descImages = block->colourNames = nullptr;
    block->mainVideos = block->descVideos = nullptr;
}
