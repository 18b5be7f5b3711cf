#pragma once

#include <bitset>
#include <cstdint>
#include <span>

#include <QChar>
#include <QLocale>
#include <QString>
#include <QStringList>

// Life state of every model object: it answers calls only when Initialized.
enum class TKvsClassState { Uninitialized = 0, Initializing = 1, Initialized = 2 };

// The project-wide calculation variant; it also picks the hp-to-kW factor.
enum class TKvsCompatibilityMode { bcmKorvane = 0, bcmDravell = 1 };

using TKvsStringArray = QStringList; // 0-based
using TKvsByteSet = std::bitset<256>;

// Flags byte of the number routines: bit 0 selects the invariant form ("." as decimal point, no
// thousand separators, strict syntax on input), used in files and registry numbers. Without it
// the user's locale form (see SetNumberLocale) is used, as on the screen.
inline constexpr uint8_t kNumberLocale = 0x00;
inline constexpr uint8_t kNumberInvariant = 0x01;

// Flags byte of SplitToArray.
inline constexpr uint8_t kSplitKeepRemainder = 0x01; // the text after the last delimiter is an item
inline constexpr uint8_t kSplitSkipEmpty = 0x02;
inline constexpr uint8_t kSplitTrim = 0x04;

// --- The number format of the locale form -------------------------------------------------------
// One process-wide place: the locale (QLocale::system() until set) and the two separator
// characters taken from it. SetNumberSeparators overrides the characters alone, for a locale whose
// separators coincide. Used from the user-interface thread only.
void SetNumberLocale(const QLocale &locale);
[[nodiscard]] QLocale NumberLocale();
void SetNumberSeparators(QChar decimalSeparator, QChar thousandSeparator);
[[nodiscard]] QChar NumberDecimalSeparator();
[[nodiscard]] QChar NumberThousandSeparator(); // QChar::Null when the locale has none

// --- Number to text --------------------------------------------------------------------------------
// Rounded half away from zero on the value's shortest decimal text (so 1.005 with 2 decimals gives
// "1.01"); a rounded zero carries no minus sign. The text is right-aligned in width (never cut).
// Locale form: grouped digits with the locale separators. Decimals above 18 are taken as 18.
// NaN and infinities give "NAN", "INF" and "-INF".
[[nodiscard]] QString FloatToText(int32_t width, int32_t decimals, uint8_t flags, double value);
[[nodiscard]] QString SingleToText(int32_t width, int32_t decimals, uint8_t flags, float value);
[[nodiscard]] QString IntegerToText(int32_t value, int32_t width, uint8_t flags);
[[nodiscard]] QString IntegerToText(int64_t value, int32_t width, uint8_t flags);
[[nodiscard]] QString ByteToText(uint8_t value, int32_t width, uint8_t flags);
[[nodiscard]] QString WordToText(uint16_t value, int32_t width, uint8_t flags);

// --- Text to number --------------------------------------------------------------------------------
// Text that does not parse yields the caller's default. Invariant form: the whole text, leading
// blanks allowed, nothing after the number. Locale form: thousand separators only where the locale
// writes them (after the first one to three integer digits and between groups of three: "12,345"
// but not "12,5", which does not parse rather than read as 125), then the locale decimal
// separator; blanks around the number allowed. The integer readers group alike. "nan", "inf" and numbers a
// Double (for TextToSingle a Single) can hold only as infinity or zero yield the default.
// Extended is a double here: the extra range and digits of an 80-bit real are not kept.
[[nodiscard]] double TextToExtended(const QString &s, uint8_t flags, double defaultValue);
[[nodiscard]] double TextToDouble(const QString &s, uint8_t flags, double defaultValue);
[[nodiscard]] float TextToSingle(const QString &s, uint8_t flags, float defaultValue);
// Integers: leading blanks, optional sign, decimal digits or "$" and hexadecimal digits. A number
// outside the result type's range yields the default (nothing wraps).
[[nodiscard]] int32_t TextToInteger(const QString &s, int32_t defaultValue, uint8_t flags);
// TextToExtended and TextToInteger in the invariant form, on a view of a longer text (no copy).
[[nodiscard]] double ReadInvariantNumber(QStringView s, double defaultValue);
[[nodiscard]] int32_t ReadInvariantInteger(QStringView s, int32_t defaultValue);
[[nodiscard]] int32_t TextToInt64(const QString &s, int32_t defaultValue, uint8_t flags);
[[nodiscard]] uint16_t TextToWord(const QString &s, uint16_t defaultValue, uint8_t flags);

// --- Locale text helpers ---------------------------------------------------------------------------
[[nodiscard]] QString RemoveThousandSeparators(const QString &s);
[[nodiscard]] QString LocalNumberToInvariant(const QString &s);

// --- Text routines ---------------------------------------------------------------------------------
void AppendWithSeparator(QString &s, const QString &item, const QString &sep);
void SplitAtIndex(QString &s, int32_t count, QString &head);
// Cuts the next token before delim off the front of s; false (s only trimmed) when delim is
// missing or empty.
[[nodiscard]] bool ExtractToken(const QString &delim, QString &s, QString &token, bool trim);
[[nodiscard]] bool SplitToArray(const QString &delim, QString &s, TKvsStringArray &items, uint8_t flags);
// The name without its extension; "\", "/" and ":" end a folder or drive part.
[[nodiscard]] QString RemoveFileExt(const QString &fileName);
// Developer diagnostics, logging category "vlm.debug"; an empty text sends nothing.
void DebugOut(const QString &s);

// --- Small value routines --------------------------------------------------------------------------
[[nodiscard]] bool ByteToBoolean(uint8_t value);
[[nodiscard]] bool WordToBoolean(uint16_t value);
[[nodiscard]] bool CharInByteSet(QChar c, const TKvsByteSet &set);
[[nodiscard]] bool TestBits(int64_t a, int64_t b);
void DecBy(int32_t &x, int32_t n); // wraps like the rest of 32-bit arithmetic, never traps
[[nodiscard]] int32_t RoundUpToStep(int32_t value, uint8_t step, int32_t limit);
[[nodiscard]] int32_t RoundDownToStep(int32_t value, uint8_t step, int32_t limit);

void ReverseByteArray(std::span<uint8_t> a);
void ReverseIntegerArray(std::span<int32_t> a);
void ReverseStringArray(std::span<QString> a);
void ReverseStringArray(TKvsStringArray &a);

// Filter text of a file dialog: Description, a blank, the patterns "*.ext" joined by ";" in
// parentheses, "|", the patterns, "|". Empty extensions are skipped; with none left the filter is
// empty.
void BuildFilterText(const QString &Description, const TKvsStringArray &Extensions, QString &Filter);
// Exchange a[i] and a[j] when both indices lie in the array and differ; otherwise nothing.
void SwapBytes(std::span<uint8_t> a, int32_t i, int32_t j);
void SwapIntegers(std::span<int32_t> a, int32_t i, int32_t j);
void SwapStrings(std::span<QString> a, int32_t i, int32_t j);
void SwapStrings(TKvsStringArray &a, int32_t i, int32_t j);
