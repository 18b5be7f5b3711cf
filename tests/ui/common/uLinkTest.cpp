/*
 * Tests TLink, a clickable label. SetUp swaps in a RecordingServices through setServices and
 * TearDown puts the previous services back, so any address the link asks the desktop to open lands
 * in a list, and an unexpected message or halt fails the test. The fixture places one TLink in a
 * shown top-level window and waits until the window is exposed, since QTest mouse and key events
 * need a visible widget. A parameterised suite clicks a table of targets. Other tests cover a
 * click without a target, mouse and keyboard rules, hover colour and cursor, and plain-text
 * display.
 */
#include "uLink.h"

#include <QEnterEvent>
#include <QFontMetrics>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include "NamedCase.h"

#include "KvsUnattendedServices.h"

namespace {

using testsupport::PrintTo;

// Records the addresses the program asks the desktop to open; nothing else is expected.
class RecordingServices final : public KvsUnattendedServices
{
public:
    KvsMessageAnswer showMessage(KvsMessageKind, const QString &text, KvsMessageButtons,
                                 KvsMessageAnswer defaultButton) override
    {
        // Returning defaultButton lets the code under test carry on after the failure is recorded,
        // so every unexpected message in a test gets reported.
        ADD_FAILURE() << "unexpected message: " << text.toStdString();
        return defaultButton;
    }
    void halt(const QString &text) override { ADD_FAILURE() << "unexpected halt: " << text.toStdString(); }
    bool openUrl(const QUrl &url) override
    {
        // Each request is stored and reported as a success; tests then compare the list size with
        // 0 or 1 per click.
        opened.append(url);
        return true;
    }

    QList<QUrl> opened;
};

class LinkLabel : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // setServices hands back what was installed before; TearDown restores it so later tests
        // never reach this fixture's m_services after it is destroyed.
        m_previous = setServices(&m_services);
        m_window.resize(300, 100);
        m_link = new TLink(&m_window);
        m_link->setText(QStringLiteral("Visit us on the Web"));
        m_link->setGeometry(10, 10, 200, 30);
        m_window.show();
        // A fatal failure here stops the test before its body runs, because clicks on a window
        // that never appeared would not arrive.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_window));
    }

    void TearDown() override { setServices(m_previous); }

    // Reads the WindowText role, the same role the hover test checks for blue and the hover
    // colour.
    [[nodiscard]] QColor textColor() const { return m_link->palette().color(QPalette::WindowText); }

    // Declared before m_window, so it is destroyed after the window and the link that uses it.
    RecordingServices m_services;
    KvsServices *m_previous = nullptr;
    QWidget m_window;
    TLink *m_link = nullptr; // owned by m_window
};

struct TargetCase
{
    const char *name;
    QString url;
    bool opened; // the desktop is asked to open it
};

// Reuses the LinkLabel fixture and receives one TargetCase row per instantiation.
class LinkTarget : public LinkLabel, public ::testing::WithParamInterface<TargetCase>
{
};

TEST_P(LinkTarget, ClickOpensOnlyWebAndMailAddresses)
{
    const TargetCase &c = GetParam();
    m_link->SetURL(c.url);
    QSignalSpy clicks(m_link, &TLink::clicked);
    // (20, 15) lies inside the 200 x 30 link, near the start of its text.
    QTest::mouseClick(m_link, Qt::LeftButton, Qt::NoModifier, QPoint(20, 15));
    ASSERT_EQ(m_services.opened.size(), c.opened ? 1 : 0) << c.name;
    if (c.opened) {
        // Both sides are parsed QUrl values, so any normalisation QUrl applies while parsing
        // affects both alike; the mailto row keeps its blanks thanks to TolerantMode.
        EXPECT_EQ(m_services.opened.first(), QUrl(c.url, QUrl::TolerantMode)) << c.name;
    }
    // A link with a target never runs its click handler, whether the target opened or not.
    EXPECT_EQ(clicks.count(), 0) << c.name;
}

// Rows that open are http or https in any letter case and mailto with an address; rows that must
// not open include program names, local paths, file and javascript schemes, and http or mailto
// with nothing after the scheme. The lambda puts each row's name into its test name.
INSTANTIATE_TEST_SUITE_P(
    Table, LinkTarget,
    ::testing::Values(
        TargetCase{"Https", QStringLiteral("https://www.korvane.example/velmora"), true},
        TargetCase{"Http", QStringLiteral("http://korvane.example"), true},
        TargetCase{"SchemeInCapitals", QStringLiteral("HTTPS://KORVANE.EXAMPLE"), true},
        TargetCase{"MailWithSubjectAndBody",
                   QStringLiteral(
                       "mailto:feedback@korvane.example?Subject=Report: Korvane Velmora for VFDs Version: "
                       "4.1.0.0&Body=Enter your comments, suggestions or bug findings below."),
                   true},
        TargetCase{"ProgramName", QStringLiteral("calc.exe"), false},
        TargetCase{"LocalDocument", QStringLiteral("/opt/vlm/Velmora.pdf"), false},
        TargetCase{"FileUrl", QStringLiteral("file:///etc/passwd"), false},
        TargetCase{"Script", QStringLiteral("javascript:alert(1)"), false},
        TargetCase{"WebWithoutHost", QStringLiteral("http://"), false},
        TargetCase{"MailWithoutAddress", QStringLiteral("mailto:"), false}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(LinkLabel, WithoutTargetClickRunsTheClickHandler)
{
    // With no URL set, a click must emit clicked once and open nothing.
    QSignalSpy clicks(m_link, &TLink::clicked);
    QTest::mouseClick(m_link, Qt::LeftButton, Qt::NoModifier, QPoint(20, 15));
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_TRUE(m_services.opened.isEmpty());
}

TEST_F(LinkLabel, OnlyALeftPressAndReleaseOverTheLinkIsAClick)
{
    // The spy is never cleared, so the count stays 0 only if no row clicks; the final Click then
    // makes it exactly 1.
    QSignalSpy clicks(m_link, &TLink::clicked);
    const struct
    {
        const char *name;
        std::function<void()> act;
    } rows[] = {
        {"RightButton", [&] { QTest::mouseClick(m_link, Qt::RightButton, Qt::NoModifier, QPoint(20, 15)); }},
        {"ReleasedOutside",
         [&] {
             QTest::mousePress(m_link, Qt::LeftButton, Qt::NoModifier, QPoint(20, 15));
             // x = 250 is past the link's 200-pixel width in the link's own coordinates, so the
             // release happens outside it.
             QTest::mouseRelease(m_link, Qt::LeftButton, Qt::NoModifier, QPoint(250, 15));
         }},
        {"ReleaseWithoutPress",
         [&] { QTest::mouseRelease(m_link, Qt::LeftButton, Qt::NoModifier, QPoint(20, 15)); }},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        row.act();
        EXPECT_EQ(clicks.count(), 0);
    }
    // And a code click (the calculators click a hidden link) counts like the mouse.
    m_link->Click();
    EXPECT_EQ(clicks.count(), 1);
}

// The keyboard reaches the link as it reaches a button: Tab stops on it, Enter (either key) or
// Space clicks it, other keys and chords do not.
TEST_F(LinkLabel, TabStopsOnItAndEnterOrSpaceClicksIt)
{
    // Owned by m_window and deleted with it; it gives Tab a place to start from.
    auto *before = new QLineEdit(&m_window);
    before->setGeometry(10, 50, 100, 30);
    before->show();
    QWidget::setTabOrder(before, m_link);
    // Focus changes only take effect in the active window; without this, hasFocus would stay
    // false.
    m_window.activateWindow();
    before->setFocus();
    QTest::keyClick(before, Qt::Key_Tab);
    EXPECT_TRUE(m_link->hasFocus());
    // VLM_GRAB_DIR=folder keeps a picture of the focused link, to look at its focus frame.
    if (const QString grabs = qEnvironmentVariable("VLM_GRAB_DIR"); !grabs.isEmpty())
        m_window.grab().save(grabs + QStringLiteral("/link-focused.png"));

    QSignalSpy clicks(m_link, &TLink::clicked);
    const struct
    {
        const char *name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int clicks;
    } rows[] = {
        {"Return", Qt::Key_Return, Qt::NoModifier, 1},
        {"KeypadEnter", Qt::Key_Enter, Qt::KeypadModifier, 1},
        {"Space", Qt::Key_Space, Qt::NoModifier, 1},
        {"Letter", Qt::Key_A, Qt::NoModifier, 0},
        {"CtrlReturn", Qt::Key_Return, Qt::ControlModifier, 0},
        {"AltSpace", Qt::Key_Space, Qt::AltModifier, 0},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // Cleared for every row so each expected count stands alone.
        clicks.clear();
        // The keypad Enter row carries KeypadModifier, as a real keypad key does.
        QTest::keyClick(m_link, row.key, row.modifiers);
        EXPECT_EQ(clicks.count(), row.clicks);
    }
}

TEST_F(LinkLabel, HoverShowsHoverColourAndHandUntilTheMouseLeaves)
{
    const struct
    {
        const char *name;
        std::optional<QColor> hoverColor; // nothing: never set
        QColor expectedWhileOver;
    } rows[] = {
        {"NeverSetIsBlack", std::nullopt, QColor(Qt::black)},
        {"SetToRed", QColor(Qt::red), QColor(Qt::red)},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // A local link destroyed at the end of each row, so every row starts with fresh colours
        // and cursor and m_link is untouched.
        TLink link(&m_window);
        link.setText(QStringLiteral("Use Proxy Server"));
        link.setGeometry(10, 50, 200, 30);
        link.show();
        if (row.hoverColor) {
            link.SetHoverColor(*row.hoverColor);
        }
        // A non-default cursor lets the leave check tell a restored cursor from a plain reset to
        // the arrow.
        link.setCursor(Qt::IBeamCursor);
        // The link look: underlined and blue.
        EXPECT_TRUE(link.font().underline());
        EXPECT_EQ(link.palette().color(QPalette::WindowText), QColor(Qt::blue));

        // Positions are local, window and screen: (5, 5) inside a link placed at (10, 50) gives
        // (15, 55).
        QEnterEvent enter(QPointF(5, 5), QPointF(15, 55), QPointF(15, 55));
        QCoreApplication::sendEvent(&link, &enter);
        EXPECT_EQ(link.palette().color(QPalette::WindowText), row.expectedWhileOver);
        EXPECT_EQ(link.cursor().shape(), Qt::PointingHandCursor);

        // Leaving restores blue and the I-beam in both rows, whatever the hover colour was.
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(&link, &leave);
        EXPECT_EQ(link.palette().color(QPalette::WindowText), QColor(Qt::blue));
        EXPECT_EQ(link.cursor().shape(), Qt::IBeamCursor);
    }
}

TEST_F(LinkLabel, TextIsShownAsPlainText)
{
    // As rich text the tags would vanish and only "Bold" be drawn; plain text draws them all.
    const QString text = QStringLiteral("<b>Bold</b>");
    m_link->setText(text);
    m_link->adjustSize();
    // Only plain text can be at least as wide as the full "<b>Bold</b>" string in the link's font;
    // drawn as rich text, only the narrower "Bold" would show.
    EXPECT_GE(m_link->sizeHint().width(), QFontMetrics(m_link->font()).horizontalAdvance(text));
}

} // namespace
