/*
 * Parses the RTF bytes in one pass and lays out their text, lines and pictures in px as
 * RtfDocument records. Reader::read scans byte by byte and keeps one GroupState per open brace;
 * each new group starts as a copy of its parent's. Control words go through controlAt to word_,
 * which changes the current group, the pending paragraph, row or shape, or ends a paragraph (\par,
 * \cell) or a row (\row). endParagraph and endRow place what has gathered against a twip cursor
 * that each page break resets. closeGroup finishes pictures, shape properties and shapes when
 * their outermost group closes. Reading stops at the first recorded error, and a Reader is never
 * reset, so readStrictRtf builds a fresh one for each call.
 */
#pragma once

// A strict reader of the RTF the report writer produces, which also sets its text where a word
// processor sets it: paragraphs one below the other from the top of each page (space before,
// exact line heights with 4/5 of the line above the baseline, border lines and their spacing),
// the texts of a line at their tab stops, table rows of exact height whose cells hold
// paragraphs of their own from below the row's widest top border, pictures in lines of their
// height, positioned frames where they say. It refuses anything the writer does not write:
// unbalanced groups, unknown control symbols, bytes beyond ASCII (other characters as \uN),
// pictures in anything but hex.

#include <algorithm>
#include <cctype>
#include <cmath>
#include <vector>

#include <QByteArray>
#include <QColor>
#include <QLineF>
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>

// A text where the reader sets it.
struct RtfText
{
    int page = 0; // 0-based
    QString text;
    char tab = 'l';        // 'l', 'r' or 'c': x is its left end, right end or middle
    double x = 0.0;        // px from the page's left edge
    double baseline = 0.0; // px from the page's top
    // Font size in half points, taken from \fs when the run's first non-blank text arrived.
    int halfPoints = 0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    // Resolved from the colour table at placing time; black for index 0 or an index past the
    // table.
    QColor colour;
    bool framed = false; // in a positioned frame or a text box
};

// A border or a drawn line, in px.
struct RtfLine
{
    int page = 0;
    QLineF line;
    // In px; a border's width in twips divided by 15, or a shape's lineWidth divided by 9525.
    // Shape lines leave colour default-constructed.
    double width = 0.0;
    QColor colour;
};

// A picture placed on a page: its rectangle in px and the bytes decoded from the picture's hex
// digits.
struct RtfPictureAt
{
    int page = 0;
    QRectF rect; // px
    QByteArray png;
    bool framed = false;
};

// The result of one read: placed texts, lines and pictures plus counters. Errors found while
// laying out carry no byte offset, unlike those from the scanner.
struct RtfDocument
{
    QString error; // empty when the file is well formed
    QList<RtfText> texts;
    QList<RtfLine> lines;
    QList<RtfPictureAt> pictures;
    // Appended when the value of a wzName shape property closes, so it keeps the order of the
    // file.
    QStringList shapeNames; // wzName of every shape
    // One per closed \shpinst group, whatever its shape type.
    int shapes = 0;
    int frames = 0; // positioned paragraphs
    int pageBreaks = 0;
    // Filled even when reading failed; "0 x 0" when neither \paperw nor \paperh appeared.
    QString paperTwips; // "w x h"

    // The texts of page (0-based) in the order of the file.
    [[nodiscard]] QList<RtfText> textsOf(int page) const
    {
        QList<RtfText> out;
        for (const RtfText &text : texts) {
            if (text.page == page) {
                out.append(text);
            }
        }
        return out;
    }
    // Matches a whole run's text exactly, not a part of it.
    [[nodiscard]] bool hasText(const QString &text) const
    {
        return std::any_of(texts.begin(), texts.end(), [&](const RtfText &t) { return t.text == text; });
    }
};

namespace rtfreader {

// 96 px per inch against 1440 twips per inch.
constexpr double kTwipsPerPx = 15.0;

// Character formatting a group carries; colour is a 1-based colour table index, 0 meaning black.
struct CharState
{
    int halfPoints = 24;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    int colour = 0;
};

// Where the bytes of the current group go; Skip drops text, and every destination other than Text
// ignores the formatting and layout words.
enum class Dest { Text, Skip, Pict, ShapeInst, ShapeName, ShapeValue, ColourTable };

struct GroupState
{
    Dest dest = Dest::Text;
    CharState chars;
    bool textBox = false; // the text of a shape
};

// Width 1 marks a border opened by its keyword before any \brdrw gives the real width.
struct Border
{
    int width = 0; // twips; 0: none
    int space = 0;
    int colour = 0;
};

// right is the \cellx edge in twips; the left edge comes from the previous cell or \trleft.
struct Cell
{
    int right = 0;
    Border top, left, bottom, right_;
};

// Text up to the next \tab; tabs picks the tab stop by its rank among the stops sorted by
// position.
struct Run
{
    int tabs = 0; // tabs before it in its paragraph
    QString text;
    CharState chars;
    // Set by the first non-blank text, so leading spaces do not fix the run's formatting.
    bool charsSet = false;
};

class Reader
{
public:
    RtfDocument read(const QByteArray &rtf)
    {
        // The header must be the very first bytes; even leading whitespace fails.
        if (!rtf.startsWith("{\\rtf1")) {
            doc.error = QStringLiteral("no {\\rtf1 header");
            return doc;
        }
        qsizetype i = 0;
        bool ended = false;
        while (i < rtf.size() && doc.error.isEmpty()) {
            const char c = rtf.at(i);
            // Once the outermost group has closed, only spaces and line breaks may follow.
            if (ended) {
                if (c != '\n' && c != '\r' && c != ' ') {
                    fail(QStringLiteral("text after the document"), i);
                }
                ++i;
                continue;
            }
            if (c == '{') {
                // A group inherits its parent's destination and formatting, so {\b x} inside a
                // picture still reads hex.
                stack.push_back(stack.empty() ? GroupState{} : stack.back());
                ++i;
                continue;
            }
            if (c == '}') {
                if (stack.empty()) {
                    fail(QStringLiteral("unbalanced }"), i);
                    break;
                }
                // Runs before the pop so closeGroup can compare the closing group with its parent.
                closeGroup();
                stack.pop_back();
                ended = stack.empty();
                ++i;
                continue;
            }
            // Line breaks in the file are layout only; spaces and tabs are text.
            if (c == '\n' || c == '\r') {
                ++i;
                continue;
            }
            if (c == '\\') {
                i = controlAt(rtf, i + 1);
                continue;
            }
            if (static_cast<unsigned char>(c) >= 0x80 ||
                (static_cast<unsigned char>(c) < 0x20 && c != '\t')) {
                fail(QStringLiteral("a byte outside printable ASCII"), i);
                break;
            }
            if (stack.empty()) {
                fail(QStringLiteral("text outside the document"), i);
                break;
            }
            if (skipFallback > 0) {
                --skipFallback;
                ++i;
                continue;
            }
            if (stack.back().dest == Dest::Pict) {
                if (!std::isxdigit(static_cast<unsigned char>(c))) {
                    fail(QStringLiteral("not hex in a picture"), i);
                    break;
                }
                pictHex += c;
            } else {
                addText(QString(QChar::fromLatin1(c)));
            }
            ++i;
        }
        // Reaching the end with groups still open.
        if (doc.error.isEmpty() && !ended) {
            fail(QStringLiteral("unclosed group"), i);
        }
        doc.paperTwips = QStringLiteral("%1 x %2").arg(paperW).arg(paperH);
        return doc;
    }

private:
    // Keeps only the first error and adds the byte offset where it was found.
    void fail(const QString &why, qsizetype at)
    {
        if (doc.error.isEmpty()) {
            doc.error = why + QStringLiteral(" at byte ") + QString::number(at);
        }
    }

    QColor colour(int index) const
    {
        // colours holds only entries that had \blue, so \cf2 maps to colours[1].
        return index > 0 && index <= colours.size() ? colours[index - 1] : QColor(Qt::black);
    }

    void addText(const QString &text)
    {
        if (stack.empty()) {
            return;
        }
        switch (stack.back().dest) {
        case Dest::Text: {
            if (runs.empty()) {
                runs.push_back({});
            }
            Run &run = runs.back();
            // The group's formatting at this moment becomes the run's; later changes within the
            // run are not seen.
            if (!run.charsSet && !text.trimmed().isEmpty()) {
                run.chars = stack.back().chars;
                run.charsSet = true;
            }
            run.text += text;
            break;
        }
        case Dest::ShapeName:
            shapeName += text;
            break;
        case Dest::ShapeValue:
            shapeValue += text;
            break;
        // Text in Skip, colour table, shape instance and picture groups (such as an escaped brace)
        // is dropped.
        default:
            break;
        }
    }

    void closeGroup()
    {
        // Only the outermost text-box group restores the paragraph saved at \shptxt; groups nested
        // inside it inherit textBox and fall through.
        if (stack.back().textBox && (stack.size() < 2 || !stack[stack.size() - 2].textBox)) {
            // Back to the paragraph the shape stands in.
            para = saved.para;
            runs = saved.runs;
            pictures = saved.pictures;
            tabCount = saved.tabCount;
            inTextBox = false;
            return;
        }
        const Dest dest = stack.back().dest;
        // A group nested in one of the same destination, like {\sv {x}}, does not finish it; only
        // the outermost does.
        const bool outer = stack.size() < 2 || stack[stack.size() - 2].dest != dest;
        if (!outer) {
            return;
        }
        if (dest == Dest::Pict) {
            // The size comes from the last \picwgoal and \pichgoal seen, in twips.
            pictures.push_back({pictWidth, pictHeight, QByteArray::fromHex(pictHex)});
            pictHex.clear();
        } else if (dest == Dest::ShapeName) {
            lastShapeName = shapeName;
            shapeName.clear();
        } else if (dest == Dest::ShapeValue) {
            // The property's name is the one from the preceding \sn group.
            if (lastShapeName == u"wzName") {
                doc.shapeNames.append(shapeValue);
            } else if (lastShapeName == u"shapeType") {
                shapeType = shapeValue.toInt();
            } else if (lastShapeName == u"lineWidth") {
                // For example 19050 gives a width of 2.
                shapeLineWidth = shapeValue.toDouble() / 9525.0;
            }
            shapeValue.clear();
        } else if (dest == Dest::ShapeInst) {
            endShape();
        }
    }

    void endShape()
    {
        // The shape's bounds are in twips from \shpleft, \shptop, \shpright and \shpbottom,
        // converted to px here.
        ++doc.shapes;
        const QRectF r(shapeLeft / kTwipsPerPx, shapeTop / kTwipsPerPx,
                       (shapeRight - shapeLeft) / kTwipsPerPx, (shapeBottom - shapeTop) / kTwipsPerPx);
        // Type 20 gives one line from top-left to bottom-right, type 1 the four sides; other types
        // are only counted.
        if (shapeType == 20) {
            doc.lines.append({page, QLineF(r.topLeft(), r.bottomRight()), shapeLineWidth, {}});
        } else if (shapeType == 1) {
            doc.lines.append({page, QLineF(r.topLeft(), r.topRight()), shapeLineWidth, {}});
            doc.lines.append({page, QLineF(r.bottomLeft(), r.bottomRight()), shapeLineWidth, {}});
            doc.lines.append({page, QLineF(r.topLeft(), r.bottomLeft()), shapeLineWidth, {}});
            doc.lines.append({page, QLineF(r.topRight(), r.bottomRight()), shapeLineWidth, {}});
        }
        // shapeType resets per shape, but shapeLineWidth carries over to later shapes.
        shapeType = 0;
    }

    // The control word or symbol at i (after its backslash); answers where reading goes on.
    qsizetype controlAt(const QByteArray &rtf, qsizetype i)
    {
        if (i >= rtf.size()) {
            fail(QStringLiteral("backslash at the end"), i);
            return i;
        }
        const char d = rtf.at(i);
        // A control word: letters, an optional signed number, then one space that belongs to it.
        if (std::isalpha(static_cast<unsigned char>(d))) {
            QByteArray word;
            while (i < rtf.size() && std::isalpha(static_cast<unsigned char>(rtf.at(i)))) {
                word += rtf.at(i++);
            }
            QByteArray number;
            if (i < rtf.size() && (rtf.at(i) == '-' || std::isdigit(static_cast<unsigned char>(rtf.at(i))))) {
                number += rtf.at(i++);
                while (i < rtf.size() && std::isdigit(static_cast<unsigned char>(rtf.at(i)))) {
                    number += rtf.at(i++);
                }
            }
            // Only one space is swallowed; any further space is text.
            if (i < rtf.size() && rtf.at(i) == ' ') {
                ++i;
            }
            if (stack.empty()) {
                fail(QStringLiteral("control word outside the document"), i);
                return i;
            }
            // An absent number passes 0; hasNumber tells \b from \b0.
            word_(word, number.toInt(), !number.isEmpty());
            return i;
        }
        // Escaped backslash and braces are literal text.
        if (d == '\\' || d == '{' || d == '}') {
            addText(QString(QChar::fromLatin1(d)));
            return i + 1;
        }
        // \* is accepted and ignored; the group's own control word decides what follows.
        if (d == '*') {
            if (stack.empty()) {
                fail(QStringLiteral("\\* outside a group"), i);
            }
            return i + 1;
        }
        // Any other symbol, such as a hex escape, ends reading.
        fail(QStringLiteral("unknown control symbol"), i);
        return i;
    }

    void word_(const QByteArray &w, int n, bool hasNumber)
    {
        GroupState &g = stack.back();
        // Words tested before the destination check below, such as \pict or \paperw, still act
        // inside these skipped groups.
        if (w == "fonttbl" || w == "info") {
            g.dest = Dest::Skip;
        } else if (w == "colortbl") {
            g.dest = Dest::ColourTable;
        } else if (w == "red" && g.dest == Dest::ColourTable) {
            red = n;
        } else if (w == "green" && g.dest == Dest::ColourTable) {
            green = n;
        } else if (w == "blue" && g.dest == Dest::ColourTable) {
            colours.append(QColor(red, green, n));
        } else if (w == "pict") {
            g.dest = Dest::Pict;
        } else if (w == "picwgoal") {
            pictWidth = n;
        } else if (w == "pichgoal") {
            pictHeight = n;
        } else if (w == "shpinst") {
            g.dest = Dest::ShapeInst;
        } else if (w == "shptxt") {
            g.dest = Dest::Text;
            g.textBox = true;
            saved = {para, runs, pictures, tabCount};
            para = {};
            runs.clear();
            pictures.clear();
            tabCount = 0;
            inTextBox = true;
            textBoxCursor = shapeTop;
        } else if (w == "sn") {
            g.dest = Dest::ShapeName;
        } else if (w == "sv") {
            g.dest = Dest::ShapeValue;
        } else if (w == "shpleft") {
            shapeLeft = n;
        } else if (w == "shptop") {
            shapeTop = n;
        } else if (w == "shpright") {
            shapeRight = n;
        } else if (w == "shpbottom") {
            shapeBottom = n;
        } else if (w == "paperw") {
            paperW = n;
        } else if (w == "paperh") {
            paperH = n;
        } else if (g.dest != Dest::Text) {
            return;
        } else if (w == "pard") {
            para = {};
            runs.clear();
            pictures.clear();
            tabCount = 0;
        } else if (w == "plain") {
            g.chars = {};
        } else if (w == "fs") {
            g.chars.halfPoints = n;
        } else if (w == "b") {
            g.chars.bold = !hasNumber || n != 0;
        } else if (w == "i") {
            g.chars.italic = !hasNumber || n != 0;
        } else if (w == "ul") {
            g.chars.underline = !hasNumber || n != 0;
        } else if (w == "ulnone") {
            g.chars.underline = false;
        } else if (w == "cf") {
            g.chars.colour = n;
        } else if (w == "sb") {
            para.spaceBefore = n;
        } else if (w == "sl") {
            para.line = n;
        } else if (w == "li") {
            para.left = n;
        } else if (w == "ri") {
            para.right = n;
        } else if (w == "tqr") {
            pendingTab = 'r';
        } else if (w == "tqc") {
            pendingTab = 'c';
        } else if (w == "tx") {
            para.tabs.push_back({n, pendingTab});
            pendingTab = 'l';
        } else if (w == "ql" || w == "qr" || w == "qc") {
            para.align = w.at(1);
        } else if (w == "brdrt") {
            borderTarget = &para.top;
            para.top.width = 1;
        } else if (w == "brdrb") {
            borderTarget = &para.bottom;
            para.bottom.width = 1;
        } else if (w == "clbrdrt" || w == "clbrdrl" || w == "clbrdrb" || w == "clbrdrr") {
            Cell &cell = pendingCell;
            borderTarget = w == "clbrdrt"   ? &cell.top
                           : w == "clbrdrl" ? &cell.left
                           : w == "clbrdrb" ? &cell.bottom
                                            : &cell.right_;
            borderTarget->width = 1;
        } else if (w == "brdrw" && borderTarget != nullptr) {
            borderTarget->width = n;
        } else if (w == "brsp" && borderTarget != nullptr) {
            borderTarget->space = n;
        } else if (w == "brdrcf" && borderTarget != nullptr) {
            borderTarget->colour = n;
        } else if (w == "intbl") {
            para.inTable = true;
        } else if (w == "posx") {
            para.framed = true;
            para.frameX = n;
        } else if (w == "posy") {
            para.frameY = n;
        } else if (w == "absw") {
            para.frameW = n;
        } else if (w == "trowd") {
            row = {};
            rowTop = cursor;
            pendingCell = {};
            cellIndex = 0;
        } else if (w == "trleft") {
            row.left = n;
        } else if (w == "trrh") {
            row.height = std::abs(n);
        } else if (w == "cellx") {
            pendingCell.right = n;
            row.cells.push_back(pendingCell);
            pendingCell = {};
            borderTarget = nullptr;
        } else if (w == "par") {
            endParagraph();
            afterRow = false;
        } else if (w == "cell") {
            endParagraph();
            ++cellIndex;
        } else if (w == "row") {
            endRow();
            afterRow = true;
        } else if (w == "line") {
            addText(QStringLiteral("\n"));
        } else if (w == "tab") {
            runs.push_back({});
            runs.back().tabs = ++tabCount;
        } else if (w == "page") {
            // A reader sets a break right after a table row, or one before an empty paragraph,
            // on the wrong page.
            if (afterRow) {
                // Assigned directly, so this message carries no byte offset.
                doc.error = QStringLiteral("a page break right after a table row");
            }
            // The next paragraph to end on the body checks the break.
            breakPending = true;
            ++doc.pageBreaks;
            ++page;
            cursor = 0;
        } else if (w == "u") {
            addText(QString(QChar(static_cast<char16_t>(static_cast<uint16_t>(n)))));
            skipFallback = 1;
        }
    }

    // Widest top border among the row's cells, in twips.
    int maxTop() const
    {
        int w = 0;
        for (const Cell &cell : row.cells) {
            w = std::max(w, cell.top.width);
        }
        return w;
    }
    // Widest bottom border; the side lines and the next cursor extend below the row by it.
    int maxBottom() const
    {
        int w = 0;
        for (const Cell &cell : row.cells) {
            w = std::max(w, cell.bottom.width);
        }
        return w;
    }
    // For \trleft100\cellx2000\cellx4000, cell 1 spans 2000 to 4000.
    int cellLeft(int index) const
    {
        return index == 0 ? row.left : row.cells[static_cast<std::size_t>(index) - 1].right;
    }

    void endParagraph()
    {
        borderTarget = nullptr;
        // A break is taken by the first body paragraph to end after it; text-box paragraphs leave
        // it pending.
        if (breakPending && !inTextBox) {
            if (runs.empty() && pictures.empty()) {
                doc.error = QStringLiteral("an empty paragraph takes a page break");
            }
            breakPending = false;
        }
        // Body paragraphs span the whole paper width from x 0, with no page margins.
        int origin = 0;
        int width = paperW;
        int *flowCursor = &cursor;
        const bool positioned = para.framed || inTextBox;
        if (inTextBox) {
            origin = shapeLeft;
            width = shapeRight - shapeLeft;
            flowCursor = &textBoxCursor;
        } else if (para.inTable) {
            // Assigned directly and nothing is placed, so this message carries no byte offset.
            if (cellIndex >= static_cast<int>(row.cells.size())) {
                doc.error = QStringLiteral("more cells than the row defines");
                return;
            }
            origin = cellLeft(cellIndex);
            width = row.cells[static_cast<std::size_t>(cellIndex)].right - origin;
            // Cursors are made lazily; new entries start at rowTop plus the widest top border.
            if (cellCursors.size() <= static_cast<std::size_t>(cellIndex)) {
                cellCursors.resize(static_cast<std::size_t>(cellIndex) + 1, rowTop + maxTop());
            }
            flowCursor = &cellCursors[static_cast<std::size_t>(cellIndex)];
        }
        // Exact lines (negative \sl); a line of pictures as high as they are; else the font's.
        int line = para.line < 0 ? -para.line : 0;
        // \fs24 gives 24 × 11.5 = 276 twips; the size is the group's at \par, not the runs'.
        int pictureHeight = 0;
        for (const Picture &p : pictures) {
            pictureHeight = std::max(pictureHeight, p.height);
        }
        if (line == 0) {
            line = pictureHeight > 0 ? pictureHeight
                                     : static_cast<int>(std::lround(stack.back().chars.halfPoints * 11.5));
        }
        // A framed paragraph puts every run on one baseline at the frame and leaves the flow
        // cursor where it was.
        if (para.framed) {
            ++doc.frames;
            // For a line of 276, 276 × 4 / 5 = 220 in integer twips.
            const int ascent = line * 4 / 5;
            for (const Run &run : runs) {
                if (run.text.trimmed().isEmpty()) {
                    continue;
                }
                // Tab stops are ignored here; alignment picks the frame's right end, middle or
                // left.
                const double x = para.align == 'r'   ? para.frameX + para.frameW
                                 : para.align == 'c' ? para.frameX + para.frameW / 2.0
                                                     : para.frameX;
                addRun(run, para.align, x, para.frameY + ascent, true);
            }
            for (const Picture &p : pictures) {
                doc.pictures.append({page,
                                     QRectF(para.frameX / kTwipsPerPx, para.frameY / kTwipsPerPx,
                                            p.width / kTwipsPerPx, p.height / kTwipsPerPx),
                                     p.png, true});
            }
            runs.clear();
            pictures.clear();
            tabCount = 0;
            return;
        }
        // The line's top is the flow cursor plus space before; all texts share top + ascent as
        // baseline.
        int top = *flowCursor + para.spaceBefore;
        const double lineLeft = (origin + para.left) / kTwipsPerPx;
        const double lineRight = (origin + width - para.right) / kTwipsPerPx;
        // The border is drawn through its middle; with top 1000, width 20 and space 40 the line
        // lies at 1010 and the text top at 1060.
        if (para.top.width > 0) {
            doc.lines.append({page,
                              QLineF(lineLeft, (top + para.top.width / 2.0) / kTwipsPerPx, lineRight,
                                     (top + para.top.width / 2.0) / kTwipsPerPx),
                              para.top.width / kTwipsPerPx, colour(para.top.colour)});
            top += para.top.width + para.top.space;
        }
        const int ascent = line * 4 / 5;
        // Sorted so the nth tab goes to the nth stop by position, whatever order \tx came in.
        std::vector<Tab> tabs = para.tabs;
        std::sort(tabs.begin(), tabs.end(),
                  [](const Tab &a, const Tab &b) { return a.position < b.position; });
        for (const Run &run : runs) {
            if (run.text.trimmed().isEmpty()) {
                continue;
            }
            // An untabbed run sits at the right indent's edge, the indented middle or the left
            // indent.
            if (run.tabs == 0) {
                const double x = para.align == 'r' ? origin + width - para.right
                                 : para.align == 'c'
                                     ? origin + para.left + (width - para.left - para.right) / 2.0
                                     : origin + para.left;
                addRun(run, para.align, x, top + ascent, positioned);
            } else if (run.tabs <= static_cast<int>(tabs.size())) {
                const Tab &tab = tabs[static_cast<std::size_t>(run.tabs) - 1];
                addRun(run, tab.kind, origin + tab.position, top + ascent, positioned);
            } else {
                doc.error = QStringLiteral("a tab without its tab stop: ") + run.text;
            }
        }
        // Each picture goes at the left indent and the line's top.
        for (const Picture &p : pictures) {
            doc.pictures.append({page,
                                 QRectF((origin + para.left) / kTwipsPerPx, top / kTwipsPerPx,
                                        p.width / kTwipsPerPx, p.height / kTwipsPerPx),
                                 p.png, positioned});
        }
        // A paragraph takes exactly one line; long text does not wrap.
        int bottom = top + line;
        // The bottom border comes after its space and is drawn through its middle.
        if (para.bottom.width > 0) {
            bottom += para.bottom.space;
            doc.lines.append({page,
                              QLineF(lineLeft, (bottom + para.bottom.width / 2.0) / kTwipsPerPx, lineRight,
                                     (bottom + para.bottom.width / 2.0) / kTwipsPerPx),
                              para.bottom.width / kTwipsPerPx, colour(para.bottom.colour)});
            bottom += para.bottom.width;
        }
        *flowCursor = bottom;
        // Body, cell or text-box cursor has just moved below this paragraph; clearing makes the
        // next paragraph start empty.
        runs.clear();
        pictures.clear();
        tabCount = 0;
    }

    // x and baseline arrive in twips; x is the text's left end, right end or middle as tab says.
    void addRun(const Run &run, char tab, double xTwips, double baselineTwips, bool framed)
    {
        RtfText text;
        text.page = page;
        text.text = run.text;
        text.tab = tab;
        text.x = xTwips / kTwipsPerPx;
        text.baseline = baselineTwips / kTwipsPerPx;
        text.halfPoints = run.chars.halfPoints;
        text.bold = run.chars.bold;
        text.italic = run.chars.italic;
        text.underline = run.chars.underline;
        text.colour = colour(run.chars.colour);
        text.framed = framed;
        doc.texts.append(text);
    }

    void endRow()
    {
        // Cell contents never change the row's height; the row ends at rowTop plus \trrh.
        const int height = row.height;
        const int top = rowTop;
        const int bottom = top + height;
        for (std::size_t k = 0; k < row.cells.size(); ++k) {
            const Cell &cell = row.cells[k];
            const double left = cellLeft(static_cast<int>(k)) / kTwipsPerPx;
            const double right = cell.right / kTwipsPerPx;
            // Borders of width 0 are not drawn.
            const auto add = [&](const Border &b, QLineF line) {
                if (b.width > 0) {
                    doc.lines.append({page, line, b.width / kTwipsPerPx, colour(b.colour)});
                }
            };
            add(cell.top, QLineF(left, (top + cell.top.width / 2.0) / kTwipsPerPx, right,
                                 (top + cell.top.width / 2.0) / kTwipsPerPx));
            add(cell.bottom, QLineF(left, (bottom + cell.bottom.width / 2.0) / kTwipsPerPx, right,
                                    (bottom + cell.bottom.width / 2.0) / kTwipsPerPx));
            // Side lines run down to the row's bottom plus the widest bottom border so they meet
            // the thickest bottom line.
            add(cell.left, QLineF(left, top / kTwipsPerPx, left, (bottom + maxBottom()) / kTwipsPerPx));
            add(cell.right_, QLineF(right, top / kTwipsPerPx, right, (bottom + maxBottom()) / kTwipsPerPx));
        }
        // Body text after the row starts below it and its widest bottom border.
        cursor = bottom + maxBottom();
        cellCursors.clear();
        cellIndex = 0;
    }

    // position is in twips from the paragraph's origin; kind is 'l', 'r' or 'c'.
    struct Tab
    {
        int position;
        char kind;
    };
    // All lengths in twips as read from the control words.
    struct Paragraph
    {
        int spaceBefore = 0;
        int line = 0;
        int left = 0;
        int right = 0;
        std::vector<Tab> tabs;
        Border top, bottom;
        bool inTable = false;
        bool framed = false;
        int frameX = 0;
        int frameY = 0;
        int frameW = 0;
        char align = 'l';
    };
    struct Row
    {
        int left = 0;
        int height = 0;
        std::vector<Cell> cells;
    };
    // Size in twips from \picwgoal and \pichgoal; png holds the decoded hex.
    struct Picture
    {
        int width;
        int height;
        QByteArray png;
    };
    // The paragraph that was being built when a text box began.
    struct Saved
    {
        Paragraph para;
        std::vector<Run> runs;
        std::vector<Picture> pictures;
        int tabCount = 0;
    };

    RtfDocument doc;
    std::vector<GroupState> stack;
    // Only entries with a \blue; index 0 of \cf means black.
    QList<QColor> colours;
    int red = 0;
    int green = 0;
    Paragraph para;
    std::vector<Run> runs;
    std::vector<Picture> pictures;
    char pendingTab = 'l';
    int tabCount = 0;
    // Points into para or pendingCell; set by a border keyword, cleared at \cellx and when a
    // paragraph ends.
    Border *borderTarget = nullptr;
    Row row;
    Cell pendingCell;
    int rowTop = 0;
    int cellIndex = 0;
    // One flow cursor per cell of the current row, cleared by \row.
    std::vector<int> cellCursors;
    int page = 0;
    int cursor = 0; // twips from the page's top
    int paperW = 0;
    int paperH = 0;
    int skipFallback = 0;
    QByteArray pictHex;
    int pictWidth = 0;
    int pictHeight = 0;
    QString shapeName;
    QString shapeValue;
    QString lastShapeName;
    int shapeType = 0;
    // Stays 1.0 px until a shape sets lineWidth, then keeps the last value.
    double shapeLineWidth = 1.0;
    int shapeLeft = 0;
    int shapeTop = 0;
    int shapeRight = 0;
    int shapeBottom = 0;
    bool inTextBox = false;
    // Set by \row and cleared by \par, to catch a page break right after a row.
    bool afterRow = false;
    bool breakPending = false;
    // Flow cursor for text-box paragraphs, starting at the shape's top.
    int textBoxCursor = 0;
    Saved saved;
};

} // namespace rtfreader

// Each call gets its own Reader, as a Reader keeps all its state after reading.
inline RtfDocument readStrictRtf(const QByteArray &rtf)
{
    return rtfreader::Reader().read(rtf);
}
