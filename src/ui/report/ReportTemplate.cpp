/*
 * Turns the JSON report template into ReportTemplate data and looks up pages and objects in it by
 * name. parseReportTemplate fills every page with the paper, margins and font given at the top of
 * the document, and each object inherits that font unless it overrides fields of it. All lookups
 * compare names without regard to letter case and return the first match in vector order.
 * ReportRecording stores a QPicture's bytes packed with zlib and rebuilds the picture on request.
 * energyReportTemplate loads the compiled-in template once and hands out the same instance
 * afterwards.
 */
#include "ReportTemplate.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPicture>

#include <zlib.h>

namespace {

// Every page and object lookup goes through this comparison, so "Company_Logo_Field" and
// "company_logo_field" name the same object.
bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

QRectF rectOf(const QJsonValue &value)
{
    // Expects [x, y, width, height]; any other shape yields a null rectangle at the origin.
    const QJsonArray a = value.toArray();
    if (a.size() != 4) {
        return {};
    }
    return {a[0].toDouble(), a[1].toDouble(), a[2].toDouble(), a[3].toDouble()};
}

ReportFont fontOf(const QJsonObject &json, const ReportFont &base)
{
    // Each key overrides the base only when present; toInt and toBool fall back to the base value
    // when the key is missing or holds another type.
    ReportFont font = base;
    if (json.contains(QStringLiteral("family"))) {
        font.family = json.value(QStringLiteral("family")).toString();
    }
    font.sizePx = json.value(QStringLiteral("size")).toInt(font.sizePx);
    font.bold = json.value(QStringLiteral("bold")).toBool(font.bold);
    font.italic = json.value(QStringLiteral("italic")).toBool(font.italic);
    font.underline = json.value(QStringLiteral("underline")).toBool(font.underline);
    if (json.contains(QStringLiteral("color"))) {
        font.color = QColor(json.value(QStringLiteral("color")).toString());
    }
    return font;
}

bool kindOf(const QString &text, ReportObjectKind &kind)
{
    // Matching is exact and case-sensitive; an unknown type leaves kind unchanged and returns
    // false, which the parser treats as an error.
    if (text == u"memo") {
        kind = ReportObjectKind::Memo;
    } else if (text == u"picture") {
        kind = ReportObjectKind::Picture;
    } else if (text == u"line") {
        kind = ReportObjectKind::Line;
    } else if (text == u"shape") {
        kind = ReportObjectKind::Shape;
    } else {
        return false;
    }
    return true;
}

Qt::Alignment alignmentOf(const QJsonObject &json)
{
    // Unknown or missing values fall back to left and top.
    Qt::Alignment horizontal = Qt::AlignLeft;
    const QString h = json.value(QStringLiteral("align")).toString();
    if (h == u"right") {
        horizontal = Qt::AlignRight;
    } else if (h == u"center") {
        horizontal = Qt::AlignHCenter;
    }
    Qt::Alignment vertical = Qt::AlignTop;
    const QString v = json.value(QStringLiteral("valign")).toString();
    if (v == u"bottom") {
        vertical = Qt::AlignBottom;
    } else if (v == u"center") {
        vertical = Qt::AlignVCenter;
    }
    return horizontal | vertical;
}

// Returns false so callers can report an error and fail in a single return statement.
bool fail(QString *error, const QString &text)
{
    if (error != nullptr) {
        *error = text;
    }
    return false;
}

} // namespace

ReportRecording::ReportRecording(const QPicture &picture)
    : m_unpackedSize(static_cast<qsizetype>(picture.size())), m_boundingRect(picture.boundingRect())
{
    const auto *data = reinterpret_cast<const Bytef *>(picture.data());
    // Level 1 and a 4 KB window: a chart's repeats lie close together, so this packs nearly as
    // well as zlib's defaults, and the packer's state (48 KB instead of 256 KB by zlib's own count)
    // comes from the heap instead of a fresh mapping for each of the 1,500 charts of a large report.
    z_stream stream{};
    // windowBits 12 gives the 4 KB window and memLevel 6 gives the smaller state. An empty picture
    // skips packing and leaves m_bytes empty.
    if (m_unpackedSize > 0 && deflateInit2(&stream, 1, Z_DEFLATED, 12, 6, Z_DEFAULT_STRATEGY) == Z_OK) {
        const auto size = static_cast<uLong>(m_unpackedSize);
        // deflateBound is the worst-case output size, so a single deflate call with Z_FINISH can
        // consume all input, and Z_STREAM_END confirms that it did.
        QByteArray packed(static_cast<qsizetype>(deflateBound(&stream, size)), Qt::Uninitialized);
        stream.next_in = const_cast<Bytef *>(data); // zlib's interface is not const; it only reads
        stream.avail_in = static_cast<uInt>(size);
        stream.next_out = reinterpret_cast<Bytef *>(packed.data());
        stream.avail_out = static_cast<uInt>(packed.size());
        const bool done = deflate(&stream, Z_FINISH) == Z_STREAM_END;
        // total_out is read before deflateEnd releases the stream.
        const auto packedSize = static_cast<qsizetype>(stream.total_out);
        deflateEnd(&stream);
        if (done) {
            // Copies only the packed bytes and drops the unused tail of the worst-case buffer.
            m_bytes = QByteArray(packed.constData(), packedSize);
            m_packed = true;
            return;
        }
    }
    // Reached when initialisation or deflate fails; m_packed stays false, so picture() hands back
    // these bytes directly.
    m_bytes = QByteArray(picture.data(), m_unpackedSize); // kept as recorded when it cannot be packed
}

QPicture ReportRecording::picture() const
{
    QPicture picture;
    // An empty recording, a failed unpack, or an unpack of the wrong length all yield an empty
    // QPicture without a bounding rectangle.
    if (m_unpackedSize <= 0) {
        return picture;
    }
    if (!m_packed) {
        picture.setData(m_bytes.constData(), static_cast<uint>(m_bytes.size()));
    } else {
        // The size stored at construction is the exact size of the output buffer, so data that
        // unpacks to anything else is rejected.
        QByteArray data(m_unpackedSize, Qt::Uninitialized);
        auto size = static_cast<uLongf>(m_unpackedSize);
        if (uncompress(reinterpret_cast<Bytef *>(data.data()), &size,
                       reinterpret_cast<const Bytef *>(m_bytes.constData()),
                       static_cast<uLong>(m_bytes.size())) != Z_OK ||
            size != static_cast<uLongf>(m_unpackedSize)) {
            return picture;
        }
        picture.setData(data.constData(), static_cast<uint>(data.size()));
    }
    picture.setBoundingRect(m_boundingRect);
    return picture;
}

// Linear search that returns a pointer into objects; adding objects to the vector can invalidate
// it.
ReportObject *ReportPage::findObject(const QString &objectName)
{
    for (ReportObject &object : objects) {
        if (sameName(object.name, objectName)) {
            return &object;
        }
    }
    return nullptr;
}

const ReportObject *ReportPage::findObject(const QString &objectName) const
{
    // Reuses the non-const search, which does not modify the page.
    return const_cast<ReportPage *>(this)->findObject(objectName);
}

ReportPage *ReportTemplate::findPage(const QString &pageName)
{
    for (ReportPage &page : pages) {
        if (sameName(page.name, pageName)) {
            return &page;
        }
    }
    return nullptr;
}

const ReportPage *ReportTemplate::findPage(const QString &pageName) const
{
    return const_cast<ReportTemplate *>(this)->findPage(pageName);
}

// Pages are searched in order, so a name used on two pages resolves to the earlier page.
ReportObject *ReportTemplate::findObject(const QString &objectName)
{
    for (ReportPage &page : pages) {
        if (ReportObject *object = page.findObject(objectName)) {
            return object;
        }
    }
    return nullptr;
}

const ReportObject *ReportTemplate::findObject(const QString &objectName) const
{
    return const_cast<ReportTemplate *>(this)->findObject(objectName);
}

bool parseReportTemplate(const QByteArray &json, ReportTemplate &result, QString *error)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    if (document.isNull() || !document.isObject()) {
        return fail(error, parseError.errorString());
    }
    const QJsonObject root = document.object();
    // Builds into a local template and assigns result only after every page has parsed, so a
    // failed parse leaves result as it was.
    ReportTemplate report;
    report.name = root.value(QStringLiteral("name")).toString();
    report.description = root.value(QStringLiteral("description")).toString();
    const QJsonObject pageDefaults = root.value(QStringLiteral("page")).toObject();
    const ReportFont pageFont = fontOf(pageDefaults.value(QStringLiteral("font")).toObject(), ReportFont{});
    const QJsonArray paper = pageDefaults.value(QStringLiteral("paperMm")).toArray();
    const QJsonArray margins = pageDefaults.value(QStringLiteral("marginsMm")).toArray();

    for (const QJsonValue &pageValue : root.value(QStringLiteral("pages")).toArray()) {
        const QJsonObject pageJson = pageValue.toObject();
        ReportPage page;
        page.name = pageJson.value(QStringLiteral("name")).toString();
        if (page.name.isEmpty()) {
            return fail(error, QStringLiteral("a page without a name"));
        }
        page.mirrorMargins = pageJson.value(QStringLiteral("mirrorMargins")).toBool(false);
        page.visible = pageJson.value(QStringLiteral("visible")).toBool(true);
        // The paper and margins apply only when the arrays have exactly two and four entries;
        // otherwise the ReportPage defaults remain.
        if (paper.size() == 2) {
            page.paperMm = {paper[0].toDouble(), paper[1].toDouble()};
        }
        if (margins.size() == 4) {
            page.marginsMm = {margins[0].toDouble(), margins[1].toDouble(), margins[2].toDouble(),
                              margins[3].toDouble()};
        }
        for (const QJsonValue &objectValue : pageJson.value(QStringLiteral("objects")).toArray()) {
            const QJsonObject objectJson = objectValue.toObject();
            ReportObject object;
            object.name = objectJson.value(QStringLiteral("name")).toString();
            // A missing name or an unknown type aborts the whole parse, not just that object.
            if (object.name.isEmpty() ||
                !kindOf(objectJson.value(QStringLiteral("type")).toString(), object.kind)) {
                return fail(error, QStringLiteral("an object without name or type on ") + page.name);
            }
            object.rect = rectOf(objectJson.value(QStringLiteral("rect")));
            object.text = objectJson.value(QStringLiteral("text")).toString();
            object.font = fontOf(objectJson.value(QStringLiteral("font")).toObject(), pageFont);
            object.alignment = alignmentOf(objectJson);
            object.wordWrap = objectJson.value(QStringLiteral("wordWrap")).toBool(true);
            object.fitGroup = objectJson.value(QStringLiteral("fitGroup")).toString();
            object.visible = objectJson.value(QStringLiteral("visible")).toBool(true);
            const QJsonObject frame = objectJson.value(QStringLiteral("frame")).toObject();
            object.frameWidth = frame.value(QStringLiteral("width")).toDouble(0.0);
            if (frame.contains(QStringLiteral("color"))) {
                object.frameColor = QColor(frame.value(QStringLiteral("color")).toString());
            }
            object.source = objectJson.value(QStringLiteral("source")).toString();
            // A source that cannot be opened leaves pictureData empty without raising an error.
            if (!object.source.isEmpty()) {
                QFile file(object.source);
                if (file.open(QIODevice::ReadOnly)) {
                    object.pictureData = file.readAll();
                }
            }
            page.objects.push_back(std::move(object));
        }
        report.pages.push_back(std::move(page));
    }
    result = std::move(report);
    return true;
}

bool loadReportTemplate(const QString &path, ReportTemplate &result, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return fail(error, file.errorString());
    }
    return parseReportTemplate(file.readAll(), result, error);
}

static void initReportResources()
{
    // The template lives in a static library: name its resources so the linker keeps them.
    Q_INIT_RESOURCE(report);
}

const ReportTemplate &energyReportTemplate()
{
    // A function-local static is initialised exactly once, even under concurrent first calls, and
    // every later call returns the same template.
    static const ReportTemplate report = [] {
        initReportResources();
        ReportTemplate loaded;
        // The template is compiled in; a failure here is a build fault, and an empty report shows it.
        (void)loadReportTemplate(QStringLiteral(":/report/EnergyReport.json"), loaded);
        return loaded;
    }();
    return report;
}
