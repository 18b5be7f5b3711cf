/*
 * Writes a prepared report out as XHTML, as one image file per page, or as raw bytes into a file.
 * The HTML writer emits a head with one @page rule for each distinct paper size, then one
 * absolutely positioned div per page holding a box for each draw item; pictures are embedded as
 * base64 PNG supplied per item by writePagesWithPictures. writeReportImages renders each page,
 * encodes it as GIF through giflib or as BMP, JPEG or TIFF through QImageWriter, and adds each
 * file to a KvsScratchFiles set that is committed after the last page. Files are written through
 * QSaveFile and cancelled when writing fails.
 */
#include "ReportWriters.h"

#include <algorithm>
#include <cerrno>
#include <vector>

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QSaveFile>

#include <gif_lib.h>

#include "KvsSaveFile.h"
#include "KvsScratchFiles.h"
#include "ReportPainter.h"
#include "ReportWritersPictures.h"

namespace {

QString cssColour(const QColor &colour)
{
    // toRgb turns colours in other specs into #rrggbb; any alpha is dropped.
    return colour.toRgb().name(QColor::HexRgb);
}

QString px(double value)
{
    // Two decimals, so 3.77953 becomes "3.78px".
    return QString::number(value, 'f', 2) + QStringLiteral("px");
}

QString boxStyle(const QRectF &r)
{
    // Positions take effect through the .page>* rule, which makes every item absolute within its
    // page.
    return QStringLiteral("left:%1;top:%2;width:%3;height:%4;")
        .arg(px(r.x()), px(r.y()), px(r.width()), px(r.height()));
}

QString htmlText(const QString &text)
{
    // Each line is escaped before joining, so the inserted <br/> tags themselves are not escaped.
    QStringList lines = text.split(u'\n');
    for (QString &line : lines) {
        line = line.toHtmlEscaped();
    }
    return lines.join(QStringLiteral("<br/>"));
}

int giflibWrite(GifFileType *gif, const GifByteType *data, int length)
{
    // UserData is the QByteArray passed to EGifOpen; returning length tells giflib that everything
    // was written.
    auto *out = static_cast<QByteArray *>(gif->UserData);
    out->append(reinterpret_cast<const char *>(data), length);
    return length;
}

} // namespace

bool writeReportHtml(const ReportPreparedReport &report, QIODevice &device, const ReportProgress &progress)
{
    // Any short write makes put return false, and each caller stops at the first failure.
    const auto put = [&device](const QString &text) {
        const QByteArray bytes = text.toUtf8();
        return device.write(bytes) == bytes.size();
    };
    QString head = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE html>\n"
        "<html xmlns=\"http://www.w3.org/1999/xhtml\">\n<head>\n<meta charset=\"UTF-8\"/>\n<title>");
    head += report.title.toHtmlEscaped();
    head += QStringLiteral(
        "</title>\n<style type=\"text/css\">\n"
        "body{margin:0;background:#ffffff;}\n"
        ".page{position:relative;overflow:hidden;background:#ffffff;margin:0 0 16px 0;"
        "border-bottom:1px dashed #c0c0c0;}\n"
        ".page>*{position:absolute;box-sizing:border-box;margin:0;padding:0;}\n"
        // A word longer than its box (a name typed without blanks) breaks where it must, as on the
        // PDF's pages, instead of running over its neighbours and off the page; every other text
        // still breaks at its blanks. word-wrap for browsers that do not know "anywhere".
        ".t{font-family:Arial,'Liberation Sans',sans-serif;white-space:pre-wrap;overflow:visible;"
        "word-wrap:break-word;overflow-wrap:anywhere;}\n");
    // Printed, each page fills a sheet of its own paper: no sheet margin, a break between two pages
    // and none within one, and without the screen's gap and rule, which would push every later page
    // down the sheets. The first page's paper is every sheet's; a page of other paper names a rule
    // of its own.
    std::vector<QSizeF> papers;
    // Distinct paper sizes in order of first appearance. Example: pages on letter, A4 and letter
    // give [letter, A4]; letter takes the plain @page rule, and A4 pages get "page:paper2;".
    for (const ReportPreparedPage &page : report.pages) {
        if (std::find(papers.begin(), papers.end(), page.paperPx) == papers.end()) {
            papers.push_back(page.paperPx);
        }
    }
    for (std::size_t i = 0; i < papers.size(); ++i) {
        head += (i == 0 ? QStringLiteral("@page") : QStringLiteral("@page paper%1").arg(i + 1)) +
                QStringLiteral("{size:%1 %2;margin:0;}\n").arg(px(papers[i].width()), px(papers[i].height()));
    }
    head += QStringLiteral("@media print{\n"
                           ".page{margin:0;border:none;break-inside:avoid;page-break-inside:avoid;}\n"
                           ".page+.page{break-before:page;page-break-before:always;}\n"
                           "}\n"
                           "</style>\n</head>\n<body>\n");
    if (!put(head)) {
        return false;
    }
    // pngs must hold one entry per item, matched by index; an empty entry means the picture is
    // left out.
    const auto writePage = [&put, &papers](int number, const ReportPreparedPage &page,
                                           const std::vector<QByteArray> &pngs) {
        const auto paper = std::find(papers.begin(), papers.end(), page.paperPx) - papers.begin();
        QString html = QStringLiteral("<div class=\"page\" id=\"page%1\" style=\"width:%2;height:%3;%4\">\n")
                           .arg(number)
                           .arg(px(page.paperPx.width()), px(page.paperPx.height()),
                                paper == 0 ? QString() : QStringLiteral("page:paper%1;").arg(paper + 1));
        for (std::size_t i = 0; i < page.items.size(); ++i) {
            const ReportDrawItem &item = page.items[i];
            const QString name = item.objectName.toHtmlEscaped();
            switch (item.kind) {
            case ReportDrawKind::Text: {
                QString style = boxStyle(item.rect);
                style += QStringLiteral("font-size:%1px;color:%2;")
                             .arg(item.font.sizePx)
                             .arg(cssColour(item.font.color));
                if (item.font.bold) {
                    style += QStringLiteral("font-weight:bold;");
                }
                if (item.font.italic) {
                    style += QStringLiteral("font-style:italic;");
                }
                if (item.font.underline) {
                    style += QStringLiteral("text-decoration:underline;");
                }
                // Only right and centre are written, since left is the CSS default.
                if (item.alignment & Qt::AlignRight) {
                    style += QStringLiteral("text-align:right;");
                } else if (item.alignment & Qt::AlignHCenter) {
                    style += QStringLiteral("text-align:center;");
                }
                if (item.frameWidth > 0.0) {
                    style += QStringLiteral("border:%1 solid %2;")
                                 .arg(px(item.frameWidth), cssColour(item.frameColor));
                }
                html += QStringLiteral("<div class=\"t\" title=\"%1\" style=\"%2\">%3</div>\n")
                            .arg(name, style, htmlText(item.text));
                break;
            }
            case ReportDrawKind::Frame:
                // A frame is drawn at least 1 px wide, even when frameWidth is 0.
                html += QStringLiteral("<div title=\"%1\" style=\"%2border:%3 solid %4;\"></div>\n")
                            .arg(name, boxStyle(item.rect), px(std::max(item.frameWidth, 1.0)),
                                 cssColour(item.frameColor));
                break;
            case ReportDrawKind::Line: {
                const QRectF r = item.rect;
                const double w = std::max(item.frameWidth, 1.0);
                // A rectangle of zero height is a horizontal line drawn as a filled box of
                // thickness w; otherwise the width is at least w. Example: rect (10, 20, 100, 0)
                // with frameWidth 0 becomes a 100 by 1 box.
                const QRectF box = r.height() == 0.0
                                       ? QRectF(r.x(), r.y(), r.width(), w)
                                       : QRectF(r.x(), r.y(), std::max(r.width(), w), r.height());
                html += QStringLiteral("<div title=\"%1\" style=\"%2background:%3;\"></div>\n")
                            .arg(name, boxStyle(box), cssColour(item.frameColor));
                break;
            }
            case ReportDrawKind::Picture:
                if (!pngs[i].isEmpty()) {
                    html +=
                        QStringLiteral("<img alt=\"%1\" style=\"%2\" src=\"data:image/png;base64,%3\"/>\n")
                            .arg(name, boxStyle(item.rect), QString::fromLatin1(pngs[i].toBase64()));
                }
                break;
            }
        }
        html += QStringLiteral("</div>\n");
        return put(html);
    };
    // The closing tags are written only when every page was written.
    return reportwriters::writePagesWithPictures(report, progress, writePage) &&
           put(QStringLiteral("</body>\n</html>\n"));
}

QByteArray reportToHtml(const ReportPreparedReport &report)
{
    // Writes without a progress callback into an in-memory buffer.
    return reportwriters::writtenToBytes([&](QIODevice &device) { return writeReportHtml(report, device); });
}

bool writeReportFile(const QString &path, const std::function<bool(QIODevice &)> &write, QString *error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error != nullptr) {
            *error = file.errorString();
        }
        return false;
    }
    // errno is cleared first, so a value left over from earlier calls is not mistaken for this
    // write's failure.
    errno = 0;
    if (!write(file)) {
        // A full disk or a file size limit shows in errno even where the device reports nothing.
        const int systemError = errno;
        if (error != nullptr) {
            *error = file.error() != QFileDevice::NoError || systemError != 0
                         ? SaveFileErrorText(file, systemError)
                         : QString();
        }
        // Discards the partial output and leaves any existing file at path as it was.
        file.cancelWriting();
        return false;
    }
    return CommitSaveFile(file, error);
}

bool writeReportFile(const QString &path, const QByteArray &data, QString *error)
{
    return writeReportFile(
        path, [&data](QIODevice &device) { return device.write(data) == data.size(); }, error);
}

// Page 1 (or less) keeps path unchanged. "out/report.png" with page 3 becomes "out/report_3.png",
// "out/report" becomes "out/report_3", and "a.tar.gz" becomes "a.tar_3.gz", because only the last
// suffix is split off.
QString reportImagePageFileName(const QString &path, int page)
{
    if (page <= 1) {
        return path;
    }
    const QFileInfo info(path);
    const QString suffix = info.suffix();
    const QString stem = suffix.isEmpty() ? path : path.left(path.size() - suffix.size() - 1);
    return stem + QStringLiteral("_") + QString::number(page) +
           (suffix.isEmpty() ? QString() : u'.' + suffix);
}

QByteArray encodeGif(const QImage &source)
{
    // Qt picks an optimal palette for at most 256 colours (ordered dithering beyond).
    const QImage image = source.convertToFormat(QImage::Format_Indexed8, Qt::AutoColor | Qt::OrderedDither);
    QByteArray out;
    int error = 0;
    GifFileType *gif = EGifOpen(&out, giflibWrite, &error);
    if (gif == nullptr) {
        return {};
    }
    const QList<QRgb> table = image.colorTable();
    // GIF colour maps need a power-of-two size, so bits is the smallest value of at least 1 with
    // 2^bits ≥ colours: 5 colours give bits 3 and an 8-entry map, and the 3 spare entries are
    // filled with black.
    int bits = 1;
    while ((1 << bits) < table.size()) {
        ++bits;
    }
    ColorMapObject *map = GifMakeMapObject(1 << bits, nullptr);
    bool ok = map != nullptr;
    if (ok) {
        for (int i = 0; i < map->ColorCount; ++i) {
            const QRgb rgb = i < table.size() ? table[i] : qRgb(0, 0, 0);
            map->Colors[i] = {static_cast<GifByteType>(qRed(rgb)), static_cast<GifByteType>(qGreen(rgb)),
                              static_cast<GifByteType>(qBlue(rgb))};
        }
        // Selects the GIF89 header.
        EGifSetGifVersion(gif, true);
        ok = EGifPutScreenDesc(gif, image.width(), image.height(), bits, 0, map) == GIF_OK &&
             EGifPutImageDesc(gif, 0, 0, image.width(), image.height(), false, nullptr) == GIF_OK;
        for (int y = 0; ok && y < image.height(); ++y) {
            // Indexed8 scanlines are one byte per pixel, which is the row format EGifPutLine
            // takes.
            ok = EGifPutLine(gif, const_cast<GifByteType *>(image.constScanLine(y)), image.width()) == GIF_OK;
        }
        GifFreeMapObject(map);
    }
    // The file is closed on every path after a successful open, and a close failure discards the
    // output too.
    if (EGifCloseFile(gif, &error) != GIF_OK) {
        ok = false;
    }
    // An empty array signals failure; writeReportImages treats it as an encoding error.
    return ok ? out : QByteArray();
}

bool writeReportImages(const ReportPreparedReport &report, const QString &path, ReportImageFormat format,
                       int dpi, QStringList *written, QString *error, const ReportProgress &progress)
{
    const auto setError = [&](const QString &text) {
        if (error != nullptr) {
            *error = text;
        }
        return false;
    };
    if (report.pages.empty()) {
        return setError(QStringLiteral("no pages"));
    }
    KvsScratchFiles files(path);
    const int total = static_cast<int>(report.pages.size());
    // Page numbers are 1-based, both for progress and for file names.
    for (int number = 1; number <= total; ++number) {
        // A progress callback that returns false stops the run with an empty error text and
        // without committing any file.
        if (progress && !progress(ReportStage::Writing, number, total)) {
            return setError(QString());
        }
        QByteArray data;
        {
            // The rendered image lives only inside this block, so it is released before the page's
            // file is written.
            const QImage image = renderReportPage(report.pages[static_cast<std::size_t>(number - 1)], dpi);
            if (format == ReportImageFormat::Gif) {
                data = encodeGif(image);
            } else {
                QBuffer buffer(&data);
                buffer.open(QIODevice::WriteOnly);
                const char *kind = format == ReportImageFormat::Bmp    ? "bmp"
                                   : format == ReportImageFormat::Jpeg ? "jpeg"
                                                                       : "tiff";
                QImageWriter writer(&buffer, kind);
                if (format == ReportImageFormat::Jpeg) {
                    writer.setQuality(90);
                } else if (format == ReportImageFormat::Tiff) {
                    // TIFF compression value 1 selects LZW in QImageWriter.
                    writer.setCompression(1); // LZW: lossless, and a page of flat colours packs small
                }
                if (!writer.write(image)) {
                    return setError(writer.errorString());
                }
            }
        }
        if (data.isEmpty()) {
            return setError(QStringLiteral("the image could not be encoded"));
        }
        // Each page's file is added to the scratch set; a failed write returns before commit, so
        // no page of the run is committed.
        if (!writeReportFile(files.add(reportImagePageFileName(path, number)), data, error)) {
            return false;
        }
    }
    return files.commit(written, error);
}
