#pragma once

// Prepares a report: a copy of the template, its layout script, one pass over the visible pages
// per record with the before-print and value callbacks, and the result as drawing lists (one per
// printed page) that every output paints or writes.

#include <functional>
#include <vector>

#include <QDate>
#include <QString>

#include "ReportTemplate.h"

// What the program answers while a report is prepared.
class ReportCallbacks
{
public:
    ReportCallbacks() = default;
    virtual ~ReportCallbacks() = default;
    ReportCallbacks(const ReportCallbacks &) = delete;
    ReportCallbacks &operator=(const ReportCallbacks &) = delete;
    ReportCallbacks(ReportCallbacks &&) = delete;
    ReportCallbacks &operator=(ReportCallbacks &&) = delete;

    // The data set moves to its first record.
    virtual void first() {}
    // Decides once, before anything is built, which pages of the run's copy are printed.
    virtual void decidePages(ReportTemplate &run) { (void)run; }
    // Records of the data set; each visible page is printed once per record.
    [[nodiscard]] virtual int recordCount() = 0;
    // The text of variable name of the data set for record (0-based).
    [[nodiscard]] virtual QString value(const QString &name, int record) = 0;
    // Called for every object of a visible page just before it is printed; it may change the
    // object (text, picture, visibility) for the rest of the run.
    virtual void beforePrint(ReportObject &object, int record)
    {
        (void)object;
        (void)record;
    }
};

enum class ReportDrawKind { Text, Frame, Line, Picture };

// One thing to draw, in px at 96 per inch from the paper's top-left corner.
struct ReportDrawItem
{
    ReportDrawKind kind = ReportDrawKind::Text;
    QString objectName;
    QRectF rect;
    QString text;
    ReportFont font;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop;
    bool wordWrap = true;
    double frameWidth = 0.0;
    QColor frameColor = Qt::black;
    QByteArray pictureData;
    ReportPicture picture;
    QString fitGroup; // the template object's
};

struct ReportPreparedPage
{
    QString name; // the template page it comes from
    int record = 0;
    QSizeF paperPx;
    std::vector<ReportDrawItem> items;

    // The first item drawn for that object (letter case ignored); null when it is not printed.
    [[nodiscard]] const ReportDrawItem *find(const QString &objectName) const;
};

struct ReportPreparedReport
{
    QString title;
    std::vector<ReportPreparedPage> pages;
    bool stopped = false; // the run's progress stopped it: no pages
};

enum class ReportStage { Preparing, Writing };

// Told before each page of a run is made or written, page (1-based) of total; answers False to
// stop the run there. Empty: the run goes on to the end.
using ReportProgress = std::function<bool(ReportStage stage, int page, int total)>;

struct ReportPrepareOptions
{
    QDate date = QDate::currentDate(); // for [Date]
    QString dataSetName = QStringLiteral("ArrayDS");
    std::function<void(ReportTemplate &)> layoutScript; // runs on the run's copy first
    ReportProgress progress;
};

// The template's text with every variable replaced in one pass: [<data set>."X"] by the callbacks'
// value, [Date], [Page#] and [TotalPages#]. Inserted values are never read again, so text from the
// user prints as typed. An unknown bracket stays as written.
[[nodiscard]] QString substituteReportText(const QString &text,
                                           const std::function<QString(const QString &)> &value,
                                           const QString &dataSetName, const QDate &date, int pageNumber,
                                           int totalPages);

// A run that the progress stopped answers no pages and stopped set.
[[nodiscard]] ReportPreparedReport prepareReport(const ReportTemplate &design, ReportCallbacks &callbacks,
                                                 const ReportPrepareOptions &options = {});
