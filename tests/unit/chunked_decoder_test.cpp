/*
 * Drives the decoder of chunked HTTP bodies through a table of inputs and a few direct calls. The
 * caller initialises a decoder, then feeds it bytes repeatedly: each call returns how many it took
 * and may point at a span of body data within them. When the connection closes,
 * chunked_decoder_end turns an unfinished size line, line end or trailer into a failure, and
 * chunked_decoder_message words it. The table runs at several piece sizes, because the outcome
 * must not depend on how the network splits the bytes.
 */
#include "net/chunked_decoder.h"
#include "net/http_header.h"

#include <gtest/gtest.h>

#include <ostream>

#include <cstring>
#include <string>

namespace {

// What one run of decode leaves behind: the final state, the body joined from its spans, the input
// bytes taken and the failure message, which is empty when the decoder has not failed.
struct Decoded {
    ChunkedState state;
    std::string body;
    size_t consumed = 0;
    std::string message;
};

// Feeds input in pieces of the given size (0: whole) and, when cut, ends the connection after it.
Decoded decode(const std::string &input, size_t piece, bool cut) {
    ChunkedDecoder d;
    chunked_decoder_init(&d);
    Decoded out;
    // The step must not be 0, or the loop below would never advance.
    if (piece == 0) piece = input.size() > 0 ? input.size() : 1;
    for (size_t at = 0; at < input.size() && d.state != CHUNKED_DONE && d.state != CHUNKED_FAILED;
         at += piece) {
        std::string part = input.substr(at, piece);
        size_t offset = 0;
        // One call stops at the end of a data span, so the rest of the piece is offered again
        // until it is used up or the decoder finishes.
        while (offset < part.size() && d.state != CHUNKED_DONE && d.state != CHUNKED_FAILED) {
            const char *data;
            size_t length;
            size_t took =
                chunked_decoder_feed(&d, part.data() + offset, part.size() - offset, &data, &length);
            if (length > 0) {
                // The span must lie within the bytes this call took: the data is pointed at in
                // place, not copied.
                EXPECT_GE(data, part.data() + offset);
                EXPECT_LE(data + length, part.data() + offset + took);
                out.body.append(data, length);
            }
            offset += took;
            out.consumed += took;
            // No progress would repeat the same call for ever.
            if (took == 0) break;
        }
    }
    if (cut) chunked_decoder_end(&d, 0, 0);
    char message[512];
    // The -1 stands in the messages as body size 4294967295, its value as an unsigned 32-bit
    // number.
    out.message = chunked_decoder_message(&d, -1, message, sizeof message);
    out.state = d.state;
    EXPECT_EQ(d.total, static_cast<int64_t>(out.body.size()));
    return out;
}

// One row of the table: the input, whether the connection then ends, and the outcome expected at
// every piece size except for unconsumed, which is compared only when the input is fed whole.
struct DecodeCase {
    const char *name;
    std::string input;
    bool cut; // the connection ends after the input
    ChunkedState state;
    std::string body;
    std::string message;
    size_t unconsumed = 0; // bytes left over after a complete body
};

// Test names and failure lines show the case by its name, not as raw bytes.
void PrintTo(const DecodeCase &c, std::ostream *out) {
    *out << c.name;
}

std::string repeat(char c, size_t n) {
    return std::string(n, c);
}

// Sizes are held to a signed 32-bit range: 7fffffff is accepted, 80000000 fails as -2147483648 and
// 100000005 fails as -1. A size line may fill 8192 bytes with its line end, so "1;" with 8188 more
// characters passes and one more fails. In the trailer messages syCount is the bytes held and
// bufferSize the room left: 7 and 8185 make 8192. A cut inside chunk data leaves the state at
// CHUNKED_DATA with no message, so a caller has to look for CHUNKED_DONE to know the body is
// whole.
const DecodeCase CASES[] = {
    {"OneChunk", "5\r\nhello\r\n0\r\n\r\n", false, CHUNKED_DONE, "hello", ""},
    {"SeveralChunks", "3\r\nabc\r\n4\r\ndefg\r\n0\r\n\r\n", false, CHUNKED_DONE, "abcdefg", ""},
    {"UpperCaseHex", "A\r\n0123456789\r\n0\r\n\r\n", false, CHUNKED_DONE, "0123456789", ""},
    {"ExtensionIgnored", "5;name=value\r\nhello\r\n0;last\r\n\r\n", false, CHUNKED_DONE, "hello", ""},
    {"HexPrefixSkipped", "0x5\r\nhello\r\n0X0\r\n\r\n", false, CHUNKED_DONE, "hello", ""},
    {"SpacesAndTabsSkipped", " \t 5 \r\nhello\r\n0\r\n\r\n", false, CHUNKED_DONE, "hello", ""},
    {"LineEndAfterDataNotChecked", "5\r\nhelloXY0\r\n\r\n", false, CHUNKED_DONE, "hello", ""},
    {"EmptySizeLineIsLastChunk", "3\r\nabc\r\n\r\n\r\nleft", false, CHUNKED_DONE, "abc", "", 4},
    {"NoDigitsIsLastChunk", "3\r\nabc\r\nzz\r\n\r\n", false, CHUNKED_DONE, "abc", ""},
    {"LoneCrInsideSizeLine", "5\r;\r\nhello\r\n0\r\n\r\n", false, CHUNKED_DONE, "hello", ""},
    {"TrailerLines", "5\r\nhello\r\n0\r\nX-One: 1\r\nX-Two: 2\r\n\r\n", false, CHUNKED_DONE, "hello", ""},
    {"TrailerEndingAtInputEnd", "5\r\nhello\r\n0\r\nX-One: 1\r\n", false, CHUNKED_DONE, "hello", ""},
    {"BytesAfterLastLineEndStay", "1\r\na\r\n0\r\n\r\nHTTP/1.1", false, CHUNKED_DONE, "a", "", 8},
    {"LargestSize", "7fffffff\r\nabc", false, CHUNKED_DATA, "abc", ""},
    {"NegativeSize", "80000000\r\n", false, CHUNKED_FAILED, "",
     "不正常: 这里就有问题了, chunksize:-2147483648"},
    {"AllOnesSize", "ffffffff\r\n", false, CHUNKED_FAILED, "", "不正常: 这里就有问题了, chunksize:-1"},
    {"BeyondThirtyTwoBits", "100000005\r\nhello", false, CHUNKED_FAILED, "",
     "不正常: 这里就有问题了, chunksize:-1"},
    {"SizeLineOfLongestLength", "1;" + repeat('x', 8188) + "\r\na\r\n0\r\n\r\n", false, CHUNKED_DONE, "a",
     ""},
    {"SizeLineTooLong", "1;" + repeat('x', 8189) + "\r\n", false, CHUNKED_FAILED, "",
     "读取失败3: body大小:4294967295, 实际接收到的body大小:8192, ret:0, errno:0"},
    {"TrailerOfLongestLength", "0\r\n" + repeat('t', 8190) + "\r\n", false, CHUNKED_DONE, "", ""},
    {"TrailerTooLong", "0\r\n" + repeat('t', 8192) + "\r\n", false, CHUNKED_FAILED, "",
     "读取完 HTTP_BUFFER_SIZE 长度, 也没有找到 chunk 最后一个结束符"},
    {"CutInsideData", "5\r\nhel", true, CHUNKED_DATA, "hel", ""},
    {"CutBeforeFirstSizeLine", "", true, CHUNKED_FAILED, "",
     "读取失败3: body大小:4294967295, 实际接收到的body大小:0, ret:0, errno:0"},
    {"CutAfterData", "5\r\nhello", true, CHUNKED_FAILED, "hello",
     "读取失败3: body大小:4294967295, 实际接收到的body大小:0, ret:0, errno:0"},
    {"CutInsideLineEndAfterData", "5\r\nhello\r", true, CHUNKED_FAILED, "hello",
     "读取失败3: body大小:4294967295, 实际接收到的body大小:1, ret:0, errno:0"},
    {"CutInsideSizeLine", "5\r\nhello\r\n12\r", true, CHUNKED_FAILED, "hello",
     "读取失败3: body大小:4294967295, 实际接收到的body大小:3, ret:0, errno:0"},
    {"CutBeforeLastLineEnd", "5\r\nhello\r\n0\r\n", true, CHUNKED_FAILED, "hello",
     "读取chunk最后的结束符时出错: syCount:0, bufferSize:8192, ret:0, errno:0"},
    {"CutInsideTrailer", "0\r\nX-A: 1\r", true, CHUNKED_FAILED, "",
     "读取chunk最后的结束符时出错: syCount:7, bufferSize:8185, ret:0, errno:0"},
};

class ChunkedDecoding : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(ChunkedDecoding, SameOutcomeWholeInPiecesAndByteByByte) {
    const DecodeCase &c = GetParam();
    // 0 feeds everything at once, 7 cuts at places that shift from chunk to chunk, and 1 splits
    // every line end between its two bytes.
    for (size_t piece : {size_t{0}, size_t{7}, size_t{1}}) {
        SCOPED_TRACE("piece size " + std::to_string(piece));
        Decoded d = decode(c.input, piece, c.cut);
        EXPECT_EQ(d.state, c.state);
        EXPECT_EQ(d.body, c.body);
        EXPECT_EQ(d.message, c.message);
        // Trailer lines may complete where a piece ends, so what is left over is fixed only for whole input.
        if (c.state == CHUNKED_DONE && piece == 0) {
            // For example, TrailerLines fed whole leaves nothing, but byte by byte it is done
            // after the first trailer line, with 12 bytes not taken.
            EXPECT_EQ(c.input.size() - d.consumed, c.unconsumed);
        }
    }
}

// The case names become part of the test names, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, ChunkedDecoding, ::testing::ValuesIn(CASES),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(ChunkedDecoder, DataSpansPointIntoTheInputAndStopAtChunkEnds) {
    ChunkedDecoder d;
    chunked_decoder_init(&d);
    std::string input = "3\r\nabc\r\n2\r\nde\r\n0\r\n\r\n";
    const char *data;
    size_t length;
    size_t took = chunked_decoder_feed(&d, input.data(), input.size(), &data, &length);
    // Three bytes of size line and three of data; the line end after the data is left for the next
    // call.
    EXPECT_EQ(took, 6u);
    EXPECT_EQ(data, input.data() + 3);
    EXPECT_EQ(length, 3u);
    took += chunked_decoder_feed(&d, input.data() + took, input.size() - took, &data, &length);
    // The second call first passes that line end and the next size line: 6 + 2 + 3 = 11.
    EXPECT_EQ(data, input.data() + 11);
    EXPECT_EQ(length, 2u);
    took += chunked_decoder_feed(&d, input.data() + took, input.size() - took, &data, &length);
    EXPECT_EQ(length, 0u);
    // The third call runs through the last chunk and the closing empty line without giving any
    // data.
    EXPECT_EQ(took, input.size());
    EXPECT_EQ(d.state, CHUNKED_DONE);
    // A finished decoder takes nothing more.
    EXPECT_EQ(chunked_decoder_feed(&d, "1\r\n", 3, &data, &length), 0u);
}

TEST(ChunkedDecoder, TrailerNotEndingAtPieceEndWaitsForMore) {
    // Trailer bytes whose piece does not end in a line end are not complete yet; the connection
    // ending then is a failure with the bytes held.
    Decoded d = decode("0\r\nX-A: 1\r\nX-B", 0, true);
    EXPECT_EQ(d.state, CHUNKED_FAILED);
    // The 11 bytes held are "X-A: 1", its line end and "X-B", which leaves 8181 of 8192.
    EXPECT_EQ(d.message, "读取chunk最后的结束符时出错: syCount:11, bufferSize:8181, ret:0, errno:0");
}

TEST(ChunkedDecoder, OnlyAnEmptyLineLeavesNothingOnTheWay) {
    const char *data;
    size_t length;
    for (const char *input : {"0\r\n\r\n", "0\r\nA: 1\r\n\r\n", "0\r\nA: 1\r\n"}) {
        ChunkedDecoder d;
        chunked_decoder_init(&d);
        chunked_decoder_feed(&d, input, strlen(input), &data, &length);
        EXPECT_EQ(d.state, CHUNKED_DONE) << input;
        // The third input is done only because it stops at a line end, so the closing empty line
        // may still arrive on the connection. The flag is 0 there and tells that case from a fully
        // read body.
        EXPECT_EQ(d.endedAtBlankLine, strcmp(input, "0\r\nA: 1\r\n") != 0 ? 1 : 0) << input;
    }
}

TEST(ChunkedDecoder, CutMessageCarriesTheReadResultAndContentLength) {
    ChunkedDecoder d;
    chunked_decoder_init(&d);
    const char *data;
    size_t length;
    // A size line without its line end: the two bytes are held and appear as the received count of
    // 2 in the message.
    chunked_decoder_feed(&d, "1f", 2, &data, &length);
    // decode always passes 0 and 0 here, so this test calls the decoder directly to see other
    // values reach the message.
    chunked_decoder_end(&d, -1, 104);
    char message[256];
    EXPECT_STREQ(chunked_decoder_message(&d, 12, message, sizeof message),
                 "读取失败3: body大小:12, 实际接收到的body大小:2, ret:-1, errno:104");
}

} // namespace
