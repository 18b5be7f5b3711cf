/*
 * Converts numbers to and from text, either in an invariant form (point, no grouping) or in a
 * process-wide number format, and adds small text, array and value helpers. Every locale-mode
 * reader and writer consults that one format record on each call, so SetNumberLocale or
 * SetNumberSeparators changes all later results. Writers build digit strings and pass them to
 * composeNumber for the sign, grouping, separator and padding. Readers first drop valid locale
 * grouping with ungroupedLocaleText, then scan the text strictly and convert it, and on failure
 * they answer the caller's default.
 */
#include "KvsShared.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include <QLoggingCategory>

// DebugOut writes to this category, so its text shows only when Qt's logging rules enable debug
// output for it.
Q_LOGGING_CATEGORY(lcVlmDebug, "vlm.debug")

namespace {

struct NumberFormat
{
    QLocale locale;
    QChar decimalSeparator;
    QChar thousandSeparator;
};

QChar firstChar(const QString &s)
{
    // A locale separator longer than one character keeps only its first; an empty one gives a null
    // QChar, which the readers and groupDigits treat as no separator.
    return s.isEmpty() ? QChar() : s.front();
}

NumberFormat formatOf(const QLocale &locale)
{
    return {locale, firstChar(locale.decimalPoint()), firstChar(locale.groupSeparator())};
}

NumberFormat &numberFormat()
{
    // Built from the system locale on first use and shared by every later call; the setters write
    // into this same object.
    static NumberFormat format = formatOf(QLocale::system());
    return format;
}

// Pads on the left with blanks to width; a longer text is kept whole.
QString padLeft(const QString &text, int32_t width)
{
    // For example "12" at width 5 becomes "   12"; a zero or negative width leaves the text as it
    // is.
    return width > text.size() ? QString(width - text.size(), u' ') + text : text;
}

// Inserts the thousand separator between groups of three digits (a null separator groups nothing).
QString groupDigits(const std::string &digits, QChar thousandSeparator)
{
    QString out;
    const auto count = static_cast<qsizetype>(digits.size());
    for (qsizetype i = 0; i < count; ++i) {
        // A separator goes before each digit that starts a group of three counted from the right:
        // "1234567" has seven digits, so separators land before index 1 and index 4, giving
        // "1,234,567".
        if (i > 0 && (count - i) % 3 == 0 && !thousandSeparator.isNull()) {
            out += thousandSeparator;
        }
        out += QLatin1Char(digits[static_cast<size_t>(i)]);
    }
    return out;
}

QString composeNumber(bool negative, const std::string &integerDigits, const std::string &fraction,
                      uint8_t flags, int32_t width)
{
    const bool invariant = (flags & kNumberInvariant) != 0;
    // A negative value whose kept digits are all zero, such as -0.001 at two places giving "0.00",
    // is written without a minus sign; negative zero is written the same way.
    const bool allZero =
        std::all_of(integerDigits.begin(), integerDigits.end(), [](char c) { return c == '0'; }) &&
        std::all_of(fraction.begin(), fraction.end(), [](char c) { return c == '0'; });
    QString text;
    if (negative && !allZero) {
        text += u'-';
    }
    if (invariant) {
        text += QString::fromLatin1(integerDigits.data(), static_cast<qsizetype>(integerDigits.size()));
    } else {
        text += groupDigits(integerDigits, NumberThousandSeparator());
    }
    if (!fraction.empty()) {
        text += invariant ? QChar(u'.') : NumberDecimalSeparator();
        text += QString::fromLatin1(fraction.data(), static_cast<qsizetype>(fraction.size()));
    }
    return padLeft(text, width);
}

// --- Parsing ------------------------------------------------------------------------------------

bool isBlank(QChar c)
{
    // Only the space counts; a tab or other control character is not skipped.
    return c == u' ';
}

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Reads "[sign] digits [sep digits] [E|e [sign] digits]" from s at pos and returns it in the
// form std::from_chars reads; pos ends after the number. Nothing when the syntax does not hold.
std::optional<std::string> scanReal(QStringView s, qsizetype &pos, QChar decimalSeparator)
{
    std::string ascii;
    const qsizetype n = s.size();
    if (pos < n && (s[pos] == u'+' || s[pos] == u'-')) {
        if (s[pos] == u'-') {
            // A plus sign is dropped because std::from_chars does not accept a leading plus.
            ascii += '-';
        }
        ++pos;
    }
    // Integer and fraction digits are counted together, so "5." and ".5" are accepted but a lone
    // separator is not.
    qsizetype digitCount = 0;
    while (pos < n && isDigit(s[pos])) {
        ascii += static_cast<char>(s[pos].unicode());
        ++pos;
        ++digitCount;
    }
    // With a null separator no fraction can be read, and the scan stops at the first non-digit.
    if (pos < n && !decimalSeparator.isNull() && s[pos] == decimalSeparator) {
        ascii += '.';
        ++pos;
        while (pos < n && isDigit(s[pos])) {
            ascii += static_cast<char>(s[pos].unicode());
            ++pos;
            ++digitCount;
        }
    }
    if (digitCount == 0) {
        return std::nullopt;
    }
    if (pos < n && (s[pos] == u'e' || s[pos] == u'E')) {
        ascii += 'e';
        ++pos;
        if (pos < n && (s[pos] == u'+' || s[pos] == u'-')) {
            ascii += static_cast<char>(s[pos].unicode());
            ++pos;
        }
        qsizetype exponentDigits = 0;
        while (pos < n && isDigit(s[pos])) {
            ascii += static_cast<char>(s[pos].unicode());
            ++pos;
            ++exponentDigits;
        }
        // An exponent marker must be followed by at least one digit, so "1e" and "1e+" are refused
        // rather than read as 1.
        if (exponentDigits == 0) {
            return std::nullopt;
        }
    }
    return ascii;
}

// A nonzero number that rounds to infinity or to zero is out of range: from_chars refuses both,
// while it keeps subnormal values.
// The common plain number ("[sign] digits [. digits]", at most 15 significant digits, at most 22
// after the point) read without the general reader: the digits as an integer and the power of
// ten are both exact doubles, so one division gives the correctly rounded value, the same double
// std::from_chars gives. Nothing for any other text.
std::optional<double> plainDecimal(QStringView text)
{
    static constexpr std::array<double, 23> kPowersOfTen = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                            1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                                            1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    const qsizetype n = text.size();
    qsizetype pos = 0;
    bool negative = false;
    if (pos < n && (text[pos] == u'+' || text[pos] == u'-')) {
        negative = text[pos] == u'-';
        ++pos;
    }
    uint64_t mantissa = 0;
    int digits = 0;
    int significant = 0;
    int fraction = 0;
    bool point = false;
    for (; pos < n; ++pos) {
        const char16_t c = text[pos].unicode();
        if (c >= u'0' && c <= u'9') {
            // Leading zeros are not significant: "0.000123" counts three significant digits and
            // keeps mantissa 123 with fraction 6, giving 123 / 1e6.
            if (mantissa != 0 || c != u'0') {
                if (++significant > 15) {
                    // More than fifteen significant digits may not fit a double exactly, so such
                    // text goes to the general reader.
                    return std::nullopt;
                }
            }
            mantissa = mantissa * 10 + (c - u'0');
            ++digits;
            fraction += point ? 1 : 0;
        } else if (c == u'.' && !point) {
            point = true;
        } else {
            // Blanks, an exponent or a second point leave this fast path, and parseRealText then
            // reads the text the general way.
            return std::nullopt;
        }
    }
    // A text made only of a sign or a point has no digits; more than 22 decimals would need a
    // power of ten that a double does not hold exactly.
    if (digits == 0 || fraction >= static_cast<int>(kPowersOfTen.size())) {
        return std::nullopt;
    }
    const double value = static_cast<double>(mantissa) / kPowersOfTen[static_cast<size_t>(fraction)];
    return negative ? -value : value;
}

std::optional<double> parseRealText(QStringView text, bool invariant)
{
    if (invariant) {
        if (const std::optional<double> plain = plainDecimal(text)) {
            return plain;
        }
    }
    qsizetype pos = 0;
    while (pos < text.size() && isBlank(text[pos])) {
        ++pos;
    }
    const auto ascii = scanReal(text, pos, invariant ? QChar(u'.') : NumberDecimalSeparator());
    if (!ascii) {
        return std::nullopt;
    }
    // Trailing blanks are allowed only in locale mode, so invariant "1.5 " fails the end check
    // below.
    if (!invariant) {
        while (pos < text.size() && isBlank(text[pos])) {
            ++pos;
        }
    }
    if (pos != text.size()) {
        return std::nullopt;
    }
    double value = 0.0;
    const char *first = ascii->data();
    const char *last = first + ascii->size();
    const auto [end, ec] = std::from_chars(first, last, value, std::chars_format::general);
    if (ec != std::errc() || end != last || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

// The digits of a locale number text without its thousand separators, each of which must stand
// where the locale writes one: in the integer part, after the first one to three digits or after
// a group of three, and before a group of exactly three. Nothing when a separator stands anywhere
// else: "12,5" in English is no number, not 125. Where both separators are one character, one that
// groups nothing is left to be read as the decimal separator.
std::optional<QString> ungroupedLocaleText(const QString &s)
{
    const QChar group = NumberThousandSeparator();
    if (group.isNull() || !s.contains(group)) {
        return s;
    }
    const QChar decimal = NumberDecimalSeparator();
    const qsizetype n = s.size();
    QString out;
    out.reserve(n);
    bool integerPart = true;
    bool afterGroup = false; // the digits being counted follow a separator already taken
    qsizetype run = 0;       // digits since the last separator or the start of the digits
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = s.at(i);
        if (c == group && integerPart) {
            // The first separator may follow one to three digits, and each later one exactly
            // three; a sign before the digits resets run to zero, so "-1,234" passes.
            const bool leadOk = afterGroup ? run == 3 : run >= 1 && run <= 3;
            // The separator must be followed by exactly three digits and then a non-digit or the
            // end: in English "1,234.5" passes, while "1,23" and "1,2345" do not.
            const bool followOk = i + 3 < n && isDigit(s.at(i + 1)) && isDigit(s.at(i + 2)) &&
                                  isDigit(s.at(i + 3)) && (i + 4 == n || !isDigit(s.at(i + 4)));
            if (leadOk && followOk) {
                afterGroup = true;
                run = 0;
                continue;
            }
            // When the group and decimal separators are the same character, a separator that fails
            // the grouping test falls through and is read as the decimal point below.
            if (group != decimal) {
                return std::nullopt;
            }
        }
        if (isDigit(c)) {
            ++run;
        } else {
            if (afterGroup && run != 3) {
                return std::nullopt;
            }
            // Once a decimal separator or an exponent is seen, later separators are outside the
            // integer part and are no longer taken as grouping.
            if (c == decimal || c == u'e' || c == u'E') {
                integerPart = false;
            }
            afterGroup = false;
            run = 0;
        }
        // A distinct grouping separator in the fraction or exponent makes the text invalid; when
        // both separators are the same character, it is kept for the number reader.
        if (c == group && !integerPart && group != decimal) {
            return std::nullopt;
        }
        out += c;
    }
    return out;
}

std::optional<double> parseReal(const QString &s, uint8_t flags)
{
    if ((flags & kNumberInvariant) != 0) {
        return parseRealText(s, true);
    }
    // Valid grouping separators are removed first, so "1,234.5" in English reads as 1234.5, and a
    // misplaced separator gives nothing.
    const std::optional<QString> digits = ungroupedLocaleText(s);
    return digits ? parseRealText(*digits, false) : std::nullopt;
}

// Reads "[blanks] [sign] digits" or "[blanks] [sign] $hexdigits" as a whole; nothing on any other
// character or when the magnitude passes 2^63.
std::optional<int64_t> parseInteger(QStringView s)
{
    const qsizetype n = s.size();
    qsizetype pos = 0;
    while (pos < n && isBlank(s[pos])) {
        ++pos;
    }
    bool negative = false;
    if (pos < n && (s[pos] == u'+' || s[pos] == u'-')) {
        negative = s[pos] == u'-';
        ++pos;
    }
    unsigned base = 10;
    // A dollar sign after any sign switches to hexadecimal, so "-$FF" reads -255 and "$" alone
    // reads nothing.
    if (pos < n && s[pos] == u'$') {
        base = 16;
        ++pos;
    }
    // The limit is 2^63 rather than INT64_MAX, so the magnitude of INT64_MIN can be read before
    // the sign is applied.
    constexpr uint64_t kMagnitudeLimit = uint64_t{1} << 63;
    uint64_t magnitude = 0;
    qsizetype digitCount = 0;
    for (; pos < n; ++pos, ++digitCount) {
        const char16_t c = s[pos].unicode();
        unsigned digit = 0;
        if (c >= u'0' && c <= u'9') {
            digit = c - u'0';
        } else if (base == 16 && c >= u'a' && c <= u'f') {
            digit = c - u'a' + 10;
        } else if (base == 16 && c >= u'A' && c <= u'F') {
            digit = c - u'A' + 10;
        } else {
            return std::nullopt;
        }
        // Checks magnitude * base + digit <= 2^63 without overflowing, since the right side is
        // floor((2^63 - digit) / base).
        if (magnitude > (kMagnitudeLimit - digit) / base) {
            return std::nullopt;
        }
        magnitude = magnitude * base + digit;
    }
    if (digitCount == 0) {
        return std::nullopt;
    }
    if (negative) {
        // "-9223372036854775808" reaches exactly the limit and maps to INT64_MIN, whose magnitude
        // has no positive int64; without the minus sign the same magnitude fails below.
        return magnitude == kMagnitudeLimit ? std::numeric_limits<int64_t>::min()
                                            : -static_cast<int64_t>(magnitude);
    }
    if (magnitude == kMagnitudeLimit) {
        return std::nullopt;
    }
    return static_cast<int64_t>(magnitude);
}

std::optional<int64_t> readInteger(const QString &s, uint8_t flags)
{
    if ((flags & kNumberInvariant) != 0) {
        return parseInteger(s);
    }
    const std::optional<QString> digits = ungroupedLocaleText(s);
    return digits ? parseInteger(*digits) : std::nullopt;
}

bool isTrimmable(QChar c)
{
    return c.unicode() <= u' ';
}

QString trimLeft(const QString &s)
{
    qsizetype i = 0;
    while (i < s.size() && isTrimmable(s[i])) {
        ++i;
    }
    return s.mid(i);
}

QString trimRight(const QString &s)
{
    qsizetype n = s.size();
    while (n > 0 && isTrimmable(s[n - 1])) {
        --n;
    }
    return s.left(n);
}

// Blanks and control characters go, except next to a delimiter that opens or closes the text,
// so a blank delimiter is never trimmed away.
void trimAroundDelimiter(QString &s, const QString &delim)
{
    // With delim " " and s " a b ", neither end is trimmed, so the blanks stay and can be found as
    // delimiters.
    if (!s.startsWith(delim)) {
        s = trimLeft(s);
    }
    if (!s.endsWith(delim)) {
        s = trimRight(s);
    }
}

bool validPair(qsizetype size, int32_t i, int32_t j)
{
    // Both indices must be in range and different; a sequence of fewer than two items has no such
    // pair.
    return size >= 2 && i >= 0 && j >= 0 && i < size && j < size && i != j;
}

// The rounding routines work on 64 bits so that the magnitude of INT32_MIN is representable; the
// one result that cannot be an Integer (2^31) is given as INT32_MAX.
int32_t toInteger(int64_t value)
{
    return static_cast<int32_t>(std::min<int64_t>(value, std::numeric_limits<int32_t>::max()));
}

template <typename T> void swapInSpan(std::span<T> a, int32_t i, int32_t j)
{
    if (validPair(static_cast<qsizetype>(a.size()), i, j)) {
        std::swap(a[static_cast<size_t>(i)], a[static_cast<size_t>(j)]);
    }
}

} // namespace

// --- Number format ------------------------------------------------------------------------------

void SetNumberLocale(const QLocale &locale)
{
    numberFormat() = formatOf(locale);
}

QLocale NumberLocale()
{
    return numberFormat().locale;
}

void SetNumberSeparators(QChar decimalSeparator, QChar thousandSeparator)
{
    // The locale is kept; a null thousand separator stops grouping on output and skips separator
    // checks on input.
    numberFormat().decimalSeparator = decimalSeparator;
    numberFormat().thousandSeparator = thousandSeparator;
}

QChar NumberDecimalSeparator()
{
    return numberFormat().decimalSeparator;
}

QChar NumberThousandSeparator()
{
    return numberFormat().thousandSeparator;
}

// --- Number to text -----------------------------------------------------------------------------

QString FloatToText(int32_t width, int32_t decimals, uint8_t flags, double value)
{
    if (std::isnan(value)) {
        return padLeft(QStringLiteral("NAN"), width);
    }
    if (std::isinf(value)) {
        return padLeft(value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF"), width);
    }
    constexpr int32_t kMaxDecimals = 18;
    // Decimals are held to 0..18, so -1 gives no point and 25 gives eighteen places.
    const auto places = static_cast<size_t>(std::clamp(decimals, 0, kMaxDecimals));

    // The shortest text that reads back as the value is the decimal number it stands for; rounding
    // that text (not the binary value, which may lie just below a tie) gives 1.005 -> "1.01".
    std::array<char, 64> buffer{};
    // Gives the shortest round-trip digits in scientific form, such as "1.005e+00" for 1.005; the
    // sign is taken from the value later.
    const auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), std::fabs(value),
                                         std::chars_format::scientific);
    if (ec != std::errc()) {
        return padLeft(QStringLiteral("NAN"), width);
    }
    const std::string scientific(buffer.data(), end);
    const size_t ePos = scientific.find('e');
    std::string digits;
    for (size_t i = 0; i < ePos; ++i) {
        if (scientific[i] != '.') {
            digits += scientific[i];
        }
    }
    // The exponent text keeps its sign, as in "+00" or "-03", which std::stoi reads.
    const int exponent = std::stoi(scientific.substr(ePos + 1)); // value = d.ddd x 10^exponent

    std::string integerDigits;
    std::string fraction;
    // For 1.5e3 the digits "15" are padded with zeros to the four integer digits "1500", which
    // leaves no fraction.
    if (exponent >= 0) {
        const auto integerCount = static_cast<size_t>(exponent) + 1;
        integerDigits = digits.substr(0, std::min(integerCount, digits.size()));
        integerDigits.append(integerCount - integerDigits.size(), '0');
        fraction = integerCount < digits.size() ? digits.substr(integerCount) : std::string();
    } else {
        integerDigits = "0";
        // For 1.23e-3, two zeros precede the digits, giving the fraction "00123" after an integer
        // part of "0".
        fraction = std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
    }

    bool roundUp = false;
    if (fraction.size() > places) {
        // Only the first dropped digit decides: 0.125 at two places drops "5" and rounds up to
        // "0.13".
        roundUp = fraction[places] >= '5'; // a tie goes away from zero
        fraction.resize(places);
    }
    fraction.append(places - fraction.size(), '0');
    if (roundUp) {
        std::string all = integerDigits + fraction;
        auto i = all.size();
        // The carry runs through both parts: 999.96 at one place gives "9999", which becomes all
        // zeros, the inserted '1' makes "10000", and the split from the right yields "1000.0".
        while (i > 0 && all[i - 1] == '9') {
            all[i - 1] = '0';
            --i;
        }
        if (i == 0) {
            all.insert(all.begin(), '1');
        } else {
            ++all[i - 1];
        }
        integerDigits = all.substr(0, all.size() - places);
        fraction = all.substr(all.size() - places);
    }
    return composeNumber(std::signbit(value), integerDigits, fraction, flags, width);
}

QString SingleToText(int32_t width, int32_t decimals, uint8_t flags, float value)
{
    // Widening to double is exact and the double's shortest text is then used, so 0.1F at nine
    // places prints "0.100000001".
    return FloatToText(width, decimals, flags, static_cast<double>(value));
}

QString IntegerToText(int64_t value, int32_t width, uint8_t flags)
{
    // Exact for every 64-bit value, and the same text FloatToText gives with no decimals.
    const bool negative = value < 0;
    // Negating in unsigned arithmetic gives INT64_MIN its magnitude 9223372036854775808 without
    // signed overflow.
    const uint64_t magnitude =
        negative ? uint64_t{0} - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    return composeNumber(negative, std::to_string(magnitude), std::string(), flags, width);
}

QString IntegerToText(int32_t value, int32_t width, uint8_t flags)
{
    return IntegerToText(static_cast<int64_t>(value), width, flags);
}

QString ByteToText(uint8_t value, int32_t width, uint8_t flags)
{
    return IntegerToText(static_cast<int32_t>(value), width, flags);
}

QString WordToText(uint16_t value, int32_t width, uint8_t flags)
{
    return IntegerToText(static_cast<int32_t>(value), width, flags);
}

// --- Text to number -----------------------------------------------------------------------------

double TextToExtended(const QString &s, uint8_t flags, double defaultValue)
{
    return parseReal(s, flags).value_or(defaultValue);
}

double TextToDouble(const QString &s, uint8_t flags, double defaultValue)
{
    return TextToExtended(s, flags, defaultValue);
}

float TextToSingle(const QString &s, uint8_t flags, float defaultValue)
{
    const auto value = parseReal(s, flags);
    if (!value) {
        return defaultValue;
    }
    const auto narrowed = static_cast<float>(*value);
    // A finite double beyond float range becomes infinity, and a tiny nonzero one becomes zero;
    // both answer the default instead.
    if (std::isinf(narrowed) || (narrowed == 0.0F && *value != 0.0)) {
        return defaultValue;
    }
    return narrowed;
}

int32_t TextToInteger(const QString &s, int32_t defaultValue, uint8_t flags)
{
    const auto value = readInteger(s, flags);
    // A value that reads fine but falls outside 32 bits, such as "3000000000", gives the default
    // just as unreadable text does.
    if (!value || *value < std::numeric_limits<int32_t>::min() ||
        *value > std::numeric_limits<int32_t>::max()) {
        return defaultValue;
    }
    return static_cast<int32_t>(*value);
}

int32_t TextToInt64(const QString &s, int32_t defaultValue, uint8_t flags)
{
    // The text is read with 64 bits, but only a number that fits the 32-bit result is taken.
    return TextToInteger(s, defaultValue, flags);
}

uint16_t TextToWord(const QString &s, uint16_t defaultValue, uint8_t flags)
{
    const auto value = readInteger(s, flags);
    // Negative text such as "-1" gives the default rather than wrapping to 65535.
    if (!value || *value < 0 || *value > std::numeric_limits<uint16_t>::max()) {
        return defaultValue;
    }
    return static_cast<uint16_t>(*value);
}

// --- Locale text helpers ------------------------------------------------------------------------

QString RemoveThousandSeparators(const QString &s)
{
    const QChar separator = NumberThousandSeparator();
    if (separator.isNull()) {
        return s;
    }
    QString out = s;
    // Removes the separator wherever it stands, without the placement checks the readers make.
    out.remove(separator);
    return out;
}

QString LocalNumberToInvariant(const QString &s)
{
    // Grouping separators are removed before the decimal separator becomes a point, so when both
    // are the same character every one is removed and none becomes a point.
    QString out = RemoveThousandSeparators(s);
    const QChar separator = NumberDecimalSeparator();
    if (!separator.isNull() && separator != u'.') {
        out.replace(separator, u'.');
    }
    return out;
}

// --- Text routines ------------------------------------------------------------------------------

void AppendWithSeparator(QString &s, const QString &item, const QString &sep)
{
    if (!s.isEmpty()) {
        s += sep;
    }
    s += item;
}

void SplitAtIndex(QString &s, int32_t count, QString &head)
{
    head.clear();
    if (s.isEmpty() || count < 1) {
        return;
    }
    head = s.left(count);
    s = s.mid(head.size());
}

bool ExtractToken(const QString &delim, QString &s, QString &token, bool trim)
{
    token.clear();
    // An empty delimiter would match at position 0 every time, so it is refused.
    if (delim.isEmpty()) {
        return false;
    }
    if (trim) {
        trimAroundDelimiter(s, delim);
    }
    const qsizetype at = s.indexOf(delim, 0, Qt::CaseSensitive);
    if (at < 0) {
        // Without a delimiter, s keeps its text (trimmed when asked) and token stays empty.
        return false;
    }
    token = s.left(at);
    s = s.mid(at + delim.size());
    if (trim) {
        token = trimRight(trimLeft(token));
        trimAroundDelimiter(s, delim);
    }
    return true;
}

bool SplitToArray(const QString &delim, QString &s, TKvsStringArray &items, uint8_t flags)
{
    items.clear();
    const bool trim = (flags & kSplitTrim) != 0;
    const bool skipEmpty = (flags & kSplitSkipEmpty) != 0;
    TKvsStringArray collected;
    const auto add = [&](const QString &item) {
        if (!(skipEmpty && item.isEmpty())) {
            collected.append(item);
        }
    };
    QString token;
    // The loop stops when s runs out or holds no more delimiters; whatever is left stays in s
    // unless kSplitKeepRemainder takes it.
    while (!s.isEmpty() && ExtractToken(delim, s, token, trim)) {
        add(token);
    }
    if ((flags & kSplitKeepRemainder) != 0) {
        // For "a,b," with delimiter "," the remainder is empty, so a third, empty item is added
        // unless kSplitSkipEmpty is set.
        add(s);
        s.clear();
    }
    if (collected.isEmpty()) {
        return false;
    }
    items = collected;
    return true;
}

QString RemoveFileExt(const QString &fileName)
{
    const qsizetype dot = fileName.lastIndexOf(u'.');
    // A dot counts only after the last folder or drive separator: "dir.v1/file" stays whole while
    // "a.txt" becomes "a"; lastIndexOf gives -1 for an absent character.
    const qsizetype folderEnd =
        std::max({fileName.lastIndexOf(u'\\'), fileName.lastIndexOf(u'/'), fileName.lastIndexOf(u':')});
    return dot > folderEnd ? fileName.left(dot) : fileName;
}

void DebugOut(const QString &s)
{
    if (!s.isEmpty()) {
        qCDebug(lcVlmDebug).noquote() << s;
    }
}

// --- Small value routines -----------------------------------------------------------------------

bool ByteToBoolean(uint8_t value)
{
    return value != 0;
}

bool WordToBoolean(uint16_t value)
{
    return value != 0;
}

bool CharInByteSet(QChar c, const TKvsByteSet &set)
{
    return c.unicode() <= 255 && set.test(c.unicode());
}

bool TestBits(int64_t a, int64_t b)
{
    return (a & b) != 0;
}

void DecBy(int32_t &x, int32_t n)
{
    // Subtracting as unsigned wraps around instead of overflowing a signed int: INT32_MIN
    // decreased by 1 gives INT32_MAX.
    x = static_cast<int32_t>(static_cast<uint32_t>(x) - static_cast<uint32_t>(n));
}

int32_t RoundUpToStep(int32_t value, uint8_t step, int32_t limit)
{
    // Works on the absolute value in 64 bits: 17 with step 5 rounds up to 20, then the absolute
    // limit caps it, so limit 18 gives 18; step 0 skips rounding.
    int64_t v = std::abs(static_cast<int64_t>(value));
    if (step != 0 && v % step != 0) {
        v += step - v % step;
    }
    return toInteger(std::min(v, std::abs(static_cast<int64_t>(limit))));
}

int32_t RoundDownToStep(int32_t value, uint8_t step, int32_t limit)
{
    int64_t v = std::abs(static_cast<int64_t>(value));
    if (step != 0) {
        // -17 with step 5 rounds down to a magnitude of 15, and the result is then raised to at
        // least the absolute limit, so limit 16 gives 16.
        v -= v % step;
    }
    return toInteger(std::max(v, std::abs(static_cast<int64_t>(limit))));
}

void ReverseByteArray(std::span<uint8_t> a)
{
    std::reverse(a.begin(), a.end());
}

void ReverseIntegerArray(std::span<int32_t> a)
{
    std::reverse(a.begin(), a.end());
}

void ReverseStringArray(std::span<QString> a)
{
    std::reverse(a.begin(), a.end());
}

void ReverseStringArray(TKvsStringArray &a)
{
    std::reverse(a.begin(), a.end());
}

void SwapBytes(std::span<uint8_t> a, int32_t i, int32_t j)
{
    swapInSpan(a, i, j);
}

void SwapIntegers(std::span<int32_t> a, int32_t i, int32_t j)
{
    swapInSpan(a, i, j);
}

void SwapStrings(std::span<QString> a, int32_t i, int32_t j)
{
    swapInSpan(a, i, j);
}

void SwapStrings(TKvsStringArray &a, int32_t i, int32_t j)
{
    if (validPair(a.size(), i, j)) {
        a.swapItemsAt(i, j);
    }
}

void BuildFilterText(const QString &Description, const TKvsStringArray &Extensions, QString &Filter)
{
    Filter.clear();
    QStringList patterns;
    for (const QString &extension : Extensions) {
        // Empty extensions are skipped; when none is left, Filter stays empty even if a
        // description is given.
        if (!extension.isEmpty()) {
            patterns.append(QStringLiteral("*.") + extension);
        }
    }
    if (patterns.isEmpty()) {
        return;
    }
    const QString joined = patterns.join(u';');
    Filter = Description;
    if (!Description.isEmpty()) {
        Filter += u' ';
    }
    // "Text files" with {"txt", "csv"} gives "Text files (*.txt;*.csv)|*.txt;*.csv|": the shown
    // text, then the patterns, each closed by a bar.
    Filter += u'(' + joined + QStringLiteral(")|") + joined + u'|';
}

double ReadInvariantNumber(QStringView s, double defaultValue)
{
    return parseRealText(s, true).value_or(defaultValue);
}

int32_t ReadInvariantInteger(QStringView s, int32_t defaultValue)
{
    const auto value = parseInteger(s);
    if (!value || *value < std::numeric_limits<int32_t>::min() ||
        *value > std::numeric_limits<int32_t>::max()) {
        return defaultValue;
    }
    return static_cast<int32_t>(*value);
}
