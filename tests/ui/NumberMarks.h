#pragma once

// What the number edits' tests share about decimal marks: locales whose marks differ, the keys a
// user types a decimal mark with, and what a number typed with each key must read as.

#include <ostream>
#include <string>
#include <vector>

#include <QLineEdit>
#include <QLocale>
#include <QString>
#include <QTest>

namespace uitest {

// C and English: "." decimal, "," groups; German, Italian: "," decimal, "." groups; Swiss German:
// "." decimal, U+2019 groups; French: "," decimal, U+202F groups; Swedish: "," decimal, U+00A0.
inline std::vector<std::string> markLocaleNames()
{
    return {"C", "en_US", "de_DE", "it_IT", "de_CH", "fr_FR", "sv_SE"};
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

enum class MarkKey { MainPoint, MainComma, KeypadPoint, KeypadComma };

inline const char *markKeyName(MarkKey key)
{
    switch (key) {
    case MarkKey::MainPoint:
        return "main key .";
    case MarkKey::MainComma:
        return "main key ,";
    case MarkKey::KeypadPoint:
        return "keypad . (Key_Period)";
    case MarkKey::KeypadComma:
        return "keypad , (Key_Comma)";
    }
    return "";
}

inline const MarkKey kMarkKeys[] = {MarkKey::MainPoint, MarkKey::MainComma, MarkKey::KeypadPoint,
                                    MarkKey::KeypadComma};

// What a user means by the key: the keypad's decimal key always types the decimal separator, and
// a "." or "," on the main keys does too, except where the locale groups thousands with it. Then it
// is a group mark, and "12.5" in German is no number at all (never 125).
inline bool markReadsAsDecimal(const QLocale &locale, MarkKey key)
{
    switch (key) {
    case MarkKey::KeypadPoint:
    case MarkKey::KeypadComma:
        return true;
    case MarkKey::MainPoint:
        return locale.groupSeparator() != QStringLiteral(".");
    case MarkKey::MainComma:
        return locale.groupSeparator() != QStringLiteral(",");
    }
    return false;
}

// Replaces the edit's text as a user does: all selected, then the integer digits, the mark by its
// key, the decimals. The edit must have the focus.
inline void typeWithMark(QLineEdit *edit, const QString &integerDigits, MarkKey key, const QString &decimals)
{
    edit->selectAll();
    QTest::keyClicks(edit, integerDigits);
    switch (key) {
    case MarkKey::MainPoint:
        QTest::keyClick(edit, Qt::Key_Period);
        break;
    case MarkKey::MainComma:
        QTest::keyClick(edit, Qt::Key_Comma);
        break;
    case MarkKey::KeypadPoint:
        QTest::keyClick(edit, Qt::Key_Period, Qt::KeypadModifier);
        break;
    case MarkKey::KeypadComma:
        QTest::keyClick(edit, Qt::Key_Comma, Qt::KeypadModifier);
        break;
    }
    QTest::keyClicks(edit, decimals);
}

// The text a number edit shows while the user types integerDigits, the mark and decimals: the
// locale's own decimal separator, or the "." or "," typed where it is the group mark.
inline QString shownWhileTyping(const QLocale &locale, const QString &integerDigits, MarkKey key,
                                const QString &decimals)
{
    QString mark = locale.decimalPoint();
    if (!markReadsAsDecimal(locale, key)) {
        mark = locale.groupSeparator();
    }
    return integerDigits + mark + decimals;
}

} // namespace uitest
