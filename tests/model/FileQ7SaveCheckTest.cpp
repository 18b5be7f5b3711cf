// The check a save runs on the text it is about to write: the first line the reader would
// refuse, with the system it belongs to. Lines end at CR LF only, as in the file.

#include <optional>

#include "FileQ7SaveCheck.h"
#include "FileQ7Test.h"

namespace {

using testsupport::PrintTo;

using fileq7test::ProjectFileTest;

// One table row: the text handed to FindProjectFileProblem and the problem it must report, or
// nullopt when every line is accepted.
struct CheckCase
{
    const char *name;
    QString text;
    // The refused line's system number, the system's APP name as read so far, the field title and
    // the 1-based line number counted in CR LF breaks.
    std::optional<FileQ7SaveProblem> expected;
};

// Builds an expected problem from UTF-8 literals so that each table row fits in one call.
std::optional<FileQ7SaveProblem> problem(int system, const char *name, const char *field, int line)
{
    return FileQ7SaveProblem{.systemNumber = system,
                             .systemName = QString::fromUtf8(name),
                             .fieldTitle = QString::fromUtf8(field),
                             .lineNumber = line};
}

QString items(int count)
{
    QString text;
    for (int i = 0; i < count; ++i)
        text += QStringLiteral("[SYSTEM ITEM START]\r\nAPP=S\r\n[SYSTEM ITEM END]\r\n\r\n");
    return text;
}

// The ProjectFileTest base starts the program before each row, so the check runs against real
// globals and parameters.
class SaveCheck : public ProjectFileTest, public ::testing::WithParamInterface<CheckCase>
{
};

TEST_P(SaveCheck, FindsTheFirstRefusedLineAndItsSystem)
{
    const std::optional<FileQ7SaveProblem> found = FindProjectFileProblem(GetParam().text);
    const std::optional<FileQ7SaveProblem> &expected = GetParam().expected;
    // This is checked first so that the dereferences below are valid. On a mismatch, the message
    // shows what was found, if anything.
    ASSERT_EQ(found.has_value(), expected.has_value())
        << (found ? found->fieldTitle.toStdString() + " on line " + std::to_string(found->lineNumber) : "");
    // When nothing was expected and nothing was found, there is nothing left to compare.
    if (!expected)
        return;
    EXPECT_EQ(found->systemNumber, expected->systemNumber);
    // The names are compared as std::string so that a failure prints readable text.
    EXPECT_EQ(found->systemName.toStdString(), expected->systemName.toStdString());
    EXPECT_EQ(found->fieldTitle.toStdString(), expected->fieldTitle.toStdString());
    EXPECT_EQ(found->lineNumber, expected->lineNumber);
}

// Days per week take 1..7, so 9 is refused; ATP 7 is no application type.
INSTANTIATE_TEST_SUITE_P(
    Table, SaveCheck,
    ::testing::Values(
        CheckCase{"EmptyText", QString(), std::nullopt},
        CheckCase{"AcceptedItems",
                  QStringLiteral("[PROJECT]\r\nPlant\r\n") + items(2) +
                      QStringLiteral("[SYSTEM ITEM START]\r\nAPP=Fan\r\nDPW=7\r\n[SYSTEM ITEM END]\r\n"),
                  std::nullopt},
        CheckCase{"RefusedInTheSecondItem",
                  QStringLiteral("[PROJECT]\r\nPlant\r\n") + items(1) +
                      QStringLiteral("[SYSTEM ITEM START]\r\nAPP=Fan B\r\nDPW=9\r\n"),
                  problem(2, "Fan B", "Days per Week", 9)},
        CheckCase{"RefusedBeforeTheItemHasAName",
                  QStringLiteral("[SYSTEM ITEM START]\r\nDPW=9\r\nAPP=Fan\r\n"),
                  problem(1, "", "Days per Week", 2)},
        // A lone CR or LF is part of its line: the line numbers count CR LF only.
        CheckCase{"LoneBreaksStayInTheirLine",
                  QStringLiteral("[SYSTEM ITEM START]\r\nAPP=a\nb\rc\r\n\n\r\r\nDPW=9\r\n"),
                  problem(1, "a\nb\rc", "Days per Week", 4)},
        CheckCase{"LastLineWithoutLineEnd", QStringLiteral("[SYSTEM ITEM START]\r\nAPP=Fan\r\nDPW=0"),
                  problem(1, "Fan", "Days per Week", 3)},
        CheckCase{"ApplicationTypeNotOffered", QStringLiteral("[SYSTEM ITEM START]\r\nAPP=Fan\r\nATP=7\r\n"),
                  problem(1, "Fan", "Application Type", 3)},
        CheckCase{"OverlongLineOutsideAnItem",
                  QStringLiteral("[PROJECT]\r\n") + QString(65537, u'x') + QStringLiteral("\r\nDPW=9\r\n"),
                  problem(0, "", "Line Length", 2)},
        CheckCase{"LongestLineIsTaken",
                  QStringLiteral("[PROJECT]\r\n") + QString(65536, u'x') + QStringLiteral("\r\n"),
                  std::nullopt},
        CheckCase{"OneItemTooMany", items(251), problem(251, "", "Item Information", 1001)}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
