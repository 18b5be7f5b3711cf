#include "ReportWriters.h"

#include <cmath>

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QSaveFile>

#include <gif_lib.h>

#include "KvsSaveFile.h"
#include "ReportPainter.h"

namespace {

constexpr int kTwipsPerPixel = 15; // 1440 twips per inch / 96 px per inch
constexpr int kEmuPerPixel = 9525; // 914400 EMU per inch / 96

int twips(double px)
{
    return static_cast<int>(std::lround(px * kTwipsPerPixel));
}

QByteArray rtfEscaped(const QString &text)
{
    QByteArray out;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u'\\' || u == u'{' || u == u'}') {
            out += '\\';
            out += static_cast<char>(u);
        } else if (u == u'\n') {
            out += "\\line ";
        } else if (u == u'\t') {
            out += "\\tab ";
        } else if (u == u'\r') {
            continue;
        } else if (u >= 0x20 && u < 0x80) {
            out += static_cast<char>(u);
        } else if (u < 0x20) {
            continue;
        } else {
            // \uN takes a signed 16-bit number; "?" is what a reader without Unicode shows.
            out += "\\u" + QByteArray::number(static_cast<int>(static_cast<int16_t>(u))) + '?';
        }
    }
    return out;
}

class RtfWriter
{
public:
    QByteArray write(const ReportPreparedReport &report)
    {
        collectColours(report);
        QByteArray body;
        int z = 0;
        for (std::size_t p = 0; p < report.pages.size(); ++p) {
            const ReportPreparedPage &page = report.pages[p];
            QByteArray shapes;
            for (const ReportDrawItem &item : page.items) {
                switch (item.kind) {
                case ReportDrawKind::Text:
                    if (item.frameWidth > 0.0) {
                        shapes += shape(item, 1, ++z);
                    }
                    body += textFrame(item);
                    break;
                case ReportDrawKind::Frame:
                    shapes += shape(item, 1, ++z);
                    break;
                case ReportDrawKind::Line:
                    shapes += shape(item, 20, ++z);
                    break;
                case ReportDrawKind::Picture:
                    body += pictureFrame(item);
                    break;
                }
            }
            // The page's frames and shapes are anchored to this paragraph, which ends the page:
            // readers place page-relative objects on the page of their anchor.
            body += "\\pard\\plain\\fs2 " + shapes;
            if (p + 1 < report.pages.size()) {
                body += "\\page";
            }
            body += "\\par\n";
        }
        const QSizeF paper = report.pages.empty() ? QSizeF(816, 1056) : report.pages.front().paperPx;
        QByteArray out =
            "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}}\n";
        out += "{\\colortbl;";
        for (const QColor &colour : m_colours) {
            out += "\\red" + QByteArray::number(colour.red()) + "\\green" +
                   QByteArray::number(colour.green()) + "\\blue" + QByteArray::number(colour.blue()) + ';';
        }
        out += "}\n{\\info{\\title " + rtfEscaped(report.title) + "}}\n";
        out += "\\paperw" + QByteArray::number(twips(paper.width())) + "\\paperh" +
               QByteArray::number(twips(paper.height())) + "\\margl0\\margr0\\margt0\\margb0\\viewkind1\n";
        out += body;
        out += "}\n";
        return out;
    }

private:
    void collectColours(const ReportPreparedReport &report)
    {
        for (const ReportPreparedPage &page : report.pages) {
            for (const ReportDrawItem &item : page.items) {
                colourIndex(item.font.color);
                colourIndex(item.frameColor);
            }
        }
    }

    int colourIndex(const QColor &colour)
    {
        const QColor rgb = colour.toRgb();
        for (qsizetype i = 0; i < m_colours.size(); ++i) {
            if (m_colours[i].rgb() == rgb.rgb()) {
                return static_cast<int>(i) + 1;
            }
        }
        m_colours.append(rgb);
        return static_cast<int>(m_colours.size());
    }

    static QByteArray position(const ReportDrawItem &item)
    {
        return "\\pvpg\\phpg\\posx" + QByteArray::number(twips(item.rect.x())) + "\\posy" +
               QByteArray::number(twips(item.rect.y())) + "\\absw" +
               QByteArray::number(std::max(1, twips(item.rect.width()))) + "\\absh-" +
               QByteArray::number(std::max(1, twips(item.rect.height())));
    }

    QByteArray textFrame(const ReportDrawItem &item)
    {
        if (item.text.isEmpty()) {
            return {};
        }
        QByteArray out = "{\\pard\\plain" + position(item) + "\\nowrap0";
        if (item.alignment & Qt::AlignRight) {
            out += "\\qr";
        } else if (item.alignment & Qt::AlignHCenter) {
            out += "\\qc";
        } else {
            out += "\\ql";
        }
        // Half-points: px x 72 / 96 x 2.
        out += "\\f0\\fs" + QByteArray::number(std::lround(item.font.sizePx * 1.5));
        out += "\\cf" + QByteArray::number(colourIndex(item.font.color));
        if (item.font.bold) {
            out += "\\b";
        }
        if (item.font.italic) {
            out += "\\i";
        }
        if (item.font.underline) {
            out += "\\ul";
        }
        out += ' ' + rtfEscaped(item.text) + "\\par}\n";
        return out;
    }

    static QByteArray pictureFrame(const ReportDrawItem &item)
    {
        // Twice the picture's size in pixels keeps charts sharp on paper.
        const QSize size(qRound(item.rect.width() * 2), qRound(item.rect.height() * 2));
        const QByteArray png = reportPictureAsPng(item, size);
        if (png.isEmpty()) {
            return {};
        }
        QByteArray out = "{\\pard\\plain" + position(item) + "\\ql{\\pict\\pngblip\\picw" +
                         QByteArray::number(size.width()) + "\\pich" + QByteArray::number(size.height()) +
                         "\\picwgoal" + QByteArray::number(twips(item.rect.width())) + "\\pichgoal" +
                         QByteArray::number(twips(item.rect.height())) + "\n";
        const QByteArray hex = png.toHex();
        for (qsizetype i = 0; i < hex.size(); i += 128) {
            out += hex.mid(i, 128) + '\n';
        }
        out += "}\\par}\n";
        return out;
    }

    QByteArray shape(const ReportDrawItem &item, int shapeType, int z)
    {
        const QRectF r = item.rect;
        QByteArray out =
            "{\\shp{\\*\\shpinst\\shpleft" + QByteArray::number(twips(r.left())) + "\\shptop" +
            QByteArray::number(twips(r.top())) + "\\shpright" + QByteArray::number(twips(r.right())) +
            "\\shpbottom" + QByteArray::number(twips(r.bottom())) +
            "\\shpfhdr0\\shpbxpage\\shpbxignore\\shpbypage\\shpbyignore\\shpwr3\\shpwrk0\\shpfblwtxt1\\shpz" +
            QByteArray::number(z);
        const auto property = [&](const char *name, const QByteArray &value) {
            out += QByteArray("{\\sp{\\sn ") + name + "}{\\sv " + value + "}}";
        };
        property("shapeType", QByteArray::number(shapeType));
        property("fFilled", "0");
        const QColor c = item.frameColor.toRgb();
        // Colours in shape properties are BGR numbers.
        property("lineColor", QByteArray::number(c.red() | (c.green() << 8) | (c.blue() << 16)));
        property("lineWidth", QByteArray::number(std::lround(std::max(item.frameWidth, 1.0) * kEmuPerPixel)));
        property("wzName", rtfEscaped(item.objectName));
        out += "}}\n";
        return out;
    }

    QList<QColor> m_colours;
};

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

QByteArray reportToRtf(const ReportPreparedReport &report)
{
    return RtfWriter().write(report);
}

QByteArray reportToHtml(const ReportPreparedReport &report)
{
    QString html;
    html += QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE html>\n"
        "<html xmlns=\"http://www.w3.org/1999/xhtml\">\n<head>\n<meta charset=\"UTF-8\"/>\n<title>");
    html += report.title.toHtmlEscaped();
    html += QStringLiteral(
        "</title>\n<style type=\"text/css\">\n"
        "body{margin:0;background:#ffffff;}\n"
        ".page{position:relative;overflow:hidden;background:#ffffff;margin:0 0 16px 0;"
        "border-bottom:1px dashed #c0c0c0;}\n"
        ".page>*{position:absolute;box-sizing:border-box;margin:0;padding:0;}\n"
        ".t{font-family:Arial,'Liberation Sans',sans-serif;white-space:pre-wrap;overflow:visible;}\n"
        "</style>\n</head>\n<body>\n");
    int number = 0;
    for (const ReportPreparedPage &page : report.pages) {
        ++number;
        html += QStringLiteral("<div class=\"page\" id=\"page%1\" style=\"width:%2;height:%3;\">\n")
                    .arg(number)
                    .arg(px(page.paperPx.width()), px(page.paperPx.height()));
        for (const ReportDrawItem &item : page.items) {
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
            case ReportDrawKind::Picture: {
                const QByteArray png = reportPictureAsPng(
                    item, QSize(qRound(item.rect.width() * 2), qRound(item.rect.height() * 2)));
                if (png.isEmpty()) {
                    break;
                }
                html += QStringLiteral("<img alt=\"%1\" style=\"%2\" src=\"data:image/png;base64,%3\"/>\n")
                            .arg(name, boxStyle(item.rect), QString::fromLatin1(png.toBase64()));
                break;
            }
            }
        }
        html += QStringLiteral("</div>\n");
    }
    html += QStringLiteral("</body>\n</html>\n");
    return html.toUtf8();
}

bool writeReportFile(const QString &path, const QByteArray &data, QString *error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size()) {
        if (error != nullptr) {
            *error = file.errorString();
        }
        return false;
    }
    return CommitSaveFile(file, error);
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

bool writeReportImages(const ReportPreparedReport &report, const QString &path, ReportImageFormat format,
                       int dpi, QStringList *written, QString *error)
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
    int number = 0;
    for (const ReportPreparedPage &page : report.pages) {
        ++number;
        const QString name = reportImagePageFileName(path, number);
        const QImage image = renderReportPage(page, dpi);
        QByteArray data;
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
            }
            if (!writer.write(image)) {
                return setError(writer.errorString());
            }
        }
        if (data.isEmpty()) {
            return setError(QStringLiteral("the image could not be encoded"));
        }
        if (!writeReportFile(name, data, error)) {
            return false;
        }
        if (written != nullptr) {
            written->append(name);
        }
    }
    return true;
}
