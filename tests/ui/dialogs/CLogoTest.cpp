/*
 * Tests TCLg, the company-logo dialog, which shares state with the program through the globals
 * CompanyLogoFile, CompanyLogoAccepted and CompanyLogoLoaded. SetUp clears them and builds a fresh
 * dialog; TearDown destroys the dialog and clears the file again. Each test writes pictures into a
 * temporary directory, sets CompanyLogoFile before show, and uses FakeServices to answer file
 * questions and expect warnings. Controls are found by object name: SpeedButton1 accepts,
 * SpeedButton2 cancels, SpeedButton3 asks for a file, and LG1 is the preview label.
 */
#include "CLogo.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "FakeServices.h"
#include "LayoutCheck.h"

namespace {

// The exact warning FakeServices must see when a picture cannot be read, whether at show or after
// a file is picked.
const QString kInvalid = QStringLiteral("Invalid graphic format, company logo not loaded.");

class CompanyLogo : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CompanyLogoFile.clear();
        CompanyLogoAccepted = false;
        CompanyLogoLoaded = false;
        // A null parent makes the dialog a top-level window of its own, and a new one per test
        // keeps any preview from carrying over.
        m_dialog = std::make_unique<TCLg>(nullptr);
    }
    void TearDown() override
    {
        m_dialog.reset();
        CompanyLogoFile.clear();
    }

    // Fills a 40 x 20 picture by default. EXPECT rather than ASSERT because the helper returns a
    // value; the path comes back even if saving failed.
    QString picture(const QString &name, const char *format, QSize size = QSize(40, 20))
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        const QString path = m_dir.filePath(name);
        EXPECT_TRUE(image.save(path, format)) << name.toStdString();
        return path;
    }

    // Writes raw bytes for files no image encoder would produce; QFile closes and flushes when it
    // goes out of scope at the return.
    QString bytes(const QString &name, const QByteArray &content)
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return path;
    }

    // A bitmap whose header claims 40000 x 40000 pixels: far beyond what a picture may allocate.
    QString oversizedBitmap()
    {
        // BMP fields are little-endian. The file header gives 54 both as the file size and as the
        // pixel offset, so no pixel data follows. The 40000 x 40000 size at 24 bits would need
        // about 4.8 GB.
        QByteArray data;
        QDataStream out(&data, QIODevice::WriteOnly);
        out.setByteOrder(QDataStream::LittleEndian);
        out.writeRawData("BM", 2);
        out << quint32(54) << quint16(0) << quint16(0) << quint32(54);
        out << quint32(40) << qint32(40000) << qint32(40000) << quint16(1) << quint16(24) << quint32(0)
            << quint32(0) << qint32(2835) << qint32(2835) << quint32(0) << quint32(0);
        return bytes(QStringLiteral("huge.bmp"), data);
    }

    // The smallest GIF: one transparent pixel (Qt reads GIF but does not write it).
    QString gif()
    {
        static const unsigned char kGif[] = {0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x01, 0x00, 0x01, 0x00, 0x80,
                                             0x00, 0x00, 0xff, 0xff, 0xff, 0x00, 0x00, 0x00, 0x21, 0xf9, 0x04,
                                             0x01, 0x00, 0x00, 0x00, 0x00, 0x2c, 0x00, 0x00, 0x00, 0x00, 0x01,
                                             0x00, 0x01, 0x00, 0x00, 0x02, 0x02, 0x44, 0x01, 0x00, 0x3b};
        // sizeof gives the array's byte count; the bytes are not a string, so there is no
        // terminator to drop.
        return bytes(QStringLiteral("dot.gif"),
                     QByteArray(reinterpret_cast<const char *>(kGif), sizeof kGif));
    }

    [[nodiscard]] QLabel *preview() const { return m_dialog->findChild<QLabel *>(QStringLiteral("LG1")); }
    [[nodiscard]] QPushButton *button(const char *name) const
    {
        return m_dialog->findChild<QPushButton *>(QString::fromLatin1(name));
    }

    // Removes itself and every written picture when the fixture ends.
    QTemporaryDir m_dir;
    std::unique_ptr<TCLg> m_dialog;
};

TEST_F(CompanyLogo, PreviewsEveryReadableFormat)
{
    // Five pictures come from Qt's encoders; the GIF comes from fixed bytes.
    const QString files[] = {picture(QStringLiteral("logo.png"), "PNG"),
                             picture(QStringLiteral("logo.jpg"), "JPEG"),
                             picture(QStringLiteral("logo.jpeg"), "JPEG"),
                             picture(QStringLiteral("logo.bmp"), "BMP"),
                             picture(QStringLiteral("logo.ico"), "ICO", QSize(32, 32)),
                             gif()};
    for (const QString &file : files) {
        SCOPED_TRACE(file.toStdString());
        FakeServices services;
        CompanyLogoFile = file;
        // Showing loads whatever CompanyLogoFile holds, so a second show in the loop reads the
        // next file.
        m_dialog->show();
        EXPECT_TRUE(CompanyLogoLoaded);
        // A loaded picture makes the preview 100 pixels high even though this one is 20 high;
        // without a logo the height is 0.
        EXPECT_EQ(preview()->height(), 100);
        EXPECT_FALSE(preview()->pixmap().isNull());
        QTest::mouseClick(button("SpeedButton1"), Qt::LeftButton);
        EXPECT_TRUE(CompanyLogoAccepted);
        EXPECT_EQ(CompanyLogoFile, file);
        EXPECT_FALSE(m_dialog->isVisible());
    }
}

// Every format the preview reads can be picked in the file dialog: by "All", and by an item of
// its own except icons (as the dialog always offered them).
TEST_F(CompanyLogo, TheFileDialogOffersEveryFormatThePreviewReads)
{
    const QStringList filters = TCLg::pictureNameFilters();
    ASSERT_FALSE(filters.isEmpty());
    // Takes the text between the last '(' and the closing ')': in "All (*.jpg *.png)", open is 4
    // and the length is 17 - 4 - 2 = 11, giving "*.jpg *.png".
    const auto patternsOf = [](const QString &filter) {
        const qsizetype open = filter.lastIndexOf(u'(');
        return filter.mid(open + 1, filter.size() - open - 2); // blank-separated, as QDir::match takes them
    };
    const struct
    {
        const char *name;
        int ownItems;
    } formats[] = {{"logo.png", 1}, {"logo.jpg", 1}, {"logo.jpeg", 1},
                   {"logo.bmp", 1}, {"logo.ico", 0}, {"dot.gif", 1}};
    for (const auto &format : formats) {
        SCOPED_TRACE(format.name);
        const QString file = QString::fromLatin1(format.name);
        // The first filter, "All", must match every readable format.
        EXPECT_TRUE(QDir::match(patternsOf(filters.first()), file)) << filters.first().toStdString();
        int own = 0;
        // Counts the other filters that match: exactly one for each format, none for icons.
        for (qsizetype i = 1; i < filters.size(); ++i) {
            own += QDir::match(patternsOf(filters[i]), file) ? 1 : 0;
        }
        EXPECT_EQ(own, format.ownItems);
    }
}

TEST_F(CompanyLogo, ShowsNoPreviewAndAcceptsNothingWithoutALogo)
{
    // An empty name and a path to no file both leave no preview and keep the plain title.
    for (const QString &file : {QString(), m_dir.filePath(QStringLiteral("missing.png"))}) {
        FakeServices services;
        CompanyLogoFile = file;
        m_dialog->show();
        EXPECT_FALSE(CompanyLogoLoaded);
        EXPECT_EQ(preview()->height(), 0);
        EXPECT_EQ(m_dialog->windowTitle(), QStringLiteral("Company Logo"));
        QTest::mouseClick(button("SpeedButton1"), Qt::LeftButton);
        EXPECT_FALSE(CompanyLogoAccepted);
        EXPECT_EQ(CompanyLogoFile, file);
    }
}

TEST_F(CompanyLogo, WarnsAtShowWhenTheLogoCannotBeRead)
{
    FakeServices services;
    CompanyLogoFile = bytes(QStringLiteral("broken.jpg"), QByteArray("\xff\xd8\xff garbage", 12));
    // Expected before show, because the warning comes while the dialog is shown.
    services.expectMessage(KvsMessageKind::Warning, kInvalid, KvsMessageButtons::Ok, KvsMessageAnswer::Ok);
    m_dialog->show();
    EXPECT_FALSE(CompanyLogoLoaded);
    EXPECT_EQ(preview()->height(), 0);
}

TEST_F(CompanyLogo, SelectThenCancelGivesTheOldLogoBack)
{
    FakeServices services;
    const QString old = picture(QStringLiteral("old.png"), "PNG");
    const QString chosen = picture(QStringLiteral("new.png"), "PNG");
    CompanyLogoFile = old;
    m_dialog->show();
    // Queued before the click; the click's file question takes it.
    services.fileAnswers.push_back(chosen);
    QTest::mouseClick(button("SpeedButton3"), Qt::LeftButton);
    EXPECT_EQ(CompanyLogoFile, chosen);
    ASSERT_EQ(services.fileQuestions.size(), 1);
    // The first filter's text is checked word for word.
    EXPECT_EQ(services.fileQuestions.first().nameFilters.first(),
              QStringLiteral("All (*.jpg *.jpeg *.bmp *.ico *.png *.gif *.emf *.wmf)"));
    QTest::mouseClick(button("SpeedButton2"), Qt::LeftButton);
    // Cancel puts back the file CompanyLogoFile held when the dialog was shown.
    EXPECT_EQ(CompanyLogoFile, old);
    EXPECT_FALSE(CompanyLogoAccepted);
}

TEST_F(CompanyLogo, RefusesDamagedAndOversizedPicturesAndAcceptsNone)
{
    // A damaged PNG, a WMF header and the oversized bitmap: each is picked and must draw the same
    // warning.
    const QString files[] = {bytes(QStringLiteral("damaged.png"), QByteArray("\x89PNG\r\n\x1a\n broken", 16)),
                             bytes(QStringLiteral("vector.wmf"), QByteArray("\xd7\xcd\xc6\x9a\0\0", 6)),
                             oversizedBitmap()};
    for (const QString &file : files) {
        SCOPED_TRACE(file.toStdString());
        FakeServices services;
        CompanyLogoFile.clear();
        m_dialog->show();
        services.fileAnswers.push_back(file);
        services.expectMessage(KvsMessageKind::Warning, kInvalid, KvsMessageButtons::Ok,
                               KvsMessageAnswer::Ok);
        QTest::mouseClick(button("SpeedButton3"), Qt::LeftButton);
        // While the dialog is open, the picked path is kept even though it failed to load.
        EXPECT_EQ(CompanyLogoFile, file);
        EXPECT_FALSE(CompanyLogoLoaded);
        QTest::mouseClick(button("SpeedButton1"), Qt::LeftButton);
        EXPECT_FALSE(CompanyLogoAccepted);
        // Nothing accepted: the report keeps reading the logo it had.
        EXPECT_EQ(CompanyLogoFile, QString());
    }
}

TEST_F(CompanyLogo, SqueezesALargePictureIntoTheBox)
{
    FakeServices services;
    m_dialog->show();
    services.fileAnswers.push_back(picture(QStringLiteral("big.png"), "PNG", QSize(1000, 1000)));
    QTest::mouseClick(button("SpeedButton3"), Qt::LeftButton);
    EXPECT_TRUE(CompanyLogoLoaded);
    // 1000 x 1000 ends as 250 x 100, so width and height are bounded separately, not scaled by one
    // factor.
    EXPECT_EQ(preview()->size(), QSize(250, 100));
    QTest::mouseClick(button("SpeedButton1"), Qt::LeftButton);
    EXPECT_TRUE(CompanyLogoAccepted);
}

TEST_F(CompanyLogo, CancelledFileDialogChangesNothing)
{
    FakeServices services;
    const QString old = picture(QStringLiteral("old.png"), "PNG");
    CompanyLogoFile = old;
    m_dialog->show();
    // An empty answer stands for a cancelled file dialog.
    services.fileAnswers.push_back(QString());
    QTest::mouseClick(button("SpeedButton3"), Qt::LeftButton);
    EXPECT_EQ(CompanyLogoFile, old);
    EXPECT_TRUE(CompanyLogoLoaded);
}

TEST_F(CompanyLogo, IgnoresEscapeAndTreatsACloseRequestAsCancel)
{
    FakeServices services;
    const QString old = picture(QStringLiteral("old.png"), "PNG");
    CompanyLogoFile = old;
    m_dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_dialog.get()));
    QTest::keyClick(m_dialog.get(), Qt::Key_Escape);
    // Escape must leave the dialog open.
    EXPECT_TRUE(m_dialog->isVisible());
    // The global is changed after show; closing must still restore the old file, as Cancel does.
    CompanyLogoFile = picture(QStringLiteral("other.png"), "PNG");
    m_dialog->close();
    EXPECT_FALSE(m_dialog->isVisible());
    EXPECT_EQ(CompanyLogoFile, old);
    EXPECT_FALSE(CompanyLogoAccepted);
    // No close box and no other border icons.
    EXPECT_FALSE(m_dialog->windowFlags().testFlag(Qt::WindowCloseButtonHint));
}

TEST_F(CompanyLogo, KeepsItsControlsWholeAndApart)
{
    FakeServices services;
    CompanyLogoFile = picture(QStringLiteral("logo.png"), "PNG");
    m_dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_dialog.get()));
    const QStringList problems =
        testsupport::checkLayout(m_dialog.get(), {.ignoredNames = {QStringLiteral("LG1")}});
    EXPECT_TRUE(problems.isEmpty()) << problems.join(QLatin1Char('\n')).toStdString();
    // Mnemonics reach the buttons.
    m_dialog->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_dialog.get()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::AltModifier);
    // A mnemonic presses its button visibly: the click comes a moment later.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !m_dialog->isVisible(); }));
}

} // namespace
