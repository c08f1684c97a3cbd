// Texts kept scrambled in the executable: each byte is stored raised by SCRAMBLE_SHIFT (modulo 256)
// and lowered again when the text is needed, so the plain text never appears among the program's
// bytes. The shift is done while compiling:
//     constexpr Scrambled kText("提示文字");   // stored shifted
//     std::string text = kText.text();         // plain again, at run time
#pragma once

#include <cstddef>
#include <string>

inline constexpr unsigned char SCRAMBLE_SHIFT = 0x0B;

template <std::size_t N> struct Scrambled {
    unsigned char bytes[N]; // the terminating zero is shifted too

    consteval Scrambled(const char (&plain)[N]) : bytes{} {
        for (std::size_t i = 0; i < N; i++)
            bytes[i] = static_cast<unsigned char>(static_cast<unsigned char>(plain[i]) + SCRAMBLE_SHIFT);
    }

    std::string text() const {
        std::string plain(N - 1, '\0');
        for (std::size_t i = 0; i + 1 < N; i++)
            plain[i] = static_cast<char>(static_cast<unsigned char>(bytes[i] - SCRAMBLE_SHIFT));
        return plain;
    }
};
