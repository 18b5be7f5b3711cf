#pragma once

// Names as users type them for systems and projects, from a few letters to far longer than any
// box they are printed in: with blanks, without any (no place to break a line), and with letters
// outside ASCII that other fonts draw.

#include <vector>

#include <QString>

#include "NamedCase.h"

namespace testsupport {

struct UserNameCase
{
    const char *name;
    QString text;
};

// pattern repeated to exactly length characters; a final blank becomes a letter, so that the
// name ends where it says.
inline QString repeatedTo(const QString &pattern, qsizetype length)
{
    QString text;
    while (text.size() < length) {
        text += pattern;
    }
    text.truncate(length);
    if (text.endsWith(u' ')) {
        text.back() = u'x';
    }
    return text;
}

inline const std::vector<UserNameCase> &userNameCases()
{
    static const QString sentence =
        QStringLiteral("Primary Clarifier Return Activated Sludge Pump No. 1 (North Basin) ");
    static const QString word = QStringLiteral("PrimaryClarifierReturnActivatedSludgePumpNo1NorthBasin");
    static const QString foreign = QStringLiteral(u"Pompe de relevage n° 1 – Bassin Nord – Überlauf – 東京");
    static const std::vector<UserNameCase> cases = {
        {"Short", QStringLiteral("Fan 1")},
        {"Typical66", sentence.trimmed()},
        {"Blanks64", repeatedTo(sentence, 64)},
        {"Blanks120", repeatedTo(sentence, 120)},
        {"Blanks255", repeatedTo(sentence, 255)},
        {"Blanks1024", repeatedTo(sentence, 1024)},
        {"NoBlanks120", repeatedTo(word, 120)},
        {"NoBlanks1024", repeatedTo(word, 1024)},
        {"OutsideAscii", foreign},
        {"OutsideAscii255", repeatedTo(foreign + u' ', 255)},
    };
    return cases;
}

} // namespace testsupport
