// Pasting into every text field of every window, by Ctrl+V and by the context menu's Paste, with
// the clipboard contents that users and other programs leave there.

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "EnergyReport.h"
#include "FakeServices.h"
#include "Formulas.h"
#include "Formulas2.h"
#include "KvsEnergyFeatures.h"
#include "KvsForms.h"
#include "KvsPlainTextEdit.h"
#include "KvsServices.h"
#include "KvsUiHelper.h"
#include "Multip.h"
#include "VLM32MD_US.h"
#include "VarQ7.h"
#include "WindowTestSettings.h"
#include "uReg.h"

namespace {

const QString kNoProject = QStringLiteral("There is currently no project active. Start a new project by "
                                          "clicking on the \"New Project\" button.");
// What a field holds, set by the program, before each paste.
const QString kBefore = QStringLiteral("7");

struct Clip
{
    const char *name;
    std::function<QMimeData *()> make;
    bool hasText; // false: nothing may be inserted
};

// A copy of a clipboard content, for the next paste (the clipboard owns what it is given).
QMimeData *copyOf(const QMimeData &source)
{
    auto *copy = new QMimeData;
    for (const QString &format : source.formats()) {
        copy->setData(format, source.data(format));
    }
    return copy;
}

// What the clipboard holds after Ctrl+C on one of the program's message boxes. On Linux the box
// copies nothing; an X clipboard then offers data with no format at all, which is what Qt 6.4's
// own paste into a multi-line field cannot take.
QMimeData *messageBoxCopy()
{
    QApplication::clipboard()->clear();
    const std::unique_ptr<QMessageBox> box = KvsDesktopServices::buildMessageBox(
        KvsMessageKind::Information, kNoProject, KvsMessageButtons::Ok, KvsMessageAnswer::Ok, nullptr);
    box->show();
    QTest::keyClick(box.get(), Qt::Key_C, Qt::ControlModifier);
    const QMimeData *copied = QApplication::clipboard()->mimeData();
    return copied != nullptr ? copyOf(*copied) : new QMimeData;
}

// Longer than any field takes (a line edit holds at most 32767 characters), with the file
// syntax characters and number signs in it.
QString longText(qsizetype size)
{
    QString text;
    while (text.size() < size) {
        text += QStringLiteral("Plant 12,345.6 [North]=");
    }
    return text.left(size);
}

QMimeData *textClip(const QString &text)
{
    auto *m = new QMimeData;
    m->setText(text);
    return m;
}

constexpr qsizetype kOneMegabyte = 1024 * 1024;

std::vector<Clip> clips()
{
    return {
        {"MessageBoxCopy", messageBoxCopy, false},
        {"NoFormatAtAll", [] { return new QMimeData; }, false},
        {"ControlCharactersAndNul",
         [] {
             return textClip(QString::fromUtf16(u"A\0B\x01"
                                                "C\tD\r\nE\x7F"
                                                "F",
                                                12));
         },
         true},
        // C1 control characters: Windows-1252 puts printable characters at 0x80 .. 0x9F, not these.
        {"C1Controls", [] { return textClip(QStringLiteral("A\u0080B\u009FC")); }, true},
        {"HtmlWithoutText",
         [] {
             auto *m = new QMimeData;
             m->setHtml(QStringLiteral("<table><tr><td><b>1</b></td></tr></table><img src=\"x.png\">"));
             return m;
         },
         false},
        {"RtfWithoutText",
         [] {
             auto *m = new QMimeData;
             m->setData(QStringLiteral("text/rtf"), "{\\rtf1\\ansi {\\b 1}\\par}");
             return m;
         },
         false},
        {"MarkdownWithoutText",
         [] {
             auto *m = new QMimeData;
             m->setData(QStringLiteral("text/markdown"), "| a |\n|---|\n| 1 |\n");
             return m;
         },
         false},
        {"ImageWithoutText",
         [] {
             auto *m = new QMimeData;
             QImage picture(8, 8, QImage::Format_RGB32);
             picture.fill(Qt::red);
             m->setImageData(picture);
             return m;
         },
         false},
        // Text of no characters: there is nothing to insert either.
        {"EmptyText", [] { return textClip(QString()); }, false},
        {"FileSyntax", [] { return textClip(QStringLiteral("a=b")); }, true},
        {"MisplacedThousandSeparator", [] { return textClip(QStringLiteral("12,5")); }, true},
    };
}

enum class PasteBy { CtrlV, ContextMenu };

void paste(QWidget *field, PasteBy by)
{
    if (by == PasteBy::CtrlV) {
        QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
        return;
    }
    std::unique_ptr<QMenu> menu;
    if (auto *line = qobject_cast<QLineEdit *>(field)) {
        menu.reset(line->createStandardContextMenu());
    } else if (auto *memo = qobject_cast<QPlainTextEdit *>(field)) {
        menu.reset(memo->createStandardContextMenu());
    }
    ASSERT_NE(menu, nullptr);
    QAction *action = nullptr;
    for (QAction *item : menu->actions()) {
        if (item->text().remove(u'&').startsWith(QLatin1String("Paste"))) {
            action = item;
        }
    }
    ASSERT_NE(action, nullptr) << "the context menu has a Paste item";
    if (action->isEnabled()) {
        action->trigger();
    }
}

// What a text field (a name, a title, a telephone number) may hold: the characters Windows-1252
// prints, since the project and settings files keep their text in it. Written out here, not asked
// of the filter: no control character (NUL, tab, CR, LF, DEL, C1), nothing outside the code page.
bool isPrintableWindows1252(QChar c)
{
    const char16_t u = c.unicode();
    if ((u >= 0x20 && u <= 0x7E) || (u >= 0xA0 && u <= 0xFF)) {
        return true;
    }
    // 0x80 .. 0x9F of Windows-1252 (0x81, 0x8D, 0x8F, 0x90 and 0x9D are unassigned).
    const QString upper = QStringLiteral("\u20AC\u201A\u0192\u201E\u2026\u2020\u2021\u02C6\u2030\u0160"
                                         "\u2039\u0152\u017D\u2018\u2019\u201C\u201D\u2022\u2013\u2014"
                                         "\u02DC\u2122\u0161\u203A\u0153\u017E\u0178");
    return upper.contains(c);
}

// What a clip's text leaves in a text field that holds kBefore: its printable characters, when
// they fit the field's length (what fits is not what was copied).
QString expectedInTextField(const QString &pasted, int maxLength)
{
    QString kept;
    for (const QChar c : pasted) {
        if (isPrintableWindows1252(c)) {
            kept += c;
        }
    }
    if (kept.isEmpty() || (maxLength >= 0 && kBefore.size() + kept.size() > maxLength)) {
        return kBefore;
    }
    return kBefore + kept;
}

void checkLineEdit(QLineEdit *edit, const Clip &clip)
{
    const QString text = edit->text();
    EXPECT_LE(text.size(), edit->maxLength());
    if (!clip.hasText) {
        EXPECT_EQ(text, kBefore) << "nothing to insert: the field is unchanged";
        return;
    }
    const auto *filter = qobject_cast<const KvsKeyFilterValidator *>(edit->validator());
    if (filter == nullptr) {
        return;
    }
    ASSERT_TRUE(text.startsWith(kBefore)) << text.left(80).toStdString();
    const QString added = text.mid(kBefore.size());
    if (filter->maxLength() >= 0) {
        // A number's group mark (the fixture's English ",") takes no room: "1,234.5" fits six
        // characters.
        const bool number = filter->mode() == KeyFilterMode::AllowOnly;
        const qsizetype counted = number ? text.size() - text.count(u',') : text.size();
        EXPECT_LE(counted, std::max<qsizetype>(filter->maxLength(), kBefore.size())) << text.toStdString();
    }
    const auto refused =
        std::find_if(added.cbegin(), added.cend(), [&](QChar c) { return !filter->admits(c); });
    EXPECT_EQ(refused, added.cend()) << "U+" << std::hex << int(refused->unicode()) << " got past the filter";
    if (filter->mode() == KeyFilterMode::Reject) {
        const auto unprintable =
            std::find_if(added.cbegin(), added.cend(), [](QChar c) { return !isPrintableWindows1252(c); });
        EXPECT_EQ(unprintable, added.cend())
            << "U+" << std::hex << int(unprintable->unicode()) << " is in a text field";
    }
    const QString clipName = QString::fromLatin1(clip.name);
    if (clipName == QLatin1String("ControlCharactersAndNul") || clipName == QLatin1String("C1Controls")) {
        // Only letters are printable in these clips, so no field's own syntax characters matter;
        // a number field refuses the paste whole.
        const QString pasted = QApplication::clipboard()->text();
        EXPECT_EQ(text, filter->mode() == KeyFilterMode::Reject
                            ? expectedInTextField(pasted, filter->maxLength())
                            : kBefore);
    }
    if (QString::fromLatin1(clip.name) == QLatin1String("FileSyntax")) {
        // A text field keeps what typing would have kept when it fits; a number field refuses
        // the paste.
        QString expected = filter->mode() == KeyFilterMode::Reject ? QStringLiteral("7ab") : kBefore;
        if (filter->admits(u'=')) {
            expected = QStringLiteral("7a=b");
        }
        if (filter->maxLength() >= 0 && expected.size() > filter->maxLength()) {
            expected = kBefore; // what fits is not what was copied
        }
        EXPECT_EQ(text, expected);
    }
}

void checkMemo(QPlainTextEdit *memo, const Clip &clip)
{
    const QString text = memo->toPlainText();
    if (!clip.hasText) {
        EXPECT_EQ(text, kBefore) << "nothing to insert: the field is unchanged";
        return;
    }
    const auto control = std::find_if(text.cbegin(), text.cend(), [](QChar c) {
        return c != u'\n' && c != u'\t' && c.category() == QChar::Other_Control;
    });
    EXPECT_EQ(control, text.cend()) << "U+" << std::hex << int(control->unicode())
                                    << " was pasted into a memo";
    if (auto *limited = qobject_cast<KvsPlainTextEdit *>(memo);
        limited != nullptr && limited->maxLength() >= 0) {
        EXPECT_LE(text.size(), std::max<qsizetype>(limited->maxLength(), kBefore.size()));
    }
}

class PasteIntoEveryField : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_settings.isValid());
        uitest::useSettingsFolder(m_settings.path());
        uitest::useLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        m_features.emplace(uitest::programFeatureSet());
        InitializeGlobals();
        m_services = std::make_unique<FakeServices>();
        CreateForms([](QWidget *owner) {
            FM = new TFm(owner);
            FM2 = new TFm2(owner);
        });
    }

    void TearDown() override
    {
        DestroyForms();
        m_services.reset();
        setReportCompanyLogoSource({});
        setReportMailSender({});
        TCustomRegistry::setStoreFolders(QString(), QString());
        uitest::useSystemLocale();
        m_features.reset();
    }

    // Every field a user can type into: line edits (those of editable combo boxes and spin boxes
    // too) and memos of every window the program made at its start.
    static std::vector<QWidget *> fields()
    {
        std::vector<QWidget *> all;
        for (QWidget *window : QApplication::topLevelWidgets()) {
            // A window owned by another is found below it and on its own: each field counts once.
            for (QLineEdit *edit : window->findChildren<QLineEdit *>()) {
                if (!edit->isReadOnly() && std::find(all.cbegin(), all.cend(), edit) == all.cend()) {
                    all.push_back(edit);
                }
            }
            for (QPlainTextEdit *memo : window->findChildren<QPlainTextEdit *>()) {
                if (!memo->isReadOnly() && std::find(all.cbegin(), all.cend(), memo) == all.cend()) {
                    EXPECT_NE(qobject_cast<KvsPlainTextEdit *>(memo), nullptr)
                        << memo->objectName().toStdString() << " takes pasted text as plain text";
                    all.push_back(memo);
                }
            }
        }
        return all;
    }

    std::unique_ptr<FakeServices> m_services;

private:
    QTemporaryDir m_settings;
    std::optional<KvsFeatureSetOverride> m_features;
};

// Where the paste goes: after the text, or over all of it, selected by Ctrl+A as a user does.
enum class PasteAt { End, OverSelection };

// Pastes the content into a field that holds kBefore, set by the program, and checks the field.
void pasteInto(QWidget *field, const QMimeData &content, const Clip &clip, PasteBy by,
               PasteAt at = PasteAt::End)
{
    SCOPED_TRACE(field->objectName().toStdString());
    if (auto *edit = qobject_cast<QLineEdit *>(field)) {
        const QString original = edit->text();
        edit->setText(kBefore);
        edit->end(false);
        if (at == PasteAt::OverSelection) {
            QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
            ASSERT_EQ(edit->selectedText(), kBefore);
        }
        QApplication::clipboard()->setMimeData(copyOf(content));
        paste(edit, by);
        checkLineEdit(edit, clip);
        edit->setText(original);
    } else if (auto *memo = qobject_cast<QPlainTextEdit *>(field)) {
        const QString original = memo->toPlainText();
        memo->setPlainText(kBefore);
        memo->moveCursor(QTextCursor::End);
        if (at == PasteAt::OverSelection) {
            QTest::keyClick(memo, Qt::Key_A, Qt::ControlModifier);
            ASSERT_EQ(memo->textCursor().selectedText(), kBefore);
        }
        QApplication::clipboard()->setMimeData(copyOf(content));
        paste(memo, by);
        checkMemo(memo, clip);
        memo->setPlainText(original);
    }
}

// What decides how a field takes a paste: its window, its class, its filter and its limit.
QString kindOf(const QWidget *field)
{
    QString kind = QString::fromLatin1(field->window()->metaObject()->className()) + u'/' +
                   QString::fromLatin1(field->metaObject()->className());
    if (const auto *edit = qobject_cast<const QLineEdit *>(field)) {
        if (const auto *filter = qobject_cast<const KvsKeyFilterValidator *>(edit->validator())) {
            kind +=
                filter->mode() == KeyFilterMode::Reject ? QStringLiteral("/text") : QStringLiteral("/number");
            kind += filter->maxLength() >= 0 ? QStringLiteral("/limited") : QString();
        }
    } else if (const auto *memo = qobject_cast<const KvsPlainTextEdit *>(field)) {
        kind += memo->maxLength() >= 0 ? QStringLiteral("/limited") : QString();
    }
    return kind;
}

TEST_F(PasteIntoEveryField, KeepsLimitsAndFiltersAndNeverCrashes)
{
    const std::vector<QWidget *> all = fields();
    // The editor's customer, utility, system and duty-cycle fields, the setup's curves, factors,
    // texts and memos, the e-mail dialog, the update's proxy settings, both calculators' inputs.
    ASSERT_GT(all.size(), 150U);
    for (const Clip &clip : clips()) {
        SCOPED_TRACE(clip.name);
        const std::unique_ptr<QMimeData> content(clip.make());
        for (const PasteBy by : {PasteBy::CtrlV, PasteBy::ContextMenu}) {
            SCOPED_TRACE(by == PasteBy::CtrlV ? "Ctrl+V" : "context menu");
            for (QWidget *field : all) {
                pasteInto(field, *content, clip, by);
            }
            if (!clip.hasText) {
                // Nothing to paste over a selection does not delete it: "20.0" selected in a
                // number field would be empty, then its minimum.
                SCOPED_TRACE("over the whole text selected");
                for (QWidget *field : all) {
                    pasteInto(field, *content, clip, by, PasteAt::OverSelection);
                }
            }
        }
    }
}

// A long text costs a field a third of a second under the sanitizers: one field of each kind
// takes it, a text longer than any field (a line edit holds 32767 characters at most) and 1 MB.
TEST_F(PasteIntoEveryField, LongTextIntoEachKindOfField)
{
    const Clip longer{"LongerThanAnyField", [] { return textClip(longText(40000)); }, true};
    const Clip megabyte{"OneMegabyte", [] { return textClip(longText(kOneMegabyte)); }, true};
    QStringList kinds;
    std::vector<QWidget *> chosen;
    for (QWidget *field : fields()) {
        const QString kind = kindOf(field);
        if (!kinds.contains(kind)) {
            kinds.append(kind);
            chosen.push_back(field);
        }
    }
    EXPECT_GT(kinds.size(), 10);
    for (const Clip &clip : {longer, megabyte}) {
        SCOPED_TRACE(clip.name);
        const std::unique_ptr<QMimeData> content(clip.make());
        for (QWidget *field : chosen) {
            pasteInto(field, *content, clip, PasteBy::CtrlV);
        }
    }
}

// The company address memo of the setup takes pasted text up to its limit, plain: nothing of the
// paste when it would not fit, and the line breaks of another system's text.
TEST_F(PasteIntoEveryField, MemoTakesPlainTextWithinItsLimit)
{
    auto *memo = Multip->findChild<KvsPlainTextEdit *>(QStringLiteral("CompanyInfo"));
    ASSERT_NE(memo, nullptr);
    memo->setPlainText(QString());
    auto *mime = new QMimeData;
    mime->setText(QString::fromUtf16(u"Korvane\r\nNorth\rPlant\0", 21));
    mime->setHtml(QStringLiteral("<b>Bold</b>"));
    QApplication::clipboard()->setMimeData(mime);
    QTest::keyClick(memo, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("Korvane\nNorth\nPlant"));

    const int beeps = m_services->beeps;
    QApplication::clipboard()->setText(QString(memo->maxLength(), u'x'));
    QTest::keyClick(memo, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("Korvane\nNorth\nPlant")) << "a paste that does not fit";
    EXPECT_EQ(m_services->beeps, beeps + 1);
}

} // namespace
