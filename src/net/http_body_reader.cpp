/*
 * Moves a response body from the connection into a sink, with one loop for each framing: a
 * declared length, none, or chunks. Each loop first gives the sink the bytes that came with the
 * head, then receives until the framing or the connection ends. An early end of the connection is
 * not an error in the two unchunked loops: lastResult and lastError keep how it ended, and
 * http_body_complete, called afterwards, judges total against the mode's rules. The chunked loop
 * also reports a failed decoder itself.
 */
#include "net/http_body_reader.h"

#include <string>

namespace {

// Receives into the sink's own room when it has one (no copy), else into the receive buffer, at
// most limit bytes. Returns the receive's result; *at is where the bytes went.
long receive(HttpBodyReader *r, size_t limit, char **at) {
    size_t capacity = 0;
    // The sink is asked again before each receive, since its room may have changed with the last
    // take. No room, or one of size 0, means the receive buffer is used.
    char *room = r->sink->room != nullptr ? r->sink->room(r->sink->context, &capacity) : nullptr;
    if (room == nullptr || capacity == 0) {
        room = r->buffer;
        capacity = r->bufferSize;
    }
    if (limit > capacity) limit = capacity;
    *at = room;
    r->lastResult = http_connection_recv(r->connection, room, limit, &r->lastError);
    return r->lastResult;
}

int give(HttpBodyReader *r, const char *data, size_t length, HttpExchangeOutcome *out) {
    // An empty piece succeeds without calling the sink, as when no body bytes came with the head.
    // total grows only after take accepts, so refused bytes are never counted.
    if (length == 0) return 1;
    if (!r->sink->take(r->sink->context, data, length, out)) return 0;
    r->total += static_cast<int64_t>(length);
    return 1;
}

// Hands the body bytes of one piece of chunked input to the sink. 0 on a failure.
int decode_piece(HttpBodyReader *r, const char *piece, size_t length, HttpExchangeOutcome *out) {
    size_t offset = 0;
    ChunkedDecoder *d = &r->decoder;
    // One feed may consume only part of the piece, so the loop goes on from where it stopped.
    // Bytes after the decoder's end are ignored. A failed decoder still returns 1 here;
    // http_read_chunked_body checks its state.
    while (offset < length && d->state != CHUNKED_DONE && d->state != CHUNKED_FAILED) {
        const char *data;
        size_t dataLength;
        offset += chunked_decoder_feed(d, piece + offset, length - offset, &data, &dataLength);
        // The same limit as every other framing: a server must not fill memory or the disk by chunks.
        if (dataLength > 0 && r->total + static_cast<int64_t>(dataLength) > r->maxBody) {
            http_exchange_fail(out, HTTP_ERR_RESPONSE, "header.isChunked: 1, readTotal:%lld > %s",
                               static_cast<long long>(r->total + static_cast<int64_t>(dataLength)),
                               http_body_limit_text(r->maxBody).c_str());
            return 0;
        }
        if (!give(r, data, dataLength, out)) return 0;
    }
    return 1;
}

int decoder_failed(HttpBodyReader *r, HttpExchangeOutcome *out) {
    char message[HTTP_MESSAGE_SIZE];
    chunked_decoder_message(&r->decoder, r->contentLength, message, sizeof message);
    http_exchange_fail(out, HTTP_ERR_RESPONSE, "%s", message);
    return 0;
}

} // namespace

int http_read_sized_body(HttpBodyReader *r, HttpExchangeOutcome *out) {
    // The pending bytes lie in the receive buffer itself, so they must reach the sink before a
    // receive overwrites them.
    if (!give(r, r->pending, r->pendingLength, out)) return 0;
    while (r->total < r->contentLength) {
        char *at;
        // Asks for no more than the body still lacks: with contentLength 1000 and 300 pending
        // bytes, the first receive is limited to 700.
        long got = receive(r, static_cast<size_t>(r->contentLength - r->total), &at);
        if (got <= 0) break;
        if (!give(r, at, static_cast<size_t>(got), out)) return 0;
    }
    return 1;
}

int http_read_unframed_body(HttpBodyReader *r, HttpExchangeOutcome *out) {
    if (!give(r, r->pending, r->pendingLength, out)) return 0;
    for (;;) {
        char *at;
        // Never more than one byte past the limit: the limit's message then always shows limit + 1.
        long got = receive(r, static_cast<size_t>(r->maxBody + 1 - r->total), &at);
        if (got <= 0) return 1;
        // With maxBody 1000 and total 990, the receive may bring 11 bytes: 11 fail here before the
        // sink gets them, while 10 are accepted and the next receive asks for 1.
        if (r->total + got > r->maxBody) {
            http_exchange_fail(out, HTTP_ERR_RESPONSE, "header.contentLength: %d, readTotal:%lld > %s",
                               r->contentLength, static_cast<long long>(r->total + got),
                               http_body_limit_text(r->maxBody).c_str());
            return 0;
        }
        if (!give(r, at, static_cast<size_t>(got), out)) return 0;
    }
}

int http_read_chunked_body(HttpBodyReader *r, HttpExchangeOutcome *out) {
    chunked_decoder_init(&r->decoder);
    // The bytes that came with the head are one piece, as if they had been read on their own.
    if (!decode_piece(r, r->pending, r->pendingLength, out)) return 0;
    while (r->decoder.state != CHUNKED_DONE && r->decoder.state != CHUNKED_FAILED) {
        // Goes into the receive buffer, not the sink's room, because the chunk framing is mixed
        // with the data and has to be decoded out first.
        r->lastResult = http_connection_recv(r->connection, r->buffer, r->bufferSize, &r->lastError);
        if (r->lastResult <= 0) {
            // The decoder is told how the connection ended; its state then decides whether this
            // fails below or is left to http_body_complete.
            chunked_decoder_end(&r->decoder, r->lastResult, r->lastError);
            break;
        }
        if (!decode_piece(r, r->buffer, static_cast<size_t>(r->lastResult), out)) return 0;
    }
    if (r->decoder.state == CHUNKED_FAILED) return decoder_failed(r, out);
    return 1;
}

int http_body_complete(const HttpBodyReader *r, int keepAlive, HttpExchangeOutcome *out) {
    int total = static_cast<int>(r->total);
    bool lengthMet = r->total == r->contentLength;
    if (keepAlive) {
        int chunksDone = r->isChunked && r->decoder.state == CHUNKED_DONE ? 1 : 0;
        // Under keep-alive a body with neither length nor chunks cannot pass, because nothing but
        // the close marks its end. http_exchange_next_step may then allow a retry.
        if (lengthMet || chunksDone) return 1;
        if (r->contentLength == -1) {
            http_exchange_fail(
                out, HTTP_ERR_RESPONSE,
                "(fileSize:未定义, readTotal:%d), (header.isChunked:%d, isChunkReceiveCompleted:%d)", total,
                r->isChunked, chunksDone);
        } else {
            http_exchange_fail(
                out, HTTP_ERR_RESPONSE,
                "(fileSize:%u, readTotal:%d), (header.isChunked:%d, isChunkReceiveCompleted:%d)",
                static_cast<unsigned>(r->contentLength), total, r->isChunked, chunksDone);
        }
        return 0;
    }
    // Without a declared length, close mode takes the connection's end as the body's end if at
    // least one byte came and no chunk's data was cut. 500 unchunked bytes pass; 500 bytes with
    // the decoder still in CHUNKED_DATA fail.
    bool chunkCut = r->isChunked && r->decoder.state == CHUNKED_DATA;
    if (lengthMet || (r->contentLength == -1 && r->total >= 1 && !chunkCut)) return 1;
    http_exchange_fail(out, HTTP_ERR_RESPONSE, "文件大小:%ld, 实际接收到的文件大小:%d, ret:%d, errno:%d",
                       static_cast<long>(r->contentLength), total, static_cast<int>(r->lastResult),
                       r->lastError);
    return 0;
}

void http_head_cut_message(int keepAlive, int headBytes, long lastResult, int lastError,
                           HttpExchangeOutcome *out) {
    // No header was parsed yet, so the length and chunk fields are fixed values, and headBytes
    // stands where the body count would.
    if (keepAlive) {
        http_exchange_fail(
            out, HTTP_ERR_RESPONSE,
            "(fileSize:未定义, readTotal:%d), (header.isChunked:%d, isChunkReceiveCompleted:%d)", headBytes,
            0, 0);
    } else {
        http_exchange_fail(out, HTTP_ERR_RESPONSE, "文件大小:%ld, 实际接收到的文件大小:%d, ret:%d, errno:%d",
                           -1L, headBytes, static_cast<int>(lastResult), lastError);
    }
}
