#include "KvsNumberText.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string_view>
#include <system_error>
#include <utility>

namespace {

constexpr int32_t kMostPlaces = 18;

// Exact powers of ten as Doubles (10^22 is the last one a Double holds exactly).
constexpr std::array<double, 23> kPowersOfTen = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                 1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                                 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

std::size_t writeText(char *out, std::string_view text)
{
    std::memcpy(out, text.data(), text.size());
    return text.size();
}

// The shortest decimal text that reads back as the Double is the decimal number it stands for:
// its digits, and the power of ten of the first one (value = d.ddd x 10^exponent).
struct ShortestDigits
{
    std::array<char, 32> digits;
    int count = 0;
    int exponent = 0;

    // The digit at place j after the point when the number is written out in full.
    [[nodiscard]] int fractionLength() const
    {
        return exponent >= 0 ? std::max(0, count - (exponent + 1)) : -exponent - 1 + count;
    }
    [[nodiscard]] char fractionDigit(int j) const
    {
        if (exponent >= 0)
            return digits[static_cast<std::size_t>(exponent + 1 + j)];
        const int zeros = -exponent - 1;
        return j < zeros ? '0' : digits[static_cast<std::size_t>(j - zeros)];
    }
};

bool shortestDigits(double magnitude, ShortestDigits &d)
{
    std::array<char, 64> buffer;
    const auto [end, ec] =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), magnitude, std::chars_format::scientific);
    if (ec != std::errc())
        return false;
    const char *p = buffer.data();
    d.count = 0;
    for (; p != end && *p != 'e'; ++p) {
        if (*p != '.')
            d.digits[static_cast<std::size_t>(d.count++)] = *p;
    }
    if (p != end)
        ++p; // the 'e'
    bool negative = false;
    if (p != end && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
    }
    int exponent = 0;
    for (; p != end; ++p)
        exponent = exponent * 10 + (*p - '0');
    d.exponent = negative ? -exponent : exponent;
    return true;
}

// The number rounded half away from zero to `places` decimals: its integer digits followed by
// exactly `places` decimals. Rounding the decimal text rather than the binary value gives
// 1.005 -> "1.01".
struct FixedDigits
{
    std::array<char, kInvariantNumberChars> all;
    int integerCount = 0;
    int length = 0;
    bool changed = false; // digits were dropped: the text is not the shortest text itself
};

void roundToPlaces(const ShortestDigits &d, int places, FixedDigits &f)
{
    char *all = f.all.data();
    int length = 0;
    if (d.exponent >= 0) {
        const int integerCount = d.exponent + 1;
        for (int i = 0; i < integerCount; ++i)
            all[length++] = i < d.count ? d.digits[static_cast<std::size_t>(i)] : '0';
    } else {
        all[length++] = '0';
    }
    f.integerCount = length;
    const int fractionLength = d.fractionLength();
    for (int j = 0; j < places; ++j)
        all[length++] = j < fractionLength ? d.fractionDigit(j) : '0';
    f.changed = fractionLength > places;
    if (f.changed && d.fractionDigit(places) >= '5') { // a tie goes away from zero
        int i = length;
        while (i > 0 && all[i - 1] == '9') {
            all[i - 1] = '0';
            --i;
        }
        if (i == 0) {
            std::memmove(all + 1, all, static_cast<std::size_t>(length));
            all[0] = '1';
            ++length;
            ++f.integerCount;
        } else {
            ++all[i - 1];
        }
    }
    f.length = length;
}

// "[-]integer[.decimals]"; a number that rounded to zero carries no minus sign.
std::size_t compose(char *out, const FixedDigits &f, bool negative)
{
    const char *all = f.all.data();
    const bool allZero = std::all_of(all, all + f.length, [](char c) { return c == '0'; });
    std::size_t n = 0;
    if (negative && !allZero)
        out[n++] = '-';
    std::memcpy(out + n, all, static_cast<std::size_t>(f.integerCount));
    n += static_cast<std::size_t>(f.integerCount);
    if (f.length > f.integerCount) {
        out[n++] = '.';
        const auto decimals = static_cast<std::size_t>(f.length - f.integerCount);
        std::memcpy(out + n, all + f.integerCount, decimals);
        n += decimals;
    }
    return n;
}

// What TextToSingle makes of the text (the number read as a Double, correctly rounded, then
// narrowed) equals the Single. The magnitude is compared: a minus sign reads as the negation.
bool readsBackAs(const FixedDigits &f, int places, const char *text, std::size_t length, float magnitude)
{
    if (!f.changed)
        return true; // the shortest text of the Double itself, padded with zeros
    int first = 0;
    while (first < f.length && f.all[static_cast<std::size_t>(first)] == '0')
        ++first;
    double value = 0.0;
    if (f.length - first <= 15 && places < static_cast<int>(kPowersOfTen.size())) {
        // Both the digits as an integer and the power of ten are exact Doubles: one division
        // gives the correctly rounded value.
        uint64_t digits = 0;
        for (int i = first; i < f.length; ++i)
            digits = digits * 10 + static_cast<uint64_t>(f.all[static_cast<std::size_t>(i)] - '0');
        value = static_cast<double>(digits) / kPowersOfTen[static_cast<std::size_t>(places)];
    } else {
        const char *begin = text[0] == '-' ? text + 1 : text;
        const auto [end, ec] = std::from_chars(begin, text + length, value, std::chars_format::general);
        if (ec != std::errc() || end != text + length || !std::isfinite(value))
            return false;
    }
    const auto narrowed = static_cast<float>(value);
    if (std::isinf(narrowed) || (narrowed == 0.0F && value != 0.0))
        return magnitude == 0.0F; // TextToSingle gives its default, 0
    return narrowed == magnitude;
}

std::size_t writeNonFinite(char *out, double value)
{
    if (std::isnan(value))
        return writeText(out, "NAN");
    return writeText(out, value < 0 ? "-INF" : "INF");
}

} // namespace

std::size_t WriteInvariantFixed(char *out, double value, int32_t decimals)
{
    if (!std::isfinite(value))
        return writeNonFinite(out, value);
    ShortestDigits d;
    if (!shortestDigits(std::fabs(value), d))
        return writeText(out, "NAN");
    FixedDigits f;
    roundToPlaces(d, std::clamp(decimals, 0, kMostPlaces), f);
    return compose(out, f, std::signbit(value));
}

std::size_t WriteSingleExactText(char *out, float value, int32_t decimals, int32_t mostDecimals)
{
    const auto wide = static_cast<double>(value);
    if (!std::isfinite(wide))
        return writeNonFinite(out, wide);
    ShortestDigits d;
    if (!shortestDigits(std::fabs(wide), d))
        return writeText(out, "NAN");
    const bool negative = std::signbit(wide);
    const float magnitude = std::fabs(value);
    FixedDigits f;
    const auto textWith = [&](int32_t places) {
        const int clamped = std::clamp(places, 0, kMostPlaces);
        roundToPlaces(d, clamped, f);
        const std::size_t length = compose(out, f, negative);
        return std::pair{length, readsBackAs(f, clamped, out, length, magnitude)};
    };
    const auto [length, exact] = textWith(decimals);
    if (exact)
        return length;
    for (int32_t more = decimals; more < mostDecimals;) {
        ++more;
        const auto [moreLength, moreExact] = textWith(more);
        if (moreExact)
            return moreLength;
    }
    return textWith(decimals).first;
}

std::size_t WriteInvariantInteger(char *out, int64_t value)
{
    const auto [end, ec] = std::to_chars(out, out + kInvariantNumberChars, value);
    (void)ec; // 20 chars at most
    return static_cast<std::size_t>(end - out);
}
