// Whether a fetched body is plainly not a picture: a web page or a JSON answer that a server sent with
// status 200 in place of the picture (a content network's error or verification page). Only what is
// certainly text is refused, by the response's Content-Type (text/html, application/xhtml+xml,
// application/json, text/json) or by the body's first bytes (after a byte order mark and white space:
// "<!DOCTYPE html", "<html", "<head", "<body", "<script", "<title", or "{" / "[" leading bytes that are
// all text). Every other body passes, pictures in formats the size reader does not know (WebP, AVIF)
// included, and binary bytes that happen to begin with "{" or "[".
#pragma once

#include <cstddef>

// head: the response head (may be null); first: the body's first bytes (at most a few hundred are
// looked at). Returns the refusal's message (GBK, a constant) or null when the body may be a picture.
const char *picture_body_refusal(const char *head, const unsigned char *first, size_t length);

// picture_body_refusal over the body in a file (its first bytes read from path, GBK).
const char *picture_file_refusal(const char *head, const char *path);
