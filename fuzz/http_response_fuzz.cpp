// Feeds arbitrary server bytes to the response head parser, the header field reader and the chunked
// decoder, once whole and once split at points the input chooses, and checks that the split never
// changes what comes out: the head, the bytes taken, the body bytes and any failure.
//
// Input: byte 0 seeds the split points; the rest is what the server sent.
#include "net/chunked_decoder.h"
#include "net/http_head_parser.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Piece sizes from a small generator seeded by the input, between 1 and 64 bytes.
struct Splitter {
    uint32_t state;
    size_t next() {
        state = state * 1103515245u + 12345u;
        return 1 + (state >> 16) % 64;
    }
};

struct HeadRun {
    HttpHeadState state;
    size_t consumed;
    std::string head;
};

HeadRun run_head(const char *data, size_t size, Splitter *split) {
    static HttpHeadParser parser;
    http_head_parser_init(&parser);
    size_t at = 0;
    while (at < size && parser.state == HTTP_HEAD_READING) {
        size_t piece = split != nullptr ? split->next() : size;
        if (piece > size - at) piece = size - at;
        size_t took = http_head_parser_feed(&parser, data + at, piece);
        if (took > piece) abort();
        at += took;
        if (took < piece && parser.state == HTTP_HEAD_READING) abort(); // stopped early without a reason
    }
    HeadRun run{parser.state, at, {}};
    if (parser.state == HTTP_HEAD_DONE) run.head.assign(parser.head, static_cast<size_t>(parser.length));
    return run;
}

struct BodyRun {
    ChunkedState state;
    ChunkedError error;
    std::string body;
};

BodyRun run_body(const char *data, size_t size, Splitter *split) {
    ChunkedDecoder decoder;
    chunked_decoder_init(&decoder);
    BodyRun run;
    size_t at = 0;
    while (at < size && decoder.state != CHUNKED_DONE && decoder.state != CHUNKED_FAILED) {
        size_t piece = split != nullptr ? split->next() : size - at;
        if (piece > size - at) piece = size - at;
        size_t offset = 0;
        while (offset < piece && decoder.state != CHUNKED_DONE && decoder.state != CHUNKED_FAILED) {
            const char *out;
            size_t length;
            size_t took = chunked_decoder_feed(&decoder, data + at + offset, piece - offset, &out, &length);
            if (took > piece - offset || took == 0) abort();
            if (length > 0 && (out < data + at + offset || out + length > data + at + offset + took)) abort();
            run.body.append(out != nullptr ? out : "", length);
            offset += took;
        }
        at += offset;
    }
    chunked_decoder_end(&decoder, 0, 0);
    char message[1024];
    chunked_decoder_message(&decoder, -1, message, sizeof message);
    if (decoder.total != static_cast<int64_t>(run.body.size())) abort();
    run.state = decoder.state;
    run.error = decoder.error;
    return run;
}

// Where the trailer ends can depend on how the bytes were cut (a line end at the end of a piece
// completes it); everything before the trailer may not.
bool split_independent(const BodyRun &run) {
    return run.state != CHUNKED_DONE && run.error != CHUNKED_TRAILER_TOO_LONG &&
           run.error != CHUNKED_TRAILER_CUT;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size) {
    if (size < 1) return 0;
    Splitter split{bytes[0]};
    const char *data = reinterpret_cast<const char *>(bytes + 1);
    size -= 1;

    HeadRun whole = run_head(data, size, nullptr);
    HeadRun pieces = run_head(data, size, &split);
    if (whole.state != pieces.state || whole.consumed != pieces.consumed || whole.head != pieces.head)
        abort();
    if (whole.state == HTTP_HEAD_DONE) {
        HttpHeader header;
        http_header_clear(&header);
        http_header_parse(whole.head.c_str(), "http://fuzz.example/dir/a.jpg", &header);
        if (strlen(header.location) >= sizeof header.location) abort();
        http_status_kind(whole.head.c_str(), &header);
        http_head_is_continue(whole.head.c_str());
    }

    // The decoder sees the bytes after the head, or all of them when there is no head.
    size_t from = whole.state == HTTP_HEAD_DONE ? whole.consumed : 0;
    BodyRun body = run_body(data + from, size - from, nullptr);
    BodyRun cut = run_body(data + from, size - from, &split);
    if (split_independent(body) || split_independent(cut)) {
        if (body.body != cut.body || body.state != cut.state || body.error != cut.error) abort();
    } else if (body.body != cut.body) {
        abort();
    }
    return 0;
}
