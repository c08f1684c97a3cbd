// Blocks of one size kept for reuse. A task that writes a hundred files at once gives each a write
// buffer; allocating and freeing them by the thousand made the C library hand the memory back and
// fault it in again for every file. The cache keeps up to a bound of returned blocks and frees the
// rest (and all it holds when it goes). Safe to use from several threads at once.
#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

class BufferCache {
  public:
    BufferCache(size_t blockSize, size_t keep) : blockSize_(blockSize), keep_(keep) {}
    BufferCache(const BufferCache &) = delete;
    BufferCache &operator=(const BufferCache &) = delete;

    // A block of the cache's size (contents unspecified): a kept one, or a new one.
    [[nodiscard]] std::unique_ptr<char[]> take();
    // Takes the block back (null is ignored); freed when the cache holds its bound already.
    void give(std::unique_ptr<char[]> block);

  private:
    const size_t blockSize_;
    const size_t keep_;
    std::mutex mutex_;
    std::vector<std::unique_ptr<char[]>> kept_;
};
