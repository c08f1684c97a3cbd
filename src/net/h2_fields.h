// The translation between HTTP/1.1 heads and HTTP/2 header fields, so that a stream carries the very
// header lines the HTTP/1.1 exchange would send, and its response is judged by the same head rules.
//
// Request: a head of http_request_head_build's shape ("METHOD path HTTP/1.x" and "Name: value" lines)
// becomes :method, :scheme "https", :authority (the Host line's value), :path, then every other line
// with its name in lower case, without Host and Connection (HTTP/2 forbids the latter).
// Response: the fields of a response head become the head text "HTTP/2 NNN" CRLF, one
// "name: value" CRLF a field, and a closing CRLF, which http_header_parse reads (the exchange judges
// its status as the same status over HTTP/1.1).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

struct H2Field {
    std::string name;
    std::string value;
};

// The fields of the request head; 0 when the head is not of that shape.
[[nodiscard]] int h2_request_fields(const char *head, std::vector<H2Field> &out);

// Adds a response field to head (empty before the first). The :status field must come first and
// starts the text; any other pseudo field is passed over. 0 when the head, with its closing line
// end, would be longer than limit bytes, or the first field is not :status (head is then unusable).
[[nodiscard]] int h2_response_head_add(std::string &head, const char *name, size_t nameLength,
                                       const char *value, size_t valueLength, size_t limit);

// Ends the head text with its blank line. 0 when it would be longer than limit bytes or is empty.
[[nodiscard]] int h2_response_head_end(std::string &head, size_t limit);
