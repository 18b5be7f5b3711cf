/*
 * Checks an RTF read back by the strict reader against the prepared report it was written from,
 * and returns lists of problems rather than stopping at the first. expectedRtfLines lays each text
 * item out at 1200 per inch with the painter's own routine and scales each line back to report
 * pixels. checkRtfTexts pairs each expected line with the nearest unclaimed RTF text of the same
 * page and string, then checks place, alignment, font and order. rtfDrawsSegment and
 * checkRtfDrawings check that box edges, rules and pictures are drawn where the pages draw them.
 */
#pragma once

// Whether an RTF of a prepared report sets every text of every page where the pages have it:
// each line of each text item (broken as the painter breaks it on the PDF's resolution) once, on
// its page, at its box's edge for its alignment and on the painter's baseline within a
// tolerance, in its font size (rounded down to half points), weight, slant, underline and
// colour, and in reading order: a text never comes after one below it that it shares columns
// with (a text in a positioned frame is read where it stands, not where the file has it).
// Positions are where the strict reader (RtfReader.h) sets the file's paragraphs, table rows
// and frames.

#include <cmath>

#include <QImage>
#include <QPainter>
#include <QStringList>

#include "ReportPainter.h"
#include "RtfReader.h"

// One line the page sets: page is 0-based, tab is 'l', 'r' or 'c', x is the box edge or centre the
// alignment anchors to, and every position is in report pixels.
struct RtfExpectedLine
{
    int page = 0;
    QString text;
    char tab = 'l';
    double x = 0.0;
    double baseline = 0.0;
    double left = 0.0; // what the text covers
    double right = 0.0;
    // Points into the report passed to expectedRtfLines, so that report must outlive the lines and
    // keep its pages unchanged.
    const ReportDrawItem *item = nullptr;
};

// The lines of every text of report as the PDF's resolution breaks them.
inline std::vector<RtfExpectedLine> expectedRtfLines(const ReportPreparedReport &report)
{
    installReportFontSubstitutes();
    constexpr double kDpi = 1200.0;
    // Report pixels become device pixels by this factor; if kReportPixelsPerInch is 96, a box 100
    // px wide is laid out 1250 px wide.
    const double factor = kDpi / kReportPixelsPerInch;
    // The one-pixel image is only a device carrying the resolution, so font metrics and line
    // breaks come out as they would in the PDF; 1200 / 0.0254 gives about 47244 dots per metre.
    QImage device(1, 1, QImage::Format_RGB32);
    device.setDotsPerMeterX(qRound(kDpi / 0.0254));
    device.setDotsPerMeterY(qRound(kDpi / 0.0254));
    QPainter painter(&device);
    std::vector<RtfExpectedLine> out;
    for (std::size_t p = 0; p < report.pages.size(); ++p) {
        for (const ReportDrawItem &item : report.pages[p].items) {
            if (item.kind != ReportDrawKind::Text || item.text.isEmpty()) {
                continue;
            }
            const QRectF box(item.rect.x() * factor, item.rect.y() * factor, item.rect.width() * factor,
                             item.rect.height() * factor);
            for (const ReportTextLine &line : layoutReportTextLines(painter, item, box)) {
                // Blank lines are not expected, matching the unmatched-text check in
                // checkRtfTexts, which also ignores blank RTF texts.
                if (line.text.trimmed().isEmpty()) {
                    continue;
                }
                RtfExpectedLine e;
                e.page = static_cast<int>(p);
                e.text = line.text;
                // Texts are compared exactly, so the expected text carries a space wherever the
                // painter's line has a tab.
                e.text.replace(u'\t', u' ');
                e.left = line.x / factor;
                e.right = (line.x + line.width) / factor;
                // Right wins over centre when both flags are set; every other alignment, justified
                // included, anchors at the left edge. The x values are unscaled design pixels.
                if (item.alignment & Qt::AlignRight) {
                    e.tab = 'r';
                    e.x = item.rect.right();
                } else if (item.alignment & Qt::AlignHCenter) {
                    e.tab = 'c';
                    e.x = item.rect.center().x();
                } else {
                    e.x = item.rect.left();
                }
                e.baseline = line.baseline() / factor;
                e.item = &item;
                out.push_back(e);
            }
        }
    }
    return out;
}

struct RtfTextCheck
{
    QStringList problems;
    double largestBaselineError = 0.0; // px
    double largestXError = 0.0;
};

inline RtfTextCheck checkRtfTexts(const ReportPreparedReport &report, const RtfDocument &doc,
                                  double baselineTolerancePx = 1.0, double xTolerancePx = 0.5)
{
    RtfTextCheck check;
    const std::vector<RtfExpectedLine> expected = expectedRtfLines(report);
    // An RTF with no page breaks counts as one page, so an empty report is reported as "1 pages
    // instead of 0".
    if (doc.pageBreaks + 1 != static_cast<int>(report.pages.size())) {
        check.problems
            << QStringLiteral("%1 pages instead of %2").arg(doc.pageBreaks + 1).arg(report.pages.size());
    }
    // For each RTF text, the index of the expected line that claimed it, or -1; this keeps any RTF
    // text from serving two expected lines.
    std::vector<int> matchOf(static_cast<std::size_t>(doc.texts.size()), -1);
    for (std::size_t e = 0; e < expected.size(); ++e) {
        const RtfExpectedLine &want = expected[e];
        int best = -1;
        double bestDistance = 0.0;
        for (qsizetype t = 0; t < doc.texts.size(); ++t) {
            const RtfText &got = doc.texts[t];
            if (matchOf[static_cast<std::size_t>(t)] >= 0 || got.page != want.page || got.text != want.text) {
                continue;
            }
            // Distance adds the x and baseline differences. Expected lines claim in order, so of
            // two identical "Total" lines the first takes the nearer RTF text and the second takes
            // what is left.
            const double distance = std::abs(got.x - want.x) + std::abs(got.baseline - want.baseline);
            if (best < 0 || distance < bestDistance) {
                best = static_cast<int>(t);
                bestDistance = distance;
            }
        }
        const QString where =
            QStringLiteral("page %1 %2 \"%3\"").arg(want.page + 1).arg(want.item->objectName, want.text);
        if (best < 0) {
            check.problems << where + QStringLiteral(": missing");
            continue;
        }
        // A match is claimed even when it is out of tolerance, so a misplaced text is reported
        // once as misplaced rather than as both missing and extra.
        matchOf[static_cast<std::size_t>(best)] = static_cast<int>(e);
        const RtfText &got = doc.texts[best];
        const double dx = std::abs(got.x - want.x);
        const double dy = std::abs(got.baseline - want.baseline);
        check.largestXError = std::max(check.largestXError, dx);
        check.largestBaselineError = std::max(check.largestBaselineError, dy);
        if (got.tab != want.tab || dx > xTolerancePx || dy > baselineTolerancePx) {
            check.problems << where +
                                  QStringLiteral(": set %1 at x %2, baseline %3; the page has it %4 at x %5, "
                                                 "baseline %6")
                                      .arg(QChar::fromLatin1(got.tab))
                                      .arg(got.x, 0, 'f', 2)
                                      .arg(got.baseline, 0, 'f', 2)
                                      .arg(QChar::fromLatin1(want.tab))
                                      .arg(want.x, 0, 'f', 2)
                                      .arg(want.baseline, 0, 'f', 2);
        }
        const ReportFont &font = want.item->font;
        // Report pixels at 96 per inch become half points by 1.5, rounded down: an 11 px font
        // gives 16.5, so 16 half points.
        const int halfPoints = static_cast<int>(std::floor(font.sizePx * 1.5));
        // QColor::rgb() always gives an opaque value, so only the red, green and blue of the
        // colours are compared.
        if (got.halfPoints != halfPoints || got.bold != font.bold || got.italic != font.italic ||
            got.underline != font.underline || got.colour.rgb() != font.color.toRgb().rgb()) {
            check.problems << where +
                                  QStringLiteral(": set in %1 half points%2%3%4 %5 instead of %6%7%8%9 %10")
                                      .arg(got.halfPoints)
                                      .arg(got.bold ? QStringLiteral(" bold") : QString(),
                                           got.italic ? QStringLiteral(" italic") : QString(),
                                           got.underline ? QStringLiteral(" underlined") : QString(),
                                           got.colour.name())
                                      .arg(halfPoints)
                                      .arg(font.bold ? QStringLiteral(" bold") : QString(),
                                           font.italic ? QStringLiteral(" italic") : QString(),
                                           font.underline ? QStringLiteral(" underlined") : QString(),
                                           font.color.name());
        }
    }
    for (qsizetype t = 0; t < doc.texts.size(); ++t) {
        const RtfText &got = doc.texts[t];
        // Whatever non-blank RTF text no expected line claimed is reported as foreign to its page.
        if (matchOf[static_cast<std::size_t>(t)] < 0 && !got.text.trimmed().isEmpty()) {
            check.problems
                << QStringLiteral("page %1: \"%2\" is no text of the page").arg(got.page + 1).arg(got.text);
        }
    }
    // Reading order: within a column, top to bottom.
    for (qsizetype i = 0; i < doc.texts.size(); ++i) {
        const int a = matchOf[static_cast<std::size_t>(i)];
        // Framed texts and unmatched texts take no part in the order check.
        if (a < 0 || doc.texts[i].framed) {
            continue;
        }
        // The inner loop stops at the first text of another page, so it compares only the run of
        // texts that follows on the same page.
        for (qsizetype j = i + 1; j < doc.texts.size() && doc.texts[j].page == doc.texts[i].page; ++j) {
            const int b = matchOf[static_cast<std::size_t>(j)];
            if (b < 0 || doc.texts[j].framed) {
                continue;
            }
            const RtfExpectedLine &first = expected[static_cast<std::size_t>(a)];
            const RtfExpectedLine &later = expected[static_cast<std::size_t>(b)];
            // The two lines share columns when their covered spans overlap; spans that only touch,
            // such as 10 to 40 and 40 to 90, do not count.
            const bool sameColumn = first.left < later.right && later.left < first.right;
            // A later text counts as out of order only when its baseline lies more than 1 px above
            // the earlier one's: with the earlier at 100, 98.5 is reported and 99.5 passes.
            if (sameColumn && later.baseline < first.baseline - 1.0) {
                check.problems << QStringLiteral("page %1: \"%2\" comes after \"%3\" below it")
                                      .arg(first.page + 1)
                                      .arg(later.text, first.text);
            }
        }
    }
    return check;
}

// Whether the lines of doc on page draw segment whole, within tolerance.
inline bool rtfDrawsSegment(const RtfDocument &doc, int page, const QLineF &segment, double tolerancePx)
{
    // A zero-length segment counts as horizontal. A segment that is neither horizontal nor
    // vertical must be matched end to end by a single RTF line.
    const bool horizontal = std::abs(segment.dy()) < 1e-9;
    if (!horizontal && std::abs(segment.dx()) > 1e-9) {
        // A slanted line is drawn from end to end.
        const auto near = [tolerancePx](const QPointF &a, const QPointF &b) {
            return std::abs(a.x() - b.x()) <= tolerancePx && std::abs(a.y() - b.y()) <= tolerancePx;
        };
        // Either direction of the RTF line matches, each end within tolerance on both axes.
        return std::any_of(doc.lines.begin(), doc.lines.end(), [&](const RtfLine &line) {
            return line.page == page &&
                   ((near(line.line.p1(), segment.p1()) && near(line.line.p2(), segment.p2())) ||
                    (near(line.line.p1(), segment.p2()) && near(line.line.p2(), segment.p1())));
        });
    }
    // at is the coordinate the segment keeps constant; from and to bound the range it must cover
    // along the other axis.
    const double at = horizontal ? segment.y1() : segment.x1();
    const double from =
        horizontal ? std::min(segment.x1(), segment.x2()) : std::min(segment.y1(), segment.y2());
    const double to =
        horizontal ? std::max(segment.x1(), segment.x2()) : std::max(segment.y1(), segment.y2());
    std::vector<std::pair<double, double>> spans;
    for (const RtfLine &line : doc.lines) {
        const QLineF &l = line.line;
        // Only lines on the same page with the segment's own orientation can cover it.
        if (line.page != page || (horizontal ? std::abs(l.dy()) > 1e-9 : std::abs(l.dx()) > 1e-9)) {
            continue;
        }
        if (std::abs((horizontal ? l.y1() : l.x1()) - at) > tolerancePx) {
            continue;
        }
        spans.emplace_back(horizontal ? std::min(l.x1(), l.x2()) : std::min(l.y1(), l.y2()),
                           horizontal ? std::max(l.x1(), l.x2()) : std::max(l.y1(), l.y2()));
    }
    // Sweeps spans in order of start, extending coverage only from a span that begins at or before
    // the covered point. For 0 to 100 with tolerance 1, spans 0–60 and 60.5–100 cover it, while
    // 0–60 and 61–100 leave a gap and fail.
    std::sort(spans.begin(), spans.end());
    double covered = from + tolerancePx;
    for (const auto &span : spans) {
        if (span.first <= covered) {
            covered = std::max(covered, span.second);
        }
    }
    return covered >= to - tolerancePx;
}

// Every picture of report in its box, every rule along its length and every box along its four
// edges.
inline QStringList checkRtfDrawings(const ReportPreparedReport &report, const RtfDocument &doc,
                                    double tolerancePx = 1.0)
{
    QStringList problems;
    for (std::size_t p = 0; p < report.pages.size(); ++p) {
        const int page = static_cast<int>(p);
        for (const ReportDrawItem &item : report.pages[p].items) {
            const QString where = QStringLiteral("page %1 %2").arg(page + 1).arg(item.objectName);
            const QRectF r = item.rect;
            // A text item with a frame width is checked like a frame, along all four edges.
            const bool boxed = item.kind == ReportDrawKind::Frame ||
                               (item.kind == ReportDrawKind::Text && item.frameWidth > 0.0);
            if (boxed) {
                const QLineF edges[] = {{r.topLeft(), r.topRight()},
                                        {r.bottomLeft(), r.bottomRight()},
                                        {r.topLeft(), r.bottomLeft()},
                                        {r.topRight(), r.bottomRight()}};
                for (const QLineF &edge : edges) {
                    if (!rtfDrawsSegment(doc, page, edge, tolerancePx)) {
                        problems << where + QStringLiteral(": edge from (%1, %2) to (%3, %4) not drawn")
                                                .arg(edge.x1())
                                                .arg(edge.y1())
                                                .arg(edge.x2())
                                                .arg(edge.y2());
                    }
                }
            } else if (item.kind == ReportDrawKind::Line) {
                // A rule runs from its rectangle's top-left to bottom-right, so a zero-height
                // rectangle gives a horizontal rule and any other shape a slanted one.
                if (!rtfDrawsSegment(doc, page, QLineF(r.topLeft(), r.bottomRight()), tolerancePx)) {
                    problems << where + QStringLiteral(": rule not drawn along its length");
                }
            } else if (item.kind == ReportDrawKind::Picture &&
                       (item.picture || !item.pictureData.isEmpty())) {
                const bool found =
                    std::any_of(doc.pictures.begin(), doc.pictures.end(), [&](const RtfPictureAt &pic) {
                        // The picture's left, top, width and height must each lie within tolerance
                        // of the item's box.
                        return pic.page == page && std::abs(pic.rect.left() - r.left()) <= tolerancePx &&
                               std::abs(pic.rect.top() - r.top()) <= tolerancePx &&
                               std::abs(pic.rect.width() - r.width()) <= tolerancePx &&
                               std::abs(pic.rect.height() - r.height()) <= tolerancePx;
                    });
                if (!found) {
                    problems << where + QStringLiteral(": picture not in its box");
                }
            }
        }
    }
    return problems;
}
