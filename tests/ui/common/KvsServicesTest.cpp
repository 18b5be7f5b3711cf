/*
 * Checks that model-side ShowMessageBox and HaltProgram reach whatever Services() returns, and
 * that the pieces of KvsDesktopServices work on their own: the message box it builds, its key
 * handling, the help handler, the URL filter, and finding and starting a calculator. A
 * FakeServices is installed for as long as it lives, and installs nest. The fake records messages,
 * halts and help topics, and answers each message the test announced with the answer given to
 * expectMessage. A message or halt that was not announced fails the test, and so does an announced
 * message that is never shown.
 */
#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "NamedCase.h"

#include "FakeServices.h"
#include "KvsMessages.h"
#include "KvsServices.h"

namespace {

using testsupport::PrintTo;

// Writes an executable shell script (or a plain file when executable is false).
void writeProgram(const QString &path, const QByteArray &body, bool executable = true)
{
    // A fatal ASSERT here only returns from this helper. The calling test goes on, so a file that
    // could not be written shows up later as a lookup mismatch.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The shebang line and the trailing newline let /bin/sh run the body when the file is
    // executed.
    file.write("#!/bin/sh\n" + body + "\n");
    file.close();
    // Only the owner's bits are set. Without ExeOwner the file exists but is not executable, which
    // is what the NotExecutableIsSkipped row depends on.
    QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner;
    if (executable) {
        permissions |= QFile::ExeOwner;
    }
    ASSERT_TRUE(file.setPermissions(permissions));
}

KvsMessageAnswer answerOfClickedButton(const QMessageBox &box)
{
    // Maps the clicked standard button back through the services' own answerOfButton, so the key
    // tests compare KvsMessageAnswer values rather than Qt buttons. The caller asserts first that
    // a button was clicked.
    return KvsDesktopServices::answerOfButton(box.standardButton(box.clickedButton()));
}

// ---- Model messages reach the window services ----

struct BridgeCase
{
    // Each case pairs the model's kind and buttons with the window-side kind and buttons the fake
    // must receive. It also pairs the user's window-side answer with the model answer that
    // ShowMessageBox has to return.
    const char *name;
    TKvsMessageKind modelKind;
    TKvsMessageButtons modelButtons;
    KvsMessageKind uiKind;
    KvsMessageButtons uiButtons;
    KvsMessageAnswer userAnswer;
    TKvsMessageAnswer modelAnswer;
};

class ModelMessageBridge : public ::testing::TestWithParam<BridgeCase>
{
};

TEST_P(ModelMessageBridge, ShowsTheModelsMessageAndAnswersTheUsersButton)
{
    const BridgeCase &c = GetParam();
    FakeServices fake;
    // The announcement fixes kind, text and buttons exactly, so a wrong translation on the way in
    // fails inside the fake. c.userAnswer is what the fake replies.
    fake.expectMessage(c.uiKind, QStringLiteral("File does not exist."), c.uiButtons, c.userAnswer);
    EXPECT_EQ(ShowMessageBox(c.modelKind, QStringLiteral("File does not exist."), c.modelButtons),
              c.modelAnswer)
        << c.name;
    // Exactly one box: the bridge must not show a message twice or drop it.
    ASSERT_EQ(fake.messages.size(), 1);
}

// One case per kind, each with a different button set and a different answer, so swapping any two
// mappings fails at least one row.
INSTANTIATE_TEST_SUITE_P(
    Table, ModelMessageBridge,
    ::testing::Values(BridgeCase{"ErrorOk", TKvsMessageKind::Error, TKvsMessageButtons::Ok,
                                 KvsMessageKind::Error, KvsMessageButtons::Ok, KvsMessageAnswer::Ok,
                                 TKvsMessageAnswer::Ok},
                      BridgeCase{"ConfirmationYesNoCancelAnsweredNo", TKvsMessageKind::Confirmation,
                                 TKvsMessageButtons::YesNoCancel, KvsMessageKind::Confirmation,
                                 KvsMessageButtons::YesNoCancel, KvsMessageAnswer::No, TKvsMessageAnswer::No},
                      BridgeCase{"WarningYesNoAnsweredYes", TKvsMessageKind::Warning,
                                 TKvsMessageButtons::YesNo, KvsMessageKind::Warning, KvsMessageButtons::YesNo,
                                 KvsMessageAnswer::Yes, TKvsMessageAnswer::Yes},
                      BridgeCase{"InformationOkCancelAnsweredCancel", TKvsMessageKind::Information,
                                 TKvsMessageButtons::OkCancel, KvsMessageKind::Information,
                                 KvsMessageButtons::OkCancel, KvsMessageAnswer::Cancel,
                                 TKvsMessageAnswer::Cancel}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ModelMessageBridge, HaltReachesTheWindowServices)
{
    FakeServices fake;
    fake.expectHalt(QStringLiteral("FanForm.FormCreate(): InitializeControlArrays() Failed"));
    // The halt text is passed through unchanged; the fake matches it against the announced text.
    HaltProgram(QStringLiteral("FanForm.FormCreate(): InitializeControlArrays() Failed"));
    EXPECT_EQ(fake.halts.size(), 1);
}

TEST(ModelMessageBridge, DefaultButtonOfTheModelsCallReachesTheBox)
{
    FakeServices fake;
    // This overload announces only text and answer, and the fake still records the default button
    // the call carried.
    fake.expectMessage(QStringLiteral("Save active project?"), KvsMessageAnswer::Cancel);
    (void)ShowMessageBox(TKvsMessageKind::Confirmation, QStringLiteral("Save active project?"),
                         TKvsMessageButtons::YesNoCancel, TKvsMessageAnswer::No);
    ASSERT_EQ(fake.messages.size(), 1);
    // The model's fourth argument, No, wins over the first-button rule, which for YesNoCancel
    // would give Yes.
    EXPECT_EQ(fake.messages[0].defaultButton, KvsMessageAnswer::No);
}

// ---- Installing and restoring services ----

TEST(ServicesInstall, FakeIsUsedWhileItLivesAndTheDesktopServicesAfterwards)
{
    {
        // Constructing the fake installs it, so Services() returns it from here on.
        FakeServices fake;
        EXPECT_EQ(&Services(), &fake);
        Services().showHelp(QStringLiteral("Step_3"));
        EXPECT_EQ(fake.helpTopics, QStringList{QStringLiteral("Step_3")});
    }
    // Once the fake is destroyed, Services() falls back to a KvsDesktopServices object.
    EXPECT_NE(dynamic_cast<KvsDesktopServices *>(&Services()), nullptr);
}

TEST(ServicesInstall, NestedFakeRestoresTheOuterOne)
{
    FakeServices outer;
    {
        // Installs stack: destroying the inner fake restores the outer one, not the desktop
        // services.
        FakeServices inner;
        EXPECT_EQ(&Services(), &inner);
    }
    EXPECT_EQ(&Services(), &outer);
}

// ---- The fake itself must catch what a test did not announce ----

TEST(FakeServicesChecks, UnexpectedMessageFailsTheTest)
{
    // The block must produce exactly one nonfatal failure whose message contains this text; the
    // fake is destroyed at the block's end, inside the check.
    EXPECT_NONFATAL_FAILURE(
        {
            FakeServices fake;
            (void)showMessageBox(KvsMessageKind::Information, QStringLiteral("Project Saved."));
        },
        "unexpected message: Project Saved.");
}

TEST(FakeServicesChecks, ExpectedMessageNeverShownFailsTheTest)
{
    // Nothing in the block shows a box, so only the fake's destruction at the block's end can
    // report the missing message.
    EXPECT_NONFATAL_FAILURE(
        {
            FakeServices fake;
            fake.expectMessage(QStringLiteral("Delete system?"), KvsMessageAnswer::Yes);
        },
        "expected message never shown: Delete system?");
}

TEST(FakeServicesChecks, UnexpectedHaltFailsTheTest)
{
    EXPECT_NONFATAL_FAILURE(
        {
            FakeServices fake;
            Services().halt(QStringLiteral("Unknown Error"));
        },
        "unexpected halt: Unknown Error");
}

// ---- Default answers ----

struct DefaultAnswerCase
{
    // expected is the default the box must get when the call names none.
    const char *name;
    KvsMessageButtons buttons;
    KvsMessageAnswer expected;
};

class MessageDefaultAnswer : public ::testing::TestWithParam<DefaultAnswerCase>
{
};

// Without a named default, the first button of the set (the one written first) is the default.
TEST_P(MessageDefaultAnswer, IsTheFirstButtonOfTheSet)
{
    const DefaultAnswerCase &c = GetParam();
    FakeServices fake;
    // The answer returned is not checked here; only the recorded default matters. For example,
    // OkCancel gives Ok and YesNoAbort gives Yes.
    fake.expectMessage(QStringLiteral("Abort update process?"), KvsMessageAnswer::Cancel);
    (void)showMessageBox(KvsMessageKind::Confirmation, QStringLiteral("Abort update process?"), c.buttons);
    ASSERT_EQ(fake.messages.size(), 1);
    EXPECT_EQ(fake.messages[0].defaultButton, c.expected) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Table, MessageDefaultAnswer,
    ::testing::Values(DefaultAnswerCase{"Ok", KvsMessageButtons::Ok, KvsMessageAnswer::Ok},
                      DefaultAnswerCase{"OkCancel", KvsMessageButtons::OkCancel, KvsMessageAnswer::Ok},
                      DefaultAnswerCase{"YesNo", KvsMessageButtons::YesNo, KvsMessageAnswer::Yes},
                      DefaultAnswerCase{"YesCancel", KvsMessageButtons::YesCancel, KvsMessageAnswer::Yes},
                      DefaultAnswerCase{"YesNoCancel", KvsMessageButtons::YesNoCancel, KvsMessageAnswer::Yes},
                      DefaultAnswerCase{"YesNoAbort", KvsMessageButtons::YesNoAbort, KvsMessageAnswer::Yes}),
    [](const auto &info) { return std::string(info.param.name); });

// ---- The desktop message box ----

struct BoxCase
{
    const char *name;
    KvsMessageKind kind;
    KvsMessageButtons buttons;
    QMessageBox::Icon icon;
    // Each row ties a kind to its icon and caption, and a button set to the QMessageBox standard
    // buttons it becomes.
    const char *caption; // null: the application's display name
    QMessageBox::StandardButtons standardButtons;
};

class DesktopMessageBox : public ::testing::TestWithParam<BoxCase>
{
};

TEST_P(DesktopMessageBox, HasTheKindsIconCaptionAndTheSetsButtons)
{
    const BoxCase &c = GetParam();
    // defaultAnswerOf supplies the set's own default, as showMessageBox does when none is named.
    // The parent is null, so the box is a top-level window.
    const auto box = KvsDesktopServices::buildMessageBox(c.kind, QStringLiteral("Delete system?"), c.buttons,
                                                         defaultAnswerOf(c.buttons), nullptr);
    EXPECT_EQ(box->icon(), c.icon) << c.name;
    const QString caption =
        c.caption != nullptr ? QString::fromLatin1(c.caption) : QGuiApplication::applicationDisplayName();
    EXPECT_EQ(box->windowTitle().toStdString(), caption.toStdString()) << c.name;
    EXPECT_EQ(box->standardButtons(), c.standardButtons) << c.name;
    EXPECT_EQ(box->text().toStdString(), "Delete system?");
}

// Plain has no icon and uses the application's name as caption. Information, Confirmation, Warning
// and Error use the Information, Question, Warning and Critical icons with their own captions.
INSTANTIATE_TEST_SUITE_P(
    Table, DesktopMessageBox,
    ::testing::Values(
        BoxCase{"PlainOk", KvsMessageKind::Plain, KvsMessageButtons::Ok, QMessageBox::NoIcon, nullptr,
                QMessageBox::Ok},
        BoxCase{"InformationOk", KvsMessageKind::Information, KvsMessageButtons::Ok, QMessageBox::Information,
                "Information", QMessageBox::Ok},
        BoxCase{"ConfirmationOkCancel", KvsMessageKind::Confirmation, KvsMessageButtons::OkCancel,
                QMessageBox::Question, "Confirm", QMessageBox::Ok | QMessageBox::Cancel},
        BoxCase{"ConfirmationYesCancel", KvsMessageKind::Confirmation, KvsMessageButtons::YesCancel,
                QMessageBox::Question, "Confirm", QMessageBox::Yes | QMessageBox::Cancel},
        BoxCase{"ConfirmationYesNoAbort", KvsMessageKind::Confirmation, KvsMessageButtons::YesNoAbort,
                QMessageBox::Question, "Confirm", QMessageBox::Yes | QMessageBox::No | QMessageBox::Abort},
        BoxCase{"WarningYesNo", KvsMessageKind::Warning, KvsMessageButtons::YesNo, QMessageBox::Warning,
                "Warning", QMessageBox::Yes | QMessageBox::No},
        BoxCase{"ErrorYesNoCancel", KvsMessageKind::Error, KvsMessageButtons::YesNoCancel,
                QMessageBox::Critical, "Error", QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(DesktopMessageBoxText, ShowsMarkupAsPlainText)
{
    // A file name like this one must not turn into bold text or a link.
    const QString text = QStringLiteral("<b>C:/x.VLMProj</b> already exists.");
    const auto box = KvsDesktopServices::buildMessageBox(
        KvsMessageKind::Warning, text, KvsMessageButtons::YesNo, KvsMessageAnswer::Yes, nullptr);
    // QMessageBox's default AutoText would take the leading <b> as rich text. PlainText keeps the
    // bold tags and the file name literal.
    EXPECT_EQ(box->textFormat(), Qt::PlainText);
    EXPECT_EQ(box->text().toStdString(), text.toStdString());
}

struct BoxKeyCase
{
    // key is held as an int and cast to Qt::Key when the key is sent.
    const char *name;
    KvsMessageButtons buttons;
    KvsMessageAnswer defaultButton;
    int key;
    KvsMessageAnswer expected;
};

class DesktopMessageBoxKeys : public ::testing::TestWithParam<BoxKeyCase>
{
};

// Return presses the default button; Escape the set's way out (Cancel, else No, else Abort).
TEST_P(DesktopMessageBoxKeys, AnswerTheButtonTheKeyPresses)
{
    const BoxKeyCase &c = GetParam();
    const auto box = KvsDesktopServices::buildMessageBox(KvsMessageKind::Confirmation,
                                                         QStringLiteral("Save active project?"), c.buttons,
                                                         c.defaultButton, nullptr);
    // The box must be shown and exposed before the key click, or the key event reaches no window.
    box->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(box.get()));
    // The key goes to the focused widget when there is one, as a real key press would, and to the
    // box otherwise.
    QTest::keyClick(box->focusWidget() != nullptr ? box->focusWidget() : box.get(),
                    static_cast<Qt::Key>(c.key));
    // A key that pressed no button leaves clickedButton null; asserting here keeps
    // answerOfClickedButton from reading it.
    ASSERT_NE(box->clickedButton(), nullptr) << c.name;
    EXPECT_EQ(answerOfClickedButton(*box), c.expected) << c.name;
}

// Return gives the default, and Abort is not in YesNo, so Return there gives Yes. Escape gives
// Cancel for YesNoCancel, No for YesNo and Abort for YesNoAbort.
INSTANTIATE_TEST_SUITE_P(
    Table, DesktopMessageBoxKeys,
    ::testing::Values(BoxKeyCase{"ReturnOnDefaultNo", KvsMessageButtons::YesNoCancel, KvsMessageAnswer::No,
                                 Qt::Key_Return, KvsMessageAnswer::No},
                      BoxKeyCase{"ReturnOnDefaultYes", KvsMessageButtons::YesNoCancel, KvsMessageAnswer::Yes,
                                 Qt::Key_Return, KvsMessageAnswer::Yes},
                      // A default outside the set falls back to the set's first button.
                      BoxKeyCase{"ReturnWithForeignDefault", KvsMessageButtons::YesNo,
                                 KvsMessageAnswer::Abort, Qt::Key_Return, KvsMessageAnswer::Yes},
                      BoxKeyCase{"EscapeYesNoCancel", KvsMessageButtons::YesNoCancel, KvsMessageAnswer::Yes,
                                 Qt::Key_Escape, KvsMessageAnswer::Cancel},
                      BoxKeyCase{"EscapeYesNo", KvsMessageButtons::YesNo, KvsMessageAnswer::Yes,
                                 Qt::Key_Escape, KvsMessageAnswer::No},
                      BoxKeyCase{"EscapeYesNoAbort", KvsMessageButtons::YesNoAbort, KvsMessageAnswer::Yes,
                                 Qt::Key_Escape, KvsMessageAnswer::Abort}),
    [](const auto &info) { return std::string(info.param.name); });

// ---- Help ----

TEST(DesktopHelp, TopicReachesTheRegisteredHelpAndNothingHappensWithoutOne)
{
    KvsDesktopServices services;
    QStringList shown;
    services.showHelp(QStringLiteral("contents")); // no handler yet: nothing, no crash
    // setHelpHandler is called on the class, so the handler is shared by every services object,
    // including the one made above.
    KvsDesktopServices::setHelpHandler([&](const QString &topic) { shown.append(topic); });
    services.showHelp(QStringLiteral("Step_2"));
    // The handler holds a reference to shown. Clearing it before shown goes out of scope keeps
    // later tests from calling into a dead list, and makes the Step_4 call a no-op.
    KvsDesktopServices::setHelpHandler({});
    services.showHelp(QStringLiteral("Step_4"));
    EXPECT_EQ(shown, QStringList{QStringLiteral("Step_2")});
}

// ---- URLs and documents ----

struct UrlCase
{
    const char *url;
    bool openable;
};

// gtest prints a case with this function; the table below has no name generator, so failure output
// names the URL this way.
void PrintTo(const UrlCase &c, std::ostream *os)
{
    *os << c.url;
}

class DesktopUrl : public ::testing::TestWithParam<UrlCase>
{
};

TEST_P(DesktopUrl, OpensWebMailAndLocalDocumentsOnly)
{
    const UrlCase &c = GetParam();
    EXPECT_EQ(KvsDesktopServices::isOpenableUrl(QUrl(QString::fromLatin1(c.url))), c.openable) << c.url;
}

INSTANTIATE_TEST_SUITE_P(
    Table, DesktopUrl,
    ::testing::Values(UrlCase{"https://www.example.com/", true}, UrlCase{"http://www.example.com/vfd", true},
                      UrlCase{"mailto:support@example.com?Subject=Report", true},
                      UrlCase{"file:///opt/vlm/Manual.pdf", true}, UrlCase{"javascript:alert(1)", false},
                      UrlCase{"ftp://example.com/file", false}, UrlCase{"http://", false},
                      UrlCase{"mailto:", false}, UrlCase{"Manual.pdf", false}, UrlCase{"", false}));

// ---- The system calculator ----

class DesktopCalculator : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    QString path(const char *name) const { return m_dir.filePath(QString::fromLatin1(name)); }
    // A fresh folder per test; path() names files inside it.
    QTemporaryDir m_dir;
};

TEST_F(DesktopCalculator, FirstOfTheListFoundWins)
{
    struct Row
    {
        const char *name;
        QList<const char *> executables;
        QList<const char *> plainFiles;
        const char *expected; // empty: none found
    };
    // The order in which the stubs are written does not matter; findCalculatorProgram's own order
    // decides. gnome-calculator beats galculator and xcalc, and kcalc beats xcalc.
    const QList<Row> rows = {
        {"KcalcBeforeXcalc", {"xcalc", "kcalc"}, {}, "kcalc"},
        {"GnomeFirst", {"xcalc", "galculator", "gnome-calculator"}, {}, "gnome-calculator"},
        {"OnlyGalculator", {"galculator"}, {}, "galculator"},
        {"NotExecutableIsSkipped", {"xcalc"}, {"gnome-calculator"}, "xcalc"},
        {"NoneInstalled", {}, {"kcalc"}, ""},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // A folder per row, so executables from an earlier row cannot answer for a later one.
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        for (const char *name : row.executables) {
            writeProgram(dir.filePath(QString::fromLatin1(name)), "exit 0");
        }
        for (const char *name : row.plainFiles) {
            writeProgram(dir.filePath(QString::fromLatin1(name)), "exit 0", false);
        }
        // An empty expected name becomes an empty QString, the result when nothing is found; both
        // sides become "" as std::string.
        const QString expected = QString::fromLatin1(row.expected).isEmpty()
                                     ? QString()
                                     : dir.filePath(QString::fromLatin1(row.expected));
        EXPECT_EQ(KvsDesktopServices::findCalculatorProgram({dir.path()}).toStdString(),
                  expected.toStdString());
    }
}

TEST_F(DesktopCalculator, StartsTheProgramFoundOnPathAndRefusesWhenNoneIs)
{
    // PATH is put back at the restore step below, before any expectation runs, so a failed check
    // cannot leave the process with a stub-only PATH.
    const QByteArray savedPath = qgetenv("PATH");
    const QString marker = path("started");
    // Only shell built-ins: PATH holds nothing but this folder while the stub starts.
    writeProgram(path("xcalc"), "echo started > '" + marker.toLocal8Bit() + "'");

    // With only this folder on PATH, the stub xcalc is the one calculator startCalculator can
    // find.
    qputenv("PATH", m_dir.path().toLocal8Bit());
    KvsDesktopServices services;
    const bool started = services.startCalculator();

    QTemporaryDir empty;
    // An empty folder on PATH leaves no calculator, so starting must report false.
    qputenv("PATH", empty.path().toLocal8Bit());
    const bool startedWithoutCalculator = services.startCalculator();
    qputenv("PATH", savedPath);

    EXPECT_TRUE(started);
    EXPECT_FALSE(startedWithoutCalculator);
    // The stub runs detached: wait until it has left its mark (or give up after a while).
    for (int waited = 0; !QFile::exists(marker) && waited < 10000; waited += 20) {
        // qWait keeps the event loop running between checks; the wait is 20 ms at a time, up to 10
        // s.
        QTest::qWait(20);
    }
    EXPECT_TRUE(QFile::exists(marker));
}

} // namespace
