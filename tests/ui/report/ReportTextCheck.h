#pragma once

// Whether the texts of prepared report pages fit their boxes, measured by the report's own text
// layout on the devices the report is written to: the screen (96 per inch), the image exports
// (150), printers (300, 600) and the PDF writer (1200). A text that does not fit is reported with
// its object, text, box and the size it needs, never judged from pixels.

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QString>
#include <QStringList>

#include "ReportPainter.h"
#include "ReportTemplate.h"

struct ReportTextProblem
{
    int page = 0; // 1-based
    QString pageName;
    QString object;
    QString text;
    QRectF box;     // px at 96 per inch
    QSizeF needed;  // px at 96 per inch
    int dpi = 0;    // the device it does not fit on; 0: it fits, but smaller than designed
    int sizePx = 0; // the font size it was printed at
    int designPx = 0;

    [[nodiscard]] QString describe() const
    {
        QString where = QStringLiteral("page %1 (%2) %3: \"%4\"").arg(page).arg(pageName, object, text);
        if (dpi == 0) {
            return where + QStringLiteral(" printed at %1 px instead of %2 px").arg(sizePx).arg(designPx);
        }
        return where + QStringLiteral(" needs %1 x %2 in a box of %3 x %4 at %5 per inch")
                           .arg(needed.width(), 0, 'f', 2)
                           .arg(needed.height(), 0, 'f', 2)
                           .arg(box.width(), 0, 'f', 2)
                           .arg(box.height(), 0, 'f', 2)
                           .arg(dpi);
    }
};

// One device to lay texts out on: an image of that resolution, or the PDF writer itself.
class ReportTextDevice
{
public:
    explicit ReportTextDevice(int dpi) : m_dpi(dpi)
    {
        installReportFontSubstitutes();
        if (dpi == 1200) {
            m_buffer.open(QIODevice::WriteOnly);
            m_pdf = std::make_unique<QPdfWriter>(&m_buffer);
            m_pdf->setResolution(dpi);
            m_painter.begin(m_pdf.get());
        } else {
            m_image = QImage(1, 1, QImage::Format_RGB32);
            const int dotsPerMeter = qRound(dpi / 0.0254);
            m_image.setDotsPerMeterX(dotsPerMeter);
            m_image.setDotsPerMeterY(dotsPerMeter);
            m_painter.begin(&m_image);
        }
    }
    ~ReportTextDevice() { m_painter.end(); }
    ReportTextDevice(const ReportTextDevice &) = delete;
    ReportTextDevice &operator=(const ReportTextDevice &) = delete;
    ReportTextDevice(ReportTextDevice &&) = delete;
    ReportTextDevice &operator=(ReportTextDevice &&) = delete;

    [[nodiscard]] int dpi() const { return m_dpi; }

    // The layout of item on this device, in px at 96 per inch.
    ReportTextLayout layout(const ReportDrawItem &item)
    {
        const double factor = m_dpi / kReportPixelsPerInch;
        const QRectF box(item.rect.x() * factor, item.rect.y() * factor, item.rect.width() * factor,
                         item.rect.height() * factor);
        ReportTextLayout result = layoutReportText(m_painter, item, box);
        result.needed = QRectF(result.needed.topLeft() / factor, result.needed.size() / factor);
        return result;
    }

    // The lines of item on this device as the painter draws them, in px at 96 per inch.
    std::vector<ReportTextLine> lines(const ReportDrawItem &item)
    {
        const double factor = m_dpi / kReportPixelsPerInch;
        const QRectF box(item.rect.x() * factor, item.rect.y() * factor, item.rect.width() * factor,
                         item.rect.height() * factor);
        std::vector<ReportTextLine> lines = layoutReportTextLines(m_painter, item, box);
        for (ReportTextLine &line : lines) {
            line.x /= factor;
            line.width /= factor;
            line.trailing /= factor;
            line.top /= factor;
            line.ascent /= factor;
            line.descent /= factor;
        }
        return lines;
    }

private:
    int m_dpi;
    QBuffer m_buffer;
    std::unique_ptr<QPdfWriter> m_pdf;
    QImage m_image;
    QPainter m_painter;
};

// Every text of report that does not fit its box on one of the devices; with designSize, also
// every text printed smaller than the template designed it (made to fit by shrinking).
inline std::vector<ReportTextProblem> reportTextProblems(const ReportPreparedReport &report,
                                                         bool designSize = false,
                                                         const QStringList &mayShrink = {})
{
    std::vector<ReportTextProblem> problems;
    std::vector<std::unique_ptr<ReportTextDevice>> devices;
    for (const int dpi : {96, 150, 300, 600, 1200}) {
        devices.push_back(std::make_unique<ReportTextDevice>(dpi));
    }
    const ReportTemplate &design = energyReportTemplate();
    for (std::size_t p = 0; p < report.pages.size(); ++p) {
        const ReportPreparedPage &page = report.pages[p];
        for (const ReportDrawItem &item : page.items) {
            if (item.kind != ReportDrawKind::Text || item.text.isEmpty()) {
                continue;
            }
            ReportTextProblem problem;
            problem.page = static_cast<int>(p) + 1;
            problem.pageName = page.name;
            problem.object = item.objectName;
            problem.text = item.text;
            problem.box = item.rect;
            problem.sizePx = item.font.sizePx;
            const ReportObject *object = design.findObject(item.objectName);
            problem.designPx = object != nullptr ? object->font.sizePx : item.font.sizePx;
            for (const auto &device : devices) {
                const ReportTextLayout layout = device->layout(item);
                if (!layout.fits) {
                    problem.dpi = device->dpi();
                    problem.needed = layout.needed.size();
                    problems.push_back(problem);
                    break;
                }
            }
            if (designSize && problem.dpi == 0 && problem.sizePx < problem.designPx &&
                !mayShrink.contains(item.objectName, Qt::CaseInsensitive)) {
                problems.push_back(problem);
            }
        }
    }
    return problems;
}
