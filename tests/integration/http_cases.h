// Responses shared by the http_request and http_download tests: the framings every body can arrive
// in, and the ways of cutting a response into writes.
#pragma once

#include "support/scripted_server.h"

#include <ostream>
#include <string>
#include <vector>

inline std::string with_length(const std::string &body, const std::string &extra = "") {
    return "HTTP/1.1 200 OK\r\n" + extra + "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" +
           body;
}

inline std::string chunked(const std::string &chunks) {
    return "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n" + chunks;
}

// A body of n bytes that shows any byte out of place.
inline std::string pattern(size_t n) {
    std::string body(n, '\0');
    for (size_t i = 0; i < n; i++)
        body[i] = static_cast<char>('a' + (i * 7 + i / 251) % 26);
    return body;
}

// The first line of a recorded request.
inline std::string request_line(const std::string &request) {
    return request.substr(0, request.find("\r\n"));
}

struct FramingCase {
    const char *name;
    int keepAlive;
    std::string response;
    bool closeAfter; // the server closes after the response (else it waits for the next request)
    std::string body;
};

inline void PrintTo(const FramingCase &c, std::ostream *os) {
    *os << c.name;
}

inline std::vector<FramingCase> framing_cases() {
    return {
        {"Length", 1, with_length("hello"), false, "hello"},
        {"EmptyLength", 1, with_length(""), false, ""},
        {"LengthWithConnectionClose", 1, with_length("bye", "Connection: close\r\n"), true, "bye"},
        {"HttpOneZeroLength", 0, "HTTP/1.0 200 OK\r\nContent-Length: 4\r\n\r\nabcd", true, "abcd"},
        {"Chunked", 1, chunked("5\r\nhello\r\n0\r\n\r\n"), false, "hello"},
        {"ChunkedSeveral", 1, chunked("3\r\nabc\r\n0x4; ext=1\r\ndefg\r\n 1\r\nh\r\n0\r\nX-T: 1\r\n\r\n"),
         false, "abcdefgh"},
        {"ChunkedWinsOverLength", 1,
         "HTTP/1.1 200 OK\r\nContent-Length: 3\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n",
         false, "hello"},
        {"ChunkedCloseMode", 0, chunked("2\r\nhi\r\n0\r\n\r\n"), true, "hi"},
        {"UntilClose", 0, "HTTP/1.0 200 OK\r\nServer: x\r\n\r\nto the end", true, "to the end"},
        {"LowerCaseNames", 1, "http/1.1 200 ok\r\ncontent-length: 2\r\n\r\nOK", false, "OK"},
        {"LargerBody", 1, with_length(pattern(70000)), false, pattern(70000)},
        {"LargerChunks", 1,
         chunked("8000\r\n" + pattern(32768) + "\r\n10\r\n" + pattern(16) + "\r\n0\r\n\r\n"), false,
         pattern(32768) + pattern(16)},
    };
}

inline ConnectionScript serve_once(const FramingCase &c, Delivery delivery) {
    ConnectionScript script;
    script.read_request().send(c.response, delivery);
    if (c.closeAfter) {
        script.close();
    } else {
        script.await_close();
    }
    return script;
}

enum DeliveryKind { DELIVER_WHOLE, DELIVER_PIECES, DELIVER_BYTEWISE };

inline Delivery delivery_of(DeliveryKind kind, size_t responseSize) {
    if (kind == DELIVER_WHOLE) return WHOLE;
    // Large responses in tiny writes would take minutes; they go in pieces of odd sizes instead.
    if (kind == DELIVER_PIECES) return responseSize > 2000 ? Delivery{4093, 500} : in_pieces(7);
    return responseSize > 2000 ? Delivery{509, 50} : BYTEWISE;
}

inline const char *delivery_name(DeliveryKind kind) {
    return kind == DELIVER_WHOLE ? "Whole" : kind == DELIVER_PIECES ? "InPieces" : "ByteByByte";
}
