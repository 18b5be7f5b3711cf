#include "ReportWriters.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <vector>

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QLockFile>
#include <QRandomGenerator>
#include <QSaveFile>

#include <gif_lib.h>

#include "KvsSaveFile.h"
#include "ReportPainter.h"
#include "ReportWritersPictures.h"

namespace {

QString cssColour(const QColor &colour)
{
    return colour.toRgb().name(QColor::HexRgb);
}

QString px(double value)
{
    return QString::number(value, 'f', 2) + QStringLiteral("px");
}

QString boxStyle(const QRectF &r)
{
    return QStringLiteral("left:%1;top:%2;width:%3;height:%4;")
        .arg(px(r.x()), px(r.y()), px(r.width()), px(r.height()));
}

QString htmlText(const QString &text)
{
    QStringList lines = text.split(u'\n');
    for (QString &line : lines) {
        line = line.toHtmlEscaped();
    }
    return lines.join(QStringLiteral("<br/>"));
}

int giflibWrite(GifFileType *gif, const GifByteType *data, int length)
{
    auto *out = static_cast<QByteArray *>(gif->UserData);
    out->append(reinterpret_cast<const char *>(data), length);
    return length;
}

} // namespace

bool writeReportHtml(const ReportPreparedReport &report, QIODevice &device, const ReportProgress &progress)
{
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
                html += QStringLiteral("<div title=\"%1\" style=\"%2border:%3 solid %4;\"></div>\n")
                            .arg(name, boxStyle(item.rect), px(std::max(item.frameWidth, 1.0)),
                                 cssColour(item.frameColor));
                break;
            case ReportDrawKind::Line: {
                const QRectF r = item.rect;
                const double w = std::max(item.frameWidth, 1.0);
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
    return reportwriters::writePagesWithPictures(report, progress, writePage) &&
           put(QStringLiteral("</body>\n</html>\n"));
}

QByteArray reportToHtml(const ReportPreparedReport &report)
{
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
    errno = 0;
    if (!write(file)) {
        // A full disk or a file size limit shows in errno even where the device reports nothing.
        const int systemError = errno;
        if (error != nullptr) {
            *error = file.error() != QFileDevice::NoError || systemError != 0
                         ? SaveFileErrorText(file, systemError)
                         : QString();
        }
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
        EGifSetGifVersion(gif, true);
        ok = EGifPutScreenDesc(gif, image.width(), image.height(), bits, 0, map) == GIF_OK &&
             EGifPutImageDesc(gif, 0, 0, image.width(), image.height(), false, nullptr) == GIF_OK;
        for (int y = 0; ok && y < image.height(); ++y) {
            ok = EGifPutLine(gif, const_cast<GifByteType *>(image.constScanLine(y)), image.width()) == GIF_OK;
        }
        GifFreeMapObject(map);
    }
    if (EGifCloseFile(gif, &error) != GIF_OK) {
        ok = false;
    }
    return ok ? out : QByteArray();
}

namespace {

// The page files of one image export. Each page is written in full to a hidden file of its own
// beside its target; only when every page is there do they take their names, so that a failed or
// stopped export leaves no page behind and every file of an earlier export as it was.
//
// A run that does not end in order (killed, crashed, its session logged out) cannot remove its
// hidden files. So each run draws a token that its hidden files carry in their names, and holds a
// lock file of that token beside them while it lasts; the next export to the same name removes the
// files of every token whose lock no living process holds any more. The lock goes stale only with
// its owner, never by its age: a long export of another process keeps its files.
class ReportPageFiles
{
public:
    explicit ReportPageFiles(const QString &path)
        : m_token(QStringLiteral("%1").arg(QRandomGenerator::global()->generate64(), kTokenLength, 16,
                                           QLatin1Char('0'))),
          m_lock(lockName(path, m_token))
    {
        removeEndedRuns(path);
        m_lock.setStaleLockTime(0);
        // Without its lock (a folder that takes no file) the run still goes on: its pages then
        // fail with the system's own reason, and no other run ever touches files of its token.
        (void)m_lock.tryLock(0);
    }
    ~ReportPageFiles()
    {
        for (const Part &part : m_parts) {
            QFile::remove(part.scratch);
        }
    }
    ReportPageFiles(const ReportPageFiles &) = delete;
    ReportPageFiles &operator=(const ReportPageFiles &) = delete;
    ReportPageFiles(ReportPageFiles &&) = delete;
    ReportPageFiles &operator=(ReportPageFiles &&) = delete;

    [[nodiscard]] bool add(const QString &target, const QByteArray &data, QString *error)
    {
        const QFileInfo info(target);
        const QString scratch = info.dir().filePath(scratchName(info.fileName(), m_token));
        m_parts.push_back({scratch, target});
        return writeReportFile(scratch, data, error);
    }

    // The pages under their own names; written gets them in page order.
    [[nodiscard]] bool commit(QStringList *written, QString *error)
    {
        // A name that only a file can give up (a folder of that name) fails before any page moves.
        for (const Part &part : m_parts) {
            const QFileInfo target(part.target);
            if (target.exists() && !target.isFile()) {
                if (error != nullptr) {
                    *error = QStringLiteral("%1 is not a file").arg(QDir::toNativeSeparators(part.target));
                }
                return false;
            }
        }
        for (std::size_t i = 0; i < m_parts.size(); ++i) {
            const Part &part = m_parts[i];
            // An existing file keeps its permissions, as a save file does.
            if (QFileInfo::exists(part.target)) {
                (void)QFile::setPermissions(part.scratch, QFile::permissions(part.target));
            }
            std::error_code code;
            std::filesystem::rename(std::filesystem::path(part.scratch.toStdU16String()),
                                    std::filesystem::path(part.target.toStdU16String()), code);
            if (code) {
                if (error != nullptr) {
                    *error = QString::fromLocal8Bit(code.message());
                }
                m_parts.erase(m_parts.begin(), m_parts.begin() + static_cast<std::ptrdiff_t>(i));
                return false;
            }
            if (written != nullptr) {
                written->append(part.target);
            }
        }
        m_parts.clear();
        return true;
    }

private:
    static constexpr int kTokenLength = 16; // hexadecimal digits of 64 random bits

    // ".NAME.TOKEN.lock" beside the first page.
    static QString lockName(const QString &path, const QString &token)
    {
        const QFileInfo info(path);
        return info.dir().filePath(u'.' + info.fileName() + u'.' + token + QStringLiteral(".lock"));
    }

    // ".PAGE.TOKEN.part" for the page file PAGE. (Where the system has no unnamed files, the save
    // file that writes it adds a suffix of its own while it writes.)
    static QString scratchName(const QString &page, const QString &token)
    {
        return u'.' + page + u'.' + token + QStringLiteral(".part");
    }

    // Removes the hidden files of every earlier export to path whose run has ended, with its lock.
    static void removeEndedRuns(const QString &path)
    {
        const QFileInfo info(path);
        QDir dir = info.dir();
        const QString lockPrefix = u'.' + info.fileName() + u'.';
        const QString lockSuffix = QStringLiteral(".lock");
        const QStringList entries = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
        for (const QString &entry : entries) {
            if (entry.size() != lockPrefix.size() + kTokenLength + lockSuffix.size() ||
                !entry.startsWith(lockPrefix) || !entry.endsWith(lockSuffix)) {
                continue;
            }
            const QString token = entry.mid(lockPrefix.size(), kTokenLength);
            QLockFile ended(dir.filePath(entry)); // the lock file goes when this pass ends
            ended.setStaleLockTime(0);
            // Taken only when its owner is gone; a running export (here or in another process),
            // or a lock of another machine, keeps it.
            if (!ended.tryLock(0)) {
                continue;
            }
            const QString mark = u'.' + token + QStringLiteral(".part");
            for (const QString &file : entries) {
                if (file.startsWith(u'.') && file.contains(mark)) {
                    (void)dir.remove(file);
                }
            }
        }
    }

    struct Part
    {
        QString scratch;
        QString target;
    };
    QString m_token;
    QLockFile m_lock; // released after the files are gone
    std::vector<Part> m_parts;
};

} // namespace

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
    ReportPageFiles files(path);
    const int total = static_cast<int>(report.pages.size());
    for (int number = 1; number <= total; ++number) {
        if (progress && !progress(ReportStage::Writing, number, total)) {
            return setError(QString());
        }
        QByteArray data;
        {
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
        if (!files.add(reportImagePageFileName(path, number), data, error)) {
            return false;
        }
    }
    return files.commit(written, error);
}
