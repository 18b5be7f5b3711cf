/*
 * Checks the update-service login dialog through its widgets and keyboard alone. The first test
 * builds the dialog directly with an empty user name and walks through its label, masked password,
 * focus, OK enabling, tab order, mnemonics and layout checks. The second test calls the static ask
 * with a known user name and answers it from a zero-delay timer, once with Return and once with
 * Escape. It then checks the returned flag and the in-out strings.
 */
#include "KvsServiceLogin.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "LayoutCheck.h"

namespace {

// Looks up a child by object name. A miss records a non-fatal failure naming the child and still
// returns the null pointer.
template <typename T> T *child(QWidget &parent, const char *name)
{
    T *found = parent.findChild<T *>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

QPushButton *okButton(QWidget &dialog)
{
    return child<QDialogButtonBox>(dialog, "buttonBox")->button(QDialogButtonBox::Ok);
}

// Key clicks and focus checks depend on the dialog being the active window, so this waits until
// the window system reports it active.
void showActive(QWidget &dialog)
{
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
}

TEST(ServiceLogin, IsANativeDialogThatNeverShowsThePassword)
{
    // The service is shown as text, whatever it looks like.
    KvsServiceLoginDialog dialog(nullptr, QStringLiteral("<b>updates.example.com:8443</b>"), QString());
    showActive(dialog);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Update Service Login"));
    EXPECT_EQ(child<QLabel>(dialog, "lblService")->text(),
              QStringLiteral("The update service <b>updates.example.com:8443</b> asks for a user name and "
                             "password."));
    EXPECT_EQ(child<QLabel>(dialog, "lblService")->textFormat(), Qt::PlainText);
    auto *user = child<QLineEdit>(dialog, "edtUsername");
    auto *password = child<QLineEdit>(dialog, "edtPassword");
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);

    // No user name yet: typing starts there; OK waits for both fields.
    EXPECT_TRUE(user->hasFocus());
    EXPECT_FALSE(okButton(dialog)->isEnabled());
    QTest::keyClicks(user, QStringLiteral("anna"));
    EXPECT_FALSE(okButton(dialog)->isEnabled());

    // Tab order in reading order, and the mnemonics reach both fields.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), password);
    QTest::keyClicks(password, QStringLiteral("s3cret"));
    EXPECT_TRUE(okButton(dialog)->isEnabled());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), okButton(dialog));
    // Alt+U and Alt+P are expected to be the label mnemonics that move focus to the user and
    // password fields, whatever had focus before.
    QTest::keyClick(&dialog, Qt::Key_U, Qt::AltModifier);
    EXPECT_EQ(QApplication::focusWidget(), user);
    QTest::keyClick(&dialog, Qt::Key_P, Qt::AltModifier);
    EXPECT_EQ(QApplication::focusWidget(), password);
    EXPECT_EQ(dialog.username(), QStringLiteral("anna"));
    EXPECT_EQ(dialog.password(), QStringLiteral("s3cret"));

    const QStringList problems = testsupport::checkLayout(&dialog);
    EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
    const QStringList keys = testsupport::checkMnemonicKeys(&dialog, QStringLiteral("login"));
    EXPECT_TRUE(keys.isEmpty()) << keys.join(u'\n').toStdString();
    // VLM_GRAB_DIR=folder keeps a picture of the dialog at the scale the test runs at.
    testsupport::keepPictureIfAsked(&dialog, QStringLiteral("service-login"));
}

TEST(ServiceLogin, EnterTakesTheLoginAndEscapeDeclinesIt)
{
    struct Case
    {
        const char *name;
        Qt::Key key;
        bool taken;
    };
    // Each case pairs a key with whether ask should report the login as taken.
    for (const Case c : {Case{"Enter", Qt::Key_Return, true}, Case{"Escape", Qt::Key_Escape, false}}) {
        SCOPED_TRACE(c.name);
        QString username = QStringLiteral("anna");
        QString password;
        bool asked = false;
        // ask blocks in the dialog's modal loop. This callback is queued with zero delay, so it
        // first runs inside that loop and finds the dialog as the active modal widget.
        QTimer::singleShot(0, [&] {
            auto *dialog = qobject_cast<KvsServiceLoginDialog *>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            asked = true;
            // The user name is known: the caret waits in the password.
            auto *edit = child<QLineEdit>(*dialog, "edtPassword");
            EXPECT_EQ(dialog->focusWidget(), edit);
            QTest::keyClicks(edit, QStringLiteral("s3cret"));
            QTest::keyClick(edit, c.key);
        });
        const bool taken =
            KvsServiceLoginDialog::ask(nullptr, QStringLiteral("127.0.0.1:8443"), username, password);
        EXPECT_TRUE(asked);
        EXPECT_EQ(taken, c.taken);
        // The preset user name comes back unchanged in both cases. The password is filled only
        // when the login is taken and is left empty otherwise.
        EXPECT_EQ(username, QStringLiteral("anna"));
        EXPECT_EQ(password, c.taken ? QStringLiteral("s3cret") : QString());
    }
}

} // namespace
