/*
 * Implements a dialog of thirteen engineering calculations (fan, pump, rotating and linear power,
 * three torques, synchronous speed, slip, Ohm's law and three-phase quantities) over one set of
 * units chosen by a FormulaUnitSet. Every input edit has a stored value in m_stored, in
 * FormulaInput order. A calculation reads its inputs through readInput, which refuses unreadable
 * text and updates the stored values, then writes one result label and rewrites every edit from
 * the stored values. Calculations run from their buttons, from the pressure and quantity combos
 * when the user picks an item, and from an edit's exit (focus lost for real, or Enter), which
 * runPendingExit also forces before closing or turning a page. The metric variant turns its inputs
 * into US customary units, applies the English formulas and turns the result back.
 */
#include "Formulas.h"

#include <cmath>
#include <optional>

#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include "KvsNamedChild.h"
#include "KvsServices.h"
#include "KvsShared.h"
#include "KvsUiHelper.h"
#include "KvsUnitConversion.h"
#include "VarQ7.h"
#include "ui_Formulas.h"

namespace {

using enum FormulaInput;

// Decimals of every result and every edit except POLES, which storedText shows as a whole number.
constexpr int kDecimals = 2;
// Efficiencies and the power factor are clamped into 0.1 to 1.0 when their edit is left; "1.5"
// becomes "1.00", "0" becomes "0.10".
constexpr double kFractionMinimum = 0.1;
constexpr double kFractionMaximum = 1.0;
// The three-phase factor is this rounded figure, not the square root of 3.
constexpr double kRootThree = 1.732;

// Metric inputs are turned into US customary units, the same formulas applied and the results
// turned back.
constexpr double kCubicMetresPerMinuteToCfm = 35.314666721;
// Flow for the pump formula; the fan formula uses the CFM factor above.
constexpr double kCubicMetresPerMinuteToGpm = 264.179434502;
// Torque in N·m becomes lb-ft before the English formulas; the inverse factor below turns results
// back.
constexpr double kNewtonMetresToPoundFeet = 0.737562149;
constexpr double kPoundFeetToNewtonMetres = 1.355817948;
constexpr double kNewtonsToPounds = 0.224808943;
constexpr double kMetresToFeet = 3.280839895;
// The torque from power turns kW into hp with this fixed factor, whatever the calculation variant.
constexpr double kKilowattsPerHorsepower = 0.7457;

// Fan pressure in inches of water per unit of PRESSURE1, pump head in feet per unit of PRESSURE2.
constexpr std::array<double, 4> kMetricFanPressureToInWg = {0.393700787, 0.004014736, 4.014735773,
                                                            0.401473577};
// Indexed by PRESSURE2's item; the third factor is the second one times 1000.
constexpr std::array<double, 4> kMetricPumpPressureToFeet = {0.032808399, 0.000334561, 0.000334561 * 1000.0,
                                                             0.033456131};
// Divisors of the English fan (psf, psi, in wg) and pump (feet of head, psi) formulas.
constexpr std::array<double, 3> kEnglishFanDivisors = {33000.0, 229.0, 6356.0};
// Example: 100 GPM at 10 feet of head, gravity 1 and efficiency 0.95 gives 1000 / (3960 × 0.95) =
// 0.27 HP.
constexpr std::array<double, 2> kEnglishPumpDivisors = {3960.0, 1713.0};

// Shown by every calculation that faults except fan and pump power, which keep their last result
// instead.
const QString kErrorText = QStringLiteral("Error!");
const QString kSlipMessage =
    QStringLiteral("Synchronous Speed must to be greater or equal to Full Load RPM.");
const QString kHelpTopic = QStringLiteral("FORMULAS");

// One input edit: the object name it is found by, and the longest text the key filter lets the
// user type.
struct InputDefinition
{
    const char16_t *name;
    int maxLength;
};

// In FormulaInput order: the enum value is the index here and in m_edits, m_stored, the defaults
// and the unit captions, so an input added to the enum needs its row at the same place.
constexpr std::array<InputDefinition, kFormulaInputCount> kInputs = {{
    {u"F1", 6},        {u"FANPRESS", 6},  {u"FANEFF1", 6}, {u"GPM", 6},    {u"PUMPPRES", 6},
    {u"GRAVITY1", 6},  {u"PUMPEFF1", 6},  {u"TRQ1", 6},    {u"SPEED1", 6}, {u"TRQ2", 6},
    {u"VELO", 6},      {u"HP1", 6},       {u"SPEED2", 6},  {u"FORCE1", 6}, {u"RAD", 6},
    {u"FLT", 6},       {u"BDT", 6},       {u"LRT", 6},     {u"FREQ", 4},   {u"POLES", 2},
    {u"SYNCSPEED", 6}, {u"FULLSPEED", 6}, {u"VOLTS", 6},   {u"AMPS", 6},   {u"VOLTS2", 6},
    {u"RES1", 6},      {u"AMPS2", 6},     {u"RES2", 6},    {u"VOLT5", 6},  {u"CURR5", 6},
    {u"HP5", 6},       {u"PF5", 4},       {u"EFF5", 4},
}};

// The slot of an input in every per-input array.
constexpr int indexOf(FormulaInput input)
{
    return static_cast<int>(input);
}

// A quotient, or nothing when the divisor is 0 or the result is no finite number: what the
// calculators report as an arithmetic fault.
std::optional<double> divide(double dividend, double divisor)
{
    // A divisor of exactly 0 is refused before dividing, so no infinity is produced.
    if (divisor == 0.0) {
        return std::nullopt;
    }
    const double quotient = dividend / divisor;
    // Catches overflow and a NaN from an infinite or NaN dividend, e.g. 1e308 / 1e-10.
    if (!std::isfinite(quotient)) {
        return std::nullopt;
    }
    return quotient;
}

// Lets products, which have no divisor, report the same fault as divide.
std::optional<double> finiteValue(double value)
{
    return std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
}

// The factor of a pressure unit by the selector's index; nothing outside the items.
template <std::size_t N> std::optional<double> factorAt(const std::array<double, N> &factors, int index)
{
    // The index comes from a combo's currentIndex, which is -1 when no item is selected; the
    // calculation then leaves its result as it was.
    if (index < 0 || index >= static_cast<int>(N)) {
        return std::nullopt;
    }
    return factors.at(static_cast<std::size_t>(index));
}

// The pole count after its adjustment: at least 2, and an odd count (to the nearest whole
// number, halves to even) goes up to the next even one below 100.
struct PoleAdjustment
{
    // The count the synchronous speed divides by; never 1 or less.
    double poles = 0.0;
    bool adjusted = false; // POLES then shows the new count
};

// Examples: 0.5 becomes 2; 3 and 3.4 round to the odd 3 and become 4; 99 becomes 98 because 100 is
// not allowed; 2.5 rounds to the even 2 and is kept as 2.5, not rounded.
PoleAdjustment adjustPoles(double poles)
{
    if (poles <= 1.0) {
        poles = 2.0;
    }
    // nearbyint follows the current floating-point rounding mode, so this relies on nobody
    // changing it.
    const double rounded = std::nearbyint(poles); // round-to-nearest-even is the default mode
    if (std::fmod(rounded, 2.0) != 0.0) {
        double even = rounded + 1.0;
        // Only reachable from an odd count of 99 or more; the result is capped at 98.
        if (even >= 100.0) {
            even = 98.0;
        }
        return {even, true};
    }
    return {poles, false};
}

} // namespace

// ---- Unit sets ----

const FormulaUnitSet &englishFormulaUnits()
{
    // Built on the first call and shared by every later caller.
    static const FormulaUnitSet units = [] {
        FormulaUnitSet set;
        set.system = FormulaUnitSystem::English;
        set.caption = QStringLiteral("Useful Formulas (English Units)");
        set.firstPageTitle = QStringLiteral("Power (HP)");
        set.fanPressureUnits = {QStringLiteral("psf"), QStringLiteral("psi"), QStringLiteral("in wg")};
        set.pumpPressureUnits = {QStringLiteral("Water Head in feet"), QStringLiteral("psi")};
        // In FormulaInput order, e.g. F1 1000 CFM, FANPRESS 50, FANEFF1 0.95, FREQ 60 Hz, POLES 4.
        set.defaults = {1000, 50,   0.95, 1000, 10,  1,   0.95, 10,  1750, 100,  1000,
                        100,  1750, 100,  10,   100, 50,  10,   60,  4,    1800, 1750,
                        24,   10,   24,   2.4,  10,  2.4, 460,  150, 100,  0.8,  0.85};
        // Writes the caption of one input's slot; inputs not named here (FANPRESS, PUMPPRES,
        // POLES, PF5, EFF5) keep an empty caption, the two pressures taking their unit from the
        // combos.
        const auto unit = [&set](FormulaInput input, const char *text) {
            set.unitCaptions.at(static_cast<std::size_t>(indexOf(input))) = QString::fromLatin1(text);
        };
        unit(F1, "CFM");
        unit(GPM, "GPM (US)");
        unit(GRAVITY1, "Weight Liquid / Water");
        unit(TRQ1, "ft-lbs");
        unit(SPEED1, "RPM");
        unit(TRQ2, "lbs");
        unit(VELO, "ft/min");
        unit(HP1, "HP");
        unit(SPEED2, "RPM");
        unit(FORCE1, "lbs");
        unit(RAD, "ft");
        unit(FLT, "ft-lbs");
        unit(BDT, "ft-lbs");
        unit(LRT, "ft-lbs");
        unit(FREQ, "Hz");
        unit(SYNCSPEED, "RPM");
        unit(FULLSPEED, "RPM");
        unit(VOLTS, "V");
        unit(AMPS, "A");
        unit(VOLTS2, "V");
        unit(RES1, "Ohms");
        unit(AMPS2, "A");
        unit(RES2, "Ohms");
        unit(VOLT5, "V");
        unit(CURR5, "A");
        unit(HP5, "kW");
        set.powerUnit = QStringLiteral("HP");
        set.torqueUnit = QStringLiteral("ft-lbs");
        return set;
    }();
    return units;
}

QString formulaInputName(FormulaInput input)
{
    // at() throws for a value outside the table rather than reading past it.
    return QString::fromUtf16(kInputs.at(static_cast<std::size_t>(indexOf(input))).name);
}

int formulaInputMaxLength(FormulaInput input)
{
    return kInputs.at(static_cast<std::size_t>(indexOf(input))).maxLength;
}

// ---- The calculator ----

TFormulaCalculator::TFormulaCalculator(QWidget *parent, const FormulaUnitSet &units)
    : QDialog(parent), m_units(units), m_ui(std::make_unique<Ui::Formulas>())
{
    m_ui->setupUi(this);
    setWindowTitle(m_units.caption);
    m_ui->FMBOOK->setTabText(0, m_units.firstPageTitle);
    m_ui->PRESSURE1->clear();
    // The unit lists come from the unit set, so their item order must match the factor and divisor
    // arrays above.
    m_ui->PRESSURE1->addItems(m_units.fanPressureUnits);
    m_ui->PRESSURE2->clear();
    m_ui->PRESSURE2->addItems(m_units.pumpPressureUnits);
    // The two halves of the first page share its width; a unit list keeps the width of its
    // longest unit ("Water Head in feet") instead of being cut to its half.
    for (QComboBox *units : {m_ui->PRESSURE1, m_ui->PRESSURE2}) {
        // Minimum lets the combo grow to its longest item but not shrink below it.
        units->setSizePolicy(QSizePolicy::Minimum, units->sizePolicy().verticalPolicy());
    }
    m_ui->BitBtn1->setVisible(false);

    for (int i = 0; i < kFormulaInputCount; ++i) {
        const auto input = static_cast<FormulaInput>(i);
        const auto slot = static_cast<std::size_t>(i);
        // May be null when the form has no such edit; every later use of m_edits checks for null.
        m_edits.at(slot) = findNamedChild<QLineEdit>(this, formulaInputName(input));
        // The unit label of an input is named lbl<input name>_Unit; inputs without one are
        // skipped.
        if (auto *unitLabel =
                findNamedChild<QLabel>(this, QStringLiteral("lbl%1_Unit").arg(formulaInputName(input)))) {
            unitLabel->setText(m_units.unitCaptions.at(slot));
        }
        // The edits are not filled here: FormShow writes the stored values into them.
        m_stored.at(slot) = m_units.defaults.at(slot);
    }
    // Needs m_edits filled by the loop above, since each filter is installed on a found edit.
    installKeyFilters();
    connectHandlers();
    FormCreate();
    FixSizeWhenFirstShown(this, QSize(775, 508));
}

TFormulaCalculator::~TFormulaCalculator() = default;

void TFormulaCalculator::installKeyFilters()
{
    // Backspace and deleting are editing, not characters: only digits and the two separators.
    const QString allowed = numberEditKeys(false);
    for (int i = 0; i < kFormulaInputCount; ++i) {
        QLineEdit *edit = m_edits.at(static_cast<std::size_t>(i));
        if (edit == nullptr) {
            continue;
        }
        // A separator outside Latin-1 (the narrow no-break space of French) counts as well.
        KvsKeyFilterValidator *filter = installKeyFilter(edit, KeyFilterMode::AllowOnly, allowed,
                                                         formulaInputMaxLength(static_cast<FormulaInput>(i)));
        // The length is for digits and the decimal mark: counting a group mark would cut the
        // last digit of "1 234,5".
        filter->setUncountedKeys(numberGroupMarks());
        takeTypedNumberMarks(edit);
        // Routes the edit's focus and key events to eventFilter, which runs its exit handler.
        edit->installEventFilter(this);
    }
}

void TFormulaCalculator::connectHandlers()
{
    // Connects a button to a calculation taking no arguments; the clicked flag is dropped.
    const auto onClick = [this](QPushButton *button, void (TFormulaCalculator::*calculation)()) {
        connect(button, &QPushButton::clicked, this, calculation);
    };
    onClick(m_ui->CALC1, &TFormulaCalculator::CalcFanPower);
    onClick(m_ui->CALC2, &TFormulaCalculator::CalcPumpPower);
    onClick(m_ui->CALC3, &TFormulaCalculator::CalcRotatingPower);
    onClick(m_ui->CALC4, &TFormulaCalculator::CalcLinearPower);
    onClick(m_ui->BitBtn3, &TFormulaCalculator::CalcTorqueFromPower);
    onClick(m_ui->BitBtn4, &TFormulaCalculator::CalcTorqueFromForce);
    onClick(m_ui->BitBtn5, &TFormulaCalculator::CalcAccelerationTorque);
    onClick(m_ui->BitBtn6, &TFormulaCalculator::CalcSynchronousSpeed);
    onClick(m_ui->BitBtn7, &TFormulaCalculator::CalcMotorSlip);
    onClick(m_ui->BitBtn8, &TFormulaCalculator::CalcResistance);
    onClick(m_ui->BitBtn9, &TFormulaCalculator::CalcCurrent);
    onClick(m_ui->BitBtn10, &TFormulaCalculator::CalcVoltage);
    onClick(m_ui->BitBtn12, &TFormulaCalculator::CalcThreePhase);

    // The user's choices only: selections made by code run nothing.
    connect(m_ui->PRESSURE1, &QComboBox::activated, this, &TFormulaCalculator::CalcFanPower);
    connect(m_ui->PRESSURE2, &QComboBox::activated, this, &TFormulaCalculator::CalcPumpPower);
    connect(m_ui->SELAC, &QComboBox::activated, this, &TFormulaCalculator::SELACChange);

    connect(m_ui->NextButton, &QPushButton::clicked, this, &TFormulaCalculator::nextPage);
    connect(m_ui->GoBack_button, &QPushButton::clicked, this, &TFormulaCalculator::previousPage);
    // The edit the user was typing in is calculated before the window closes.
    connect(m_ui->close_button, &QPushButton::clicked, this, [this] {
        runPendingExit();
        close();
    });
    // BitBtn1 is hidden in the constructor, so this runs only when code shows or clicks it.
    connect(m_ui->BitBtn1, &QPushButton::clicked, this, [] { Services().showHelp(kHelpTopic); });
}

void TFormulaCalculator::FormCreate()
{
    // Both pressure units start at their first item; FormShow selects them from these indexes.
    m_fanPressureIndex = 0;
    m_pumpPressureIndex = 0;
    ComboSelectIndex(m_ui->SELAC, 0);
}

void TFormulaCalculator::FormShow()
{
    // Restores the units last used (remembered by CalcFanPower and CalcPumpPower), fills the
    // edits, runs every calculation once and sets which three-phase inputs are enabled.
    ComboSelectIndex(m_ui->PRESSURE1, m_fanPressureIndex);
    ComboSelectIndex(m_ui->PRESSURE2, m_pumpPressureIndex);
    Update_Fields();
    CalcFanPower();
    CalcPumpPower();
    CalcLinearPower();
    CalcRotatingPower();
    CalcTorqueFromPower();
    CalcTorqueFromForce();
    CalcAccelerationTorque();
    CalcSynchronousSpeed();
    CalcMotorSlip();
    CalcResistance();
    CalcCurrent();
    CalcVoltage();
    CalcThreePhase();
    SELACChange();
}

void TFormulaCalculator::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A show by the window system (e.g. a restore from minimized) keeps the current results and
    // typed text.
    if (!event->spontaneous()) {
        FormShow();
    }
}

void TFormulaCalculator::keyPressEvent(QKeyEvent *event)
{
    // No button is the default (the window has thirteen calculations, none the obvious one): Enter
    // presses the button that has the focus, and does nothing elsewhere.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Only an enabled button with the focus is clicked; Enter in an edit is handled earlier by
        // eventFilter.
        if (auto *focused = qobject_cast<QPushButton *>(focusWidget());
            focused != nullptr && focused->isEnabled()) {
            focused->click();
        }
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool TFormulaCalculator::eventFilter(QObject *watched, QEvent *event)
{
    auto *edit = qobject_cast<QLineEdit *>(watched);
    if (edit == nullptr) {
        // Only line edits run exit handlers; everything else goes on as usual.
        return QDialog::eventFilter(watched, event);
    }
    switch (event->type()) {
    case QEvent::FocusIn:
        // Marks the edit whose exit is due; runPendingExit relies on this when no focus move
        // happens.
        m_exitPending = edit;
        break;
    case QEvent::FocusOut: {
        // Another window taking the focus (a message box, a menu) is no exit: the focus comes back.
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        // The pending check makes the exit run once, even when runPendingExit already ran it for
        // this edit.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason &&
            m_exitPending == edit) {
            m_exitPending = nullptr;
            runExitHandler(edit);
        }
        break;
    }
    case QEvent::KeyPress: {
        // Enter recalculates what the edit feeds, and is not passed on to close the window.
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            runExitHandler(edit);
            // Consumed so Enter neither reaches keyPressEvent nor activates anything else.
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

void TFormulaCalculator::runPendingExit()
{
    // A button pressed by its shortcut moves no focus: the edit's exit is due first.
    if (QLineEdit *edit = m_exitPending) {
        // Cleared before running so the focus-out that may follow does not run the same exit
        // again.
        m_exitPending = nullptr;
        runExitHandler(edit);
    }
}

void TFormulaCalculator::runExitHandler(QLineEdit *edit)
{
    // Edits not in m_edits, or a null edit, run nothing.
    const auto it = std::find(m_edits.cbegin(), m_edits.cend(), edit);
    if (it == m_edits.cend()) {
        return;
    }
    const auto input = static_cast<FormulaInput>(it - m_edits.cbegin());
    // Unreadable text is put back to the stored value before any clamping reads it.
    refuseUnreadableText(input);
    switch (input) {
    case F1:
    case FANPRESS:
        CalcFanPower();
        break;
    case FANEFF1:
        clampFraction(edit);
        CalcFanPower();
        break;
    case GPM:
    case PUMPPRES:
    case GRAVITY1:
        CalcPumpPower();
        break;
    case PUMPEFF1:
        clampFraction(edit);
        CalcPumpPower();
        break;
    case TRQ1:
    case SPEED1:
        CalcRotatingPower();
        break;
    case TRQ2:
    case VELO:
        CalcLinearPower();
        break;
    case HP1:
        CalcTorqueFromPower();
        break;
    case SPEED2:
        clampSpeed(edit);
        CalcTorqueFromPower();
        break;
    case FORCE1:
    case RAD:
        CalcTorqueFromForce();
        break;
    case FLT:
    case BDT:
    case LRT:
        CalcAccelerationTorque();
        break;
    case FREQ:
    case POLES:
        CalcSynchronousSpeed();
        break;
    case SYNCSPEED:
    case FULLSPEED:
        CalcMotorSlip();
        break;
    case VOLTS:
    case AMPS:
        CalcResistance();
        break;
    case VOLTS2:
    case RES1:
        CalcCurrent();
        break;
    case AMPS2:
    case RES2:
        CalcVoltage();
        break;
    case VOLT5:
    case CURR5:
    case HP5:
        CalcThreePhase();
        break;
    case PF5:
    case EFF5:
        clampFraction(edit);
        CalcThreePhase();
        break;
    }
}

// TextToDouble falls back to 0.0 for text it cannot read, which the clamp then raises to 0.1; the
// edit shows the result with two decimals.
void TFormulaCalculator::clampFraction(QLineEdit *edit)
{
    const double value =
        ClampWithBeep(TextToDouble(edit->text(), kNumberLocale, 0.0), kFractionMinimum, kFractionMaximum);
    edit->setText(FloatToText(0, kDecimals, kNumberLocale, value));
}

void TFormulaCalculator::clampSpeed(QLineEdit *edit)
{
    // A speed of 0 or less becomes 1 with a beep, so torque from power does not divide by zero
    // after an exit on SPEED2.
    double value = TextToDouble(edit->text(), kNumberLocale, 0.0);
    if (value <= 0.0) {
        value = 1.0;
        Services().beep();
    }
    edit->setText(FloatToText(0, kDecimals, kNumberLocale, value));
}

QLineEdit *TFormulaCalculator::inputEdit(FormulaInput input) const
{
    return m_edits.at(static_cast<std::size_t>(indexOf(input)));
}

double TFormulaCalculator::storedValue(FormulaInput input) const
{
    return m_stored.at(static_cast<std::size_t>(indexOf(input)));
}

// Text refused by CheckTypedNumber is replaced by the last stored value, shown as storedText
// formats it.
void TFormulaCalculator::refuseUnreadableText(FormulaInput input)
{
    QLineEdit *edit = inputEdit(input);
    if (edit != nullptr && CheckTypedNumber(edit->text()) == TypedNumber::Refused) {
        edit->setText(storedText(input));
    }
}

QString TFormulaCalculator::storedText(FormulaInput input) const
{
    // POLES is shown without decimals, every other input with two.
    return FloatToText(0, input == POLES ? 0 : kDecimals, kNumberLocale, storedValue(input));
}

double TFormulaCalculator::readInput(FormulaInput input)
{
    // The stored slot itself, so the value read becomes the one Update_Fields shows again.
    double &stored = m_stored.at(static_cast<std::size_t>(indexOf(input)));
    refuseUnreadableText(input);
    // Without an edit the stored value (the default at first) is returned unchanged.
    if (const QLineEdit *edit = inputEdit(input)) {
        stored = TextToDouble(edit->text(), kNumberLocale, 0.0);
    }
    return stored;
}

// E.g. 8.28 and "HP" give "8.28 HP", the number in the program's number locale.
QString TFormulaCalculator::resultText(double value, const QString &unit)
{
    return FloatToText(0, kDecimals, kNumberLocale, value) + u' ' + unit;
}

void TFormulaCalculator::Update_Fields()
{
    // Every edit is rewritten from its stored value, formatted to its decimals, after each
    // calculation; an edit the calculation did not read shows its stored value, not what was typed
    // into it.
    for (int i = 0; i < kFormulaInputCount; ++i) {
        const auto input = static_cast<FormulaInput>(i);
        if (QLineEdit *edit = inputEdit(input)) {
            edit->setText(storedText(input));
        }
    }
}

// ---- The thirteen calculations ----

void TFormulaCalculator::CalcFanPower()
{
    // Example in English units with "in wg" (index 2): 1000 CFM × 50 / (6356 × 0.95) = 8.28 HP.
    const double flow = readInput(F1);
    const double pressure = readInput(FANPRESS);
    const double efficiency = readInput(FANEFF1);
    // Remembered so the next FormShow selects the same unit again.
    m_fanPressureIndex = m_ui->PRESSURE1->currentIndex();

    std::optional<double> power;
    if (m_units.system == FormulaUnitSystem::English) {
        if (const auto divisor = factorAt(kEnglishFanDivisors, m_fanPressureIndex)) {
            power = divide(flow * pressure, *divisor * efficiency);
        }
    } else if (const auto toInWg = factorAt(kMetricFanPressureToInWg, m_fanPressureIndex)) {
        // Flow to CFM and pressure to inches of water, then the in-wg divisor 6356 whatever unit
        // was picked; the horsepower is turned into kW.
        const auto hp =
            divide((kCubicMetresPerMinuteToCfm * flow) * (*toInWg * pressure), 6356.0 * efficiency);
        if (hp) {
            power = finiteValue(HpToKw(*hp));
        }
    }
    // A fault leaves the last result standing.
    if (power) {
        m_ui->FANHP->setText(resultText(*power, m_units.powerUnit));
    }
    Update_Fields();
}

void TFormulaCalculator::CalcPumpPower()
{
    const double flow = readInput(GPM);
    const double head = readInput(PUMPPRES);
    const double gravity = readInput(GRAVITY1);
    const double efficiency = readInput(PUMPEFF1);
    m_pumpPressureIndex = m_ui->PRESSURE2->currentIndex();

    std::optional<double> power;
    if (m_units.system == FormulaUnitSystem::English) {
        if (const auto divisor = factorAt(kEnglishPumpDivisors, m_pumpPressureIndex)) {
            // Pump power: flow × head × specific gravity over the unit's divisor times efficiency.
            power = divide(flow * head * gravity, *divisor * efficiency);
        }
    } else if (const auto toFeet = factorAt(kMetricPumpPressureToFeet, m_pumpPressureIndex)) {
        // Flow to GPM and pressure to feet of head, then the feet divisor 3960; the horsepower is
        // turned into kW.
        const auto hp =
            divide((kCubicMetresPerMinuteToGpm * flow) * (*toFeet * head) * gravity, 3960.0 * efficiency);
        if (hp) {
            power = finiteValue(HpToKw(*hp));
        }
    }
    if (power) {
        m_ui->PUMPHP->setText(resultText(*power, m_units.powerUnit));
    }
    Update_Fields();
}

void TFormulaCalculator::CalcRotatingPower()
{
    const double torque = readInput(TRQ1);
    const double speed = readInput(SPEED1);
    std::optional<double> power;
    if (m_units.system == FormulaUnitSystem::English) {
        // Example: 10 ft-lbs at 1750 RPM gives 17500 / 5252 = 3.33 HP.
        power = finiteValue(torque * speed / 5252.0);
    } else {
        power = finiteValue(HpToKw(kNewtonMetresToPoundFeet * torque * speed / 5252.0));
    }
    if (power) {
        m_ui->ROTHP->setText(resultText(*power, m_units.powerUnit));
    }
    Update_Fields();
}

void TFormulaCalculator::CalcLinearPower()
{
    const double force = readInput(TRQ2);
    const double velocity = readInput(VELO);
    std::optional<double> power;
    if (m_units.system == FormulaUnitSystem::English) {
        // Example: 100 lbs at 1000 ft/min gives 100000 / 33000 = 3.03 HP.
        power = finiteValue(force * velocity / 33000.0);
    } else {
        power = finiteValue(HpToKw(kNewtonsToPounds * force * kMetresToFeet * velocity / 33000.0));
    }
    if (power) {
        m_ui->LINEARHP->setText(resultText(*power, m_units.powerUnit));
    }
    Update_Fields();
}

void TFormulaCalculator::CalcTorqueFromPower()
{
    const double power = readInput(HP1);
    const double speed = readInput(SPEED2);
    std::optional<double> torque;
    if (m_units.system == FormulaUnitSystem::English) {
        // Example: 100 HP at 1750 RPM gives 525200 / 1750 = 300.11 ft-lbs; a speed of 0 shows the
        // error text.
        torque = divide(power * 5252.0, speed);
    } else if (const auto lbFt = divide((power * 1.0 / kKilowattsPerHorsepower) * 5252.0, speed)) {
        torque = finiteValue(*lbFt * kPoundFeetToNewtonMetres);
    }
    m_ui->TRQ1CALC->setText(torque ? resultText(*torque, m_units.torqueUnit) : kErrorText);
    Update_Fields();
}

void TFormulaCalculator::CalcTorqueFromForce()
{
    const double force = readInput(FORCE1);
    const double radius = readInput(RAD);
    std::optional<double> torque;
    if (m_units.system == FormulaUnitSystem::English) {
        // Example: a radius of 10 ft and a force of 100 lbs give 1000 ft-lbs.
        torque = finiteValue(radius * force);
    } else {
        // Metres to feet and newtons to pounds give lb-ft, which becomes N·m again.
        torque = finiteValue((kMetresToFeet * radius) * force * kNewtonsToPounds * kPoundFeetToNewtonMetres);
    }
    m_ui->TRQCALC2->setText(torque ? resultText(*torque, m_units.torqueUnit) : kErrorText);
    Update_Fields();
}

void TFormulaCalculator::CalcAccelerationTorque()
{
    const double fullLoad = readInput(FLT);
    const double breakdown = readInput(BDT);
    const double lockedRotor = readInput(LRT);
    std::optional<double> torque;
    if (m_units.system == FormulaUnitSystem::English) {
        // The mean of the full-load/breakdown average, breakdown and locked-rotor torque; example:
        // ((100 + 50) / 2 + 50 + 10) / 3 = 45 ft-lbs.
        torque = finiteValue(((fullLoad + breakdown) / 2.0 + breakdown + lockedRotor) / 3.0);
    } else {
        const double c = kNewtonMetresToPoundFeet;
        // Each torque goes to lb-ft and the result back to N·m, so the factors cancel up to
        // rounding.
        torque = finiteValue(((c * fullLoad + c * breakdown) / 2.0 + c * breakdown + c * lockedRotor) / 3.0 *
                             kPoundFeetToNewtonMetres);
    }
    m_ui->TRQCALC3->setText(torque ? resultText(*torque, m_units.torqueUnit) : kErrorText);
    Update_Fields();
}

void TFormulaCalculator::CalcSynchronousSpeed()
{
    const double frequency = readInput(FREQ);
    // Taken before readInput so the adjusted count, not the typed one, is what stays stored.
    double &poles = m_stored.at(static_cast<std::size_t>(indexOf(POLES)));
    const PoleAdjustment adjustment = adjustPoles(readInput(POLES));
    poles = adjustment.poles;
    if (adjustment.adjusted) {
        // Only an adjusted count is written back at once; an unadjusted one is formatted by
        // Update_Fields.
        if (QLineEdit *edit = inputEdit(POLES)) {
            edit->setText(FloatToText(0, 0, kNumberLocale, poles));
        }
    }
    // Example: 120 × 60 Hz / 4 poles = 1800 RPM; the poles are above 1 here, so only a non-finite
    // result faults.
    const std::optional<double> speed = divide(120.0 * frequency, poles);
    m_ui->SPD->setText(speed ? resultText(*speed, QStringLiteral("RPM")) : kErrorText);
    Update_Fields();
}

void TFormulaCalculator::CalcMotorSlip()
{
    const double synchronous = readInput(SYNCSPEED);
    const double fullLoad = readInput(FULLSPEED);
    // A full-load speed above the synchronous one is a warning and an error result, not a negative
    // slip.
    if (synchronous < fullLoad) {
        showMessageBox(KvsMessageKind::Warning, kSlipMessage, KvsMessageButtons::Ok);
        m_ui->SLIP->setText(kErrorText);
    } else {
        // Example: 1800 and 1750 RPM give 50 / 1800 = 2.78 %; both 0 divide by zero and show the
        // error text.
        const auto fraction = divide(synchronous - fullLoad, synchronous);
        m_ui->SLIP->setText(fraction ? FloatToText(0, kDecimals, kNumberLocale, *fraction * 100.0) +
                                           QStringLiteral(" %")
                                     : kErrorText);
    }
    Update_Fields();
}

void TFormulaCalculator::CalcResistance()
{
    const double volts = readInput(VOLTS);
    const double amps = readInput(AMPS);
    // Example with the defaults: 24 V / 10 A = 2.40 Ohm(s).
    const auto ohms = divide(volts, amps);
    m_ui->O1->setText(ohms ? resultText(*ohms, QStringLiteral("Ohm(s)")) : kErrorText);
    Update_Fields();
}

void TFormulaCalculator::CalcCurrent()
{
    const double volts = readInput(VOLTS2);
    const double ohms = readInput(RES1);
    const auto amps = divide(volts, ohms);
    m_ui->O2->setText(amps ? resultText(*amps, QStringLiteral("Amp(s)")) : kErrorText);
    Update_Fields();
}

void TFormulaCalculator::CalcVoltage()
{
    const double amps = readInput(AMPS2);
    const double ohms = readInput(RES2);
    // Example with the defaults: 10 A × 2.4 Ohms = 24.00 Volt(s).
    const auto volts = finiteValue(amps * ohms);
    m_ui->O3->setText(volts ? resultText(*volts, QStringLiteral("Volt(s)")) : kErrorText);
    Update_Fields();
}

void TFormulaCalculator::CalcThreePhase()
{
    // The item of SELAC picks the quantity: the order of the cases is the order of the rows in
    // SELACChange.
    const int choice = m_ui->SELAC->currentIndex();
    const double volts = readInput(VOLT5);
    const double amps = readInput(CURR5);
    const double kw = readInput(HP5);
    const double powerFactor = readInput(PF5);
    const double efficiency = readInput(EFF5);

    std::optional<double> value;
    QString unit;
    bool computed = true;
    switch (choice) {
    case 0:
        // Example with the defaults: 1000 × 100 kW / (1.732 × 460 V × 0.85 × 0.8) = 184.58 A.
        value = divide(1000.0 * kw, kRootThree * volts * efficiency * powerFactor);
        unit = QStringLiteral("A");
        break;
    case 1:
        // Efficiency and power factor (the next case) are fractions, so they get no unit.
        value = divide(1000.0 * kw, kRootThree * volts * amps * powerFactor);
        break;
    case 2:
        value = divide(1000.0 * kw, kRootThree * volts * amps * efficiency);
        break;
    case 3:
        // Example with the defaults: 460 × 150 × 1.732 × 0.85 × 0.8 / 746 = 108.93 HP.
        value = finiteValue(volts * amps * kRootThree * efficiency * powerFactor / 746.0);
        unit = QStringLiteral("HP");
        break;
    case 4:
        value = finiteValue(volts * amps * kRootThree * efficiency * powerFactor / 1000.0);
        unit = QStringLiteral("kW");
        break;
    case 5:
        value = finiteValue(volts * amps * kRootThree / 1000.0);
        unit = QStringLiteral("kVA");
        break;
    default:
        // With no quantity selected the result label is left as it is.
        computed = false;
        break;
    }
    if (computed) {
        if (!value) {
            // The error text here carries a leading space, unlike the other results.
            m_ui->ACC->setText(u' ' + kErrorText);
        } else if (unit.isEmpty()) {
            m_ui->ACC->setText(FloatToText(0, kDecimals, kNumberLocale, *value));
        } else {
            m_ui->ACC->setText(resultText(*value, unit));
        }
    }
    Update_Fields();
}

void TFormulaCalculator::SELACChange()
{
    // VOLT5, CURR5, HP5, PF5, EFF5 by the chosen quantity: its own edit and those outside its
    // formula are off.
    struct Enabling
    {
        bool volts, amps, power, powerFactor, efficiency;
    };
    // One row per SELAC item: the computed quantity's own edit and the inputs its formula does not
    // use are disabled.
    static constexpr std::array<Enabling, 6> kEnabling = {{
        {true, false, true, true, true},   // Amperes
        {true, true, true, true, false},   // Efficiency
        {true, true, true, false, true},   // Power Factor
        {true, true, false, true, true},   // Horse Power
        {true, true, false, true, true},   // kW
        {true, true, false, false, false}, // Volt-Amperes
    }};
    const int choice = m_ui->SELAC->currentIndex();
    // No selection (-1) leaves the enabling as it was.
    if (choice < 0 || choice >= static_cast<int>(kEnabling.size())) {
        return;
    }
    const Enabling &on = kEnabling.at(static_cast<std::size_t>(choice));
    m_ui->VOLT5->setEnabled(on.volts);
    m_ui->CURR5->setEnabled(on.amps);
    m_ui->HP5->setEnabled(on.power);
    m_ui->PF5->setEnabled(on.powerFactor);
    m_ui->EFF5->setEnabled(on.efficiency);
}

// ---- Pages ----

void TFormulaCalculator::nextPage()
{
    // The exit of the edit being typed in runs before the page turns; the index stays within the
    // pages.
    runPendingExit();
    if (m_ui->FMBOOK->currentIndex() < m_ui->FMBOOK->count() - 1) {
        m_ui->FMBOOK->setCurrentIndex(m_ui->FMBOOK->currentIndex() + 1);
    }
}

void TFormulaCalculator::previousPage()
{
    runPendingExit();
    if (m_ui->FMBOOK->currentIndex() > 0) {
        m_ui->FMBOOK->setCurrentIndex(m_ui->FMBOOK->currentIndex() - 1);
    }
}

// ---- English units ----

TFm::TFm(QWidget *parent) : TFormulaCalculator(parent, englishFormulaUnits())
{
    // The object name the calculator is found by.
    setObjectName(QStringLiteral("FM"));
}

TFm::~TFm() = default;
