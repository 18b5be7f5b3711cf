#pragma once

// Helpers of the report tests: fake callbacks over the shipped template, SVG charts, running the
// poppler and unrtf tools, and a strict reader of the RTF our writer produces.

#include <functional>
#include <map>

#include <QBuffer>
#include <QByteArray>
#include <QDataStream>
#include <QPainter>
#include <QPicture>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QSvgGenerator>

#include "ReportEngine.h"

// A sample chart: a frame, bars and a caption, all vectors.
inline void drawSampleChart(QPainter &painter, const QString &caption, const QSize &size)
{
    painter.setPen(QPen(Qt::black, 2));
    painter.drawRect(QRect(QPoint(10, 10), size - QSize(20, 20)));
    painter.setBrush(Qt::blue);
    for (int i = 0; i < 5; ++i) {
        painter.drawRect(40 + i * 120, size.height() - 40 - i * 50, 80, 20 + i * 50);
    }
    painter.setFont(QFont(QStringLiteral("Liberation Sans"), 14));
    painter.drawText(QRect(0, 14, size.width(), 30), Qt::AlignHCenter, caption);
}

// The sample chart as an SVG picture.
inline QByteArray makeSvgChart(const QString &caption, const QSize &size = QSize(725, 430))
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    generator.setSize(size);
    generator.setViewBox(QRect(QPoint(0, 0), size));
    QPainter painter(&generator);
    drawSampleChart(painter, caption, size);
    painter.end();
    return data;
}

// The sample chart recorded as a drawing.
inline QPicture makeChartPicture(const QString &caption, const QSize &size = QSize(725, 430))
{
    QPicture picture;
    QPainter painter(&picture);
    drawSampleChart(painter, caption, size);
    painter.end();
    picture.setBoundingRect(QRect(QPoint(0, 0), size));
    return picture;
}

// Whether a recorded drawing draws text as text: a picture keeps each drawn line as the string
// itself, serialised as QDataStream writes a QString.
inline bool pictureDrawsText(const QPicture &picture, const QString &text)
{
    QByteArray encoded;
    QDataStream stream(&encoded, QIODevice::WriteOnly);
    stream << text;
    return QByteArray::fromRawData(picture.data(), picture.size()).contains(encoded);
}

// Callbacks that answer "<name>#<record>" for every variable and can change objects.
class FakeReportCallbacks final : public ReportCallbacks
{
public:
    int records = 1;
    std::function<void(ReportTemplate &)> pages;
    std::function<void(ReportObject &, int)> before;
    QStringList asked;
    int firstCalls = 0;

    void first() override { ++firstCalls; }
    void decidePages(ReportTemplate &run) override
    {
        if (pages) {
            pages(run);
        }
    }
    int recordCount() override { return records; }
    QString value(const QString &name, int record) override
    {
        asked.append(name);
        return name + u'#' + QString::number(record);
    }
    void beforePrint(ReportObject &object, int record) override
    {
        if (before) {
            before(object, record);
        }
    }
};

struct ToolResult
{
    int exitCode = -1;
    QString out;
};

inline ToolResult runTool(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000)) {
        return {};
    }
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput())};
}

// What the strict reader found in an RTF file.
struct RtfDocument
{
    QString error;              // empty when the file is well formed
    QStringList paragraphs;     // text of every paragraph, in order
    QList<QPointF> positions;   // each paragraph's \posx/\posy in px (-1 when not positioned)
    QStringList shapeNames;     // wzName of every shape
    QList<QByteArray> pictures; // the bytes of every \pict
    int pageBreaks = 0;
    QString paperTwips; // "w x h"
};

// Reads what our writer writes and refuses anything else: balanced groups, known control
// symbols, ASCII only (other characters as \uN), hex-only pictures.
inline RtfDocument readStrictRtf(const QByteArray &rtf)
{
    RtfDocument doc;
    if (!rtf.startsWith("{\\rtf1")) {
        doc.error = QStringLiteral("no {\\rtf1 header");
        return doc;
    }
    enum class Dest { Text, Skip, Pict, ShapeName, ShapeValue };
    struct State
    {
        Dest dest = Dest::Text;
    };
    std::vector<State> stack;
    QString paragraph;
    QPointF position(-1, -1);
    QByteArray pict;
    QString sn;
    QString sv;
    QString lastSn;
    int paperW = 0;
    int paperH = 0;
    int skipFallback = 0;
    const auto fail = [&](const QString &why, qsizetype at) {
        doc.error = why + QStringLiteral(" at byte ") + QString::number(at);
    };
    const auto addText = [&](const QString &text) {
        if (stack.empty()) {
            return;
        }
        switch (stack.back().dest) {
        case Dest::Text:
            paragraph += text;
            break;
        case Dest::ShapeName:
            sn += text;
            break;
        case Dest::ShapeValue:
            sv += text;
            break;
        default:
            break;
        }
    };
    qsizetype i = 0;
    bool ended = false;
    while (i < rtf.size()) {
        const char c = rtf.at(i);
        if (ended) {
            if (c != '\n' && c != '\r' && c != ' ') {
                fail(QStringLiteral("text after the document"), i);
                return doc;
            }
            ++i;
            continue;
        }
        if (c == '{') {
            stack.push_back(stack.empty() ? State{} : stack.back());
            ++i;
            continue;
        }
        if (c == '}') {
            if (stack.empty()) {
                fail(QStringLiteral("unbalanced }"), i);
                return doc;
            }
            const Dest dest = stack.back().dest;
            if (dest == Dest::Pict) {
                doc.pictures.append(QByteArray::fromHex(pict));
                pict.clear();
            } else if (dest == Dest::ShapeName) {
                lastSn = sn;
                sn.clear();
            } else if (dest == Dest::ShapeValue) {
                if (lastSn == u"wzName") {
                    doc.shapeNames.append(sv);
                }
                sv.clear();
            }
            stack.pop_back();
            ended = stack.empty();
            ++i;
            continue;
        }
        if (c == '\n' || c == '\r') {
            ++i;
            continue;
        }
        if (c == '\\') {
            ++i;
            if (i >= rtf.size()) {
                fail(QStringLiteral("backslash at the end"), i);
                return doc;
            }
            const char d = rtf.at(i);
            if (std::isalpha(static_cast<unsigned char>(d))) {
                QByteArray word;
                while (i < rtf.size() && std::isalpha(static_cast<unsigned char>(rtf.at(i)))) {
                    word += rtf.at(i++);
                }
                QByteArray number;
                if (i < rtf.size() &&
                    (rtf.at(i) == '-' || std::isdigit(static_cast<unsigned char>(rtf.at(i))))) {
                    number += rtf.at(i++);
                    while (i < rtf.size() && std::isdigit(static_cast<unsigned char>(rtf.at(i)))) {
                        number += rtf.at(i++);
                    }
                }
                if (i < rtf.size() && rtf.at(i) == ' ') {
                    ++i;
                }
                const int n = number.toInt();
                if (stack.empty()) {
                    fail(QStringLiteral("control word outside the document"), i);
                    return doc;
                }
                if (word == "fonttbl" || word == "colortbl" || word == "info" || word == "shpinst") {
                    if (word != "shpinst") {
                        stack.back().dest = Dest::Skip;
                    }
                } else if (word == "pict") {
                    stack.back().dest = Dest::Pict;
                } else if (word == "sn") {
                    stack.back().dest = Dest::ShapeName;
                } else if (word == "sv") {
                    stack.back().dest = Dest::ShapeValue;
                } else if (word == "par") {
                    if (stack.back().dest == Dest::Text) {
                        doc.paragraphs.append(paragraph);
                        doc.positions.append(position);
                    }
                    paragraph.clear();
                    position = QPointF(-1, -1);
                } else if (word == "pard") {
                    paragraph.clear();
                    position = QPointF(-1, -1);
                } else if (word == "posx") {
                    position.setX(n / 15.0);
                } else if (word == "posy") {
                    position.setY(n / 15.0);
                } else if (word == "line") {
                    addText(QStringLiteral("\n"));
                } else if (word == "tab") {
                    addText(QStringLiteral("\t"));
                } else if (word == "page") {
                    ++doc.pageBreaks;
                } else if (word == "u") {
                    addText(QString(QChar(static_cast<char16_t>(static_cast<uint16_t>(n)))));
                    skipFallback = 1;
                } else if (word == "paperw") {
                    paperW = n;
                } else if (word == "paperh") {
                    paperH = n;
                }
                continue;
            }
            if (d == '\\' || d == '{' || d == '}') {
                addText(QString(QChar::fromLatin1(d)));
                ++i;
                continue;
            }
            if (d == '*') {
                if (stack.empty()) {
                    fail(QStringLiteral("\\* outside a group"), i);
                    return doc;
                }
                ++i;
                continue;
            }
            fail(QStringLiteral("unknown control symbol"), i);
            return doc;
        }
        if (static_cast<unsigned char>(c) >= 0x80 || (static_cast<unsigned char>(c) < 0x20 && c != '\t')) {
            fail(QStringLiteral("a byte outside printable ASCII"), i);
            return doc;
        }
        if (stack.empty()) {
            fail(QStringLiteral("text outside the document"), i);
            return doc;
        }
        if (skipFallback > 0) {
            --skipFallback;
            ++i;
            continue;
        }
        if (stack.back().dest == Dest::Pict) {
            if (!std::isxdigit(static_cast<unsigned char>(c))) {
                fail(QStringLiteral("not hex in a picture"), i);
                return doc;
            }
            pict += c;
        } else {
            addText(QString(QChar::fromLatin1(c)));
        }
        ++i;
    }
    if (!ended) {
        fail(QStringLiteral("unclosed group"), i);
    }
    doc.paperTwips = QStringLiteral("%1 x %2").arg(paperW).arg(paperH);
    return doc;
}
