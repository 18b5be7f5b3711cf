#pragma once

// The texts a drawing draws, collected by a paint device of any size and resolution that draws
// nothing: each run of text as Qt hands it to a paint engine (a line, or the part of a line one
// font draws), with the rectangle it takes on the device. A widget rendered onto it, a chart
// painted on it and a recorded picture replayed on it show their texts exactly as drawn, so a
// test can tell a whole text from a cut or elided one, and one inside its picture from one
// running out.

#include <string>
#include <vector>

#include <QPaintDevice>
#include <QPaintEngine>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QTransform>

#include "KvsBlankPaintDevice.h"

namespace testsupport {

struct DrawnTextRun
{
    QString text;
    QRectF rect; // device pixels: from the ascent above the baseline to the descent below, the run's advance
                 // wide
};

class DrawnTextRunDevice final : public KvsBlankPaintDevice
{
public:
    DrawnTextRunDevice(const QSize &size, int dpi) : KvsBlankPaintDevice(size, dpi), m_engine(this) {}

    [[nodiscard]] QPaintEngine *paintEngine() const override { return &m_engine; }
    [[nodiscard]] const std::vector<DrawnTextRun> &runs() const { return m_runs; }
    void clear() { m_runs.clear(); }

private:
    class Engine final : public QPaintEngine
    {
    public:
        explicit Engine(DrawnTextRunDevice *device)
            : QPaintEngine(QPaintEngine::AllFeatures), m_device(device)
        {
        }
        bool begin(QPaintDevice *) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState &state) override
        {
            if (state.state() & QPaintEngine::DirtyTransform) {
                m_transform = state.transform();
            }
        }
        void drawTextItem(const QPointF &p, const QTextItem &item) override
        {
            const QRectF run(p.x(), p.y() - item.ascent(), item.width(), item.ascent() + item.descent());
            m_device->m_runs.push_back({item.text(), m_transform.mapRect(run)});
        }
        void drawPath(const QPainterPath &) override {}
        void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}
        void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
        void drawImage(const QRectF &, const QImage &, const QRectF &, Qt::ImageConversionFlags) override {}
        [[nodiscard]] Type type() const override { return QPaintEngine::User; }

    private:
        DrawnTextRunDevice *m_device;
        QTransform m_transform;
    };

    mutable Engine m_engine;
    std::vector<DrawnTextRun> m_runs;
};

// Whether runs, taken in order from first, spell text whole: each run the next characters of
// text, blanks aside (nothing draws those where a line was broken). end is set to the index after
// the last run used. An ellipsis or a missing character fails.
[[nodiscard]] inline bool runsSpell(const std::vector<DrawnTextRun> &runs, std::size_t first,
                                    const QString &text, std::size_t *end = nullptr)
{
    qsizetype at = 0;
    const auto skipBlanks = [&] {
        while (at < text.size() && text.at(at).isSpace()) {
            ++at;
        }
    };
    std::size_t i = first;
    skipBlanks();
    while (at < text.size() && i < runs.size()) {
        const QString run = runs[i].text.trimmed();
        ++i;
        if (run.isEmpty()) {
            continue;
        }
        if (text.mid(at, run.size()) != run) {
            return false;
        }
        at += run.size();
        skipBlanks();
    }
    if (end != nullptr) {
        *end = i;
    }
    return at == text.size();
}

// The runs that spell text whole (see runsSpell), from the first run that starts it; empty when
// no run sequence does.
[[nodiscard]] inline std::vector<DrawnTextRun> runsSpelling(const std::vector<DrawnTextRun> &runs,
                                                            const QString &text)
{
    for (std::size_t first = 0; first < runs.size(); ++first) {
        std::size_t end = first;
        if (!runs[first].text.trimmed().isEmpty() && runsSpell(runs, first, text, &end)) {
            return {runs.begin() + static_cast<std::ptrdiff_t>(first),
                    runs.begin() + static_cast<std::ptrdiff_t>(end)};
        }
    }
    return {};
}

// The drawn texts, one run a line, for a failure's message.
[[nodiscard]] inline std::string describeRuns(const std::vector<DrawnTextRun> &runs)
{
    QString out;
    for (const DrawnTextRun &run : runs) {
        out += QStringLiteral("  \"%1\" at (%2, %3) %4 x %5\n")
                   .arg(run.text)
                   .arg(run.rect.x(), 0, 'f', 1)
                   .arg(run.rect.y(), 0, 'f', 1)
                   .arg(run.rect.width(), 0, 'f', 1)
                   .arg(run.rect.height(), 0, 'f', 1);
    }
    return out.toStdString();
}

} // namespace testsupport
