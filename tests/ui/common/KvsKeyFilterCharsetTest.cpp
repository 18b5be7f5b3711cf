// The key filters' handling of characters above Latin-1: a text filter refuses what the project
// files' Windows-1252 cannot hold, a number filter takes a locale's separators above Latin-1.

#include <QLineEdit>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QTest>

#include <gtest/gtest.h>

#include "KvsUiHelper.h"

namespace {

struct CharsetCase
{
    const char *name;
    KeyFilterMode mode;
    QString keys;
    QString typed;
    QString expected;
};

TEST(KeyFilterCharset, KeepsOnlyWhatTheProjectFileAndTheLocaleCanUse)
{
    const CharsetCase cases[] = {
        // Windows-1252 holds the euro sign and the curly quote, not the Cyrillic letter or the emoji.
        {"TextKeepsCodepage", KeyFilterMode::Reject, QStringLiteral("="), QStringLiteral("A\u20ACB\u2019"),
         QStringLiteral("A\u20ACB\u2019")},
        {"TextDropsOutside", KeyFilterMode::Reject, QStringLiteral("="), QStringLiteral("a\u0416b=c"),
         QStringLiteral("abc")},
        {"NumberTakesNarrowSpace", KeyFilterMode::AllowOnly, QStringLiteral("0123456789,\u202F"),
         QStringLiteral("1\u202F234,5"), QStringLiteral("1\u202F234,5")},
        {"NumberDropsOtherWide", KeyFilterMode::AllowOnly, QStringLiteral("0123456789,\u202F"),
         QStringLiteral("1\u2019234"), QStringLiteral("1234")},
    };
    for (const CharsetCase &c : cases) {
        SCOPED_TRACE(c.name);
        QLineEdit edit;
        installKeyFilter(&edit, c.mode, c.keys);
        for (const QChar ch : c.typed) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(&edit, &press);
        }
        EXPECT_EQ(edit.text().toStdString(), c.expected.toStdString());
    }
}

TEST(KeyFilterCharset, PastedTextIsFilteredToo)
{
    QLineEdit edit;
    installKeyFilter(&edit, KeyFilterMode::Reject, QStringLiteral("=[]"));
    // A pasted text keeps what the filter allows, as typing it would: U+4E2D has no place in
    // Windows-1252.
    QApplication::clipboard()->setText(QStringLiteral("Ok\u4E2D"));
    QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edit.text().toStdString(), "Ok");
    QApplication::clipboard()->setText(QStringLiteral("Caf\u00E9"));
    QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edit.text(), QStringLiteral("OkCaf\u00E9"));
}

} // namespace
