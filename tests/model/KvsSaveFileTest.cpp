// Committing a save file: only what reached the disk is renamed over the old file.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "FileSizeLimit.h"
#include "KvsSaveFile.h"

namespace {

QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

struct CommitCase
{
    const char *name;
    qsizetype bytes;  // written in one go, kept in the device's buffer until the commit
    rlim_t maxBytes;  // the file size limit of the child that saves; 0 for none
    int expectedExit; // 1: committed, 0: refused
};

class CommitUnderLimit : public ::testing::TestWithParam<CommitCase>
{
};

TEST_P(CommitUnderLimit, RenamesOnlyAFileThatWasWrittenWhole)
{
    const CommitCase &c = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("f.txt"));
    const QByteArray old = "old";
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(old);
    }
    const QByteArray data(c.bytes, 'x');
    const int exitCode = filesizelimit::runUnderFileSizeLimit(c.maxBytes, [&] {
        QSaveFile file(path);
        const bool written = file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
        return written && CommitSaveFile(file) ? 1 : 0;
    });
    EXPECT_EQ(exitCode, c.expectedExit);
    EXPECT_EQ(contentOf(path), c.expectedExit == 1 ? data : old);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("f.txt")});
}

INSTANTIATE_TEST_SUITE_P(Table, CommitUnderLimit,
                         ::testing::Values(CommitCase{"WithinTheLimit", 100, 0, 1},
                                           CommitCase{"BufferedPastTheLimit", 100, 10, 0},
                                           CommitCase{"LargePastTheLimit", 200000, 4096, 0}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(CommitSaveFile, RefusesAFileThatWasNeverOpened)
{
    QTemporaryDir dir;
    QSaveFile file(dir.filePath(QStringLiteral("never.txt")));
    EXPECT_FALSE(CommitSaveFile(file));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("never.txt"))));
}

} // namespace
