#include "KvsUiHelper.h"

#include <algorithm>
#include <iterator>

#include <QAbstractSpinBox>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPalette>
#include <QTabWidget>
#include <QWidget>

#include "KvsCodepage.h"
#include "KvsServices.h"
#include "VarQ7.h"

namespace {

constexpr int kNoObject = -1;

template <class T> T clampWithBeep(T value, T minimum, T maximum)
{
    if (value > maximum) {
        Services().beep();
        return maximum;
    }
    if (value < minimum) {
        Services().beep();
        return minimum;
    }
    return value;
}

QList<QWidget *> directChildWidgets(const QWidget *container)
{
    QList<QWidget *> result;
    for (QWidget *child : container->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (!child->isWindow()) {
            result.append(child);
        }
    }
    return result;
}

// The control's own visibility flag: a child of a window not yet shown still counts as visible
// unless it was hidden on purpose.
bool isShown(const QWidget *control)
{
    return !control->isHidden();
}

void setShown(QWidget *control, bool shown)
{
    if (isShown(control) != shown) {
        control->setVisible(shown);
    }
}

void setLeft(QWidget *control, int left)
{
    if (control->x() != left) {
        control->move(left, control->y());
    }
}

void setTop(QWidget *control, int top)
{
    if (control->y() != top) {
        control->move(control->x(), top);
    }
}

void setWidth(QWidget *control, int width)
{
    if (control->width() != width) {
        control->resize(width, control->height());
    }
}

void setHeight(QWidget *control, int height)
{
    if (control->height() != height) {
        control->resize(control->width(), height);
    }
}

// One axis of the placing and stretching routines.
struct Axis
{
    int (*start)(const QWidget *);
    int (*extent)(const QWidget *);
    int (*minimum)(const QWidget *);
    void (*setStart)(QWidget *, int);
    void (*setExtent)(QWidget *, int);
    int (*farEdge)(const QWidget *, int);
};

const Axis kHorizontal{[](const QWidget *w) { return w->x(); },
                       [](const QWidget *w) { return w->width(); },
                       [](const QWidget *w) { return w->minimumWidth(); },
                       setLeft,
                       setWidth,
                       ControlRightEdge};

const Axis kVertical{[](const QWidget *w) { return w->y(); },
                     [](const QWidget *w) { return w->height(); },
                     [](const QWidget *w) { return w->minimumHeight(); },
                     setTop,
                     setHeight,
                     ControlBottomEdge};

// Marks a control that a stretch hid for want of room.
constexpr const char *kHiddenBelowMinimumProperty = "kvsHiddenBelowMinimum";

void stretchToParent(const Axis &axis, QWidget *control, std::uint8_t margin, std::uint8_t options)
{
    if (control == nullptr || control->parentWidget() == nullptr) {
        return;
    }
    const int start = std::max(0, axis.start(control));
    const int extent = axis.extent(control->parentWidget()) - start - margin;
    const int minimum = axis.minimum(control);
    const bool hideBelowMinimum = (options & kLayoutHideBelowMin) != 0 && minimum >= 1;
    if (extent < 1) {
        return;
    }
    if (extent == axis.extent(control)) {
        // A control hidden for want of room keeps its minimum size (a size below it cannot be
        // set), so room for exactly that minimum changes no size: it must still come back.
        if (hideBelowMinimum && extent >= minimum &&
            control->property(kHiddenBelowMinimumProperty).toBool()) {
            control->setProperty(kHiddenBelowMinimumProperty, false);
            setShown(control, true);
        }
        return;
    }
    axis.setExtent(control, extent);
    if (hideBelowMinimum) {
        // Too narrow a control is hidden rather than squeezed, and comes back when there is room.
        const bool fits = extent >= minimum;
        control->setProperty(kHiddenBelowMinimumProperty, !fits);
        setShown(control, fits);
    }
}

void placeBeside(const Axis &axis, const QWidget *reference, QWidget *control, std::uint8_t gap,
                 std::uint8_t options)
{
    if (reference == nullptr || control == nullptr) {
        return;
    }
    int newStart = 0;
    if (!isShown(reference) && (options & kLayoutTakeHiddenPlace) != 0) {
        newStart = axis.start(reference);
    } else if (axis.start(reference) <= axis.start(control) || (options & kLayoutAlwaysAfter) != 0) {
        newStart = axis.farEdge(reference, gap);
    } else {
        newStart = axis.start(reference) - axis.extent(control) - gap;
    }
    axis.setStart(control, newStart);
}

template <typename Place> void chain(const QList<QWidget *> &controls, Place place)
{
    for (qsizetype i = 0; i + 1 < controls.size(); ++i) {
        if (controls[i] == nullptr || controls[i + 1] == nullptr) {
            return;
        }
        place(controls[i], controls[i + 1]);
    }
}

bool selectPageFrom(QTabWidget *pageControl, int step)
{
    const int active = pageControl->currentIndex();
    for (int i = active + step; i >= 0 && i < pageControl->count(); i += step) {
        if (pageControl->widget(i) == nullptr) {
            return false;
        }
        if (pageControl->isTabVisible(i)) {
            if (i != active) {
                pageControl->setCurrentIndex(i);
            }
            return true;
        }
    }
    return false;
}

} // namespace

// ---- File-dialog filter ----

QStringList nameFiltersFromFilterText(const QString &filter)
{
    QStringList result;
    const QStringList parts = filter.split(QLatin1Char('|'));
    // Pairs of description and pattern list; a trailing "|" leaves one empty part.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString &description = parts[i];
        QStringList patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
        if (patterns.isEmpty()) {
            continue;
        }
        const QString blankSeparated = patterns.join(QLatin1Char(' '));
        QString label = description;
        const qsizetype open = label.lastIndexOf(QLatin1Char('('));
        if (open >= 0 && label.endsWith(QLatin1Char(')'))) {
            label = label.left(open).trimmed();
        }
        result.append(label.isEmpty() ? QLatin1Char('(') + blankSeparated + QLatin1Char(')')
                                      : label + QStringLiteral(" (") + blankSeparated + QLatin1Char(')'));
    }
    return result;
}

// ---- Combo boxes ----

void ComboAddItem(QComboBox *Combo, const QString &Text, int Obj)
{
    if (Combo == nullptr || Obj == kNoObject) {
        return;
    }
    Combo->addItem(Text, Obj);
}

bool ComboIndexValid(const QComboBox *Combo, int Index)
{
    return Combo != nullptr && Index >= 0 && Index < Combo->count();
}

int ComboObjectAt(const QComboBox *Combo, int Index)
{
    if (!ComboIndexValid(Combo, Index)) {
        return 0;
    }
    return Combo->itemData(Index).toInt();
}

int ComboObjectAtDef(const QComboBox *Combo, int Index, int Default)
{
    if (!ComboIndexValid(Combo, Index)) {
        return Default;
    }
    const int obj = ComboObjectAt(Combo, Index);
    return obj == kNoObject ? Default : obj;
}

int ComboSelectedObject(const QComboBox *Combo, int Default)
{
    if (Combo == nullptr || Combo->currentIndex() < 0) {
        return Default;
    }
    return ComboObjectAtDef(Combo, Combo->currentIndex(), Default);
}

int ComboIndexOfObject(const QComboBox *Combo, int Obj)
{
    if (Combo == nullptr || Obj == kNoObject) {
        return -1;
    }
    for (int i = 0; i < Combo->count(); ++i) {
        if (ComboObjectAtDef(Combo, i, kNoObject) == Obj) {
            return i;
        }
    }
    return -1;
}

void ComboTextAt(const QComboBox *Combo, int Index, const QString &Default, QString &Text)
{
    Text = Default;
    if (ComboIndexValid(Combo, Index)) {
        Text = Combo->itemText(Index);
    }
}

void ComboTextOfObject(const QComboBox *Combo, int Obj, const QString &Default, QString &Text)
{
    Text = Default;
    ComboTextAt(Combo, ComboIndexOfObject(Combo, Obj), Default, Text);
}

bool ComboSelectIndex(QComboBox *Combo, int Index)
{
    if (!ComboIndexValid(Combo, Index)) {
        return false;
    }
    if (Combo->currentIndex() != Index) {
        Combo->setCurrentIndex(Index);
    }
    return Combo->currentIndex() == Index;
}

bool ComboSelectObject(QComboBox *Combo, int Obj)
{
    return ComboSelectIndex(Combo, ComboIndexOfObject(Combo, Obj));
}

void ComboSetTextAt(QComboBox *Combo, int Index, const QString &Text)
{
    if (ComboIndexValid(Combo, Index)) {
        Combo->setItemText(Index, Text);
    }
}

void ComboSetTextOfObject(QComboBox *Combo, int Obj, const QString &Text)
{
    if (Combo == nullptr) {
        return;
    }
    const int selected = Combo->currentIndex();
    ComboSetTextAt(Combo, ComboIndexOfObject(Combo, Obj), Text);
    (void)ComboSelectIndex(Combo, selected);
}

void SelectIndexInAllCombos(QWidget *Container, bool Recurse, int Index)
{
    if (Container == nullptr || Index < 0) {
        return;
    }
    for (QWidget *child : directChildWidgets(Container)) {
        if (auto *combo = qobject_cast<QComboBox *>(child)) {
            (void)ComboSelectIndex(combo, Index);
        } else if (Recurse && !directChildWidgets(child).isEmpty()) {
            SelectIndexInAllCombos(child, Recurse, Index);
        }
    }
}

// ---- Typed numbers ----

float ClampWithBeep(float Value, float Minimum, float Maximum)
{
    return clampWithBeep(Value, Minimum, Maximum);
}

double ClampWithBeep(double Value, double Minimum, double Maximum)
{
    return clampWithBeep(Value, Minimum, Maximum);
}

TypedNumber CheckTypedNumber(const QString &Text)
{
    if (Text.trimmed().isEmpty()) {
        return TypedNumber::Empty;
    }
    // Two different defaults tell a text that does not read from one holding a default itself.
    if (TextToDouble(Text, kNumberLocale, 0.0) == TextToDouble(Text, kNumberLocale, 1.0)) {
        return TypedNumber::Number;
    }
    Services().beep();
    return TypedNumber::Refused;
}

// ---- Tab pages ----

void SelectNextVisiblePage(QTabWidget *PageControl)
{
    if (PageControl == nullptr || PageControl->currentIndex() < 0) {
        return;
    }
    (void)selectPageFrom(PageControl, +1);
}

void SelectPrevVisiblePage(QTabWidget *PageControl)
{
    if (PageControl == nullptr || PageControl->currentIndex() < 0 ||
        PageControl->currentIndex() >= PageControl->count()) {
        return;
    }
    (void)selectPageFrom(PageControl, -1);
}

bool SelectVisiblePage(QTabWidget *PageControl, int Index)
{
    if (PageControl == nullptr || Index < 0 || Index >= PageControl->count() ||
        PageControl->widget(Index) == nullptr || !PageControl->isTabVisible(Index)) {
        return false;
    }
    if (PageControl->currentIndex() != Index) {
        PageControl->setCurrentIndex(Index);
    }
    return true;
}

// ---- Key filters ----

bool RejectKeyInSet(QChar &Key, const TKvsByteSet &Keys)
{
    if (CharInByteSet(Key, Keys)) {
        Key = QChar(0);
        return true;
    }
    return false;
}

bool AllowOnlyKeyInSet(QChar &Key, const TKvsByteSet &Keys)
{
    if (!CharInByteSet(Key, Keys)) {
        Key = QChar(0);
        return false;
    }
    return true;
}

TKvsByteSet keySetOf(const QString &characters)
{
    TKvsByteSet keys;
    for (const QChar c : characters) {
        if (c.unicode() < keys.size()) {
            keys.set(c.unicode());
        }
    }
    return keys;
}

KvsKeyFilterValidator::KvsKeyFilterValidator(KeyFilterMode mode, const TKvsByteSet &keys, int maxLength,
                                             QLineEdit *edit)
    : QValidator(edit), m_mode(mode), m_keys(keys), m_maxLength(maxLength), m_edit(edit)
{
    if (edit != nullptr) {
        remember(edit->text());
        // Runs after every accepted change, so validate() always compares with the text before.
        connect(edit, &QLineEdit::textChanged, this, &KvsKeyFilterValidator::remember);
    }
}

bool isWindows1252Char(QChar c)
{
    if (c.unicode() < 0x80) {
        return true;
    }
    const QString one(c);
    return decodeWindows1252(encodeWindows1252(one)) == one;
}

bool KvsKeyFilterValidator::isMember(QChar c) const
{
    return CharInByteSet(c, m_keys) || (c.unicode() > 255 && m_extraKeys.contains(c));
}

void KvsKeyFilterValidator::setExtraKeys(const QString &keys)
{
    m_extraKeys = keys;
    if (m_edit != nullptr) {
        remember(m_edit->text());
    }
}

void KvsKeyFilterValidator::setUncountedKeys(const QString &keys)
{
    m_uncountedKeys = keys;
}

qsizetype KvsKeyFilterValidator::countedLength(QStringView text) const
{
    if (m_uncountedKeys.isEmpty()) {
        return text.size();
    }
    return std::count_if(text.cbegin(), text.cend(), [&](QChar c) { return !m_uncountedKeys.contains(c); });
}

qsizetype KvsKeyFilterValidator::filteredCount(const QString &text) const
{
    const bool wantInSet = m_mode == KeyFilterMode::AllowOnly;
    const bool textFilter = m_mode == KeyFilterMode::Reject;
    return std::count_if(text.cbegin(), text.cend(),
                         [&](QChar c) { return isFiltered(c, wantInSet, textFilter); });
}

bool KvsKeyFilterValidator::isFiltered(QChar c, bool wantInSet, bool textFilter) const
{
    // No key types a control character; a text filter keeps them out of pasted text as well.
    const bool control = c.unicode() < 0x20 || c.unicode() == 0x7F;
    return isMember(c) != wantInSet || (textFilter && (control || !isWindows1252Char(c)));
}

void KvsKeyFilterValidator::remember(const QString &text)
{
    if (m_keptPartOfInsertion && m_edit != nullptr) {
        // Putting the kept part in place made the edit look untouched: it is still the user's.
        m_keptPartOfInsertion = false;
        m_edit->setModified(true);
    }
    m_previousText = text;
    m_previousFiltered = filteredCount(text);
}

bool KvsKeyFilterValidator::keepAllowedPartOfInsertion(QString &input, int &pos) const
{
    qsizetype prefix = 0;
    const qsizetype shorter = std::min(input.size(), m_previousText.size());
    while (prefix < shorter && input.at(prefix) == m_previousText.at(prefix)) {
        ++prefix;
    }
    qsizetype suffix = 0;
    while (suffix < shorter - prefix &&
           input.at(input.size() - 1 - suffix) == m_previousText.at(m_previousText.size() - 1 - suffix)) {
        ++suffix;
    }
    const QString inserted = input.mid(prefix, input.size() - prefix - suffix);
    if (inserted.size() <= 1) {
        // A key the filter refuses is dropped without a sound, except where the digits left would
        // read as another number: a decimal point or comma that a number edit does not take (it
        // takes both in the locale's form, see takeTypedNumberMarks). A key the filter takes but
        // the length has no room for beeps in every edit, as a full field does.
        const bool roomless = inserted.size() == 1 && admits(inserted.front());
        if (roomless || (m_mode == KeyFilterMode::AllowOnly && (inserted == u"." || inserted == u","))) {
            Services().beep();
        }
        return false;
    }
    QString kept;
    if (m_mode == KeyFilterMode::Reject) {
        for (const QChar c : inserted) {
            if (!isFiltered(c, false, true)) {
                kept += c;
            }
        }
    }
    // A number is never rebuilt from what is left of a pasted text: "1e5" is not 15. Nor is a
    // text cut to the length: what fits is not what was copied.
    const qsizetype around =
        countedLength(QStringView(input).left(prefix)) + countedLength(QStringView(input).right(suffix));
    const bool fits = m_maxLength < 0 || around + countedLength(kept) <=
                                             std::max<qsizetype>(m_maxLength, countedLength(m_previousText));
    if (kept.isEmpty() || !fits) {
        Services().beep();
        return false;
    }
    input = input.left(prefix) + kept + input.right(suffix);
    pos = static_cast<int>(prefix + kept.size());
    m_keptPartOfInsertion = true;
    return true;
}

QValidator::State KvsKeyFilterValidator::validate(QString &input, int &pos) const
{
    const qsizetype filtered = filteredCount(input);
    const bool tooLong = m_maxLength >= 0 && countedLength(input) > m_maxLength;
    if (filtered == 0 && !tooLong) {
        return Acceptable;
    }
    if (m_edit == nullptr) {
        return Invalid;
    }
    // setText() resets the edit's modified state: this is the program's text. Refusing it would
    // not stop setText() but would let the edit accept the user's next change unchecked.
    if (!m_edit->isModified()) {
        return Intermediate;
    }
    const bool addsFiltered = filtered > m_previousFiltered;
    const bool grows = tooLong && countedLength(input) > countedLength(m_previousText);
    if (!addsFiltered && !grows) {
        return Intermediate;
    }
    // A pasted or dropped text keeps what the filter and the length allow; with nothing left, or
    // in a number, it is refused with a beep.
    if (keepAllowedPartOfInsertion(input, pos)) {
        return filteredCount(input) == 0 && (m_maxLength < 0 || countedLength(input) <= m_maxLength)
                   ? Acceptable
                   : Intermediate;
    }
    return Invalid;
}

KvsKeyFilterValidator *installKeyFilter(QLineEdit *edit, KeyFilterMode mode, const TKvsByteSet &keys,
                                        int maxLength)
{
    if (edit == nullptr) {
        return nullptr;
    }
    const QValidator *previous = edit->validator();
    auto *validator = new KvsKeyFilterValidator(mode, keys, maxLength, edit);
    edit->setValidator(validator);
    if (previous != nullptr && previous->parent() == edit) {
        delete previous;
    }
    return validator;
}

KvsKeyFilterValidator *installKeyFilter(QLineEdit *edit, KeyFilterMode mode, const QString &keys,
                                        int maxLength)
{
    KvsKeyFilterValidator *validator = installKeyFilter(edit, mode, keySetOf(keys), maxLength);
    if (validator != nullptr) {
        QString extra;
        for (const QChar c : keys) {
            if (c.unicode() > 255 && !extra.contains(c)) {
                extra += c;
            }
        }
        validator->setExtraKeys(extra);
    }
    return validator;
}

// ---- Number edits ----

namespace {

// The blanks that group digits (French, Swedish, ...) and the apostrophes (Swiss): a keyboard
// types the plain one, the locale writes another.
constexpr char16_t kGroupingBlanks[] = {u' ', 0x00A0, 0x2009, 0x202F};
constexpr char16_t kGroupingApostrophes[] = {u'\'', 0x2019, 0x02BC};

bool isGroupingBlank(QChar c)
{
    return std::find(std::begin(kGroupingBlanks), std::end(kGroupingBlanks), c.unicode()) !=
           std::end(kGroupingBlanks);
}

bool isGroupingApostrophe(QChar c)
{
    return std::find(std::begin(kGroupingApostrophes), std::end(kGroupingApostrophes), c.unicode()) !=
           std::end(kGroupingApostrophes);
}

} // namespace

QString numberGroupMarks()
{
    QString marks;
    if (!SystemThousandSeparator.isNull()) {
        marks += SystemThousandSeparator;
    }
    for (const char16_t mark : kGroupingBlanks) {
        marks += QChar(mark);
    }
    for (const char16_t mark : kGroupingApostrophes) {
        marks += QChar(mark);
    }
    return marks;
}

QString numberEditKeys(bool withMinus)
{
    QString keys = withMinus ? QStringLiteral("-0123456789") : QStringLiteral("0123456789");
    if (!SystemDecimalSeparator.isNull()) {
        keys += SystemDecimalSeparator;
    }
    // Every blank and apostrophe, also where the locale groups with neither: dropped, the mark
    // would run the digits around it together ("12 5" would read 125); kept, the text reads as no
    // number and is refused on leaving, as a "." where it groups thousands is.
    return keys + numberGroupMarks();
}

namespace {

// The character a number edit holds for a typed one (the typed one when it is no mark to take in
// the locale's form); keypad: typed on the numeric keypad.
QChar localeNumberMark(QChar typed, bool keypad, QChar decimalSeparator, QChar thousandSeparator)
{
    if (decimalSeparator.isNull()) {
        return typed;
    }
    const bool pointOrComma = typed == u'.' || typed == u',';
    if (pointOrComma) {
        // The keypad's key is the decimal key whatever its key cap shows.
        return keypad || typed != thousandSeparator ? decimalSeparator : typed;
    }
    if (keypad || thousandSeparator.isNull()) {
        return typed;
    }
    if ((isGroupingBlank(typed) && isGroupingBlank(thousandSeparator)) ||
        (isGroupingApostrophe(typed) && isGroupingApostrophe(thousandSeparator))) {
        return thousandSeparator;
    }
    return typed;
}

class NumberMarkKeys final : public QObject
{
public:
    NumberMarkKeys(QLineEdit *edit, QChar decimalSeparator, QChar thousandSeparator)
        : QObject(edit), m_decimal(decimalSeparator), m_thousand(thousandSeparator)
    {
        setObjectName(QStringLiteral("vlmNumberMarkKeys"));
        edit->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress || m_decimal.isNull()) {
            return false;
        }
        const auto *key = static_cast<QKeyEvent *>(event);
        // A shortcut is no typing.
        if ((key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) != 0 ||
            key->text().size() != 1) {
            return false;
        }
        const QChar typed = key->text().front();
        const QChar mark =
            localeNumberMark(typed, (key->modifiers() & Qt::KeypadModifier) != 0, m_decimal, m_thousand);
        if (mark == typed) {
            return false;
        }
        // The edit takes the locale's mark as if it had been typed, through its key filter.
        const Qt::Key markKey = mark == u'.'   ? Qt::Key_Period
                                : mark == u',' ? Qt::Key_Comma
                                               : Qt::Key_unknown;
        QKeyEvent replacement(QEvent::KeyPress, markKey, key->modifiers() & ~Qt::KeypadModifier,
                              QString(mark), key->isAutoRepeat(), key->count());
        QCoreApplication::sendEvent(watched, &replacement);
        return true;
    }

private:
    QChar m_decimal;
    QChar m_thousand;
};

} // namespace

void takeTypedNumberMarks(QLineEdit *edit)
{
    if (edit == nullptr || edit->findChild<QObject *>(QStringLiteral("vlmNumberMarkKeys"),
                                                      Qt::FindDirectChildrenOnly) != nullptr) {
        return;
    }
    new NumberMarkKeys(edit, SystemDecimalSeparator, SystemThousandSeparator);
}

// ---- Tool tips ----

QString plainTextToolTip(const QString &text)
{
    if (text.isEmpty()) {
        return {};
    }
    // A tool tip keeps a word on one line however long it is: a long name without blanks would run
    // off the screen. Invisible break chances inside such a word let it wrap like the rest.
    constexpr int kUnbrokenCharacters = 40;
    QString breakable;
    breakable.reserve(text.size() + text.size() / kUnbrokenCharacters);
    int run = 0;
    for (const QChar c : text) {
        if (c.isSpace()) {
            run = 0;
        } else if (run >= kUnbrokenCharacters && !c.isLowSurrogate() && !c.isMark()) {
            breakable += QChar(0x200B); // zero width space
            run = 0;
        }
        breakable += c;
        if (!c.isSpace()) {
            ++run;
        }
    }
    return QStringLiteral("<p style=\"white-space:pre-wrap\">") + breakable.toHtmlEscaped() +
           QStringLiteral("</p>");
}

// ---- Edits and pictures ----

bool MakeEditLookLikeLabel(QLineEdit *Edit)
{
    if (Edit == nullptr || Edit->isReadOnly()) {
        return false;
    }
    Edit->setFrame(false);
    Edit->setCursor(Qt::ArrowCursor);
    Edit->setEnabled(false);
    QPalette palette = Edit->palette();
    const QColor parentColour = Edit->parentWidget() != nullptr
                                    ? Edit->parentWidget()->palette().color(QPalette::Window)
                                    : palette.color(QPalette::Window);
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::Base, parentColour);
    }
    Edit->setPalette(palette);
    Edit->setReadOnly(true);
    Edit->setToolTip(QString());
    Edit->setFocusPolicy(Qt::NoFocus);
    return true;
}

namespace {

class EmptyPasteGuard final : public QObject
{
public:
    explicit EmptyPasteGuard(QObject *application) : QObject(application)
    {
        setObjectName(QStringLiteral("vlmEmptyPasteGuard"));
        application->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress ||
            !static_cast<QKeyEvent *>(event)->matches(QKeySequence::Paste)) {
            return false;
        }
        auto *edit = qobject_cast<QLineEdit *>(watched);
        if (edit == nullptr) {
            // A spin box hands its keys to its line edit past every event filter.
            if (auto *spin = qobject_cast<QAbstractSpinBox *>(watched)) {
                edit = spin->findChild<QLineEdit *>();
            }
        }
        // The context menu's Paste is disabled for such a clipboard; only the keys reach the paste.
        return edit != nullptr && !edit->isReadOnly() && edit->hasSelectedText() &&
               QGuiApplication::clipboard()->text().isEmpty();
    }
};

} // namespace

void keepLineEditsOnEmptyPaste()
{
    QCoreApplication *application = QCoreApplication::instance();
    if (application == nullptr || application->findChild<QObject *>(QStringLiteral("vlmEmptyPasteGuard"),
                                                                    Qt::FindDirectChildrenOnly) != nullptr) {
        return;
    }
    new EmptyPasteGuard(application);
}

void SetAllEditTexts(QWidget *Container, const QString &Text)
{
    if (Container == nullptr) {
        return;
    }
    for (QWidget *child : directChildWidgets(Container)) {
        if (auto *edit = qobject_cast<QLineEdit *>(child)) {
            edit->setText(Text);
        }
    }
}

namespace {

class FirstShowWork final : public QObject
{
public:
    FirstShowWork(QWidget *widget, std::function<void()> work) : QObject(widget), m_work(std::move(work))
    {
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == parent() && event->type() == QEvent::Show) {
            watched->removeEventFilter(this);
            const std::function<void()> work = std::move(m_work);
            deleteLater();
            work();
        }
        return false;
    }

private:
    std::function<void()> m_work;
};

} // namespace

void RunWhenFirstShown(QWidget *Widget, std::function<void()> Work)
{
    if (Widget == nullptr || !Work) {
        return;
    }
    if (Widget->isVisible()) {
        Work();
        return;
    }
    new FirstShowWork(Widget, std::move(Work));
}

void FixSizeWhenFirstShown(QWidget *Window, QSize Designed)
{
    RunWhenFirstShown(Window, [Window, Designed] {
        if (QLayout *layout = Window->layout()) {
            layout->activate();
        }
        Window->setFixedSize(Window->sizeHint().expandedTo(Designed));
    });
}

void LoadImageFromImageList(QLabel *Image, const QList<QPixmap> &Images, int Index)
{
    if (Image == nullptr || Index < 0 || Index >= Images.size()) {
        return;
    }
    Image->clear();
    Image->setPixmap(Images[Index]);
}

// ---- Geometry ----

int ControlBottomEdge(const QWidget *Control, int Gap)
{
    return Control == nullptr ? 0 : Control->y() + Control->height() + Gap;
}

int ControlRightEdge(const QWidget *Control, int Gap)
{
    return Control == nullptr ? 0 : Control->x() + Control->width() + Gap;
}

void FitHeightToChildren(QWidget *Container, std::uint8_t Margin)
{
    if (Container == nullptr) {
        return;
    }
    const QList<QWidget *> children = directChildWidgets(Container);
    if (children.isEmpty()) {
        return;
    }
    int bottom = 0;
    for (const QWidget *child : children) {
        if (isShown(child)) {
            bottom = std::max(bottom, ControlBottomEdge(child, 0));
        }
    }
    if (bottom < 1) {
        return;
    }
    setHeight(Container, Margin + bottom);
}

void FitHeightAndMatch(QWidget *Container, std::uint8_t Margin, QWidget *Follower)
{
    if (Container == nullptr || Follower == nullptr) {
        return;
    }
    // The follower may be a child of the container: keep it out of the measurement.
    setShown(Follower, false);
    FitHeightToChildren(Container, Margin);
    setHeight(Follower, Container->height());
    setShown(Follower, true);
}

void StretchWidthToParent(QWidget *Control, std::uint8_t Margin, std::uint8_t Options)
{
    stretchToParent(kHorizontal, Control, Margin, Options);
}

void StretchHeightToParent(QWidget *Control, std::uint8_t Margin, std::uint8_t Options)
{
    stretchToParent(kVertical, Control, Margin, Options);
}

void PlaceBesideHorizontally(const QWidget *Reference, QWidget *Control, std::uint8_t Gap,
                             std::uint8_t Options)
{
    placeBeside(kHorizontal, Reference, Control, Gap, Options);
}

void PlaceBesideVertically(const QWidget *Reference, QWidget *Control, std::uint8_t Gap, std::uint8_t Options)
{
    placeBeside(kVertical, Reference, Control, Gap, Options);
}

void ChainHorizontally(const QList<QWidget *> &Controls, std::uint8_t Gap, std::uint8_t Options)
{
    chain(Controls, [&](QWidget *ref, QWidget *ctl) { PlaceBesideHorizontally(ref, ctl, Gap, Options); });
}

void ChainVertically(const QList<QWidget *> &Controls, std::uint8_t Gap, std::uint8_t Options)
{
    chain(Controls, [&](QWidget *ref, QWidget *ctl) { PlaceBesideVertically(ref, ctl, Gap, Options); });
}

void FlowPlace(const QWidget *Reference, QWidget *Control, std::uint8_t HGap, std::uint8_t VGap,
               std::uint8_t Options)
{
    if (Reference == nullptr || Control == nullptr || Reference->parentWidget() == nullptr ||
        Reference->parentWidget() != Control->parentWidget()) {
        return;
    }
    setTop(Control, Reference->y());
    PlaceBesideHorizontally(Reference, Control, HGap, Options);
    if (Control->x() + Control->width() > Control->parentWidget()->width()) {
        // Wrap to the first column of the next row; the row is as tall as the reference.
        setLeft(Control, HGap);
        PlaceBesideVertically(Reference, Control, VGap, Options);
    }
}

void FlowChain(const QList<QWidget *> &Controls, std::uint8_t HGap, std::uint8_t VGap, std::uint8_t Options)
{
    chain(Controls, [&](QWidget *ref, QWidget *ctl) { FlowPlace(ref, ctl, HGap, VGap, Options); });
}
