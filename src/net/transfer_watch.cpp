/*
 * Decides when a transfer must end, from the times passed in and the stop callback. The receive
 * loop asks transfer_watch_before_receive how long it may wait, receives, then reports the bytes
 * to transfer_watch_after_receive; both settle the verdict through judge. Once the verdict leaves
 * TRANSFER_GOING it stays until transfer_watch_start.
 */
#include "net/transfer_watch.h"

#include <cstdio>

namespace {

long long stop_time(const TransferWatch *w) {
    return w->stopRequestedAt != nullptr ? w->stopRequestedAt(w->context) : -1;
}

// Sets the verdict when a limit has passed at now.
void judge(TransferWatch *w, long long now) {
    if (w->verdict != TRANSFER_GOING) return;
    long long stop = stop_time(w);
    if (stop >= 0 && now - stop >= w->graceMs) {
        w->verdict = TRANSFER_STOPPED;
    } else if (now - w->windowStart >= w->stallMs) {
        w->verdict = TRANSFER_STALLED;
    }
}

} // namespace

// Does not touch stopRequestedAt or context; the caller must set them before the first receive.
void transfer_watch_start(TransferWatch *w, long long now) {
    w->graceMs = TRANSFER_STOP_GRACE_MS;
    w->stallMs = TRANSFER_STALL_MS;
    w->stallMinBytes = TRANSFER_STALL_MIN_BYTES;
    w->handshakeMs = TLS_HANDSHAKE_LIMIT_MS;
    w->windowStart = now;
    w->windowBytes = 0;
    w->verdict = TRANSFER_GOING;
}

int transfer_watch_before_receive(TransferWatch *w, long long now) {
    judge(w, now);
    if (w->verdict != TRANSFER_GOING) return 0;
    long long wait = SOCKET_IO_TIMEOUT_MS;
    long long stop = stop_time(w);
    // The wait shrinks to the nearest deadline: with a stop at 100000 and 10000 ms of grace, a
    // call at 107000 may wait 3000.
    if (stop >= 0 && stop + w->graceMs - now < wait) wait = stop + w->graceMs - now;
    if (w->windowStart + w->stallMs - now < wait) wait = w->windowStart + w->stallMs - now;
    // The callback is asked again after judge and may now give a time already past; 1 keeps that
    // apart from 0, which means the transfer is over.
    return wait > 0 ? static_cast<int>(wait) : 1;
}

void transfer_watch_after_receive(TransferWatch *w, long long now, long got) {
    if (got > 0) w->windowBytes += got;
    // Renewing the window before judging lets a receive that reaches the minimum late still count
    // as progress.
    if (w->windowBytes >= w->stallMinBytes) {
        w->windowStart = now;
        w->windowBytes = 0;
    }
    judge(w, now);
}

void transfer_watch_message(const TransferWatch *w, char *out, size_t size) {
    if (size == 0) return;
    out[0] = '\0';
    if (w->verdict == TRANSFER_STOPPED) {
        snprintf(out, size, "任务已停止：这张图片在停止后 %d 秒内没有下载完，已放弃", w->graceMs / 1000);
    } else if (w->verdict == TRANSFER_STALLED) {
        snprintf(out, size, "%d 秒内收到的数据不足 %lld 字节，服务器几乎没有响应，已放弃这张图片",
                 w->stallMs / 1000, w->stallMinBytes);
    }
}
