#include "KvsCodepage.h"

#include <array>
#include <cstdint>

namespace {

// 0x80..0x9F; the rest of the code page is Latin-1 (byte value = code point).
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, // 80..87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, // 88..8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90..97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, // 98..9F
};

constexpr char kReplacement = '?';

// The byte for one UTF-16 code unit of the Basic Multilingual Plane, or nothing.
bool toByte(char16_t c, uint8_t &byte)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
        byte = static_cast<uint8_t>(c);
        return true;
    }
    for (size_t i = 0; i < kHighControls.size(); ++i) {
        if (kHighControls[i] == c) {
            byte = static_cast<uint8_t>(0x80 + i);
            return true;
        }
    }
    return false;
}

// Every byte's character, built once at compile time.
constexpr std::array<char16_t, 256> kDecodeTable = [] {
    std::array<char16_t, 256> table{};
    for (size_t b = 0; b < table.size(); ++b)
        table[b] = (b >= 0x80 && b <= 0x9F) ? kHighControls[b - 0x80] : static_cast<char16_t>(b);
    return table;
}();

} // namespace

QString decodeWindows1252(QByteArrayView bytes)
{
    // One allocation at the final size and one table look-up per byte.
    QString text(bytes.size(), Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(text.data());
    const auto *in = reinterpret_cast<const uint8_t *>(bytes.data());
    for (qsizetype i = 0; i < bytes.size(); ++i)
        out[i] = kDecodeTable[in[i]];
    return text;
}

QByteArray encodeWindows1252(QStringView text)
{
    QByteArray bytes(text.size(), Qt::Uninitialized);
    char *out = bytes.data();
    qsizetype length = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        // The common case first: ASCII and Latin-1 are the byte itself.
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
            out[length++] = static_cast<char>(c);
            continue;
        }
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            ++i; // one character outside the plane: one "?"
            out[length++] = kReplacement;
            continue;
        }
        uint8_t byte = 0;
        out[length++] = toByte(c, byte) ? static_cast<char>(byte) : kReplacement;
    }
    bytes.truncate(length);
    return bytes;
}
