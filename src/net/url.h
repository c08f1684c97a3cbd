// Splitting an absolute address into host, port and path, taking a picture address's file-name
// extension, and percent-decoding form text. Bytes pass through unchanged (GBK or UTF-8 alike). The
// only schemes known are http and https, compared without case: the scheme decides the default port
// and whether the connection speaks TLS.
#pragma once

struct UrlParts {
    char *host; // heap, owned: exactly as written, possibly empty
    char *path; // heap, owned: from the first "/" after the host, query and fragment included
    int port;   // the explicit port, else 443 for an address beginning with "https:" (any case), else 80
    int tls;    // 1 for an "https:" address (any case, whatever its port) and for any address whose
                // port is 443; 0 otherwise
};

// 1 when the address was split into *out; 0 when it is not acceptable (nothing allocated then). The
// address must begin with "http" or "//" (any case); the host starts two characters after the first
// "/". An address that ends right after the host parses as if a "/" ended it.
[[nodiscard]] int url_parse(const char *address, UrlParts *out);

// Releases host and path and sets them to null; the record itself is the caller's.
void url_parts_free(UrlParts *parts);

// The extension after the last "." that follows the last "/", up to the first "?" (or, without one,
// the first "#"), at most max bytes, into out (which holds max + 1 bytes). Returns out, or null with
// out empty when there is no such dot.
char *url_get_extension(const char *address, char *out, int max);

// Decodes the first length bytes in place: "+" becomes a space and "%" with two hexadecimal digits
// becomes the byte they encode; anything else is copied. Terminates the result and returns its length.
int url_decode(char *text, int length);
