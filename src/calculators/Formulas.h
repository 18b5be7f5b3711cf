#pragma once

// The formula calculators: thirteen small engineering calculations on five pages (motor power of
// fans, pumps, rotating and linear loads; torque; synchronous speed and slip; Ohm's law; one
// quantity of a three-phase circuit). One implementation serves both calculators; a unit set
// gives each its captions, defaults, pressure units and conversions. A calculator keeps its own
// inputs for the whole run and has no link to the open project.

#include <array>
#include <memory>

#include <QDialog>
#include <QString>
#include <QStringList>

class QLabel;
class QLineEdit;
namespace Ui {
class Formulas;
}

// The 33 input edits, in the order of the form (the index of the stored value).
enum class FormulaInput {
    F1,
    FANPRESS,
    FANEFF1,
    GPM,
    PUMPPRES,
    GRAVITY1,
    PUMPEFF1,
    TRQ1,
    SPEED1,
    TRQ2,
    VELO,
    HP1,
    SPEED2,
    FORCE1,
    RAD,
    FLT,
    BDT,
    LRT,
    FREQ,
    POLES,
    SYNCSPEED,
    FULLSPEED,
    VOLTS,
    AMPS,
    VOLTS2,
    RES1,
    AMPS2,
    RES2,
    VOLT5,
    CURR5,
    HP5,
    PF5,
    EFF5
};
inline constexpr int kFormulaInputCount = 33;

enum class FormulaUnitSystem { English, Metric };

// What tells the two calculators apart.
struct FormulaUnitSet
{
    FormulaUnitSystem system = FormulaUnitSystem::English;
    QString caption;
    QString firstPageTitle;
    QStringList fanPressureUnits;  // items of PRESSURE1
    QStringList pumpPressureUnits; // items of PRESSURE2
    std::array<double, kFormulaInputCount> defaults{};
    std::array<QString, kFormulaInputCount> unitCaptions{}; // shown beside each edit; empty: none
    QString powerUnit;                                      // of the four power results
    QString torqueUnit;                                     // of the three torque results
};

// The English and the metric unit sets.
[[nodiscard]] const FormulaUnitSet &englishFormulaUnits();
[[nodiscard]] const FormulaUnitSet &metricFormulaUnits();

// The edit's objectName and its maximum number of characters.
[[nodiscard]] QString formulaInputName(FormulaInput input);
[[nodiscard]] int formulaInputMaxLength(FormulaInput input);

class TFormulaCalculator : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TFormulaCalculator)

public:
    ~TFormulaCalculator() override;

    [[nodiscard]] const FormulaUnitSet &unitSet() const { return m_units; }

    // The stored value of an input (what the last calculation read from its edit).
    [[nodiscard]] double storedValue(FormulaInput input) const;

    // Every input edit shows its stored value with 2 decimals, POLES with 0.
    void Update_Fields();

    // Each reads its edits into the stored values, writes its result label and refreshes the
    // edits (Update_Fields).
    void CalcFanPower();
    void CalcPumpPower();
    void CalcRotatingPower();
    void CalcLinearPower();
    void CalcTorqueFromPower();
    void CalcTorqueFromForce();
    void CalcAccelerationTorque();
    void CalcSynchronousSpeed();
    void CalcMotorSlip();
    void CalcResistance();
    void CalcCurrent();
    void CalcVoltage();
    void CalcThreePhase();

    // Enables the three-phase inputs that the chosen quantity uses; calculates nothing.
    void SELACChange();

protected:
    TFormulaCalculator(QWidget *parent, const FormulaUnitSet &units);

    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormCreate();
    void FormShow();
    void connectHandlers();
    void installKeyFilters();

    // An edit's "exit": runs once per visit of the focus, on leaving it.
    void runExitHandler(QLineEdit *edit);
    void runPendingExit();
    // The exit handlers that clamp first.
    void clampFraction(QLineEdit *edit);
    void clampSpeed(QLineEdit *edit);

    [[nodiscard]] QLineEdit *inputEdit(FormulaInput input) const;
    // A text that reads as no number is refused: a beep, and the edit shows its stored value
    // (the last one a calculation read) again.
    void refuseUnreadableText(FormulaInput input);
    // The stored value as the edit shows it: 2 decimals, POLES none.
    [[nodiscard]] QString storedText(FormulaInput input) const;
    // Reads the edit into the stored value and returns it.
    double readInput(FormulaInput input);
    // A result: value with 2 decimals, a blank and the unit.
    [[nodiscard]] static QString resultText(double value, const QString &unit);

    void nextPage();
    void previousPage();

    const FormulaUnitSet &m_units;
    std::unique_ptr<Ui::Formulas> m_ui;
    std::array<QLineEdit *, kFormulaInputCount> m_edits{};
    std::array<double, kFormulaInputCount> m_stored{};
    int m_fanPressureIndex = 0;
    int m_pumpPressureIndex = 0;
    // The edit whose exit is still due (the focus entered it and has not left).
    QLineEdit *m_exitPending = nullptr;
};

// The calculator in English units ("FM").
class TFm final : public TFormulaCalculator
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TFm)

public:
    explicit TFm(QWidget *parent);
    ~TFm() override;
};
