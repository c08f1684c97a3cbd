// Decoding a chunked response body that arrives in pieces: a byte-fed state machine that hands out
// the body bytes as spans of the input, so they can go to memory or a file without an extra copy.
//
// What it accepts:
//   body       = *chunk last-chunk trailer
//   chunk      = size-line data 2OCTET    ; the two bytes after the data (the line end) are skipped unread
//   size-line  = *OCTET CRLF              ; fails when HTTP_BUFFER_SIZE bytes hold no CRLF
//   size       = [OCTET ("x" / "X")] *(SP / HTAB) *HEXDIG *OCTET
//                ; a line whose second byte is "x" loses its first two bytes; spaces and tabs are
//                ; skipped; hexadecimal digits are read up to the first other byte (so extensions
//                ; after ";" are ignored); no digits at all reads as 0. A size beyond 0x7fffffff fails.
//   last-chunk = a size line of size 0
//   trailer    = the bytes after the last chunk's size line, complete as soon as they are exactly
//                CRLF or end with CRLF CRLF, or end with CRLF where a piece of input ends; fails when
//                HTTP_BUFFER_SIZE bytes are not complete.
//
// The connection ending (chunked_decoder_end) inside a size line or a chunk's line end, or inside the
// trailer, fails; inside chunk data it leaves the decoder in CHUNKED_DATA: an announced chunk is then
// incomplete, and the exchange's completion rules decide. A body completed by a trailer line end
// where a piece ended (not by an empty line) may have more trailer bytes on the way: its connection
// should not be reused (endedAtBlankLine is 0).
#pragma once

#include <cstddef>
#include <cstdint>

enum ChunkedState {
    CHUNKED_SIZE_LINE, // reading a chunk-size line
    CHUNKED_DATA,      // handing out chunk data
    CHUNKED_DATA_END,  // skipping the two bytes after the data
    CHUNKED_TRAILER,   // after the last chunk, waiting for its line end
    CHUNKED_DONE,      // the body is complete
    CHUNKED_FAILED     // error says why; nothing more is taken
};

enum ChunkedError {
    CHUNKED_OK,
    CHUNKED_NEGATIVE_SIZE,      // the size does not fit a positive 32-bit value
    CHUNKED_SIZE_LINE_TOO_LONG, // HTTP_BUFFER_SIZE bytes without the size line's end
    CHUNKED_SIZE_LINE_CUT,      // the connection ended while a size line was awaited
    CHUNKED_TRAILER_TOO_LONG,   // HTTP_BUFFER_SIZE bytes after the last chunk without its line end
    CHUNKED_TRAILER_CUT         // the connection ended while the last line end was awaited
};

struct ChunkedDecoder {
    ChunkedState state;
    ChunkedError error;
    int held;             // bytes held of the current size line, line end or trailer
    int lineLength;       // size line: bytes before a pending CR
    int pendingCr;        // size line: the last byte was a CR that may begin the line end
    char firstByte;       // size line: held back until the second byte shows whether it is "0x"
    int digitsState;      // size line: 0 before the digits, 1 in them, 2 after them
    uint64_t size;        // size line: the value read so far (held at 2^32 once beyond it)
    uint64_t chunkLeft;   // data: bytes of the current chunk still to come
    uint32_t lastBytes;   // trailer: the last four bytes taken
    int64_t total;        // body bytes handed out
    int endedAtBlankLine; // done with an empty line: no trailer byte can still be on its way
    int32_t badSize;      // CHUNKED_NEGATIVE_SIZE: the size as a 32-bit value
    long endResult;       // the failed read that ended the connection, and its error code
    int endError;
};

void chunked_decoder_init(ChunkedDecoder *decoder);

// Takes bytes from the input and returns how many it took. It stops right after handing out body
// bytes (*data / *dataLength, a span inside the input; *dataLength is 0 when there are none), when
// the body is complete, when it fails, or at the end of the input. Call again with the rest.
size_t chunked_decoder_feed(ChunkedDecoder *decoder, const char *bytes, size_t length, const char **data,
                            size_t *dataLength);

// The connection ended: readResult is the receive call's result (0 or less) and error its error code.
void chunked_decoder_end(ChunkedDecoder *decoder, long readResult, int error);

// The failure text of a failed decoder (contentLength is the response's Content-Length, -1 when
// absent). Writes into out and returns out.
char *chunked_decoder_message(const ChunkedDecoder *decoder, int contentLength, char *out, size_t size);
