#include <set>
#include <vector>

#include <QByteArray>
#include <QString>

#include <gtest/gtest.h>

#include "KvsCodepage.h"

namespace {

struct ByteCase
{
    unsigned char byte;
    char16_t character;
};

// Bytes and characters from the published Windows-1252 table; the five undefined bytes are
// carried as the C1 control of the same number.
const std::vector<ByteCase> kTable = {
    {0x00, u'\u0000'}, {0x41, u'A'},      {0x7F, u'\u007F'}, {0x80, u'\u20AC'}, // euro sign
    {0x81, u'\u0081'}, {0x82, u'\u201A'}, {0x85, u'\u2026'}, {0x8A, u'\u0160'}, {0x8D, u'\u008D'},
    {0x8E, u'\u017D'}, {0x8F, u'\u008F'}, {0x90, u'\u0090'}, {0x91, u'\u2018'}, {0x96, u'\u2013'},
    {0x99, u'\u2122'}, {0x9C, u'\u0153'}, {0x9D, u'\u009D'}, {0x9F, u'\u0178'}, {0xA0, u'\u00A0'},
    {0xB0, u'\u00B0'}, {0xE9, u'\u00E9'}, {0xFF, u'\u00FF'},
};

TEST(Windows1252, DecodesAndEncodesTheTable)
{
    for (const ByteCase &c : kTable) {
        SCOPED_TRACE(static_cast<int>(c.byte));
        const QByteArray bytes(1, static_cast<char>(c.byte));
        EXPECT_EQ(decodeWindows1252(bytes), QString(QChar(c.character)));
        EXPECT_EQ(encodeWindows1252(QString(QChar(c.character))), bytes);
    }
}

TEST(Windows1252, EveryByteSurvivesTheRoundTrip)
{
    QByteArray all;
    for (int b = 0; b < 256; ++b) {
        all += static_cast<char>(b);
    }
    const QString text = decodeWindows1252(all);
    ASSERT_EQ(text.size(), 256);
    // 256 different characters: no two bytes decode alike, so a saved file reads back unchanged.
    const std::set<char16_t> distinct(text.utf16(), text.utf16() + text.size());
    EXPECT_EQ(distinct.size(), 256U);
    EXPECT_EQ(encodeWindows1252(text), all);
}

TEST(Windows1252, WritesQuestionMarkForWhatItCannotHold)
{
    struct Row
    {
        const char *name;
        QString text;
        QByteArray expected;
    };
    const std::vector<Row> rows = {
        // "Café – 25 €": é 0xE9, en dash 0x96, euro 0x80.
        {"MixedText", QStringLiteral("Caf\u00E9 \u2013 25 \u20AC"), QByteArray("Caf\xE9 \x96 25 \x80")},
        {"Greek", QStringLiteral("\u03A9 = 5"), QByteArray("? = 5")},
        // U+0080 is a C1 control with no byte: 0x80 holds the euro sign.
        {"UnheldControl", QString(QChar(u'\u0080')), QByteArray("?")},
        // One character outside the plane is two code units but one "?".
        {"SurrogatePair", QStringLiteral("a\U0001F600b"), QByteArray("a?b")},
        {"LoneHighSurrogate", QString(QChar(u'\xD83D')) + u'a', QByteArray("?a")},
        {"LoneLowSurrogate", QString(QChar(u'\xDE00')), QByteArray("?")},
        // A decomposed é keeps its base letter; the combining accent has no byte.
        {"CombiningAccent", QStringLiteral("e\u0301"), QByteArray("e?")},
        {"Empty", QString(), QByteArray()},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(encodeWindows1252(row.text), row.expected);
    }
}

} // namespace
