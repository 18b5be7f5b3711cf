/*
 * Tests the mail hand-over. The pieces checked are the names for numeric result codes, the check
 * that admits one plain recipient address, the argument list for the external mailer, and
 * SendMapiMail. SendMapiMail starts that mailer, which is MailStub in these tests, and turns its
 * exit status into a result code and perhaps a message. STUB_EXIT and STUB_SLEEP steer the stub's
 * exit status and running time. EmailDialog points MailAttachmentPath into a temporary folder and
 * lets each test install a PDF maker, so TEmailReport writes a fresh report before sending;
 * TearDown clears the maker and restores the path.
 */
#include "OutlookMail.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QPdfWriter>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <stdexcept>

#include <gtest/gtest.h>

#include "FakeServices.h"
#include "MailIt.h"
#include "MailStub.h"
#include "VarQ7.h"

namespace {

using testsupport::MailStub;

// Joins with " | " so argument boundaries stay visible in failure output.
QString joined(const QStringList &list)
{
    return list.join(QStringLiteral(" | "));
}

// Codes 0 to 26 each have a name; 7 and anything outside that range, such as 27 and -1, give
// UNKNOWN, and 15 and 16 share one name.
TEST(MapiErrorName, NamesEveryCodeAndUnknownOtherwise)
{
    const struct
    {
        int code;
        const char *name;
    } rows[] = {{0, "SUCCESS"},
                {1, "USER_ABORT"},
                {2, "EMAIL FAILURE"},
                {3, "LOGON FAILURE"},
                {4, "DISK FULL"},
                {5, "INSUFFICIENT MEMORY"},
                {6, "ACCESS DENIED"},
                {7, "UNKNOWN"},
                {8, "TOO MANY SESSIONS"},
                {9, "TOO MANY FILES"},
                {10, "TOO MANY RECIPIENTS"},
                {11, "ATTACHMENT NOT FOUND"},
                {12, "ATTACHMENT OPEN FAILURE"},
                {13, "ATTACHMENT WRITE FAILURE"},
                {14, "UNKNOWN RECIPIENT"},
                {15, "NO MESSAGES / BAD RECIPIENT"},
                {16, "NO MESSAGES / BAD RECIPIENT"},
                {17, "INVALID MESSAGE"},
                {18, "MESSAGE TOO BIG"},
                {19, "INVALID SESSION"},
                {20, "MAIL TYPE NOT SUPPORTED"},
                {21, "AMBIGUOUS RECIPIENT"},
                {22, "MESSAGE IN USE"},
                {23, "NETWORK FAILURE"},
                {24, "INVALID EDIT FIELDS"},
                {25, "INVALID RECIPIENTS"},
                {26, "NO SUPPORTED"},
                {27, "UNKNOWN"},
                {-1, "UNKNOWN"}};
    for (const auto &row : rows) {
        QString name;
        // The name is written into the second argument, not returned.
        MapiErrorName(row.code, name);
        EXPECT_EQ(name.toStdString(), row.name) << "code " << row.code;
    }
}

// Only a bare local@domain passes. Empty text, a leading dash, a missing part, a second @,
// separators for more recipients, query text, a display name, quotes and any whitespace or line
// break all fail.
TEST(MailAddress, AcceptsOnlyOnePlainAddress)
{
    const struct
    {
        const char *address;
        bool safe;
    } rows[] = {{"anna@example.com", true},
                {"a.b+c@mail.example.org", true},
                {"", false},
                {"-x@example.com", false},
                {"--help", false},
                {"anna", false},
                {"@example.com", false},
                {"anna@", false},
                {"a@b@c", false},
                {"anna@example.com,bob@example.com", false},
                {"anna@example.com;bob@example.com", false},
                {"anna@example.com?cc=bob@example.com", false},
                {"anna@example.com&body=x", false},
                {"Anna <anna@example.com>", false},
                {"\"anna\"@example.com", false},
                {"anna @example.com", false},
                {"anna@example.com\n", false},
                {"anna\t@example.com", false}};
    for (const auto &row : rows) {
        EXPECT_EQ(isSafeMailAddress(QString::fromUtf8(row.address)), row.safe) << row.address;
    }
}

// --utf8 always comes first. Subject, body and attachment appear only when set, and the address
// comes last. A CR LF or LF in the subject becomes one space while a tab stays, and the body keeps
// its newlines.
TEST(MailArguments, GiveOnlyWhatIsSetAndTheAddressLast)
{
    const QString pdf = QDir::temp().filePath(QStringLiteral("r.pdf"));
    EXPECT_EQ(joined(mailerArguments({}, {}, {}, {})).toStdString(), "--utf8");
    EXPECT_EQ(joined(mailerArguments({}, {}, pdf, {})), QStringLiteral("--utf8 | --attach | ") + pdf);
    EXPECT_EQ(joined(mailerArguments(QStringLiteral("Line one\r\nline\ttwo\nthree"), QStringLiteral("a\nb"),
                                     {}, QStringLiteral("x@y.z"))),
              QStringLiteral("--utf8 | --subject | Line one line\ttwo three | --body | a\nb | x@y.z"));
    // A relative attachment is handed over by its absolute path.
    const QStringList relative = mailerArguments({}, {}, QStringLiteral("report.pdf"), {});
    // The relative name is resolved against the current directory.
    EXPECT_EQ(relative.last(), QDir::current().absoluteFilePath(QStringLiteral("report.pdf")));
}

TEST(SendMapiMail, HandsEveryTextOverUnchanged)
{
    FakeServices services;
    MailStub stub;
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("Energy Project.pdf"));
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Only a PDF header is written; attachmentHead is expected to return the file's opening bytes.
    file.write("%PDF-1.4\n");
    file.close();

    // Shell-like text, quotes and non-ASCII characters must reach the mailer unchanged, each text
    // as one argument.
    const QString subject = QStringLiteral("Report \"A\" $(rm -rf ~); `id` \u00fc \u20ac");
    const QString body = QStringLiteral("Hello;\n$(whoami) 'quoted' \"double\"\n\u00fc\u20ac");
    // The last two arguments, an address and a name, appear nowhere in the expected mailer
    // arguments.
    const int result = SendMapiMail(subject, body, pdf, QStringLiteral("anna@example.com"), QString(),
                                    QStringLiteral("me@example.com"), QStringLiteral("Me"));
    EXPECT_EQ(result, 0);
    EXPECT_EQ(stub.arguments(), (QStringList{QStringLiteral("--utf8"), QStringLiteral("--subject"), subject,
                                             QStringLiteral("--body"), body, QStringLiteral("--attach"), pdf,
                                             QStringLiteral("anna@example.com")}));
    EXPECT_EQ(stub.attachmentHead(), QByteArray("%PDF-"));
}

// STUB_EXIT sets the stub's exit status. 1, 2 and 5 map to 17, 11 and 12 with an error message. 3
// maps to 1, not available, shown as information. 4 and any other status, such as 9, map to 2 with
// no message.
TEST(SendMapiMail, MapsEveryExitStatusToItsResultAndMessage)
{
    const struct
    {
        const char *name;
        const char *exitCode;
        int result;
        const char *message; // empty: none
    } rows[] = {
        {"Success", "0", 0, ""},
        {"SyntaxError", "1", 17, "Error detected while sending mail [INVALID MESSAGE]"},
        {"MissingFile", "2", 11, "Error detected while sending mail [ATTACHMENT NOT FOUND]"},
        {"NoMailTool", "3", 1, "E-Mail function [MAPI] is not available."},
        {"ActionFailed", "4", 2, ""},
        {"NoPermission", "5", 12, "Error detected while sending mail [ATTACHMENT OPEN FAILURE]"},
        {"OtherStatus", "9", 2, ""},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // Fresh services and stub for each row, so one row's expected message cannot satisfy
        // another.
        FakeServices services;
        MailStub stub;
        qputenv("STUB_EXIT", row.exitCode);
        // Only rows with text expect a message; result 1 must come as Information, every other as
        // Error.
        if (*row.message != '\0') {
            services.expectMessage(QString::fromUtf8(row.message), KvsMessageAnswer::Ok);
        }
        EXPECT_EQ(SendMapiMail(QStringLiteral("s"), {}, {}, {}, {}, {}, {}), row.result);
        EXPECT_TRUE(stub.ran());
        if (!services.messages.isEmpty()) {
            EXPECT_EQ(services.messages.first().kind,
                      row.result == 1 ? KvsMessageKind::Information : KvsMessageKind::Error);
        }
    }
}

// Each address fails the plain-address check: the result is 25, INVALID RECIPIENTS, with an Error
// message, and the stub is never started.
TEST(SendMapiMail, RefusesAnUnsafeAddressWithoutStartingAnything)
{
    for (const char *address :
         {"-oProxyCommand=x@example.com", "a@b.c,evil@d.e", "a@b.c?attach=/etc/passwd"}) {
        SCOPED_TRACE(address);
        FakeServices services;
        MailStub stub;
        services.expectMessage(KvsMessageKind::Error,
                               QStringLiteral("Error detected while sending mail [INVALID RECIPIENTS]"),
                               KvsMessageButtons::Ok, KvsMessageAnswer::Ok);
        EXPECT_EQ(SendMapiMail({}, {}, {}, QString::fromUtf8(address), {}, {}, {}), 25);
        EXPECT_FALSE(stub.ran());
    }
}

TEST(SendMapiMail, SaysNotAvailableWithoutAMailHandOver)
{
    FakeServices services;
    QTemporaryDir empty;
    // An empty temporary folder as the whole PATH leaves no mailer to find, so the result is 1
    // with the not-available message; PATH is restored afterwards.
    const QByteArray oldPath = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(empty.path()));
    services.expectMessage(KvsMessageKind::Information,
                           QStringLiteral("E-Mail function [MAPI] is not available."), KvsMessageButtons::Ok,
                           KvsMessageAnswer::Ok);
    EXPECT_EQ(SendMapiMail({}, {}, {}, {}, {}, {}, {}), 1);
    qputenv("PATH", oldPath);
}

TEST(SendMapiMail, KeepsTheWindowsPaintingAndCountsALongHandOverAsDone)
{
    FakeServices services;
    MailStub stub;
    // The stub sleeps 2 seconds while the wait is cut to 400 ms, so SendMapiMail returns 0 after
    // its wait. The 20 ms timer's ticks show the event loop kept running during it.
    qputenv("STUB_SLEEP", "2");
    setMailHandOverWaitMs(400);
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(20);
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(SendMapiMail(QStringLiteral("s"), {}, {}, {}, {}, {}, {}), 0);
    // Returned after the wait, not after the mail program: the stub is still sleeping.
    EXPECT_LT(clock.elapsed(), 1800);
    // Events went on being delivered while waiting.
    EXPECT_GT(ticks, 0);
    // The hand-over finishes on its own afterwards.
    QTest::qWait(2200);
}

class EmailDialog : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_oldAttachment = MailAttachmentPath;
        MailAttachmentPath = m_dir.filePath(QStringLiteral("Energy Project.pdf"));
    }
    void TearDown() override
    {
        TEmailReport::setReportPdfMaker({});
        MailAttachmentPath = m_oldAttachment;
    }

    // Writes a one-page PDF to MailAttachmentPath; painter.end() returns false when the file
    // cannot be finished, and that is what the maker reports.
    static bool writePdf()
    {
        QPdfWriter writer(MailAttachmentPath);
        QPainter painter(&writer);
        painter.drawText(100, 100, QStringLiteral("Energy report"));
        return painter.end();
    }

    QTemporaryDir m_dir;
    QString m_oldAttachment;
};

// The line edits get their text through keyClicks, as a user would type it. After the click the
// stub must have received subject, body, attachment and address in that order. The status then
// reads OK, the button is enabled again and the dialog has closed.
TEST_F(EmailDialog, SendsTheFreshReportWithTheTypedTexts)
{
    FakeServices services;
    MailStub stub;
    TEmailReport::setReportPdfMaker(&EmailDialog::writePdf);
    TEmailReport dialog(nullptr);
    dialog.show();
    auto *addr = dialog.findChild<QLineEdit *>(QStringLiteral("Addr"));
    auto *subject = dialog.findChild<QLineEdit *>(QStringLiteral("SUBJECT"));
    auto *memo = dialog.findChild<QPlainTextEdit *>(QStringLiteral("Memo1"));
    auto *status = dialog.findChild<QLabel *>(QStringLiteral("MAILSTAT"));
    auto *create = dialog.findChild<QPushButton *>(QStringLiteral("CreateMail"));
    ASSERT_TRUE(addr && subject && memo && status && create);
    // The status label is empty before anything has been sent.
    EXPECT_EQ(status->text(), QString());
    QTest::keyClicks(addr, QStringLiteral("anna@example.com"));
    QTest::keyClicks(subject, QStringLiteral("Savings"));
    memo->setPlainText(QStringLiteral("See the attachment.\nRegards"));
    QTest::mouseClick(create, Qt::LeftButton);
    EXPECT_EQ(
        stub.arguments(),
        (QStringList{QStringLiteral("--utf8"), QStringLiteral("--subject"), QStringLiteral("Savings"),
                     QStringLiteral("--body"), QStringLiteral("See the attachment.\nRegards"),
                     QStringLiteral("--attach"), MailAttachmentPath, QStringLiteral("anna@example.com")}));
    EXPECT_EQ(stub.attachmentHead(), QByteArray("%PDF-"));
    EXPECT_EQ(status->text(), QStringLiteral("OK"));
    EXPECT_TRUE(create->isEnabled());
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(EmailDialog, ShowsTheResultNameWhenTheHandOverFails)
{
    FakeServices services;
    MailStub stub;
    // Exit status 4 maps to result 2, whose name EMAIL FAILURE appears in MAILSTAT, and the button
    // is enabled again.
    qputenv("STUB_EXIT", "4");
    TEmailReport::setReportPdfMaker(&EmailDialog::writePdf);
    TEmailReport dialog(nullptr);
    dialog.show();
    dialog.CreateMailClick();
    EXPECT_EQ(dialog.findChild<QLabel *>(QStringLiteral("MAILSTAT"))->text(),
              QStringLiteral("EMAIL FAILURE"));
    EXPECT_TRUE(dialog.findChild<QPushButton *>(QStringLiteral("CreateMail"))->isEnabled());
}

TEST_F(EmailDialog, WarnsAndSendsNothingWhenTheReportCannotBeWritten)
{
    // A maker that returns false and one that throws both lead to the same Warning. No mailer is
    // started, the button is enabled again and the dialog closes.
    const std::function<bool()> makers[] = {[] { return false; },
                                            []() -> bool { throw std::runtime_error("engine failed"); }};
    for (const auto &maker : makers) {
        FakeServices services;
        MailStub stub;
        TEmailReport::setReportPdfMaker(maker);
        TEmailReport dialog(nullptr);
        dialog.show();
        services.expectMessage(KvsMessageKind::Warning,
                               QStringLiteral("An error occurred during the e-mail / export process."),
                               KvsMessageButtons::Ok, KvsMessageAnswer::Ok);
        dialog.CreateMailClick();
        EXPECT_FALSE(stub.ran());
        EXPECT_TRUE(dialog.findChild<QPushButton *>(QStringLiteral("CreateMail"))->isEnabled());
        EXPECT_FALSE(dialog.isVisible());
    }
}

TEST_F(EmailDialog, ClosesByEscapeAndKeepsItsControlsInReadingOrder)
{
    TEmailReport dialog(nullptr);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    // The dialog's expected size is fixed at 663 x 226.
    EXPECT_EQ(dialog.size(), QSize(663, 226));
    QStringList order;
    QWidget *w = dialog.findChild<QLineEdit *>(QStringLiteral("Addr"));
    // Walks five steps of the focus chain from Addr, skipping widgets that take no focus, to
    // record the tab order.
    for (int i = 0; i < 5; ++i) {
        order << w->objectName();
        w = w->nextInFocusChain();
        while (w->focusPolicy() == Qt::NoFocus) {
            w = w->nextInFocusChain();
        }
    }
    EXPECT_EQ(order.join(QLatin1Char(' ')), QStringLiteral("Addr SUBJECT Memo1 CreateMail Go_Back_Button"));
    // Escape closes the dialog as rejected.
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

} // namespace
