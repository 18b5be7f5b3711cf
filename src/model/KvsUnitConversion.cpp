/*
 * Converts power between horsepower and kilowatts, lengths between inches and millimetres and
 * masses between kilograms and pounds, and recognises unit words. The hp/kW factor comes from a
 * kind number. HpToKw and KwToHp take that kind from a process-wide mode source, which can be
 * replaced at any time and is asked again on every call. With no source set, the mode is
 * bcmKorvane. The unit tests match the whole text against fixed word lists.
 */
#include "KvsUnitConversion.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <utility>

namespace {

constexpr int32_t kKindKorvane = 4;
constexpr int32_t kKindDravell = 3;
constexpr double kKwPerHpKorvane = 0.7457;
constexpr double kKwPerHpDravell = 0.746;

// Lengths go through the metre: 0.0254 m per inch, 0.001 m per millimetre.
constexpr double kMetresPerInch = 0.0254;
constexpr double kMetresPerMillimetre = 0.001;
constexpr double kKilogramsPerPound = 0.45359237; // the international pound

// Only kind 4 gets 0.7457. Every other value gets 0.746, including the Dravell kind 3 and any
// unknown kind.
double kwPerHp(int32_t kind)
{
    return kind == kKindKorvane ? kKwPerHpKorvane : kKwPerHpDravell;
}

// A function-local static, so the holder is constructed on first use whatever order other statics
// are initialised in.
std::function<TKvsCompatibilityMode()> &modeSource()
{
    static std::function<TKvsCompatibilityMode()> source;
    return source;
}

int32_t projectKind()
{
    const auto &source = modeSource();
    // An empty function counts as bcmKorvane, so the kind is 4. The function is empty when it was
    // never set or was reset with an empty one.
    const TKvsCompatibilityMode mode = source ? source() : TKvsCompatibilityMode::bcmKorvane;
    return mode == TKvsCompatibilityMode::bcmDravell ? kKindDravell : kKindKorvane;
}

// ASCII-only letter case, like the unit words themselves.
bool isWord(const QString &s, std::initializer_list<const char16_t *> words)
{
    for (const char16_t *word : words) {
        // Both tests must pass. Text with any non-ASCII character is rejected even when Qt's
        // Unicode case-insensitive compare would match it.
        if (QString::compare(s, QString::fromUtf16(word), Qt::CaseInsensitive) == 0 &&
            std::all_of(s.begin(), s.end(), [](QChar c) { return c.unicode() < 128; })) {
            return true;
        }
    }
    return false;
}

} // namespace

double ConvertHpToKw(int32_t kind, double value)
{
    return value * kwPerHp(kind);
}

double ConvertKwToHp(int32_t kind, double value)
{
    return value / kwPerHp(kind);
}

double HpToKw(double value)
{
    return ConvertHpToKw(projectKind(), value);
}

double KwToHp(double value)
{
    return ConvertKwToHp(projectKind(), value);
}

void SetCompatibilityModeSource(std::function<TKvsCompatibilityMode()> source)
{
    modeSource() = std::move(source);
}

double InchesToMillimeters(double value)
{
    // Goes through the metre: 1 inch gives 1 * 0.0254 / 0.001 = 25.4 mm.
    return value * kMetresPerInch / kMetresPerMillimetre;
}

double MillimetersToInches(double value)
{
    return value * kMetresPerMillimetre / kMetresPerInch;
}

double KilogramsToPounds(double value)
{
    return value / kKilogramsPerPound;
}

double PoundsToKilograms(double value)
{
    return value * kKilogramsPerPound;
}

double SafeDivide(double dividend, double divisor)
{
    // Only zero and NaN are caught. An infinite divisor goes through ordinary double division.
    if (divisor == 0.0 || std::isnan(divisor)) {
        return std::numeric_limits<double>::quiet_NaN();
    }
    return dividend / divisor;
}

bool IsUnitHorsepower(const QString &s)
{
    return isWord(s, {u"hp", u"horsepower"});
}

bool IsUnitKilowatt(const QString &s)
{
    return isWord(s, {u"kw", u"kilowatt", u"kilowatts"});
}

bool IsUnitInch(const QString &s)
{
    // A lone double-quote character is accepted as the inch mark.
    return isWord(s, {u"\"", u"in", u"inch", u"inches"});
}

bool IsUnitMillimeter(const QString &s)
{
    return isWord(s, {u"mm", u"millimeter", u"millimeters"});
}

bool IsUnitKilogram(const QString &s)
{
    return isWord(s, {u"kg", u"kilogram", u"kilograms"});
}

bool IsUnitPound(const QString &s)
{
    return isWord(s, {u"lb", u"lbs", u"pound", u"pounds"});
}
