/*
 * Tests for TKvsDebugLog, the line-by-line value log. The fixture gives each test built on it a
 * fresh temporary folder and pins the number locale to US English, restoring the earlier locale
 * afterwards. A parameterized table checks the exact bytes that one LogValue call leaves in a new
 * file, for reals, booleans, integers and strings under English and German locales. Separate tests
 * cover appending versus replacing, owner-only permissions, an empty file name, write failures
 * that are silently dropped, and the default log file name.
 */
#include <functional>
#include <memory>
#include <vector>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "NamedCase.h"

#include "KvsDebugLog.h"
#include "KvsShared.h"

namespace {

using testsupport::PrintTo;

// Each test logs into its own temporary folder, in a known locale, and restores the locale.
class DebugLogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // The current locale is saved before it is replaced, so TearDown can put back whatever the
        // process had, even when a case switched to German.
        m_previousLocale = NumberLocale();
        SetNumberLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    void TearDown() override { SetNumberLocale(m_previousLocale); }

    // Every file name resolves inside the temporary folder, which QTemporaryDir removes with its
    // contents when the fixture is destroyed.
    QString path(const QString &name = QStringLiteral("dev.log")) const { return m_dir.filePath(name); }

    static QByteArray contents(const QString &fileName)
    {
        QFile file(fileName);
        // An absent file reads as "<missing>" rather than as empty bytes, so a test that expected
        // a line cannot pass against an empty file, and a missing file shows up plainly in the
        // failure.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    static void writeFile(const QString &fileName, const QByteArray &bytes)
    {
        QFile file(fileName);
        // The fatal assertion returns only from this helper, not from the calling test.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QTemporaryDir m_dir;
    QLocale m_previousLocale;
};

struct LineCase
{
    const char *name;
    QLocale::Language language;
    // The single call made on the freshly opened log; the case's expected bytes are everything the
    // file holds afterwards.
    std::function<void(TKvsDebugLog &)> log;
    const char *expected; // the file's bytes after the one call
};

class DebugLogLines : public DebugLogTest, public ::testing::WithParamInterface<LineCase>
{
};

TEST_P(DebugLogLines, WritesOneLinePerValue)
{
    const LineCase &c = GetParam();
    // The case's locale is set before the log is constructed, so it governs the integer grouping.
    // The real numbers are expected to stay invariant regardless of locale.
    SetNumberLocale(QLocale(c.language));
    bool success = false;
    TKvsDebugLog log(success, {.Append = true, .FileName = path()});
    ASSERT_TRUE(success);
    c.log(log);
    EXPECT_EQ(contents(path()), QByteArray(c.expected)) << c.name;
}

// Each case name becomes the test name. Worked examples from the table: -8760 in German gives
// "-8.760", 1234.5 in German stays "1234.5000000000", and -2.00000000005 rounded to 10 decimals
// gives "-2.0000000001".
INSTANTIATE_TEST_SUITE_P(
    Log, DebugLogLines,
    ::testing::Values(
        // Reals: 10 decimals in invariant form, in a field of at least 10 characters.
        LineCase{"RealWithFirstIndex", QLocale::English,
                 [](TKvsDebugLog &l) { l.LogValue(3.5, QStringLiteral("Speed"), 2, -1); },
                 "Speed[2]: 3.5000000000\n"},
        LineCase{"RealStaysInvariantInGerman", QLocale::German,
                 [](TKvsDebugLog &l) { l.LogValue(1234.5, QStringLiteral("Cost"), -1, -1); },
                 "Cost: 1234.5000000000\n"},
        LineCase{"RealNegativeRounded", QLocale::English,
                 [](TKvsDebugLog &l) { l.LogValue(-2.00000000005, QStringLiteral("Delta"), -1, -1); },
                 "Delta: -2.0000000001\n"},
        // A second index without a first one is not shown.
        LineCase{"BooleanSecondIndexAlone", QLocale::English,
                 [](TKvsDebugLog &l) { l.LogValue(true, QStringLiteral("Mode"), -1, 5); }, "Mode: True\n"},
        LineCase{"BooleanFalse", QLocale::English,
                 [](TKvsDebugLog &l) { l.LogValue(false, QStringLiteral("Valid"), 0, -1); },
                 "Valid[0]: False\n"},
        LineCase{"IntegerBothIndices", QLocale::English,
                 [](TKvsDebugLog &l) { l.LogValue(0, QStringLiteral("Count"), 1, 2); }, "Count[1, 2]: 0\n"},
        // Integers in locale form carry thousand separators; the indices never do.
        LineCase{"IntegerGroupedEnglish", QLocale::English,
                 [](TKvsDebugLog &l) { l.LogValue(8760, QStringLiteral("Hours"), 1234, 5678); },
                 "Hours[1234, 5678]: 8,760\n"},
        LineCase{"IntegerGroupedGerman", QLocale::German,
                 [](TKvsDebugLog &l) { l.LogValue(-8760, QStringLiteral("Hours"), -1, -1); },
                 "Hours: -8.760\n"},
        LineCase{
            "StringValue", QLocale::English,
            [](TKvsDebugLog &l) { l.LogValue(QStringLiteral("Fan"), QStringLiteral("Application"), 3, -1); },
            "Application[3]: Fan\n"},
        LineCase{"NonAsciiAsUtf8", QLocale::English,
                 [](TKvsDebugLog &l) { l.LogValue(QStringLiteral("Grüße"), QStringLiteral("Name"), -1, -1); },
                 "Name: Gr\xC3\xBC\xC3\x9F"
                 "e\n"},
        // Without a description the line is the value alone, indices or not: the separator lines.
        LineCase{"SeparatorLine", QLocale::English,
                 [](TKvsDebugLog &l) { l.LogValue(QStringLiteral("-----"), QString(), 3, 4); }, "-----\n"},
        LineCase{"BareReal", QLocale::English, [](TKvsDebugLog &l) { l.LogValue(0.25, QString(), -1, -1); },
                 "0.2500000000\n"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(DebugLogTest, AppendKeepsEarlierLinesAndTheExistingFile)
{
    writeFile(path(), "earlier run\n");
    bool success = false;
    TKvsDebugLog log(success, {.Append = true, .FileName = path()});
    ASSERT_TRUE(success);
    log.LogValue(1, QStringLiteral("A"), -1, -1);
    log.LogValue(2, QStringLiteral("B"), -1, -1);
    // With Append set, the existing line from the earlier run stays, and each call adds its own
    // line after it.
    EXPECT_EQ(contents(path()), QByteArray("earlier run\nA: 1\nB: 2\n"));
}

TEST_F(DebugLogTest, WithoutAppendEachLineReplacesTheFile)
{
    writeFile(path(), "earlier run\n");
    bool success = false;
    TKvsDebugLog log(success, {.Append = false, .FileName = path()});
    ASSERT_TRUE(success);
    log.LogValue(1, QStringLiteral("A"), -1, -1);
    log.LogValue(2, QStringLiteral("B"), -1, -1);
    // Without Append, each LogValue call rewrites the whole file, so after two calls only the last
    // line remains.
    EXPECT_EQ(contents(path()), QByteArray("B: 2\n"));
}

TEST_F(DebugLogTest, FileIsPrivateToItsUser)
{
    constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    // The mask includes the owner's execute bit, so the check demands exactly owner read and write
    // with nothing else set.
    constexpr QFileDevice::Permissions kOthers =
        QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther |
        QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther;
    // A new file, and an existing one that others could read before.
    const QString existing = path(QStringLiteral("old.log"));
    writeFile(existing, "x\n");
    // The existing file is first made readable by group and others, to show that logging narrows
    // the permissions of a file that already exists, not only of one it creates.
    ASSERT_TRUE(
        QFile::setPermissions(existing, kOwnerOnly | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    for (const QString &name : {path(QStringLiteral("new.log")), existing}) {
        SCOPED_TRACE(name.toStdString());
        bool success = false;
        TKvsDebugLog log(success, {.Append = true, .FileName = name});
        log.LogValue(true, QStringLiteral("Flag"), -1, -1);
        const QFileDevice::Permissions permissions = QFileInfo(name).permissions();
        EXPECT_TRUE(permissions.testFlags(kOwnerOnly));
        EXPECT_FALSE(permissions & kOthers) << Qt::hex << permissions.toInt();
    }
}

TEST_F(DebugLogTest, EmptyFileNameLeavesTheLogSilent)
{
    const QString previous = QDir::currentPath();
    // The working directory moves into the empty temporary folder, so any file written under an
    // empty or relative name would appear in the listing below.
    ASSERT_TRUE(QDir::setCurrent(m_dir.path()));
    // success starts true, so the final check proves the constructor itself reports false for an
    // empty name.
    bool success = true;
    TKvsDebugLog log(success, {.Append = true, .FileName = QString()});
    log.LogValue(1.0, QStringLiteral("X"), -1, -1);
    log.LogValue(QStringLiteral("text"), QString(), -1, -1);
    // Hidden is included so that a dot-file created by the log would also be caught.
    const QStringList written = QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden);
    // The working directory is restored before the expectations run, so a failing check still
    // leaves the process where it started.
    ASSERT_TRUE(QDir::setCurrent(previous));
    EXPECT_FALSE(success);
    EXPECT_TRUE(written.isEmpty()) << written.join(u',').toStdString();
}

TEST_F(DebugLogTest, WriteFailuresAreSwallowed)
{
    // A file in a folder that does not exist, and a "file" that is a folder: the value is lost.
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("folder")));
    for (const QString &name : {path(QStringLiteral("missing/dev.log")), path(QStringLiteral("folder"))}) {
        SCOPED_TRACE(name.toStdString());
        bool success = false;
        TKvsDebugLog log(success, {.Append = true, .FileName = name});
        EXPECT_TRUE(success); // binding a name does not touch the disk
        log.LogValue(42, QStringLiteral("Lost"), -1, -1);
        // Neither name ends up as a regular file: the missing folder is not created, and "folder"
        // remains a directory.
        EXPECT_FALSE(QFileInfo(name).isFile());
    }
}

TEST(DefaultDebugLogFileName, IsNamedAfterTheProgramInTheDataFolder)
{
    const QString name = defaultDebugLogFileName();
    const QFileInfo info(name);
    // The test binary is test_model, so its log is KvsEnergy_test_model.log.
    const QString program = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    EXPECT_EQ(info.fileName(), QStringLiteral("KvsEnergy_") + program + QStringLiteral(".log"));
    EXPECT_EQ(info.absolutePath(),
              QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).absolutePath());
    // The data folder exists once the name has been asked for.
    EXPECT_TRUE(QFileInfo(info.absolutePath()).isDir());
}

} // namespace
