/*
 * Keeps returned blocks on a stack under one mutex, so the block given back last is reused first.
 */
#include "base/buffer_cache.h"

std::unique_ptr<char[]> BufferCache::take() {
    {
        std::lock_guard lock(mutex_);
        if (!kept_.empty()) {
            std::unique_ptr<char[]> block = std::move(kept_.back());
            kept_.pop_back();
            return block;
        }
    }
    // Allocates after the lock is released, so other threads need not wait.
    return std::make_unique_for_overwrite<char[]>(blockSize_);
}

void BufferCache::give(std::unique_ptr<char[]> block) {
    if (block == nullptr) return;
    std::lock_guard lock(mutex_);
    if (kept_.size() < keep_) kept_.push_back(std::move(block));
}
