#pragma once

// The report template as data: pages of positioned objects in screen pixels at 96 per inch
// (1 mm = 3.77953 px), read from a JSON file. A run works on a copy, so the template as loaded is
// the design state every run starts from.

#include <memory>
#include <vector>

#include <QByteArray>
#include <QColor>
#include <QMarginsF>
#include <QRectF>
#include <QSizeF>
#include <QString>

class QPicture;

// A recorded drawing (a chart) that pages replay. A full report holds six for every system until
// it is written, so the recording is kept packed (its commands repeat the same pens, brushes and
// fonts: zlib packs them to about a seventh) and unpacked for each replay.
class ReportRecording
{
public:
    explicit ReportRecording(const QPicture &picture);

    // The drawing as recorded, with the recording's bounding rectangle.
    [[nodiscard]] QPicture picture() const;

private:
    QByteArray m_bytes; // packed with zlib, or as recorded when m_packed is false
    bool m_packed = false;
    qsizetype m_unpackedSize = 0;
    QRect m_boundingRect;
};

// Shared, since every page that shows the drawing and the run's object hold the same one. Null
// when there is none.
using ReportPicture = std::shared_ptr<const ReportRecording>;

constexpr double kReportPixelsPerMm = 3.77953; // 96 px per inch
constexpr double kReportPixelsPerInch = 96.0;

enum class ReportObjectKind { Memo, Picture, Line, Shape };

struct ReportFont
{
    QString family = QStringLiteral("Arial");
    int sizePx = 11;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    QColor color = Qt::black;
};

struct ReportObject
{
    QString name;
    ReportObjectKind kind = ReportObjectKind::Memo;
    QRectF rect;              // px, relative to the page's top-left margin corner
    QString text;             // memos: the expression, variables in square brackets
    bool literalText = false; // text set by the program: printed as it is, never read for variables
    ReportFont font;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop;
    bool wordWrap = true;
    bool visible = true;
    double frameWidth = 0.0; // px; 0: no frame (lines and shapes always draw theirs)
    QColor frameColor = Qt::black;
    QString source;         // pictures: a resource or file that the template names
    QByteArray pictureData; // pictures: the loaded file (SVG or any image format Qt reads)
    ReportPicture picture;  // pictures: a recorded drawing (a chart), drawn in place of pictureData
    // Memos of one table: when one of them must print smaller to fit its box, all of them print at
    // that size. Empty: on its own.
    QString fitGroup;
};

struct ReportPage
{
    QString name;
    bool visible = true;
    bool mirrorMargins = false;
    bool backPictureVisible = false;
    bool backPicturePrintable = false;
    QSizeF paperMm{215.9, 279.4};
    QMarginsF marginsMm{10.0, 10.0, 10.0, 10.0};
    std::vector<ReportObject> objects;

    [[nodiscard]] QSizeF paperPx() const { return paperMm * kReportPixelsPerMm; }
    [[nodiscard]] QMarginsF marginsPx() const { return marginsMm * kReportPixelsPerMm; }
    // The object of that name (letter case ignored); null when there is none.
    [[nodiscard]] ReportObject *findObject(const QString &objectName);
    [[nodiscard]] const ReportObject *findObject(const QString &objectName) const;
};

struct ReportTemplate
{
    QString name;
    QString description;
    std::vector<ReportPage> pages;

    // Finds a page or an object by name without regard to letter case; null when missing.
    [[nodiscard]] ReportPage *findPage(const QString &pageName);
    [[nodiscard]] const ReportPage *findPage(const QString &pageName) const;
    [[nodiscard]] ReportObject *findObject(const QString &objectName);
    [[nodiscard]] const ReportObject *findObject(const QString &objectName) const;
};

// Reads a template; False with error set when the file is missing or not a template.
[[nodiscard]] bool loadReportTemplate(const QString &path, ReportTemplate &result, QString *error = nullptr);
[[nodiscard]] bool parseReportTemplate(const QByteArray &json, ReportTemplate &result,
                                       QString *error = nullptr);

// The energy report as shipped with the program (loaded once, then copied).
[[nodiscard]] const ReportTemplate &energyReportTemplate();
