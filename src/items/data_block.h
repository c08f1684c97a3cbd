// The item image data block that the user pastes into the add-by-data dialog:
//
//     line 1   the item name (any bytes but CR and LF, at least one)
//     CR? LF
//     line 2   main images , colour images , description images , colour names [, page address
//              [, main videos [, description videos]]]
//
// Each field of line 2 is a list separated by ";" and may run on across line breaks up to the next
// comma. The two video fields are read only from a line 2 that is one line up to their end: fields
// that ran on across a line break mean the text holds more than one block, and what follows the page
// address then belongs to the next one (the walk goes on after the page address, as it always did). Colour
// names and the page address arrive form-encoded UTF-8 and are kept as GBK. The block is recognised with one
// regular expression, walked match by match over the whole text; every match adds to the same lists and
// replaces name and page address, so one text yields at most one item.
#pragma once

#include "base/ptrlist.h"

#include <cstddef>

// Capacity of the name and the page address while a block is read (a longer value is cut).
inline constexpr int DATA_BLOCK_TEXT_SIZE = 1024;

// What a block yields. The six lists hold heap texts (GBK) owned by the record until they are
// handed on; data_block_release frees whatever the record still holds.
struct DataBlock {
    char name[DATA_BLOCK_TEXT_SIZE];
    char pageAddress[DATA_BLOCK_TEXT_SIZE];
    PtrList *mainImages;   // entries beginning with "http" (any case), without repeats
    PtrList *colourImages; // entries beginning with "http", repeats kept
    PtrList *descImages;   // entries beginning with "http", without repeats
    PtrList *colourNames;  // every entry, decoded; emptied when its count differs from colourImages
    PtrList *mainVideos;   // entries beginning with "http", without repeats; empty without field 6
    PtrList *descVideos;   // entries beginning with "http", without repeats; empty without field 7
};

enum DataBlockResult {
    DATA_BLOCK_READ = 0,     // the walk ran to its end (the block may still lack a name or images)
    DATA_BLOCK_MATCH_ERROR,  // the matcher failed or hit its limits; "Matching error: %d" was printed
    DATA_BLOCK_PATTERN_ERROR // the pattern did not compile; the reason was printed
};

// Which matcher walks the text. Both give the same matches; the interpreter is what runs where the
// machine has no JIT, and tests choose it to cover that path.
enum DataBlockEngine { DATA_BLOCK_ENGINE_AUTO = 0, DATA_BLOCK_ENGINE_INTERPRETER };

// Reads length bytes of GBK text into *out, which it first sets up (zeroed texts, six new lists).
// On DATA_BLOCK_READ the lists and texts are filled as far as the text allows; on an error they are
// whatever the walk had reached. Either way the caller releases *out with data_block_release
// unless it has taken the lists over. Diagnostics go to standard output.
[[nodiscard]] DataBlockResult data_block_parse(const char *text, size_t length, DataBlock *out,
                                               DataBlockEngine engine = DATA_BLOCK_ENGINE_AUTO);

// Frees the lists that *block still holds (with their texts) and sets them to null.
void data_block_release(DataBlock *block);

// Decodes one form-encoded UTF-8 text to GBK in a new heap text: "+" and "%XX" are decoded, then the
// bytes are converted; when they are not UTF-8 the decoded bytes are kept as they are.
[[nodiscard]] char *data_block_decode_text(const char *encoded, size_t length);
