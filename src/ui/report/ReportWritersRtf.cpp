// The report as RTF (see writeReportRtf).

#include "ReportWriters.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <functional>
#include <limits>
#include <vector>

#include <QHash>

#include "ReportPainter.h"
#include "ReportWritersPictures.h"

namespace {

using reportwriters::kPictureScale;
using reportwriters::ReportPictureEncoder;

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

QByteArray number(int value)
{
    return QByteArray::number(value);
}

// text, escaped, running extra twips longer: the size in half points is rounded down, and a
// little space after each character makes up for it, so that each word starts where the
// painter starts it. Whole twips per character, as many more in each word as keep the words'
// starts nearest their places.
QByteArray spacedText(const QString &text, double extra)
{
    const qsizetype count = text.size();
    if (count == 0 || extra < 0.5) {
        return rtfEscaped(text);
    }
    QByteArray out;
    int given = 0;
    qsizetype start = 0;
    while (start < count) {
        qsizetype end = start;
        while (end < count && !text.at(end).isSpace()) {
            ++end;
        }
        while (end < count && text.at(end).isSpace()) {
            ++end;
        }
        const int due =
            static_cast<int>(std::lround(extra * static_cast<double>(end) / static_cast<double>(count)));
        const int spacing = static_cast<int>(
            std::lround(static_cast<double>(due - given) / static_cast<double>(end - start)));
        given += spacing * static_cast<int>(end - start);
        const QByteArray word = rtfEscaped(text.mid(start, end - start));
        out += spacing == 0 ? word : "{\\expndtw" + number(spacing) + ' ' + word + '}';
        start = end;
    }
    return out;
}

// ---- RTF pages as flowing text ----
//
// A word processor makes a frame of every positioned paragraph and a drawing object of every
// shape, and both cost it time in proportion to the whole document for each one: a report of a
// thousand pages with a hundred frames each would not open. So a page is written as ordinary
// text that lands where the page has its items: each line of text in a paragraph of exact height
// whose space before puts its baseline where the painter puts it, with a tab stop at its box's
// edge (left, right or centre) for each text of that line. Where texts of different lines sit
// side by side (columns), the band of the page they share is one table row whose cells hold
// each column's lines the same way. Boxes are the borders of such cells, rules the borders of
// the paragraph below (or above) them, pictures inline in paragraphs of their own. Only what
// none of these can hold is drawn over the text, as a text box or a shape (a text over another
// text or a picture, a box whose edge crosses a text, a slanted line): the report's own pages
// need none.
//
// Heights follow the readers: a line of exact height has 4/5 of it above the baseline
// (LibreOffice; Word within a fraction of a point), a table row of exact height starts its
// cells below its widest top border and ends below its widest bottom border, and a paragraph's
// top border lies above its text.

constexpr int kSnapTwips = 15;       // texts whose baselines are closer share a line
constexpr int kSpacerTwips = 20;     // the empty paragraph that starts each page
constexpr int kBorderSpaceStep = 20; // readers set a border's spacing in whole points

int halfPointsOf(const ReportFont &font)
{
    // px x 72 / 96 points, x 2, rounded down: a text a reader sets never runs wider than the
    // painter's into the next text of its line, and its lines fit the painter's line spacing.
    return std::max(2, static_cast<int>(std::floor(font.sizePx * 1.5)));
}

// The exact line height for text of halfPoints: readers clip glyphs that reach out of a line of
// exact height, and the report's fonts reach 0.905 of their size above the baseline, which 4/5
// of the line must hold.
int exactLineTwips(int halfPoints)
{
    return static_cast<int>(std::ceil(halfPoints * 10 * 1.14));
}

int ascentOfExactLine(int lineTwips)
{
    return lineTwips * 4 / 5;
}

enum class RtfTab { Left, Right, Centre };

// One line of a text item.
struct RtfPiece
{
    QByteArray text; // escaped, in groups of their character spacing (see spacedText)
    const ReportDrawItem *item = nullptr;
    int halfPoints = 0;
    int colour = 0;
    RtfTab tab = RtfTab::Left;
    int anchor = 0;  // the tab stop, twips from the page's left edge
    int inkLeft = 0; // what the text covers
    int inkRight = 0;
    int boxLeft = 0; // the item's box
    int boxRight = 0;
    int baseline = 0;
    int line = 0; // exact line height

    [[nodiscard]] int top() const { return baseline - ascentOfExactLine(line); }
    [[nodiscard]] int bottom() const { return top() + line; }
};

struct RtfPicture
{
    std::size_t item = 0; // index on the page
    QRect rect;           // twips
};

struct RtfBox
{
    QRect rect; // twips: the painter's rectangle, whose edges the pen straddles
    int width = 15;
    int colour = 0;
    const ReportDrawItem *item = nullptr;

    [[nodiscard]] int outerTop() const { return rect.top() - width / 2; }
    [[nodiscard]] int outerBottom() const { return rect.top() + rect.height() + width - width / 2; }
};

struct RtfRule
{
    int left = 0;
    int right = 0;
    int y = 0; // the pen's middle
    int width = 15;
    int colour = 0;
    const ReportDrawItem *item = nullptr;

    [[nodiscard]] int top() const { return y - width / 2; }
    [[nodiscard]] int bottom() const { return top() + width; }
};

// Texts of one baseline in one flow.
struct RtfRow
{
    std::vector<const RtfPiece *> pieces; // left to right
    int baseline = 0;
    int line = 0;
    const RtfRule *above = nullptr; // drawn as the paragraph's top border
    const RtfRule *below = nullptr; // its bottom border

    [[nodiscard]] int top() const { return baseline - ascentOfExactLine(line); }
    [[nodiscard]] int bottom() const { return top() + line; }
};

struct RtfTable;

// What one column of paragraphs holds, from its left edge (the page's or a cell's).
struct RtfFlow
{
    int left = 0;
    int right = 0;
    std::vector<RtfRow> rows;
    std::vector<const RtfPicture *> pictures;
    std::vector<const RtfRule *> rules;
    std::vector<const RtfTable *> tables; // the page's flow only
};

struct RtfCell
{
    int left = 0;
    int right = 0;
    int borderTop = 0; // widths in twips, 0: none
    int borderBottom = 0;
    int borderLeft = 0;
    int borderRight = 0;
    int colour = 0;
    RtfFlow flow;
};

// A band of the page whose columns are cells of one table row.
struct RtfTable
{
    int top = 0;
    int bottom = 0;
    std::vector<RtfCell> cells;

    [[nodiscard]] int maxBorderTop() const
    {
        int width = 0;
        for (const RtfCell &cell : cells) {
            width = std::max(width, cell.borderTop);
        }
        return width;
    }
    [[nodiscard]] int maxBorderBottom() const
    {
        int width = 0;
        for (const RtfCell &cell : cells) {
            width = std::max(width, cell.borderBottom);
        }
        return width;
    }
};

// What cannot be set in the flow: drawn over it (text boxes and shapes) instead.
struct RtfFallbacks
{
    std::vector<const RtfPiece *> pieces;
    std::vector<const RtfPicture *> pictures;
    std::vector<const RtfBox *> boxes;
    std::vector<const RtfRule *> rules;
};

// Rows of pieces, and whether pieces and pictures all take places of their own in one flow:
// texts of one line side by side, lines and pictures one below the other. What does not goes to
// rejected (when given).
std::vector<RtfRow> rowsOf(std::vector<const RtfPiece *> pieces,
                           const std::vector<const RtfPicture *> &pictures,
                           std::vector<const RtfPiece *> *rejectedPieces,
                           std::vector<const RtfPicture *> *rejectedPictures, bool *fits)
{
    bool ok = true;
    std::stable_sort(pieces.begin(), pieces.end(),
                     [](const RtfPiece *a, const RtfPiece *b) { return a->baseline < b->baseline; });
    std::vector<RtfRow> rows;
    for (const RtfPiece *piece : pieces) {
        if (rows.empty() || piece->baseline - rows.back().baseline > kSnapTwips) {
            rows.push_back({});
            rows.back().baseline = piece->baseline;
        }
        rows.back().pieces.push_back(piece);
    }
    for (RtfRow &row : rows) {
        std::stable_sort(row.pieces.begin(), row.pieces.end(),
                         [](const RtfPiece *a, const RtfPiece *b) { return a->inkLeft < b->inkLeft; });
        std::vector<const RtfPiece *> kept;
        for (const RtfPiece *piece : row.pieces) {
            // Each text after a tab of its own: it must start after the one before ends.
            if (!kept.empty() &&
                (piece->inkLeft < kept.back()->inkRight || piece->anchor <= kept.back()->anchor)) {
                ok = false;
                if (rejectedPieces != nullptr) {
                    rejectedPieces->push_back(piece);
                }
                continue;
            }
            kept.push_back(piece);
        }
        row.pieces = std::move(kept);
        row.line = 0;
        for (const RtfPiece *piece : row.pieces) {
            row.line = std::max(row.line, piece->line);
        }
    }
    // Lines and pictures one below the other.
    struct Block
    {
        int top;
        int bottom;
        RtfRow *row;
        const RtfPicture *picture;
    };
    std::vector<Block> blocks;
    for (RtfRow &row : rows) {
        blocks.push_back({row.top(), row.bottom(), &row, nullptr});
    }
    for (const RtfPicture *picture : pictures) {
        blocks.push_back(
            {picture->rect.top(), picture->rect.top() + picture->rect.height(), nullptr, picture});
    }
    std::stable_sort(blocks.begin(), blocks.end(),
                     [](const Block &a, const Block &b) { return a.top < b.top; });
    // Of two lines that overlap, the one with more texts keeps its place.
    std::vector<bool> placed(blocks.size(), false);
    std::ptrdiff_t last = -1;
    for (std::size_t k = 0; k < blocks.size(); ++k) {
        const Block &block = blocks[k];
        if (last >= 0 && block.top < blocks[static_cast<std::size_t>(last)].bottom) {
            ok = false;
            const Block &before = blocks[static_cast<std::size_t>(last)];
            if (before.row != nullptr && block.row != nullptr &&
                before.row->pieces.size() < block.row->pieces.size()) {
                placed[static_cast<std::size_t>(last)] = false;
                placed[k] = true;
                last = static_cast<std::ptrdiff_t>(k);
            }
            continue;
        }
        placed[k] = true;
        last = static_cast<std::ptrdiff_t>(k);
    }
    std::vector<RtfRow> kept;
    for (std::size_t k = 0; k < blocks.size(); ++k) {
        const Block &block = blocks[k];
        if (placed[k]) {
            if (block.row != nullptr) {
                kept.push_back(std::move(*block.row));
            }
        } else if (block.row != nullptr && rejectedPieces != nullptr) {
            rejectedPieces->insert(rejectedPieces->end(), block.row->pieces.begin(), block.row->pieces.end());
        } else if (block.picture != nullptr && rejectedPictures != nullptr) {
            rejectedPictures->push_back(block.picture);
        }
    }
    if (fits != nullptr) {
        *fits = ok;
    }
    return kept;
}

// The pictures of blocks that kept their place (those rejected left out).
std::vector<const RtfPicture *> keptPictures(const std::vector<const RtfPicture *> &pictures,
                                             const std::vector<const RtfPicture *> &rejected)
{
    std::vector<const RtfPicture *> kept;
    for (const RtfPicture *picture : pictures) {
        if (std::find(rejected.begin(), rejected.end(), picture) == rejected.end()) {
            kept.push_back(picture);
        }
    }
    return kept;
}

// Lays one page out as paragraphs and table rows and writes it.
class RtfPageWriter
{
public:
    using LineCache = QHash<QString, std::vector<ReportTextLine>>;

    RtfPageWriter(const ReportPreparedPage &page, const std::vector<QByteArray> &pngs,
                  ReportMeasureDevice &measure, const std::function<int(const QColor &)> &colourIndex,
                  LineCache &lines)
        : m_page(page), m_pngs(pngs), m_measure(measure), m_colourIndex(colourIndex), m_lineCache(lines)
    {
    }

    // The page's paragraphs, starting with a page break unless first.
    QByteArray write(bool first)
    {
        collect();
        layOut();
        QByteArray out;
        if (!first) {
            // The page break between two paragraphs of text: a reader sets a break right after
            // a table, or before an empty paragraph, on the wrong page.
            out += "\\pard\\plain\\sl-1\\slmult0\\fs2\\par\n\\page\n";
        }
        out += body();
        return out;
    }

private:
    // ---- the page's items in twips ----

    void collect()
    {
        const double factor = m_measure.factor();
        m_paperWidth = twips(m_page.paperPx.width());
        m_paperHeight = twips(m_page.paperPx.height());
        for (std::size_t i = 0; i < m_page.items.size(); ++i) {
            const ReportDrawItem &item = m_page.items[i];
            switch (item.kind) {
            case ReportDrawKind::Text:
                if (item.frameWidth > 0.0) {
                    addBox(item, item.frameWidth);
                }
                if (!item.text.isEmpty()) {
                    addText(item, factor);
                }
                break;
            case ReportDrawKind::Frame:
                addBox(item, std::max(item.frameWidth, 1.0));
                break;
            case ReportDrawKind::Line:
                addLine(item);
                break;
            case ReportDrawKind::Picture:
                if (!m_pngs[i].isEmpty()) {
                    m_pictures.push_back({i, twipsRect(item.rect)});
                }
                break;
            }
        }
    }

    // r's edges in twips, each rounded on its own (a line's width or height comes out 0).
    static QRect twipsEdges(const QRectF &r)
    {
        const int left = twips(r.left());
        const int top = twips(r.top());
        return {left, top, twips(r.right()) - left, twips(r.bottom()) - top};
    }

    // r in twips, at least one twip wide and high.
    static QRect twipsRect(const QRectF &r)
    {
        const QRect edges = twipsEdges(r);
        return {edges.left(), edges.top(), std::max(1, edges.width()), std::max(1, edges.height())};
    }

    void addBox(const ReportDrawItem &item, double widthPx)
    {
        m_boxes.push_back({twipsEdges(item.rect.normalized()), std::clamp(twips(widthPx), 1, 75),
                           m_colourIndex(item.frameColor), &item});
    }

    void addLine(const ReportDrawItem &item)
    {
        const QRectF r = item.rect;
        RtfRule rule{twips(std::min(r.left(), r.right())),
                     twips(std::max(r.left(), r.right())),
                     twips(r.top()),
                     std::clamp(twips(std::max(item.frameWidth, 1.0)), 1, 75),
                     m_colourIndex(item.frameColor),
                     &item};
        if (r.height() == 0.0 && rule.right > rule.left) {
            m_rules.push_back(rule);
        } else {
            m_otherLines.push_back(rule);
        }
    }

    void addText(const ReportDrawItem &item, double factor)
    {
        const std::vector<ReportTextLine> &lines = linesOf(item, factor);
        const int halfPoints = halfPointsOf(item.font);
        const int line = exactLineTwips(halfPoints);
        const int colour = m_colourIndex(item.font.color);
        const double boxLeft = item.rect.left();
        const double boxRight = item.rect.right();
        for (const ReportTextLine &l : lines) {
            QString text = l.text;
            text.replace(u'\t', u' ');
            if (text.trimmed().isEmpty()) {
                continue;
            }
            RtfPiece piece;
            piece.item = &item;
            piece.halfPoints = halfPoints;
            piece.colour = colour;
            piece.line = line;
            piece.boxLeft = twips(boxLeft);
            piece.boxRight = twips(boxRight);
            const double x = item.rect.left() + l.x / factor;
            const double width = l.width / factor;
            const double trailing = l.trailing / factor;
            piece.inkLeft = twips(x);
            piece.inkRight = twips(x + width + trailing);
            // Painter and readers alike align a text with its trailing blanks.
            if (item.alignment & Qt::AlignRight) {
                piece.tab = RtfTab::Right;
                piece.anchor = twips(boxRight);
            } else if (item.alignment & Qt::AlignHCenter) {
                piece.tab = RtfTab::Centre;
                piece.anchor = twips((boxLeft + boxRight) / 2.0);
            } else {
                piece.tab = RtfTab::Left;
                piece.anchor = twips(boxLeft);
            }
            piece.baseline = twips(item.rect.top() + (l.top + l.ascent) / factor);
            const double shortfall = width * (1.0 - halfPoints / (item.font.sizePx * 1.5));
            piece.text = spacedText(text, shortfall * kTwipsPerPixel);
            m_pieces.push_back(std::move(piece));
        }
    }

    // The item's lines with its box at the origin, laid out on the PDF's resolution: many texts
    // (the labels) repeat on every system's pages.
    const std::vector<ReportTextLine> &linesOf(const ReportDrawItem &item, double factor)
    {
        const QString key = item.text + QChar(0x1f) + item.font.family + QChar(0x1f) +
                            QString::number(item.font.sizePx) + (item.font.bold ? u'b' : u'-') +
                            (item.font.italic ? u'i' : u'-') + (item.wordWrap ? u'w' : u'-') +
                            QString::number(int(item.alignment)) + u'x' + QString::number(item.rect.width()) +
                            u'x' + QString::number(item.rect.height());
        auto found = m_lineCache.constFind(key);
        if (found == m_lineCache.cend()) {
            // The values differ from system to system: the cache holds the labels and a few
            // pages' worth of values.
            if (m_lineCache.size() > 4096) {
                m_lineCache.clear();
            }
            const QRectF box(0.0, 0.0, item.rect.width() * factor, item.rect.height() * factor);
            found = m_lineCache.insert(key, layoutReportTextLines(m_measure.painter(), item, box));
        }
        return *found;
    }

    // ---- bands, tables and flows ----

    struct Extent
    {
        int top;
        int bottom;
    };

    void layOut()
    {
        // Bands: runs of the page whose texts, pictures and boxes overlap one another vertically.
        struct Thing
        {
            Extent extent;
            const RtfPiece *piece;
            const RtfPicture *picture;
            const RtfBox *box;
        };
        std::vector<Thing> things;
        for (const RtfPiece &piece : m_pieces) {
            things.push_back({{piece.top(), piece.bottom()}, &piece, nullptr, nullptr});
        }
        for (const RtfPicture &picture : m_pictures) {
            things.push_back({{picture.rect.top(), picture.rect.top() + picture.rect.height()},
                              nullptr,
                              &picture,
                              nullptr});
        }
        for (const RtfBox &box : m_boxes) {
            things.push_back({{box.outerTop(), box.outerBottom()}, nullptr, nullptr, &box});
        }
        std::stable_sort(things.begin(), things.end(),
                         [](const Thing &a, const Thing &b) { return a.extent.top < b.extent.top; });
        std::vector<const RtfPiece *> pagePieces;
        std::vector<const RtfPicture *> pagePictures;
        std::size_t i = 0;
        while (i < things.size()) {
            Band band;
            band.top = things[i].extent.top;
            band.bottom = things[i].extent.bottom;
            std::size_t j = i;
            while (j < things.size() && (j == i || things[j].extent.top < band.bottom)) {
                band.bottom = std::max(band.bottom, things[j].extent.bottom);
                if (things[j].piece != nullptr) {
                    band.pieces.push_back(things[j].piece);
                } else if (things[j].picture != nullptr) {
                    band.pictures.push_back(things[j].picture);
                } else {
                    band.boxes.push_back(things[j].box);
                }
                ++j;
            }
            i = j;
            if (isPlain(band)) {
                pagePieces.insert(pagePieces.end(), band.pieces.begin(), band.pieces.end());
                pagePictures.insert(pagePictures.end(), band.pictures.begin(), band.pictures.end());
            } else {
                m_tables.push_back(tableOf(band));
            }
        }
        // The rules go to the flow whose band they lie in.
        std::vector<const RtfRule *> pageRules;
        for (const RtfRule &rule : m_rules) {
            RtfTable *table = nullptr;
            for (RtfTable &t : m_tables) {
                if (rule.bottom() > t.top && rule.top() < t.bottom) {
                    table = &t;
                }
            }
            if (table == nullptr) {
                pageRules.push_back(&rule);
                continue;
            }
            RtfCell *cell = nullptr;
            for (RtfCell &c : table->cells) {
                if (rule.left >= c.left && rule.right <= c.right) {
                    cell = &c;
                }
            }
            if (cell != nullptr) {
                cell->flow.rules.push_back(&rule);
            } else {
                m_fallbacks.rules.push_back(&rule);
            }
        }
        for (const RtfRule &rule : m_otherLines) {
            m_fallbacks.rules.push_back(&rule);
        }
        m_flow.left = 0;
        m_flow.right = m_paperWidth;
        std::vector<const RtfPicture *> rejected;
        m_flow.rows = rowsOf(pagePieces, pagePictures, &m_fallbacks.pieces, &rejected, nullptr);
        m_fallbacks.pictures.insert(m_fallbacks.pictures.end(), rejected.begin(), rejected.end());
        m_flow.pictures = keptPictures(pagePictures, rejected);
        m_flow.rules = pageRules;
        for (const RtfTable &table : m_tables) {
            m_flow.tables.push_back(&table);
        }
    }

    struct Band
    {
        int top = 0;
        int bottom = 0;
        std::vector<const RtfPiece *> pieces;
        std::vector<const RtfPicture *> pictures;
        std::vector<const RtfBox *> boxes;
    };

    // One line of texts, or one picture alone: plain paragraphs of the page.
    static bool isPlain(const Band &band)
    {
        if (!band.boxes.empty()) {
            return false;
        }
        if (!band.pictures.empty()) {
            return band.pictures.size() == 1 && band.pieces.empty();
        }
        bool fits = false;
        const std::vector<RtfRow> rows = rowsOf(band.pieces, {}, nullptr, nullptr, &fits);
        return fits && rows.size() == 1;
    }

    // The band as one table row: cells at the gaps between its columns and at the edges of its
    // boxes, as few as keep each cell's texts and pictures one below the other.
    RtfTable tableOf(const Band &band)
    {
        RtfTable table;
        table.top = band.top;
        table.bottom = band.bottom;
        // What may not be cut: texts, pictures and the band's rules.
        std::vector<std::pair<int, int>> spans;
        for (const RtfPiece *piece : band.pieces) {
            spans.emplace_back(piece->inkLeft, piece->inkRight);
        }
        for (const RtfPicture *picture : band.pictures) {
            spans.emplace_back(picture->rect.left(), picture->rect.left() + picture->rect.width());
        }
        for (const RtfRule &rule : m_rules) {
            if (rule.bottom() > band.top && rule.top() < band.bottom) {
                spans.emplace_back(rule.left, rule.right);
            }
        }
        std::sort(spans.begin(), spans.end());
        std::vector<std::pair<int, int>> merged;
        for (const auto &span : spans) {
            if (!merged.empty() && span.first < merged.back().second) {
                merged.back().second = std::max(merged.back().second, span.second);
            } else {
                merged.push_back(span);
            }
        }
        const auto crossesContent = [&merged](int x) {
            return std::any_of(merged.begin(), merged.end(),
                               [x](const auto &span) { return x > span.first && x < span.second; });
        };
        // Boxes whose edges lie in the gaps and that span the band from top to bottom become the
        // borders of cells; any other box is drawn as a shape.
        constexpr int kBoxSlack = 30;
        std::vector<const RtfBox *> boxes;
        std::vector<int> cuts;
        for (const RtfBox *box : band.boxes) {
            const int left = box->rect.left();
            const int right = box->rect.left() + box->rect.width();
            if (std::abs(box->outerTop() - band.top) > kBoxSlack ||
                std::abs(box->outerBottom() - band.bottom) > kBoxSlack || crossesContent(left) ||
                crossesContent(right) || left <= 0 || right >= m_paperWidth) {
                m_fallbacks.boxes.push_back(box);
                continue;
            }
            boxes.push_back(box);
            cuts.push_back(left);
            cuts.push_back(right);
        }
        std::vector<int> fixedCuts = cuts;
        for (std::size_t k = 1; k < merged.size(); ++k) {
            const int gapLeft = merged[k - 1].second;
            const int gapRight = merged[k].first;
            const bool hasEdge = std::any_of(fixedCuts.begin(), fixedCuts.end(),
                                             [&](int x) { return x >= gapLeft && x <= gapRight; });
            if (!hasEdge) {
                cuts.push_back((gapLeft + gapRight) / 2);
            }
        }
        std::sort(cuts.begin(), cuts.end());
        cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
        cuts.erase(
            std::remove_if(cuts.begin(), cuts.end(), [this](int x) { return x <= 0 || x >= m_paperWidth; }),
            cuts.end());
        std::vector<int> edges{0};
        edges.insert(edges.end(), cuts.begin(), cuts.end());
        edges.push_back(m_paperWidth);
        // The contents of [left, right).
        const auto contentOf = [&band](int left, int right, std::vector<const RtfPiece *> &pieces,
                                       std::vector<const RtfPicture *> &pictures) {
            for (const RtfPiece *piece : band.pieces) {
                const int middle = (piece->inkLeft + piece->inkRight) / 2;
                if (middle >= left && middle < right) {
                    pieces.push_back(piece);
                }
            }
            for (const RtfPicture *picture : band.pictures) {
                const int middle = picture->rect.left() + picture->rect.width() / 2;
                if (middle >= left && middle < right) {
                    pictures.push_back(picture);
                }
            }
        };
        // Joins neighbouring cells while their contents still take places of their own.
        std::vector<int> kept{edges.front()};
        for (std::size_t k = 1; k + 1 < edges.size(); ++k) {
            const int cut = edges[k];
            if (std::find(fixedCuts.begin(), fixedCuts.end(), cut) != fixedCuts.end()) {
                kept.push_back(cut);
                continue;
            }
            std::vector<const RtfPiece *> pieces;
            std::vector<const RtfPicture *> pictures;
            contentOf(kept.back(), edges[k + 1], pieces, pictures);
            bool fits = false;
            (void)rowsOf(pieces, pictures, nullptr, nullptr, &fits);
            if (!fits) {
                kept.push_back(cut);
            }
        }
        kept.push_back(edges.back());
        for (std::size_t k = 0; k + 1 < kept.size(); ++k) {
            RtfCell cell;
            cell.left = kept[k];
            cell.right = kept[k + 1];
            for (const RtfBox *box : boxes) {
                const int left = box->rect.left();
                const int right = box->rect.left() + box->rect.width();
                if (cell.left >= left && cell.right <= right) {
                    cell.borderTop = cell.borderBottom = box->width;
                    cell.borderLeft = cell.left == left ? box->width : cell.borderLeft;
                    cell.borderRight = cell.right == right ? box->width : cell.borderRight;
                    cell.colour = box->colour;
                }
            }
            std::vector<const RtfPiece *> pieces;
            std::vector<const RtfPicture *> pictures;
            contentOf(cell.left, cell.right, pieces, pictures);
            std::vector<const RtfPicture *> rejected;
            cell.flow.left = cell.left;
            cell.flow.right = cell.right;
            cell.flow.rows = rowsOf(pieces, pictures, &m_fallbacks.pieces, &rejected, nullptr);
            m_fallbacks.pictures.insert(m_fallbacks.pictures.end(), rejected.begin(), rejected.end());
            cell.flow.pictures = keptPictures(pictures, rejected);
            table.cells.push_back(std::move(cell));
        }
        return table;
    }

    // ---- writing ----

    QByteArray body()
    {
        // Blocks of the page's flow in order.
        QByteArray out;
        // The page starts with a blank line of fixed height: it takes the page break (a blank,
        // since readers drop an empty paragraph after a break), holds the page's positioned
        // fallbacks and anchors them on this page.
        int first = m_paperHeight;
        for (const RtfRow &row : m_flow.rows) {
            first = std::min(first, row.above != nullptr ? row.above->top() : row.top());
        }
        for (const RtfPicture *picture : m_flow.pictures) {
            first = std::min(first, picture->rect.top());
        }
        for (const RtfTable *table : m_flow.tables) {
            first = std::min(first, table->top);
        }
        for (const RtfRule *rule : m_flow.rules) {
            first = std::min(first, rule->top());
        }
        const int spacer = std::clamp(first, 1, kSpacerTwips);
        out += "\\pard\\plain\\sl-" + number(spacer) + "\\slmult0\\f0\\fs2{ }" + fallbackShapes() + "\\par\n";
        (void)writeFlow(out, m_flow, spacer, false);
        return out;
    }

    struct Block
    {
        int top;
        const RtfRow *row = nullptr;
        const RtfPicture *picture = nullptr;
        const RtfRule *rule = nullptr;
        const RtfTable *table = nullptr;
    };

    // Writes flow's blocks from cursor (twips from the page's top) on; answers where they end.
    int writeFlow(QByteArray &out, RtfFlow &flow, int cursor, bool inTable)
    {
        attachRules(flow);
        std::vector<Block> blocks;
        for (const RtfRow &row : flow.rows) {
            blocks.push_back({row.above != nullptr ? row.above->top() : row.top(), &row});
        }
        for (const RtfPicture *picture : flow.pictures) {
            blocks.push_back({picture->rect.top(), nullptr, picture});
        }
        for (const RtfRule *rule : flow.rules) {
            blocks.push_back({rule->top(), nullptr, nullptr, rule});
        }
        for (const RtfTable *table : flow.tables) {
            blocks.push_back({table->top, nullptr, nullptr, nullptr, table});
        }
        std::stable_sort(blocks.begin(), blocks.end(),
                         [](const Block &a, const Block &b) { return a.top < b.top; });
        const QByteArray intbl = inTable ? "\\intbl" : "";
        bool afterTable = false;
        for (std::size_t k = 0; k < blocks.size(); ++k) {
            const Block &block = blocks[k];
            if (block.table != nullptr) {
                // A table row starts where the text before it ends: an empty line of the gap's
                // height, and between two tables one at least, keeps them apart.
                const int gap = block.table->top - cursor;
                if (gap > 0 || afterTable) {
                    const int height = std::max(1, gap);
                    out += "\\pard\\plain\\sl-" + number(height) + "\\slmult0\\fs2\\par\n";
                    cursor += height;
                }
                cursor = writeTable(out, *block.table, cursor);
                afterTable = true;
                continue;
            }
            afterTable = false;
            if (block.row != nullptr) {
                cursor = writeRow(out, flow, *block.row, cursor, intbl);
            } else if (block.picture != nullptr) {
                cursor = writePicture(out, flow, *block.picture, cursor, intbl);
            } else if (block.rule != nullptr) {
                cursor = writeRule(out, flow, *block.rule, cursor, intbl);
            }
        }
        return cursor;
    }

    // A rule becomes the top border of the line below it, else the bottom border of the line
    // above it, where that line's texts lie within the rule's length; else a line of its own.
    static void attachRules(RtfFlow &flow)
    {
        std::vector<const RtfRule *> alone;
        std::sort(flow.rows.begin(), flow.rows.end(),
                  [](const RtfRow &a, const RtfRow &b) { return a.top() < b.top(); });
        for (const RtfRule *rule : flow.rules) {
            const auto within = [rule](const RtfRow &row) {
                return std::all_of(row.pieces.begin(), row.pieces.end(), [rule](const RtfPiece *piece) {
                    return piece->inkLeft >= rule->left - kSnapTwips &&
                           piece->inkRight <= rule->right + kSnapTwips;
                });
            };
            RtfRow *below = nullptr;
            RtfRow *above = nullptr;
            for (RtfRow &row : flow.rows) {
                if (row.top() >= rule->bottom() - kSnapTwips) {
                    below = &row;
                    break;
                }
                above = &row;
            }
            // Nothing else between the rule and that line.
            const auto clear = [&flow](int from, int to) {
                return std::none_of(flow.pictures.begin(), flow.pictures.end(),
                                    [&](const RtfPicture *picture) {
                                        return picture->rect.top() < to &&
                                               picture->rect.top() + picture->rect.height() > from;
                                    }) &&
                       std::none_of(flow.tables.begin(), flow.tables.end(), [&](const RtfTable *table) {
                           return table->top < to && table->bottom > from;
                       });
            };
            if (below != nullptr && below->above == nullptr && within(*below) &&
                clear(rule->top(), below->top()) && below->top() - rule->bottom() < 20 * kTwipsPerPixel) {
                below->above = rule;
            } else if (above != nullptr && above->below == nullptr && within(*above) &&
                       (above->above == nullptr ||
                        (above->above->left == rule->left && above->above->right == rule->right)) &&
                       rule->top() >= above->bottom() - kSnapTwips &&
                       clear(above->bottom(), rule->bottom()) &&
                       (below == nullptr || below->top() >= rule->bottom())) {
                above->below = rule;
            } else {
                alone.push_back(rule);
            }
        }
        flow.rules = alone;
    }

    static QByteArray tabStop(RtfTab tab, int position)
    {
        const char *kind = tab == RtfTab::Right ? "\\tqr" : tab == RtfTab::Centre ? "\\tqc" : "";
        return kind + QByteArray("\\tx") + number(position);
    }

    // The size, colour and style of a piece's characters.
    static QByteArray characterProperties(const RtfPiece &piece)
    {
        QByteArray out = "\\fs" + number(piece.halfPoints) + "\\cf" + number(piece.colour);
        if (piece.item->font.bold) {
            out += "\\b";
        }
        if (piece.item->font.italic) {
            out += "\\i";
        }
        if (piece.item->font.underline) {
            out += "\\ul";
        }
        return out;
    }

    QByteArray border(const char *side, const RtfRule &rule, int space) const
    {
        QByteArray out = QByteArray("\\brdr") + side + "\\brdrs\\brdrw" + number(rule.width) + "\\brdrcf" +
                         number(rule.colour);
        if (space > 0) {
            out += "\\brsp" + number(space);
        }
        return out;
    }

    static QByteArray indents(const RtfFlow &flow, const RtfRule &rule)
    {
        return "\\li" + number(std::max(0, rule.left - flow.left)) + "\\ri" +
               number(std::max(0, flow.right - rule.right));
    }

    int writeRow(QByteArray &out, const RtfFlow &flow, const RtfRow &row, int cursor, const QByteArray &intbl)
    {
        int line = row.line;
        int ascent = ascentOfExactLine(line);
        QByteArray props;
        int top = row.top();
        int borderSpace = 0;
        if (row.above != nullptr) {
            // The border lies on the rule; the line below it keeps its baseline by the border's
            // spacing (whole points) and the rest by a taller line.
            const RtfRule &rule = *row.above;
            top = rule.top();
            const int room = row.baseline - rule.bottom() - ascent;
            if (room > 0) {
                borderSpace = room / kBorderSpaceStep * kBorderSpaceStep;
                ascent += room - borderSpace;
                line = std::max(line, (ascent * 5 + 3) / 4);
            }
            props += indents(flow, rule) + border("t", rule, borderSpace);
        }
        int belowSpace = 0;
        if (row.below != nullptr) {
            const RtfRule &rule = *row.below;
            const int gap = rule.top() - (row.baseline + line - ascent);
            belowSpace = std::max(0, (gap + kBorderSpaceStep / 2) / kBorderSpaceStep * kBorderSpaceStep);
            if (row.above == nullptr) {
                props += indents(flow, rule);
            }
            props += border("b", rule, belowSpace);
        }
        const int before = std::max(0, top - cursor);
        out +=
            "\\pard\\plain" + intbl + "\\sb" + number(before) + "\\sl-" + number(line) + "\\slmult0" + props;
        const RtfRule *indented = row.above != nullptr ? row.above : row.below;
        const int lineLeft = indented != nullptr ? std::max(flow.left, indented->left) : flow.left;
        int largest = 2;
        for (const RtfPiece *piece : row.pieces) {
            largest = std::max(largest, piece->halfPoints);
            if (needsTab(lineLeft, *piece)) {
                out += tabStop(piece->tab, piece->anchor - flow.left);
            }
        }
        out += "\\f0\\fs" + number(largest) + ' ';
        for (const RtfPiece *piece : row.pieces) {
            if (needsTab(lineLeft, *piece)) {
                out += "\\tab";
            }
            out += '{' + characterProperties(*piece) + ' ' + piece->text + '}';
        }
        out += "\\par\n";
        int end = cursor + before + line;
        if (row.above != nullptr) {
            end += row.above->width + borderSpace;
        }
        if (row.below != nullptr) {
            end += belowSpace + row.below->width;
        }
        return end;
    }

    // A text at the line's left edge (the flow's, or the indent of a bordered line) needs no
    // tab: a tab stop there would be passed over.
    static bool needsTab(int lineLeft, const RtfPiece &piece)
    {
        return piece.tab != RtfTab::Left || piece.anchor > lineLeft;
    }

    int writePicture(QByteArray &out, const RtfFlow &flow, const RtfPicture &picture, int cursor,
                     const QByteArray &intbl)
    {
        const int top = picture.rect.top();
        const int before = std::max(0, top - cursor);
        out += "\\pard\\plain" + intbl + "\\sb" + number(before) + "\\li" +
               number(std::max(0, picture.rect.left() - flow.left)) + "\\fs2 " + pict(picture) + "\\par\n";
        return cursor + before + picture.rect.height();
    }

    int writeRule(QByteArray &out, const RtfFlow &flow, const RtfRule &rule, int cursor,
                  const QByteArray &intbl)
    {
        // A rule with no line to border: an empty line of the least height under its top border.
        const int before = std::max(0, rule.top() - cursor);
        out += "\\pard\\plain" + intbl + "\\sb" + number(before) + "\\sl-1\\slmult0" + indents(flow, rule) +
               border("t", rule, 0) + "\\fs2\\par\n";
        return cursor + before + rule.width + 1;
    }

    int writeTable(QByteArray &out, const RtfTable &table, int cursor)
    {
        const int borderTop = table.maxBorderTop();
        const int borderBottom = table.maxBorderBottom();
        // The cells' contents first: a row of exact height hides what does not fit in it.
        std::vector<QByteArray> contents;
        int end = cursor;
        for (const RtfCell &cell : table.cells) {
            QByteArray content;
            RtfFlow flow = cell.flow;
            end = std::max(end, writeFlow(content, flow, cursor + borderTop, true));
            if (content.isEmpty()) {
                content = "\\pard\\plain\\intbl\\fs2\\par\n";
            }
            // The cell's last paragraph ends the cell.
            const qsizetype last = content.lastIndexOf("\\par\n");
            content.replace(last, 5, "\\cell\n");
            contents.push_back(std::move(content));
        }
        const int height = std::max({1, table.bottom - cursor - borderBottom, end - cursor});
        out += "\\trowd\\trgaph0\\trleft0\\trrh-" + number(height) +
               "\\trpaddl0\\trpaddr0\\trpaddt0\\trpaddb0\\trpaddfl3\\trpaddfr3\\trpaddft3\\trpaddfb3";
        for (const RtfCell &cell : table.cells) {
            const auto side = [&](const char *name, int width) {
                if (width > 0) {
                    out += QByteArray("\\clbrdr") + name + "\\brdrs\\brdrw" + number(width) + "\\brdrcf" +
                           number(cell.colour);
                }
            };
            side("t", cell.borderTop);
            side("l", cell.borderLeft);
            side("b", cell.borderBottom);
            side("r", cell.borderRight);
            out += "\\clvertalt\\cellx" + number(cell.right);
        }
        out += '\n';
        for (const QByteArray &content : contents) {
            out += content;
        }
        out += "\\row\n";
        return cursor + height + borderBottom;
    }

    QByteArray pict(const RtfPicture &picture) const
    {
        const ReportDrawItem &item = m_page.items[picture.item];
        const QByteArray &png = m_pngs[picture.item];
        const QSize size = ReportPictureEncoder::pixelSize(item, kPictureScale);
        QByteArray out = "{\\pict\\pngblip\\picw" + number(size.width()) + "\\pich" + number(size.height()) +
                         "\\picwgoal" + number(picture.rect.width()) + "\\pichgoal" +
                         number(picture.rect.height()) + "\n";
        const QByteArray hex = png.toHex();
        for (qsizetype i = 0; i < hex.size(); i += 128) {
            out += hex.mid(i, 128) + '\n';
        }
        out += '}';
        return out;
    }

    // ---- what the flow cannot hold ----

    // Texts and pictures the flow cannot hold stand in text boxes over it: a reader would move
    // the page's text out of the way of a positioned paragraph.
    QByteArray textBox(const QRect &r, const ReportDrawItem &item, const QByteArray &paragraph)
    {
        const QRect box(r.left(), r.top(), std::max(1, r.width()), r.height());
        return "{\\shp{\\*\\shpinst" + place(box) + "\\shpfblwtxt0\\shpz" + number(++m_z) +
               "{\\sp{\\sn shapeType}{\\sv 202}}{\\sp{\\sn fFilled}{\\sv 0}}{\\sp{\\sn fLine}{\\sv 0}}"
               "{\\sp{\\sn dxTextLeft}{\\sv 0}}{\\sp{\\sn dyTextTop}{\\sv 0}}{\\sp{\\sn dxTextRight}{\\sv 0}}"
               "{\\sp{\\sn dyTextBottom}{\\sv 0}}{\\sp{\\sn fFitShapeToText}{\\sv 0}}{\\sp{\\sn "
               "wzName}{\\sv " +
               rtfEscaped(item.objectName) + "}}{\\shptxt " + paragraph + "}}}";
    }

    QByteArray textBox(const RtfPiece &piece)
    {
        const int left = std::min(piece.boxLeft, piece.inkLeft);
        const int right = std::max(piece.boxRight, piece.inkRight);
        QByteArray paragraph = "\\pard\\plain\\sl-" + number(piece.line) + "\\slmult0";
        paragraph += piece.tab == RtfTab::Right ? "\\qr" : piece.tab == RtfTab::Centre ? "\\qc" : "\\ql";
        paragraph += "\\f0" + characterProperties(piece) + ' ' + piece.text + "\\par";
        return textBox(QRect(left, piece.top(), right - left, piece.line), *piece.item, paragraph);
    }

    QByteArray textBox(const RtfPicture &picture)
    {
        return textBox(picture.rect, m_page.items[picture.item],
                       "\\pard\\plain\\fs2 " + pict(picture) + "\\par");
    }

    static QByteArray place(const QRect &r)
    {
        return "\\shpleft" + number(r.left()) + "\\shptop" + number(r.top()) + "\\shpright" +
               number(r.left() + r.width()) + "\\shpbottom" + number(r.top() + r.height()) +
               "\\shpfhdr0\\shpbxpage\\shpbxignore\\shpbypage\\shpbyignore\\shpwr3\\shpwrk0";
    }

    QByteArray fallbackShapes()
    {
        QByteArray out;
        for (const RtfBox *box : m_fallbacks.boxes) {
            out += shape(box->rect, 1, box->width, box->item);
        }
        for (const RtfRule *rule : m_fallbacks.rules) {
            out += shape(twipsEdges(rule->item->rect), 20, rule->width, rule->item);
        }
        for (const RtfPiece *piece : m_fallbacks.pieces) {
            out += textBox(*piece);
        }
        for (const RtfPicture *picture : m_fallbacks.pictures) {
            out += textBox(*picture);
        }
        return out;
    }

    QByteArray shape(const QRect &r, int shapeType, int width, const ReportDrawItem *item)
    {
        QByteArray out = "{\\shp{\\*\\shpinst" + place(r) + "\\shpfblwtxt1\\shpz" + number(++m_z);
        const auto property = [&](const char *name, const QByteArray &value) {
            out += QByteArray("{\\sp{\\sn ") + name + "}{\\sv " + value + "}}";
        };
        property("shapeType", number(shapeType));
        property("fFilled", "0");
        const QColor c = item->frameColor.toRgb();
        // Colours in shape properties are BGR numbers.
        property("lineColor", number(c.red() | (c.green() << 8) | (c.blue() << 16)));
        property("lineWidth", number(width * kEmuPerPixel / kTwipsPerPixel));
        property("wzName", rtfEscaped(item->objectName));
        out += "}}";
        return out;
    }

    const ReportPreparedPage &m_page;
    const std::vector<QByteArray> &m_pngs;
    ReportMeasureDevice &m_measure;
    const std::function<int(const QColor &)> &m_colourIndex;
    int m_paperWidth = 0;
    int m_paperHeight = 0;
    int m_z = 0;
    std::deque<RtfPiece> m_pieces;
    std::deque<RtfPicture> m_pictures;
    std::deque<RtfBox> m_boxes;
    std::deque<RtfRule> m_rules;
    std::deque<RtfRule> m_otherLines;
    std::deque<RtfTable> m_tables;
    RtfFlow m_flow;
    RtfFallbacks m_fallbacks;
    LineCache &m_lineCache;
};

class RtfWriter
{
public:
    explicit RtfWriter(QIODevice &device) : m_device(device) {}

    bool write(const ReportPreparedReport &report, const ReportProgress &progress)
    {
        collectColours(report);
        const QSizeF paper = report.pages.empty() ? QSizeF(816, 1056) : report.pages.front().paperPx;
        QByteArray head =
            "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}}\n";
        head += "{\\colortbl;";
        for (const QColor &colour : m_colours) {
            head += "\\red" + QByteArray::number(colour.red()) + "\\green" +
                    QByteArray::number(colour.green()) + "\\blue" + QByteArray::number(colour.blue()) + ';';
        }
        head += "}\n{\\info{\\title " + rtfEscaped(report.title) + "}}\n";
        head += "\\paperw" + QByteArray::number(twips(paper.width())) + "\\paperh" +
                QByteArray::number(twips(paper.height())) + "\\margl0\\margr0\\margt0\\margb0\\viewkind1\n";
        if (!put(head)) {
            return false;
        }
        // The texts are broken into lines as the PDF's resolution breaks them.
        ReportMeasureDevice measure(kReportPdfDpi);
        RtfPageWriter::LineCache lines;
        const std::function<int(const QColor &)> colourIndex = [this](const QColor &colour) {
            return this->colourIndex(colour);
        };
        const auto writePage = [&](int number, const ReportPreparedPage &page,
                                   const std::vector<QByteArray> &pngs) {
            RtfPageWriter writer(page, pngs, measure, colourIndex, lines);
            return put(writer.write(number == 1));
        };
        return reportwriters::writePagesWithPictures(report, progress, writePage) && put("}\n");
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

    bool put(const QByteArray &bytes) { return m_device.write(bytes) == bytes.size(); }

    QIODevice &m_device;
    QList<QColor> m_colours;
};

} // namespace

bool writeReportRtf(const ReportPreparedReport &report, QIODevice &device, const ReportProgress &progress)
{
    return RtfWriter(device).write(report, progress);
}

QByteArray reportToRtf(const ReportPreparedReport &report)
{
    return reportwriters::writtenToBytes([&](QIODevice &device) { return writeReportRtf(report, device); });
}
