#pragma once

// What the number edits' tests share about marks: locales whose marks differ, the keys a user types
// a mark with, and one procedure that types numbers with each of those keys into the number edits
// of a window and checks what the window keeps. The editor, the program setup and both calculators
// run it on their own edits.
//
// A mark is never dropped: the number typed is kept, or, where the mark cannot stand (a group mark
// between a number's last digits, a mark another locale writes), the text reads as no number and the
// window keeps the edit's old value, with one beep. Dropping the mark would read the digits run
// together ("12 5" as 125), and cutting a grouped number to the edit's length would lose its last
// digit ("1 234,5" as 1234).

#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <QLineEdit>
#include <QLocale>
#include <QString>
#include <QTest>

#include <gtest/gtest.h>

#include "KvsShared.h"

namespace uitest {

// The keys a locale's group mark is typed with.
enum class GroupKeys { Comma, Point, Blanks, Apostrophes };

struct MarkLocale
{
    const char *name;
    GroupKeys groupKeys;
};

// C and English: "." decimal, "," groups; German, Italian: "," decimal, "." groups; Swiss German:
// "." decimal, an apostrophe groups (U+2019 in Qt's data); French: "," decimal, a blank groups
// (U+202F); Swedish: "," decimal, a blank (U+00A0).
inline const MarkLocale kMarkLocales[] = {
    {"C", GroupKeys::Comma},      {"en_US", GroupKeys::Comma},       {"de_DE", GroupKeys::Point},
    {"it_IT", GroupKeys::Point},  {"de_CH", GroupKeys::Apostrophes}, {"fr_FR", GroupKeys::Blanks},
    {"sv_SE", GroupKeys::Blanks},
};

inline std::vector<std::string> markLocaleNames()
{
    std::vector<std::string> names;
    for (const MarkLocale &row : kMarkLocales) {
        names.emplace_back(row.name);
    }
    return names;
}

inline QLocale markLocale(const std::string &name)
{
    return name == "C" ? QLocale::c() : QLocale(QString::fromStdString(name));
}

// gtest names: letters and digits only.
inline std::string markLocaleTestName(const std::string &name)
{
    std::string out;
    for (const char c : name) {
        if (c != '_') {
            out += c;
        }
    }
    return out;
}

// A key that types a mark. Key_unknown: a character that no key of a US keyboard types (a layout's
// own key, AltGr, a compose sequence); it comes as text alone.
struct MarkKey
{
    const char *name;
    Qt::Key key;
    QChar text;
    bool keypad;
    std::optional<GroupKeys> groups; // where it is one of the keys of the locale's group mark
};

inline const MarkKey kMarkKeys[] = {
    {"main key .", Qt::Key_Period, u'.', false, GroupKeys::Point},
    {"main key ,", Qt::Key_Comma, u',', false, GroupKeys::Comma},
    {"keypad . (Key_Period)", Qt::Key_Period, u'.', true, std::nullopt},
    {"keypad , (Key_Comma)", Qt::Key_Comma, u',', true, std::nullopt},
    {"space", Qt::Key_Space, u' ', false, GroupKeys::Blanks},
    {"no-break space U+00A0", Qt::Key_unknown, QChar(0x00A0), false, GroupKeys::Blanks},
    {"narrow no-break space U+202F", Qt::Key_unknown, QChar(0x202F), false, GroupKeys::Blanks},
    {"apostrophe '", Qt::Key_Apostrophe, u'\'', false, GroupKeys::Apostrophes},
    {"right single quotation mark U+2019", Qt::Key_unknown, QChar(0x2019), false, GroupKeys::Apostrophes},
    {"modifier letter apostrophe U+02BC", Qt::Key_unknown, QChar(0x02BC), false, GroupKeys::Apostrophes},
};

// The key types the locale's group mark: the point or comma it groups with, any blank where it
// groups with a blank, any apostrophe where with an apostrophe.
inline bool markGroupsHere(const MarkLocale &locale, const MarkKey &key)
{
    return key.groups == locale.groupKeys;
}

// What a user means by the key: the keypad's decimal key always types the decimal separator, and a
// "." or "," on the main keys does too, except where the locale groups thousands with it.
inline bool markReadsAsDecimal(const MarkLocale &locale, const MarkKey &key)
{
    const bool pointOrComma = key.text == u'.' || key.text == u',';
    return key.keypad || (pointOrComma && !markGroupsHere(locale, key));
}

// The mark a number edit shows for the key: the locale's decimal separator, its group mark, or the
// key's own character, a mark of another locale that stands out as no part of the number.
inline QString markShown(const MarkLocale &locale, const MarkKey &key)
{
    const QLocale qlocale = markLocale(locale.name);
    if (markReadsAsDecimal(locale, key)) {
        return qlocale.decimalPoint();
    }
    return markGroupsHere(locale, key) ? qlocale.groupSeparator() : QString(key.text);
}

inline void pressMarkKey(QLineEdit *edit, const MarkKey &key)
{
    if (key.key == Qt::Key_unknown) {
        QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(key.text), Qt::NoModifier);
    } else {
        QTest::keyClick(edit, key.key, key.keypad ? Qt::KeypadModifier : Qt::NoModifier);
    }
}

// One number edit of a window.
struct NumberField
{
    const char *edit;
    int id; // the window's own key for the edit: a parameter number, a calculator input
    const char *oldTyped;
    double oldValue;
    // Typed around a mark that reads as the decimal mark: integer digits, mark, decimals.
    const char *integerDigits;
    const char *decimals;
    double number; // as the window keeps it (rounded to its decimals, in its range)
    // Typed as "1", the group mark, "234", the decimal mark and the decimals, as the window keeps
    // it; none where the edit's range cannot hold a thousand.
    std::optional<double> thousands;
};

// How the procedure reaches a window's edits.
struct NumberWindow
{
    // The edit, its page shown, focused and its text selected, as a user clicking into it.
    std::function<QLineEdit *(const NumberField &)> enter;
    std::function<void(QLineEdit *)> leave; // as the user leaves it: Tab
    // The value the window took from the edit when it was left.
    std::function<double(const NumberField &)> taken;
    std::function<int()> beeps;
};

enum class NumberShape { Decimal, Thousands };

// Types a number with the key's mark into each field: the integer digits, the mark, the decimals;
// and, with a key that is a group mark somewhere, a thousand grouped with it and its decimals.
// Each number replaces an old value typed and left before it.
inline void typeNumbersWithEveryMark(const std::string &localeName, const NumberWindow &window,
                                     const std::vector<NumberField> &fields)
{
    const MarkLocale *found = nullptr;
    for (const MarkLocale &row : kMarkLocales) {
        if (localeName == row.name) {
            found = &row;
        }
    }
    ASSERT_NE(found, nullptr) << localeName;
    const MarkLocale &locale = *found;
    const QLocale qlocale = markLocale(locale.name);
    const QChar decimalPoint = qlocale.decimalPoint().at(0);
    const MarkKey &decimalKey = kMarkKeys[decimalPoint == u'.' ? 0 : 1];
    ASSERT_EQ(decimalKey.text, decimalPoint);
    const double noNumber = std::numeric_limits<double>::quiet_NaN();
    for (const NumberField &f : fields) {
        for (const NumberShape shape : {NumberShape::Decimal, NumberShape::Thousands}) {
            for (const MarkKey &key : kMarkKeys) {
                if (shape == NumberShape::Thousands && (!f.thousands || markReadsAsDecimal(locale, key))) {
                    continue;
                }
                const bool thousands = shape == NumberShape::Thousands;
                SCOPED_TRACE(std::string(f.edit) + (thousands ? ", a thousand grouped with " : ", ") +
                             key.name);
                QLineEdit *e = window.enter(f);
                ASSERT_NE(e, nullptr);
                // A refused number left the old value in place; another one is replaced.
                if (TextToDouble(e->text(), kNumberLocale, noNumber) != f.oldValue) {
                    QTest::keyClicks(e, QLatin1String(f.oldTyped));
                    window.leave(e);
                    ASSERT_DOUBLE_EQ(TextToDouble(e->text(), kNumberLocale, noNumber), f.oldValue)
                        << e->text().toStdString();
                    e = window.enter(f);
                }
                const int beepsBefore = window.beeps();
                const QString decimals = QLatin1String(f.decimals);
                QString shown;
                bool reads = false;
                if (thousands) {
                    QTest::keyClicks(e, QStringLiteral("1"));
                    pressMarkKey(e, key);
                    QTest::keyClicks(e, QStringLiteral("234"));
                    pressMarkKey(e, decimalKey);
                    shown =
                        QStringLiteral("1") + markShown(locale, key) + QStringLiteral("234") + decimalPoint;
                    reads = markGroupsHere(locale, key);
                } else {
                    QTest::keyClicks(e, QLatin1String(f.integerDigits));
                    pressMarkKey(e, key);
                    shown = QLatin1String(f.integerDigits) + markShown(locale, key);
                    reads = markReadsAsDecimal(locale, key);
                }
                QTest::keyClicks(e, decimals);
                shown += decimals;
                EXPECT_EQ(e->text().toStdString(), shown.toStdString());
                window.leave(e);
                const double expected = !reads ? f.oldValue : thousands ? *f.thousands : f.number;
                EXPECT_DOUBLE_EQ(TextToDouble(e->text(), kNumberLocale, noNumber), expected)
                    << e->text().toStdString();
                EXPECT_DOUBLE_EQ(window.taken(f), expected);
                EXPECT_EQ(window.beeps() - beepsBefore, reads ? 0 : 1);
            }
        }
    }
}

} // namespace uitest
