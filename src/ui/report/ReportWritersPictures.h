#pragma once

// What the RTF and HTML writers share: their pictures as small PNGs, drawn ahead of the page
// being written.

#include <deque>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

#include <QBuffer>
#include <QByteArray>
#include <QSize>
#include <QThreadPool>

#include "ReportEngine.h"
#include "ReportPainter.h"

namespace reportwriters {

// What a writer that streams to a device writes, as bytes in memory.
inline QByteArray writtenToBytes(const std::function<bool(QIODevice &)> &write)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    (void)write(buffer);
    return bytes;
}

// Pictures of RTF and HTML in pixels per px of their box: one, as a screen at 100 % shows them,
// sharp there (a scale between one and two would blur them by resampling). At twice that, a
// 250-system report grew past 100 MB; so it stays near 25.
inline constexpr double kPictureScale = 1.0;

// The pictures of a report's pages as small PNGs (see reportPictureAsPng), drawn on the machine's
// cores a few pages ahead of the page being written: a full report has six charts for every
// system. The threads are kept for the whole report, so that each draws its fonts' glyphs once.
// A picture that many pages share (a template's picture, the company logo) is drawn once.
class ReportPictureEncoder
{
public:
    ReportPictureEncoder(const ReportPreparedReport &report, double scale) : m_report(report), m_scale(scale)
    {
        // The fonts' table is set here, before the threads that read it start.
        installReportFontSubstitutes();
    }
    ~ReportPictureEncoder() { m_pool.waitForDone(); }
    ReportPictureEncoder(const ReportPictureEncoder &) = delete;
    ReportPictureEncoder &operator=(const ReportPictureEncoder &) = delete;
    ReportPictureEncoder(ReportPictureEncoder &&) = delete;
    ReportPictureEncoder &operator=(ReportPictureEncoder &&) = delete;

    [[nodiscard]] static QSize pixelSize(const ReportDrawItem &item, double scale)
    {
        return {std::max(1, qRound(item.rect.width() * scale)),
                std::max(1, qRound(item.rect.height() * scale))};
    }

    // The PNG of each picture item of page (0-based) by item index; empty for every other item and
    // for a picture that cannot be drawn. Pages are taken in order.
    [[nodiscard]] std::vector<QByteArray> take(std::size_t page)
    {
        for (std::size_t ahead = page; ahead < std::min(page + kPagesAhead, m_report.pages.size()); ++ahead) {
            start(ahead);
        }
        std::vector<QByteArray> pngs(m_report.pages[page].items.size());
        for (Picture &picture : m_pending.front()) {
            pngs[picture.index] = picture.drawing.valid() ? picture.drawing.get() : picture.ready;
        }
        m_pending.pop_front();
        return pngs;
    }

private:
    static constexpr std::size_t kPagesAhead = 3;
    struct Picture
    {
        std::size_t index; // of the item on its page
        std::future<QByteArray> drawing;
        QByteArray ready; // when there is no drawing
    };
    using Pending = std::vector<Picture>;

    void start(std::size_t page)
    {
        if (page < m_started) {
            return;
        }
        m_started = page + 1;
        Pending pending;
        const std::vector<ReportDrawItem> &items = m_report.pages[page].items;
        for (std::size_t i = 0; i < items.size(); ++i) {
            const ReportDrawItem &item = items[i];
            if (item.kind != ReportDrawKind::Picture) {
                continue;
            }
            const QSize size = pixelSize(item, m_scale);
            if (item.picture == nullptr) {
                // The bytes are shared by every page that shows them while the report lives.
                const Key key{item.pictureData.constData(), size};
                auto found = m_once.find(key);
                if (found == m_once.end()) {
                    found = m_once.emplace(key, reportPictureAsPng(item, size)).first;
                }
                pending.push_back({i, {}, found->second});
                continue;
            }
            auto task = std::make_shared<std::packaged_task<QByteArray()>>(
                [&item, size] { return reportPictureAsPng(item, size); });
            pending.push_back({i, task->get_future(), {}});
            m_pool.start([task] { (*task)(); });
        }
        m_pending.push_back(std::move(pending));
    }

    using Key = std::pair<const char *, QSize>;
    struct KeyLess
    {
        bool operator()(const Key &a, const Key &b) const
        {
            return std::make_tuple(a.first, a.second.width(), a.second.height()) <
                   std::make_tuple(b.first, b.second.width(), b.second.height());
        }
    };

    const ReportPreparedReport &m_report;
    double m_scale;
    std::size_t m_started = 0;
    std::deque<Pending> m_pending;
    std::map<Key, QByteArray, KeyLess> m_once;
    QThreadPool m_pool;
};

// Writes each page of report in order through writePage, which gets the page's number (1-based)
// and the PNGs of its pictures (see ReportPictureEncoder::take). progress is told before each page
// (Writing); False when it stopped the run or writePage answered False.
inline bool writePagesWithPictures(const ReportPreparedReport &report, const ReportProgress &progress,
                                   const std::function<bool(int number, const ReportPreparedPage &page,
                                                            const std::vector<QByteArray> &pngs)> &writePage)
{
    ReportPictureEncoder pictures(report, kPictureScale);
    const int total = static_cast<int>(report.pages.size());
    for (int number = 1; number <= total; ++number) {
        if (progress && !progress(ReportStage::Writing, number, total)) {
            return false;
        }
        const auto index = static_cast<std::size_t>(number - 1);
        if (!writePage(number, report.pages[index], pictures.take(index))) {
            return false;
        }
    }
    return true;
}

} // namespace reportwriters
