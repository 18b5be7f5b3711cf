/*
 * Runs the project file reader's line parser over a text that is about to be saved and reports the
 * first line it would refuse, together with the system item that line lies in. The limits come
 * from the live parameter store. The parser tracks whether a line is inside an item, while the
 * loop counts item start lines and keeps the latest APP value so that a problem can name its
 * system.
 */
#include "FileQ7SaveCheck.h"

#include <array>

#include <QList>
#include <QStringView>

#include "FileQ7.h"
#include "KvsEnergyFeatures.h"

std::optional<FileQ7SaveProblem> FindProjectFileProblem(const QString &text)
{
    using namespace fileq7;
    const FileQ7Limits limits = FileQ7Limits::fromParameterStore();
    FileQ7LineParser parser(limits);
    parser.reset();
    FileQ7LegacyFlags legacy;

    int items = 0;
    QString systemName;
    // Reads parser.InsideItem when the problem is found, so a line refused outside any item
    // reports system 0 and an empty name.
    const auto problem = [&](const QString &field, int line) {
        const bool inItem = parser.InsideItem;
        return std::optional<FileQ7SaveProblem>(
            FileQ7SaveProblem{.systemNumber = inItem ? items : 0,
                              .systemName = inItem ? systemName : QString(),
                              .fieldTitle = field,
                              .lineNumber = line});
    };

    // The lines end at CR LF only (a lone CR or LF stays in its line), as the reader splits them;
    // each is judged as a view of the text.
    const QStringView all(text);
    qsizetype start = 0;
    for (int lineNumber = 1; start >= 0; ++lineNumber) {
        qsizetype end = all.indexOf(u'\r', start);
        // Skips any CR not followed by LF, so "a\rb\r\nc" splits into "a\rb" and "c".
        while (end >= 0 && (end + 1 == all.size() || all[end + 1] != u'\n'))
            end = all.indexOf(u'\r', end + 1);
        const QStringView line = end < 0 ? all.sliced(start) : all.sliced(start, end - start);
        // A text ending in CR LF leaves start at the text's size, so one last empty line is still
        // judged before the loop ends.
        start = end < 0 ? -1 : end + 2;
        if (line.size() > kMaximumLineLength)
            return problem(QStringLiteral("Line Length"), lineNumber);
        const uint8_t code = parser.ParseProjectLine(line, legacy);
        if (code == kSectionLine && parser.SectionCode == kSectionSystemItemStart) {
            ++items;
            systemName.clear();
            // The count is raised before the check, so the first start line past kMaximumSystems
            // is the one refused.
            if (items > kMaximumSystems)
                return problem(QStringLiteral("Item Information"), lineNumber);
        } else if (code >= kFirstErrorCode && code <= kLastErrorCode) {
            return problem(fieldTitle(code), lineNumber);
        } else if (code == kFirstKeyCode) { // APP: the system's description
            systemName = parser.ValueText;
        } else if (code == kFirstKeyCode + 1) { // ATP: only a type this product offers
            static constexpr std::array<uint8_t, 3> kTypeFeature = {12, 32, 6};
            const int32_t type = parser.ValueInteger;
            // The range is tested before indexing kTypeFeature, and each of types 0 to 2 needs its
            // own feature to be enabled.
            if (type < 0 || type > 2 || !IsFeatureEnabled(kTypeFeature[static_cast<size_t>(type)]))
                return problem(fieldTitle(2), lineNumber);
        }
    }
    return std::nullopt;
}
