#pragma once

// Small, stateless chores on controls that every window repeats: dialog filters, combo boxes whose
// items carry an integer, stepping through visible tabs, key filters, read-only edits and the
// run-time layout routines that place, chain, wrap, fit and stretch controls.
//
// Every routine accepts a null control (or list, container, reference) and then does nothing and
// returns its neutral result; an index outside the items or pages is never an error. Positions,
// sizes, visibility and active pages are written only when the new value differs.

#include <cstdint>
#include <functional>

#include <QChar>
#include <QList>
#include <QPixmap>
#include <QString>
#include <QStringList>
#include <QValidator>

#include "KvsShared.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QTabWidget;
class QWidget;

// Layout option bits (one byte).
inline constexpr std::uint8_t kLayoutAlwaysAfter = 2;     // placing: always after the reference
inline constexpr std::uint8_t kLayoutHideBelowMin = 2;    // stretching: hide below the minimum size
inline constexpr std::uint8_t kLayoutTakeHiddenPlace = 4; // placing: take a hidden reference's place

// ---- File-dialog filter ----

// BuildFilterText ("Description (*.a;*.b)|*.a;*.b|") is the model's, declared in KvsShared.h.

// The same filter as name filters for a Qt file dialog ("Description (*.a *.b)"): Qt separates the
// patterns of one filter by blanks, not by ";".
[[nodiscard]] QStringList nameFiltersFromFilterText(const QString &filter);

// ---- Combo boxes: every item's object slot holds an int; -1 means "no object" ----

void ComboAddItem(QComboBox *Combo, const QString &Text, int Obj);
[[nodiscard]] bool ComboIndexValid(const QComboBox *Combo, int Index);
[[nodiscard]] int ComboObjectAt(const QComboBox *Combo, int Index);
[[nodiscard]] int ComboObjectAtDef(const QComboBox *Combo, int Index, int Default);
[[nodiscard]] int ComboSelectedObject(const QComboBox *Combo, int Default);
[[nodiscard]] int ComboIndexOfObject(const QComboBox *Combo, int Obj);
void ComboTextAt(const QComboBox *Combo, int Index, const QString &Default, QString &Text);
void ComboTextOfObject(const QComboBox *Combo, int Obj, const QString &Default, QString &Text);
// Selection by code: emits currentIndexChanged but never activated, so user-change handlers
// (connected to activated) are not re-entered.
bool ComboSelectIndex(QComboBox *Combo, int Index);
bool ComboSelectObject(QComboBox *Combo, int Obj);
void ComboSetTextAt(QComboBox *Combo, int Index, const QString &Text);
void ComboSetTextOfObject(QComboBox *Combo, int Obj, const QString &Text);
void SelectIndexInAllCombos(QWidget *Container, bool Recurse, int Index);
// The editor's label combos are the same Qt combo box.
[[nodiscard]] inline bool CxComboIndexValid(const QComboBox *Combo, int Index)
{
    return ComboIndexValid(Combo, Index);
}
inline bool CxComboSelectIndex(QComboBox *Combo, int Index)
{
    return ComboSelectIndex(Combo, Index);
}

// ---- Typed numbers ----

// Value brought into [Minimum, Maximum], with a beep when it lay outside.
[[nodiscard]] float ClampWithBeep(float Value, float Minimum, float Maximum);
[[nodiscard]] double ClampWithBeep(double Value, double Minimum, double Maximum);

enum class TypedNumber { Number, Empty, Refused };

// What a user left in a numeric edit, read in the locale form: a number, nothing (blanks only),
// or a text that reads as no number ("12,5" where "," groups thousands, "1.2.3", "-"). Refused
// beeps: the caller then shows the edit's last valid value again, as it does for any other
// invalid input, rather than reading some other number out of the text.
[[nodiscard]] TypedNumber CheckTypedNumber(const QString &Text);

// ---- Tab pages: a page counts only while its tab is visible ----

void SelectNextVisiblePage(QTabWidget *PageControl);
void SelectPrevVisiblePage(QTabWidget *PageControl);
bool SelectVisiblePage(QTabWidget *PageControl, int Index);

// ---- Key filters ----

// For a single typed character; a character above 255 is never in a set.
bool RejectKeyInSet(QChar &Key, const TKvsByteSet &Keys);
bool AllowOnlyKeyInSet(QChar &Key, const TKvsByteSet &Keys);

[[nodiscard]] TKvsByteSet keySetOf(const QString &characters);

enum class KeyFilterMode { AllowOnly, Reject };

// The key filter as a validator, so that it holds however text arrives (typing, pasting,
// dropping). It also carries the edit's maximum length: QLineEdit::setMaxLength would cut text
// the program itself sets ("1,000.00" would become "1,000."), the validator only refuses input.
//
// Bound to its edit, it refuses only what the user adds: text the program sets is kept whole
// even when it breaks the filter or the length (an old project file), and the user may still
// delete from it, but not add a filtered character or grow it further. A typed key the filter
// refuses is dropped; a pasted or dropped text keeps what a text filter allows ("a=b" gives "ab"),
// while a number filter, or a length the text does not fit, refuses it whole, with a beep.
class KvsKeyFilterValidator final : public QValidator
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KvsKeyFilterValidator)
public:
    // maxLength < 0: no limit. edit (may be null) becomes the parent; without one every text
    // that breaks the filter or the length is refused.
    KvsKeyFilterValidator(KeyFilterMode mode, const TKvsByteSet &keys, int maxLength, QLineEdit *edit);
    State validate(QString &input, int &pos) const override;

    [[nodiscard]] KeyFilterMode mode() const { return m_mode; }
    [[nodiscard]] int maxLength() const { return m_maxLength; }
    // Whether a user may add the character to the edit.
    [[nodiscard]] bool admits(QChar c) const
    {
        return !isFiltered(c, m_mode == KeyFilterMode::AllowOnly, m_mode == KeyFilterMode::Reject);
    }
    // Characters above 255 that count as members of the set (a locale's separators such as
    // U+202F or U+2019, which a byte set cannot hold).
    void setExtraKeys(const QString &keys);
    [[nodiscard]] QString extraKeys() const { return m_extraKeys; }
    // Characters that take no room in the maximum length: a number's group marks, which a user may
    // type or leave out ("1 234,5" must fit where "1234,5" does).
    void setUncountedKeys(const QString &keys);

private:
    [[nodiscard]] qsizetype filteredCount(const QString &text) const;
    // The length the maximum applies to.
    [[nodiscard]] qsizetype countedLength(QStringView text) const;
    [[nodiscard]] bool isFiltered(QChar c, bool wantInSet, bool textFilter) const;
    void remember(const QString &text);
    // For a change that inserts more than one character (a paste, a drop): a text filter keeps
    // the inserted characters it allows, cut to the room the length leaves, and puts them in
    // place in input. False, with a beep, when nothing is left or the filter guards a number.
    [[nodiscard]] bool keepAllowedPartOfInsertion(QString &input, int &pos) const;

    [[nodiscard]] bool isMember(QChar c) const;

    KeyFilterMode m_mode;
    TKvsByteSet m_keys;
    QString m_extraKeys;
    QString m_uncountedKeys;
    int m_maxLength;
    QLineEdit *m_edit;
    // The edit's text before the change being validated.
    QString m_previousText;
    qsizetype m_previousFiltered = 0;
    // validate() put the kept part of an insertion in place, which Qt does as a new text.
    mutable bool m_keptPartOfInsertion = false;
};

// Installs a key-filter validator (owned by the edit) in place of any earlier validator;
// returns it, or null for a null edit. A text filter (Reject) also refuses every character that
// the project files' Windows-1252 cannot hold: it would come back from a file as "?".
KvsKeyFilterValidator *installKeyFilter(QLineEdit *edit, KeyFilterMode mode, const TKvsByteSet &keys,
                                        int maxLength = -1);
// The same with the characters of the set as text; those above 255 become extra keys.
KvsKeyFilterValidator *installKeyFilter(QLineEdit *edit, KeyFilterMode mode, const QString &keys,
                                        int maxLength = -1);

// True when Windows-1252 holds the character.
[[nodiscard]] bool isWindows1252Char(QChar c);

// ---- Number edits ----

// The marks that group a number's digits: the locale's thousand separator and every blank and
// apostrophe that groups digits in some locale (U+0020, U+00A0, U+2009, U+202F; U+0027, U+2019,
// U+02BC).
[[nodiscard]] QString numberGroupMarks();

// The keys a number edit's filter takes: the digits, the locale's decimal and thousand separators
// (SystemDecimalSeparator, SystemThousandSeparator; they may lie above Latin-1, as U+202F and
// U+2019 do), the other group marks of numberGroupMarks and, for a number that may be negative,
// "-".
[[nodiscard]] QString numberEditKeys(bool withMinus);

// Lets a number edit take the marks a user types on any keyboard, in the locale's form: the
// keypad's decimal key types the locale's decimal separator; a "." or "," that is not the
// locale's thousand separator is the decimal separator; a blank or an apostrophe where the locale
// groups with one is its thousand separator. The edit shows what it will read, and a mark in the
// wrong place makes the text no number instead of being dropped: "12.5" typed where "," is the
// decimal separator must not become 125. A blank or an apostrophe where the locale groups with
// neither stays as typed, so "12 5" in English is no number either. The separators are those in
// force when it is installed.
void takeTypedNumberMarks(QLineEdit *edit);

// ---- Tool tips ----

// The tool tip that shows a text a user or a file typed (a project or system name) as it is: a
// tool tip takes a text that looks like markup ("<b>x</b>") as markup, so the text is escaped
// inside rich text that keeps its blanks and wraps a long text into lines, a long word too. Empty
// for an empty text (no tool tip).
[[nodiscard]] QString plainTextToolTip(const QString &text);

// ---- Edits and pictures ----

// From now on a paste that brings no text (a clipboard holding only HTML or a picture, or nothing
// since its owner closed) changes no line edit of the program. Qt's own paste inserts the empty
// text, which removes the selection: a field selected whole would be emptied. Deleting a selection
// by key is left as it is. Once per application; the guard goes with it.
void keepLineEditsOnEmptyPaste();

bool MakeEditLookLikeLabel(QLineEdit *Edit);
void SetAllEditTexts(QWidget *Container, const QString &Text);
void LoadImageFromImageList(QLabel *Image, const QList<QPixmap> &Images, int Index);
// Runs Work once, when Widget is first shown (before it paints), or at once when it is visible
// already: for what only a shown widget needs and would cost every start to make.
void RunWhenFirstShown(QWidget *Widget, std::function<void()> Work);
// A dialog border: the window keeps one size, the designed one or more when its fonts need it,
// fixed when it is first shown (laying out a window the user may never open costs every start).
void FixSizeWhenFirstShown(QWidget *Window, QSize Designed);

// ---- Geometry (positions relative to the parent) ----

[[nodiscard]] int ControlBottomEdge(const QWidget *Control, int Gap);
[[nodiscard]] int ControlRightEdge(const QWidget *Control, int Gap);
void FitHeightToChildren(QWidget *Container, std::uint8_t Margin);
void FitHeightAndMatch(QWidget *Container, std::uint8_t Margin, QWidget *Follower);
void StretchWidthToParent(QWidget *Control, std::uint8_t Margin, std::uint8_t Options);
void StretchHeightToParent(QWidget *Control, std::uint8_t Margin, std::uint8_t Options);
void PlaceBesideHorizontally(const QWidget *Reference, QWidget *Control, std::uint8_t Gap,
                             std::uint8_t Options);
void PlaceBesideVertically(const QWidget *Reference, QWidget *Control, std::uint8_t Gap,
                           std::uint8_t Options);
void ChainHorizontally(const QList<QWidget *> &Controls, std::uint8_t Gap, std::uint8_t Options);
void ChainVertically(const QList<QWidget *> &Controls, std::uint8_t Gap, std::uint8_t Options);
void FlowPlace(const QWidget *Reference, QWidget *Control, std::uint8_t HGap, std::uint8_t VGap,
               std::uint8_t Options);
void FlowChain(const QList<QWidget *> &Controls, std::uint8_t HGap, std::uint8_t VGap, std::uint8_t Options);
