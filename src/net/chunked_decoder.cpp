/*
 * Turns a chunked body into spans of the caller's own input, one byte at a time outside chunk data
 * and a whole run at a time inside it. A size line leads either to data, two skipped bytes and the
 * next size line, or, at size 0, to the trailer and the end. All progress lives in the decoder
 * record, so input may be split at any byte. Init comes first, then feed is repeated with the
 * untaken rest; end reports a closed connection, and message words a failure.
 */
#include "net/chunked_decoder.h"

#include "base/number_text.h"
#include "net/http_header.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr uint64_t SIZE_CAP = 0x100000000ull; // beyond 32 bits: held here, fails as too large

void start_size_line(ChunkedDecoder *d) {
    d->state = CHUNKED_SIZE_LINE;
    d->held = 0;
    d->lineLength = 0;
    d->pendingCr = 0;
    d->firstByte = 0;
    d->digitsState = 0;
    d->size = 0;
}

// One byte of the size text, after the "0x" question is settled.
void size_byte(ChunkedDecoder *d, char c) {
    // The first byte that is no digit closes the number for good: "5 7" reads as 5, not 0x57.
    if (d->digitsState == 2) return;
    if (d->digitsState == 0 && (c == ' ' || c == '\t')) return;
    int v = hex_digit_value(c);
    if (v < 0) {
        d->digitsState = 2;
        return;
    }
    d->digitsState = 1;
    // "1A" gives 1, then 1 * 16 + 10 = 26. The value is below 2^32 before the step and so below
    // 2^36 after it; with the cap on the next line, no number of digits can overflow 64 bits.
    if (d->size < SIZE_CAP) d->size = d->size * 16 + static_cast<uint64_t>(v);
    if (d->size > SIZE_CAP) d->size = SIZE_CAP;
}

// One byte of the size line's content. The first byte waits for the second: "?x" is dropped.
void line_byte(ChunkedDecoder *d, char c) {
    int index = d->lineLength++;
    if (index == 0) {
        d->firstByte = c;
    } else if (index == 1) {
        // Returning without passing on firstByte drops both bytes, so "0x1A" reads as 1A.
        if (c == 'x' || c == 'X') return;
        size_byte(d, d->firstByte);
        size_byte(d, c);
    } else {
        size_byte(d, c);
    }
}

void fail(ChunkedDecoder *d, ChunkedError error) {
    d->state = CHUNKED_FAILED;
    d->error = error;
}

void end_size_line(ChunkedDecoder *d) {
    // A one-byte line such as "5" never had a second byte to release the first. Without this it
    // would read as 0 and end the body early.
    if (d->lineLength == 1) size_byte(d, d->firstByte);
    if (d->size > 0x7fffffffull) {
        // A capped size is reported as 0xffffffff, which prints as -1; 0x80000000 prints as
        // -2147483648.
        uint64_t low = d->size >= SIZE_CAP ? 0xffffffffull : d->size;
        d->badSize = static_cast<int32_t>(static_cast<uint32_t>(low));
        fail(d, CHUNKED_NEGATIVE_SIZE);
    } else if (d->size == 0) {
        d->state = CHUNKED_TRAILER;
        d->held = 0;
        d->lastBytes = 0;
    } else {
        d->state = CHUNKED_DATA;
        d->chunkLeft = d->size;
    }
}

// One byte of a size line: CR LF ends it; a CR not followed by LF is content.
void size_line_byte(ChunkedDecoder *d, char c) {
    if (d->pendingCr) {
        d->pendingCr = 0;
        if (c == '\n') {
            end_size_line(d);
            // Returns before held is recomputed below, because end_size_line may have set it to 0
            // for the trailer.
            return;
        }
        // The earlier CR was content after all. In CR CR LF the first CR lands here and the second
        // becomes the pending one, so the line still ends.
        line_byte(d, '\r');
    }
    if (c == '\r') {
        d->pendingCr = 1;
    } else {
        line_byte(d, c);
    }
    d->held = d->lineLength + d->pendingCr;
    if (d->held >= HTTP_BUFFER_SIZE) fail(d, CHUNKED_SIZE_LINE_TOO_LONG);
}

bool trailer_complete(const ChunkedDecoder *d) {
    return (d->held == 2 && (d->lastBytes & 0xffff) == 0x0d0a) ||
           (d->held >= 4 && d->lastBytes == 0x0d0a0d0a);
}

bool ends_with_line_end(const ChunkedDecoder *d) {
    return d->held >= 2 && (d->lastBytes & 0xffff) == 0x0d0a;
}

void trailer_byte(ChunkedDecoder *d, char c) {
    d->held++;
    // The newest byte sits lowest, so a CR LF just taken reads as 0x0d0a in the low 16 bits.
    d->lastBytes = (d->lastBytes << 8) | static_cast<unsigned char>(c);
    if (trailer_complete(d)) {
        d->state = CHUNKED_DONE;
        d->endedAtBlankLine = 1;
    } else if (d->held >= HTTP_BUFFER_SIZE) {
        if (ends_with_line_end(d)) {
            d->state = CHUNKED_DONE;
        } else {
            fail(d, CHUNKED_TRAILER_TOO_LONG);
        }
    }
}

} // namespace

void chunked_decoder_init(ChunkedDecoder *decoder) {
    memset(decoder, 0, sizeof *decoder);
    start_size_line(decoder);
}

size_t chunked_decoder_feed(ChunkedDecoder *d, const char *bytes, size_t length, const char **data,
                            size_t *dataLength) {
    *data = nullptr;
    *dataLength = 0;
    size_t i = 0;
    while (i < length) {
        switch (d->state) {
        case CHUNKED_SIZE_LINE:
            size_line_byte(d, bytes[i++]);
            break;
        case CHUNKED_DATA: {
            size_t take = length - i;
            if (take > d->chunkLeft) take = static_cast<size_t>(d->chunkLeft);
            *data = bytes + i;
            *dataLength = take;
            d->chunkLeft -= take;
            d->total += static_cast<int64_t>(take);
            if (d->chunkLeft == 0) {
                d->state = CHUNKED_DATA_END;
                d->held = 0;
            }
            return i + take;
        }
        case CHUNKED_DATA_END:
            i++;
            // held counts the skipped bytes across calls, so the pair may be split between two
            // pieces.
            if (++d->held == 2) start_size_line(d);
            break;
        case CHUNKED_TRAILER:
            trailer_byte(d, bytes[i++]);
            break;
        case CHUNKED_DONE:
        case CHUNKED_FAILED:
            // Bytes from i on stay with the caller, uncounted.
            return i;
        }
    }
    // A trailer that ends with a line end where the piece ends is taken as complete.
    if (d->state == CHUNKED_TRAILER && ends_with_line_end(d)) d->state = CHUNKED_DONE;
    return i;
}

void chunked_decoder_end(ChunkedDecoder *d, long readResult, int error) {
    d->endResult = readResult;
    d->endError = error;
    // fail changes the state, so the trailer test below cannot match as well.
    if (d->state == CHUNKED_SIZE_LINE || d->state == CHUNKED_DATA_END) fail(d, CHUNKED_SIZE_LINE_CUT);
    if (d->state == CHUNKED_TRAILER) fail(d, CHUNKED_TRAILER_CUT);
}

char *chunked_decoder_message(const ChunkedDecoder *d, int contentLength, char *out, size_t size) {
    out[0] = '\0';
    if (d->state != CHUNKED_FAILED) return out;
    switch (d->error) {
    case CHUNKED_NEGATIVE_SIZE:
        snprintf(out, size, "不正常: 这里就有问题了, chunksize:%d", d->badSize);
        break;
    case CHUNKED_SIZE_LINE_TOO_LONG:
        // No receive failed here, hence the two zeros. A contentLength of -1 prints as 4294967295.
        snprintf(out, size, "读取失败3: body大小:%u, 实际接收到的body大小:%d, ret:%d, errno:%d",
                 static_cast<unsigned>(contentLength), d->held, 0, 0);
        break;
    case CHUNKED_SIZE_LINE_CUT:
        snprintf(out, size, "读取失败3: body大小:%u, 实际接收到的body大小:%d, ret:%d, errno:%d",
                 static_cast<unsigned>(contentLength), d->held, static_cast<int>(d->endResult), d->endError);
        break;
    case CHUNKED_TRAILER_TOO_LONG:
        snprintf(out, size, "读取完 HTTP_BUFFER_SIZE 长度, 也没有找到 chunk 最后一个结束符");
        break;
    case CHUNKED_TRAILER_CUT:
        snprintf(out, size, "读取chunk最后的结束符时出错: syCount:%d, bufferSize:%d, ret:%d, errno:%d",
                 d->held, HTTP_BUFFER_SIZE - d->held, static_cast<int>(d->endResult), d->endError);
        break;
    case CHUNKED_OK:
        break;
    }
    return out;
}
