/*
 * Turns a report template into prepared pages of draw items. prepareReport works on a copy of the
 * template, runs the layout script, then lets the callbacks move to the first record and choose
 * the visible pages. For each record it walks every visible page, calls beforePrint on each object
 * and turns each visible object into a draw item offset by the page margins. Memo text goes
 * through splitText and joinText: data-set variables and [Date] are resolved at once, while
 * page-number fields stay as separate parts until the numbers are known.
 */
#include "ReportEngine.h"

#include <algorithm>

#include <QLocale>

#include "ReportPainter.h"

namespace {

// A memo's text split into literal runs and page-number fields.
struct TextPart
{
    enum class Kind { Literal, PageNumber, TotalPages } kind = Kind::Literal;
    QString text;
};

using TextParts = std::vector<TextPart>;

// Scans the text once from left to right; a '[' with no later ']' is kept as a literal character.
// A value from the callback is appended to the literal run and never scanned again.
TextParts splitText(const QString &text, const std::function<QString(const QString &)> &value,
                    const QString &dataSetName, const QDate &date)
{
    TextParts parts;
    QString literal;
    const auto flush = [&] {
        if (!literal.isEmpty()) {
            parts.push_back({TextPart::Kind::Literal, literal});
            literal.clear();
        }
    };
    // Matched ignoring letter case. For dataSetName "ArrayDS" the prefix is `ArrayDS."` (9
    // characters), so `[ArrayDS."Total"]` yields value("Total").
    const QString dataSetPrefix = dataSetName + QStringLiteral(".\"");
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text.at(i);
        // The first ']' after the '[' closes it, so "[a[b]" gives the inner text "a[b", an unknown
        // bracket kept as written.
        const qsizetype close = c == u'[' ? text.indexOf(u']', i + 1) : -1;
        if (close < 0) {
            literal.append(c);
            ++i;
            continue;
        }
        const QString inner = text.mid(i + 1, close - i - 1);
        // The size check rejects the inner text `ArrayDS."`, whose only quote belongs to the
        // prefix; it falls through and is kept as written.
        if (inner.startsWith(dataSetPrefix, Qt::CaseInsensitive) && inner.endsWith(u'"') &&
            inner.size() > dataSetPrefix.size()) {
            literal += value(inner.mid(dataSetPrefix.size(), inner.size() - dataSetPrefix.size() - 1));
        } else if (inner.compare(u"Date", Qt::CaseInsensitive) == 0) {
            literal += QLocale().toString(date, QLocale::ShortFormat);
        } else if (inner.compare(u"Page#", Qt::CaseInsensitive) == 0) {
            // The pending literal goes first so that text before the field keeps its place.
            flush();
            parts.push_back({TextPart::Kind::PageNumber, {}});
        } else if (inner.compare(u"TotalPages#", Qt::CaseInsensitive) == 0) {
            flush();
            parts.push_back({TextPart::Kind::TotalPages, {}});
        } else {
            // An unknown bracket is copied with both brackets.
            literal += text.mid(i, close - i + 1);
        }
        i = close + 1;
    }
    flush();
    return parts;
}

// Puts the numbers into the page-number parts; literal parts pass through unchanged.
QString joinText(const TextParts &parts, int pageNumber, int totalPages)
{
    QString text;
    for (const TextPart &part : parts) {
        switch (part.kind) {
        case TextPart::Kind::Literal:
            text += part.text;
            break;
        case TextPart::Kind::PageNumber:
            text += QString::number(pageNumber);
            break;
        case TextPart::Kind::TotalPages:
            text += QString::number(totalPages);
            break;
        }
    }
    return text;
}

ReportDrawKind drawKindOf(ReportObjectKind kind)
{
    switch (kind) {
    case ReportObjectKind::Memo:
        return ReportDrawKind::Text;
    case ReportObjectKind::Picture:
        return ReportDrawKind::Picture;
    case ReportObjectKind::Line:
        return ReportDrawKind::Line;
    case ReportObjectKind::Shape:
        return ReportDrawKind::Frame;
    }
    // Reached only for a value outside the four listed kinds.
    return ReportDrawKind::Text;
}

} // namespace

// Linear scan in drawing order, so the first item with a matching name wins.
const ReportDrawItem *ReportPreparedPage::find(const QString &objectName) const
{
    for (const ReportDrawItem &item : items) {
        if (item.objectName.compare(objectName, Qt::CaseInsensitive) == 0) {
            return &item;
        }
    }
    return nullptr;
}

QString substituteReportText(const QString &text, const std::function<QString(const QString &)> &value,
                             const QString &dataSetName, const QDate &date, int pageNumber, int totalPages)
{
    return joinText(splitText(text, value, dataSetName, date), pageNumber, totalPages);
}

ReportPreparedReport prepareReport(const ReportTemplate &design, ReportCallbacks &callbacks,
                                   const ReportPrepareOptions &options)
{
    // beforePrint and the layout script change only this copy, so design stays as it was for the
    // next run.
    ReportTemplate run = design;
    if (options.layoutScript) {
        options.layoutScript(run);
    }
    // The order matters: the data set is reset before the pages are chosen and before the records
    // are counted.
    callbacks.first();
    callbacks.decidePages(run);
    const int records = callbacks.recordCount();

    // Pages are visible or not for the whole run (decided above), so the page count is known
    // before the first page is built: each memo's text is complete as its page is made, and a page
    // keeps exactly the items it draws (a report holds every page until it is written).
    const auto visiblePages = std::count_if(run.pages.cbegin(), run.pages.cend(),
                                            [](const ReportPage &page) { return page.visible; });
    // Example: 3 records and 2 visible pages give total 6; zero or negative records give 0 and no
    // pages.
    const int total = records > 0 ? records * static_cast<int>(visiblePages) : 0;
    ReportTextFitter fitter;
    ReportPreparedReport prepared;
    prepared.title = run.description;
    prepared.pages.reserve(static_cast<std::size_t>(total));
    for (int record = 0; record < records; ++record) {
        const auto value = [&](const QString &name) { return callbacks.value(name, record); };
        for (ReportPage &page : run.pages) {
            if (!page.visible) {
                continue;
            }
            // Asked before each page with its 1-based number; a False answer drops the pages
            // already made and returns an empty, stopped result.
            if (options.progress && !options.progress(ReportStage::Preparing,
                                                      static_cast<int>(prepared.pages.size()) + 1, total)) {
                prepared.pages.clear();
                prepared.stopped = true;
                return prepared;
            }
            ReportPreparedPage out;
            out.name = page.name;
            out.record = record;
            out.paperPx = page.paperPx();
            out.items.reserve(page.objects.size());
            // Counts across records, so record 1's first page with 2 visible pages is page 3.
            const int pageNumber = static_cast<int>(prepared.pages.size()) + 1;
            const QPointF origin(page.marginsPx().left(), page.marginsPx().top());
            // beforePrint runs even for objects that end up hidden, because it may set their
            // visibility.
            for (ReportObject &object : page.objects) {
                callbacks.beforePrint(object, record);
                if (!object.visible) {
                    continue;
                }
                ReportDrawItem item;
                item.kind = drawKindOf(object.kind);
                item.objectName = object.name;
                item.rect = object.rect.translated(origin);
                item.font = object.font;
                item.alignment = object.alignment;
                item.wordWrap = object.wordWrap;
                item.frameWidth = object.frameWidth;
                item.frameColor = object.frameColor;
                item.fitGroup = object.fitGroup;
                if (object.kind == ReportObjectKind::Picture) {
                    // A picture box with neither data nor a recorded picture yields no item.
                    if (object.pictureData.isEmpty() && !object.picture) {
                        continue; // an empty picture box prints nothing
                    }
                    item.pictureData = object.pictureData;
                    item.picture = object.picture;
                }
                if (object.kind == ReportObjectKind::Memo) {
                    item.text = object.literalText
                                    ? object.text
                                    : substituteReportText(object.text, value, options.dataSetName,
                                                           options.date, pageNumber, total);
                    // The template's own texts fit their boxes by design; values may not.
                    if (object.literalText || object.text.contains(u'[')) {
                        (void)fitter.fit(item);
                    }
                }
                out.items.push_back(std::move(item));
            }
            // Runs after the whole page is built, so that items sharing a fit group can be matched
            // together.
            fitter.matchGroups(out.items);
            out.items.shrink_to_fit();
            prepared.pages.push_back(std::move(out));
        }
    }
    return prepared;
}
