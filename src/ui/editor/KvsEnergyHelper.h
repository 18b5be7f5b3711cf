#pragma once

// Turns the energy model's results for one system, and the project's totals, into the finished
// texts of the system editor's result labels, and redraws the result charts. The labels are the
// hand-over point to the report, which reads most of its values back from them by name.
//
// The editor binds the 100 numbered result-label slots (and the duty-point value labels) to its
// controls by objectName once, when it is created; every routine then works on those controls.
// Before binding, and after unbinding, the routines do nothing.

#include <cstdint>
#include <initializer_list>
#include <utility>

#include <QColor>
#include <QString>
#include <QStringList>

#include "KvsEnergy.h"
#include "KvsEnergyProject.h"

class QComboBox;
class QLabel;
class QWidget;
class TKvsChart;
class TKvsChartSeries;

// The editor's text getters the display needs (the system editor implements them; tests fake
// them). i is a system index 1..250.
class IKvsResultTexts
{
public:
    virtual ~IKvsResultTexts() = default;
    [[nodiscard]] virtual QString GetPowerUnits() const = 0;
    [[nodiscard]] virtual QString GetPressureUnits() const = 0;
    [[nodiscard]] virtual QString GetSystemCatalogNumber(int32_t i) const = 0;
    [[nodiscard]] virtual QString GetSystemFlowControl(int32_t i) const = 0;
    [[nodiscard]] virtual QString GetSystemType(int32_t i) const = 0;
    [[nodiscard]] virtual double GetSystemVoltageValue(int32_t i) const = 0;
    [[nodiscard]] virtual QString GetSystemDisplayName(int32_t i) const = 0;
};

inline constexpr int kReportLabelSlotCount = 100;

// A colour argument of a slot write: an invalid colour (clWindowText) leaves the labels' font
// colour as it is; any other colour is written into it and stays for later writes.
inline const QColor clWindowText{};
inline const QColor clRed{255, 0, 0};
inline const QColor clBlue{0, 0, 255};

// Binds the slots and the duty-point value labels to the controls of editor, found by objectName;
// setup is the program setup dialog whose captions the texts use (may be null: then the default
// captions are used). A missing label halts the program (Services().halt) and answers False,
// leaving nothing bound. Every bound label shows plain text.
[[nodiscard]] bool BindReportLabels(QWidget *editor, QWidget *setup, const IKvsResultTexts *texts);
void UnbindReportLabels();
// The first label of a slot (nullptr outside 0..99 or before binding).
[[nodiscard]] QLabel *ReportLabel(int slot);
// The objectNames of a slot's labels (one or two).
[[nodiscard]] QStringList ReportLabelNames(int slot);

// Writes Text into the slot's labels; the slot is taken modulo 128 and one above 99 writes nothing.
void SetReportLabel(uint8_t Slot, const QString &Text, const QColor &Colour = clWindowText);
// "N/A" into every slot, colours kept.
void ResetReportLabels();
// [Prefix + " "] + the value (no decimals when whole, else one) + [" " + UnitText].
void SetReportLabelNumber(uint8_t Slot, const QString &Prefix, const QString &UnitText, double Value);
// Prefix + Value / Divisor without decimals, or with two when SmallDecimals and 0 < it < 1.
// Divisor 0 writes nothing.
void SetReportLabelMoney(uint8_t Slot, const QString &Prefix, bool SmallDecimals, double Value,
                         double Divisor);
// Value / Divisor with Decimals decimals, then Suffix (carrying its own blank). Divisor 0 writes
// nothing.
void SetReportLabelQuotient(uint8_t Slot, const QString &Suffix, int Decimals, double Value, double Divisor);
// "Never" (red) for +infinity, "> 5 Years" for 6, "Immediately" for 0, else 3 decimals + " Years"
// (blue).
void SetReportLabelPayback(uint8_t Slot, double Years);
void AppendIncentiveIntervalText(QString &S, uint16_t Interval);
void AppendRebatePerText(QString &S, int32_t Per);

// The unit rules of the energy and CO2 texts: the suffix (with its blank) and the divisor for a
// present-method value. Energy switches to MWh above 1000 kWh only with automatic power units;
// CO2 to tons above 2000 lbs (1000 kg in metric units).
[[nodiscard]] std::pair<QString, double> ChooseEnergyUnit(double presentKwh);
[[nodiscard]] std::pair<QString, double> ChooseCo2Unit(double presentWeight);

// The text a payback time shows (the rule of SetReportLabelPayback), for tests and the report.
[[nodiscard]] QString PaybackText(double Years);

// Computes and shows system Settings.SystemIndex against flow-control slot FlowControlIndex
// (2..6), then redraws the charts. Success only when everything ran.
void CalculateAndDisplay(bool &Success, const TKvsEnergyProjectAnalysisSettings &Settings,
                         int FlowControlIndex);

// ---- Result charts ----

// Gives the editor's nine result charts (found by objectName under editor) their series and
// axes; charts that are missing are skipped, and a chart that has its series already is left
// as it is. Connects the two years combos to the year axes of the payback charts.
void SetupResultCharts(QWidget *editor);
// Redraws every result chart but the step-3 duty chart for one system.
void ShowResultCharts(const TKvsEnergyProjectAnalysisSettings &Settings, int FlowControlIndex);
// One bar per duty point in use (flow and time above 0) at its flow position.
void FillBarSeries(TKvsChart *Chart, TKvsChartSeries *Series, const TFlowPercentArray_Single &FlowPercent,
                   const TFlowPercentArray_Single &FlowTime, const TFlowPercentArray_Single &Values,
                   float Divisor);
// Six payback points (years 0 to 5) and the zero line.
void FillPaybackSeries(TKvsChart *Chart, TKvsChartSeries *Line, TKvsChartSeries *NullLine,
                       const TPaybackYearArray_Single &Values);

// The unit rule of the charts: among the points in use of the given arrays, the first value above
// threshold switches to the large unit with the threshold as divisor.
struct KvsChartUnit
{
    QString unit;
    double divisor = 1.0;
};
[[nodiscard]] KvsChartUnit ChooseChartUnit(const TFlowPercentArray_Single &FlowPercent,
                                           const TFlowPercentArray_Single &FlowTime,
                                           std::initializer_list<const TFlowPercentArray_Single *> Arrays,
                                           double Threshold, const QString &SmallUnit,
                                           const QString &LargeUnit);
