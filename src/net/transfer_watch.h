// Every time limit of a transfer, in one place, and the watch that ends a transfer a user has stopped
// or that has stopped making progress. The watch decides from the times it is given, so its rules hold
// the same whatever clock drives them.
#pragma once

#include <cstddef>

// A connect gives up after this long.
inline constexpr int CONNECT_TIMEOUT_MS = 10000;
// A TLS handshake, however it trickles in, gives up after this long in all.
inline constexpr int TLS_HANDSHAKE_LIMIT_MS = 30000;
// Every send and receive on a connection gives up after this long.
inline constexpr int SOCKET_IO_TIMEOUT_MS = 10000;
// After a stop, a transfer under way may go on this long to finish; then it is abandoned.
inline constexpr int TRANSFER_STOP_GRACE_MS = 10000;
// A transfer that receives fewer than TRANSFER_STALL_MIN_BYTES in this long is abandoned: a server
// that sends a byte now and then would otherwise hold it for ever.
inline constexpr int TRANSFER_STALL_MS = 60000;
inline constexpr long long TRANSFER_STALL_MIN_BYTES = 1024;

enum TransferVerdict { TRANSFER_GOING = 0, TRANSFER_STOPPED, TRANSFER_STALLED };

struct TransferWatch {
    // When the user asked to stop (milliseconds of the clock the watch is given), or < 0 while no one
    // has; null for a transfer that cannot be stopped.
    long long (*stopRequestedAt)(void *context);
    void *context;
    // The limits, set from the constants above by transfer_watch_start.
    int graceMs;
    int stallMs;
    long long stallMinBytes;
    int handshakeMs; // the most a TLS handshake under this watch may take in all
    // Kept by the watch: the current progress window and the verdict.
    long long windowStart;
    long long windowBytes;
    TransferVerdict verdict;
};

// Begins watching at now: a fresh progress window, the limits from the constants, TRANSFER_GOING.
void transfer_watch_start(TransferWatch *watch, long long now);

// Before a receive at now: how long (ms, at most SOCKET_IO_TIMEOUT_MS) the receive may wait, or 0 when
// the transfer is over (the verdict says why) and no receive is to be made.
int transfer_watch_before_receive(TransferWatch *watch, long long now);

// After a receive at now that brought got bytes (<= 0: none).
void transfer_watch_after_receive(TransferWatch *watch, long long now, long got);

// The message of an abandoned transfer (GBK) into out (size bytes); empty while it is going.
void transfer_watch_message(const TransferWatch *watch, char *out, size_t size);
