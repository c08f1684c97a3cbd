// Arbitrary pasted bytes through the item image data block parser, with both matchers: neither may
// crash, and both must read the same fields.
#include "items/data_block.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

bool same_texts(const PtrList *a, const PtrList *b) {
    // Equal counts let one index walk both lists without running past the shorter one; the texts
    // must also match in order.
    if (a->count != b->count) return false;
    for (int i = 0; i < a->count; i++) {
        if (strcmp(static_cast<const char *>(ptrlist_get(a, i)),
                   static_cast<const char *>(ptrlist_get(b, i))) != 0)
            return false;
    }
    return true;
}

bool same_block(const DataBlock &a, const DataBlock &b) {
    return strcmp(a.name, b.name) == 0 && strcmp(a.pageAddress, b.pageAddress) == 0 &&
           same_texts(a.mainImages, b.mainImages) && same_texts(a.colourImages, b.colourImages) &&
           same_texts(a.descImages, b.descImages) && same_texts(a.colourNames, b.colourNames) &&
           same_texts(a.mainVideos, b.mainVideos) && same_texts(a.descVideos, b.descVideos);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size > 131071) return 0; // the dialog never hands over more
    const char *text = reinterpret_cast<const char *>(data);
    DataBlock jit;
    DataBlock interpreter;
    DataBlockResult first = data_block_parse(text, size, &jit);
    DataBlockResult second = data_block_parse(text, size, &interpreter, DATA_BLOCK_ENGINE_INTERPRETER);
    // Fields are compared only when both parses returned DATA_BLOCK_READ; two equal refusals pass
    // whatever the blocks hold.
    if (first != second || (first == DATA_BLOCK_READ && !same_block(jit, interpreter))) abort();
    // Colour names may be absent altogether, but otherwise there must be as many as colour
    // pictures: 0 names with 3 pictures passes, 2 with 3 aborts. Checking jit is enough, since
    // interpreter's lists have just matched it.
    if (first == DATA_BLOCK_READ && jit.colourNames->count != 0 &&
        jit.colourNames->count != jit.colourImages->count)
        abort();
    // Reached after a refused parse too, so each block is released once whatever the result.
    data_block_release(&jit);
    data_block_release(&interpreter);
    return 0;
}
