/*
 * Shows one system's energy analysis and its project's totals in named labels and charts of an
 * editor form. BindReportLabels finds each fixed result slot's label, plus the duty-point labels,
 * by object name and stores them in one process-wide Binding; only a complete set is stored.
 * CalculateAndDisplay initializes the project analysis, writes every slot through the
 * SetReportLabel helpers, then calls ShowResultCharts. ShowResultCharts reads some of those label
 * texts back as chart titles, so the labels must be written first. Captions are looked up once per
 * binding and cached; SetupResultCharts gives each chart its series only once.
 */
#include "KvsEnergyHelper.h"

#include <array>
#include <cmath>
#include <limits>

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QHash>
#include <QPointer>
#include <QSignalBlocker>

#include "KvsChart.h"
#include "KvsEnergyFeatures.h"
#include "KvsNamedChild.h"
#include "KvsServices.h"
#include "KvsShared.h"
#include "VarQ7.h"

namespace {

// Category of the warning that lists every label name BindReportLabels could not find.
Q_LOGGING_CATEGORY(lcResults, "vlm.results")

struct SlotNames
{
    // Object name of the label that ReportLabel returns for the slot; it must exist under the
    // editor or binding fails.
    const char *first;
    const char *second; // the twin that always shows the same text, or nullptr
};

// Slot n is row n.
constexpr std::array<SlotNames, kReportLabelSlotCount> kSlotNames{{
    {"lblApplTypeAggr_NumbOfSyst_Valu", nullptr},                        // 0
    {"lblApplTypeAggr_TotlPowr_Valu", nullptr},                          // 1
    {"lblStp3_ProjMgmt_CataNumb_Valu", nullptr},                         // 2
    {"Co2LabelMain", nullptr},                                           // 3
    {"lblStp3_ProjMgmt_DrivInstCost_Valu", nullptr},                     // 4
    {"lblStp3_ProjMgmt_DrivMotrEffc_Valu", nullptr},                     // 5
    {"lblStp3_ProjMgmt_DrivPric_Valu", nullptr},                         // 6
    {"lblStp3_ProjMgmt_FlowMiniHead_Valu", nullptr},                     // 7
    {"Present_Co2", nullptr},                                            // 8
    {"Co2_System", nullptr},                                             // 9
    {"Tot_Present_Co2", nullptr},                                        // 10
    {"Tot_Present_Co23", nullptr},                                       // 11
    {"Tot_Co2_System", nullptr},                                         // 12
    {"Tot_Co2_System3", nullptr},                                        // 13
    {"Present_Kw", nullptr},                                             // 14
    {"Kw_System", nullptr},                                              // 15
    {"Tot_Present_Kw", nullptr},                                         // 16
    {"Tot_Present_Kw3", nullptr},                                        // 17
    {"Tot_Kw_System", nullptr},                                          // 18
    {"Tot_Kw_System3", nullptr},                                         // 19
    {"PaybackLabel02", nullptr},                                         // 20
    {"PaybackLabel023", nullptr},                                        // 21
    {"Co2_Saved", nullptr},                                              // 22
    {"Tot_Co2_Saved", nullptr},                                          // 23
    {"Tot_Co2_Saved3", nullptr},                                         // 24
    {"Tot_Single", nullptr},                                             // 25
    {"Tot_Multi", nullptr},                                              // 26
    {"Tot_Multi3", nullptr},                                             // 27
    {"Energy_Saved", nullptr},                                           // 28
    {"Tot_Energy_Saved", nullptr},                                       // 29
    {"Kw_Saved", nullptr},                                               // 30
    {"Tot_Kw_Saved", nullptr},                                           // 31
    {"Tot_Kw_Saved3", nullptr},                                          // 32
    {"Demand_Saved", nullptr},                                           // 33
    {"Tot_Demand_Saved", nullptr},                                       // 34
    {"FlowControlLabel2", nullptr},                                      // 35
    {"FlowType", "lblStp3_ProjMgmt_FlowType_Valu"},                      // 36
    {"lblStp3_ProjMgmt_MotrEffc_Valu", nullptr},                         // 37
    {"lblStp3_ProjMgmt_MotrEffcLostPerRwnd_Valu", nullptr},              // 38
    {"lblStp3_ProjMgmt_MotrFla_Valu", nullptr},                          // 39
    {"lblStp3_ProjMgmt_MotrNumbOfTimeRwnd_Valu", nullptr},               // 40
    {"lblStp3_ProjMgmt_MotrPowr_Valu", nullptr},                         // 41
    {"lblStp3_ProjMgmt_MotrPric_Valu", nullptr},                         // 42
    {"lblStp3_ProjMgmt_MotrRpm_Valu", nullptr},                          // 43
    {"lblStp3_ProjMgmt_MotrVltg_Valu", nullptr},                         // 44
    {"lblStp3_ProjMgmt_NumbOfSyst_Valu", nullptr},                       // 45
    {"Opr_Hours", nullptr},                                              // 46
    {"Tot_Opr_Hours", nullptr},                                          // 47
    {"lblStp3_ProjMgmt_DaysPerWeek_Valu", nullptr},                      // 48
    {"lblStp3_ProjMgmt_HorsPerDayOrYear", nullptr},                      // 49
    {"lblStp3_ProjMgmt_HorsPerDayOrYear_Valu", nullptr},                 // 50
    {"lblStp3_ProjMgmt_WeekPerYear_Valu", nullptr},                      // 51
    {"CmLabel", "CmLabel2"},                                             // 52
    {"Tot_Equipment_Cost_5Years", nullptr},                              // 53
    {"Tot_Equipment_Cost3", nullptr},                                    // 54
    {"Tot_Equipment_Cost", nullptr},                                     // 55
    {"lblStp5_PaybPerYear_Expn_FlowCtrl_Year1", nullptr},                // 56
    {"lblStp5_PaybPerYear_ExpnTotl_FlowCtrl_5YearSum", nullptr},         // 57
    {"lblStp5_PaybPerYear_ExpnTotl_FlowCtrl_Year1", nullptr},            // 58
    {"lblStp5_PaybPerYear_ExpnTotl_FlowCtrl_5YearSum_Proj", nullptr},    // 59
    {"Tot_Install_Cost_5Years", nullptr},                                // 60
    {"Tot_Install_Cost3", nullptr},                                      // 61
    {"Tot_Install_Cost", nullptr},                                       // 62
    {"Net_Cash_Flow_Total_5Year", nullptr},                              // 63
    {"Net_Cash_Flow_Year1", nullptr},                                    // 64
    {"Net_Cash_Flow_Year2", nullptr},                                    // 65
    {"Net_Cash_Flow_Year3", nullptr},                                    // 66
    {"Net_Cash_Flow_Year4", nullptr},                                    // 67
    {"Net_Cash_Flow_Year5", nullptr},                                    // 68
    {"Tot_Energy_Saved_After_5Years", nullptr},                          // 69
    {"Tot_Energy_Saved_Year1", nullptr},                                 // 70
    {"Tot_Energy_Saved3", nullptr},                                      // 71
    {"Tot_Energy_Saved_Year2", nullptr},                                 // 72
    {"Tot_Energy_Saved_Year3", nullptr},                                 // 73
    {"Tot_Energy_Saved_Year4", nullptr},                                 // 74
    {"Tot_Energy_Saved_Year5", nullptr},                                 // 75
    {"lblStp4_SystCalc_PaybAnly_SavdUtilDmndChrg_Totl", nullptr},        // 76
    {"lblStp4_Over_ProjCostAndRebt_SavdUtilDmndChrgTotl_Valu", nullptr}, // 77
    {"lblStp4_SystCalc_PaybAnly_SavdUtilDmndChrg_Yer1", nullptr},        // 78
    {"Tot_Demand_Saved3", nullptr},                                      // 79
    {"lblStp4_SystCalc_PaybAnly_SavdUtilDmndChrg_Yer2", nullptr},        // 80
    {"lblStp4_SystCalc_PaybAnly_SavdUtilDmndChrg_Yer3", nullptr},        // 81
    {"lblStp4_SystCalc_PaybAnly_SavdUtilDmndChrg_Yer4", nullptr},        // 82
    {"lblStp4_SystCalc_PaybAnly_SavdUtilDmndChrg_Yer5", nullptr},        // 83
    {"Tot_Util_Rebate_5Years", nullptr},                                 // 84
    {"Tot_Util_Rebate3", nullptr},                                       // 85
    {"Tot_Util_Rebate", nullptr},                                        // 86
    {"Tot_Util_Rebate_Year2", nullptr},                                  // 87
    {"Tot_Util_Rebate_Year3", nullptr},                                  // 88
    {"Tot_Util_Rebate_Year4", nullptr},                                  // 89
    {"Tot_Util_Rebate_Year5", nullptr},                                  // 90
    {"SystemIdLabel", "lblStp3_ProjMgmt_SystIden_Valu"},                 // 91
    {"SystemType", "lblStp3_ProjMgmt_ApplType_Valu"},                    // 92
    {"lblStp3_ProjMgmt_UtilAltrRate_Valu", nullptr},                     // 93
    {"lblStp3_ProjMgmt_UtilDmndChrg_Valu", nullptr},                     // 94
    {"lblStp3_ProjMgmt_UtilDmndChrgRebt_Valu", nullptr},                 // 95
    {"lblStp3_ProjMgmt_UtilInctRebt_Valu", nullptr},                     // 96
    {"lblStp3_ProjMgmt_UtilMotrPowrRebt_Valu", nullptr},                 // 97
    {"lblStp3_ProjMgmt_UtilRate_Valu", nullptr},                         // 98
    {"WeightLabelMain", nullptr},                                        // 99
}};

// Per-system feature that offers the motor power rebate.
constexpr uint8_t kMotorPowerRebateFeature = 45;
// The bar charts show only the flow range in use.
constexpr uint8_t kFlowRangeZoomFeature = 5;

// Flow control index read for the drive's figures. CalculateAndDisplay accepts only 2..6 for the
// flow control shown, so the drive's index is never the one shown beside it.
constexpr int kDriveSlot = 1;

// Everything one binding holds. BindReportLabels replaces it as a whole and UnbindReportLabels
// resets it. The QPointers become null when their widgets are destroyed, so writers skip labels
// that no longer exist.
struct Binding
{
    // Root for every label and editor caption; when null nothing is bound and boundChild returns
    // null.
    QPointer<QWidget> editor;
    // Root for setup captions such as weight units and CO2 source names; may be null, and then
    // each caption uses its fallback.
    QPointer<QWidget> setup;
    // Source of names, units and voltages; not owned here. When null, identification slots are
    // left as they were and unit texts fall back.
    const IKvsResultTexts *texts = nullptr;
    // Per slot: [0] is the label of the slot's first name, [1] its twin or null. SetReportLabel
    // writes both so twins never differ.
    std::array<std::array<QPointer<QLabel>, 2>, kReportLabelSlotCount> slotLabels{};
    // Duty point i = 1..10 at [i - 1].
    std::array<QPointer<QLabel>, kFlowPercentCount> utilRateType{};
    // Same indexing as utilRateType: duty point i at [i - 1].
    std::array<QPointer<QLabel>, kFlowPercentCount> flowPerc{};
    // Same indexing: the caption the user gave each duty point.
    std::array<QPointer<QLabel>, kFlowPercentCount> flowPercLabl{};
    // Same indexing: the share of time spent at each duty point.
    std::array<QPointer<QLabel>, kFlowPercentCount> flowTime{};
    // Controls found by name under the editor ("e") or the setup ("s"): the forms are built
    // once, and a search through a large form for every caption of every system would cost more
    // than the calculation. A control that was missing stays missing.
    QHash<QString, QPointer<QObject>> found;
};

// The single binding of the process, created empty on first use; every reader and writer in this
// file goes through it.
Binding &binding()
{
    static Binding b;
    return b;
}

// A caption as the user reads it: the mnemonic marks of labels and buttons dropped.
QString withoutMnemonic(const QString &text)
{
    // Walks the text once: "&&" becomes one "&", any other "&" is dropped, including a trailing
    // one. Example: "&Save && Exit" gives "Save & Exit".
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('&')) {
            if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('&')) {
                result += QLatin1Char('&');
                ++i;
            }
            continue;
        }
        result += text.at(i);
    }
    return result;
}

// A named control under the editor or the setup, looked up once per binding.
QObject *boundChild(bool setup, const QString &name)
{
    // Without a bound root the answer is null and nothing is cached, so a later binding still
    // searches.
    Binding &b = binding();
    const QWidget *root = setup ? b.setup.data() : b.editor.data();
    if (root == nullptr) {
        return nullptr;
    }
    // The prefix keeps the two windows apart when both contain a control of the same name, e.g.
    // "s:Cfp02" and "e:Cfp02".
    const QString key = (setup ? QStringLiteral("s:") : QStringLiteral("e:")) + name;
    const auto it = b.found.constFind(key);
    if (it != b.found.constEnd()) {
        return it.value();
    }
    QObject *child = findNamedChild<QObject>(root, name);
    // A null result is cached too, so a missing control is searched for only once per binding;
    // UnbindReportLabels or a rebinding empties the cache.
    b.found.insert(key, child);
    return child;
}

// The caption (label, button, group) or text (edit) of a named control under the editor or the
// setup; fallback when that window or the control is missing.
QString captionOf(bool setup, const QString &name, const QString &fallback)
{
    // Resolves through the cached lookup, so the caption is read live from the control's current
    // text on each call.
    const QObject *w = boundChild(setup, name);
    if (w == nullptr) {
        return fallback;
    }
    if (const auto *label = qobject_cast<const QLabel *>(w)) {
        // A caption with a mnemonic names the control it leads to; plain labels keep every "&".
        return label->buddy() != nullptr || label->textFormat() != Qt::PlainText
                   ? withoutMnemonic(label->text())
                   : label->text();
    }
    // Button texts always lose their mnemonic marks.
    if (const auto *button = qobject_cast<const QAbstractButton *>(w)) {
        return withoutMnemonic(button->text());
    }
    // An edit's text is returned unchanged, "&" included, as the user typed it.
    if (const auto *edit = qobject_cast<const QLineEdit *>(w)) {
        return edit->text();
    }
    if (const auto *group = qobject_cast<const QGroupBox *>(w)) {
        return withoutMnemonic(group->title());
    }
    // Any other kind of control yields the fallback, as a missing one does.
    return fallback;
}

// Caption of a control under the editor window.
QString editorCaption(const QString &name, const QString &fallback)
{
    return captionOf(false, name, fallback);
}

// Caption of a control under the setup window.
QString setupCaption(const QString &name, const QString &fallback)
{
    return captionOf(true, name, fallback);
}

// Text of a slot's first label, or empty when the slot is out of range, unbound or its label was
// destroyed. ShowResultCharts uses it to reuse the identification CalculateAndDisplay wrote.
QString labelText(int slot)
{
    const QLabel *label = ReportLabel(slot);
    return label != nullptr ? label->text() : QString();
}

// Skips null labels. An invalid colour leaves the palette alone, so passing QColor() keeps the
// current text colour.
void writeLabel(QLabel *label, const QString &text, const QColor &colour)
{
    if (label == nullptr) {
        return;
    }
    if (colour.isValid()) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, colour);
        label->setPalette(palette);
    }
    // The text is set only when it changes.
    if (label->text() != text) {
        label->setText(text);
    }
}

// Every figure in this file is formatted through this call with kNumberLocale; decimals is chosen
// by the caller.
QString numberText(double value, int decimals)
{
    return FloatToText(0, decimals, kNumberLocale, value);
}

// Money prefix with its trailing space for SetReportLabelMoney. SetReportLabelNumber gets the bare
// CurrencySymbol instead, because it inserts the space itself.
QString currencyPrefix()
{
    return CurrencySymbol + QLatin1Char(' ');
}

// The weight units of the CO2 figures, by the unit system.
QString weightUnit()
{
    return setupCaption(QStringLiteral("WeightLabel"),
                        UseMetricUnits ? QStringLiteral("kg") : QStringLiteral("lbs"));
}

// Tons caption from the setup window, with a fallback when that window or control is missing.
QString weightUnitTons()
{
    return setupCaption(QStringLiteral("WeightLabelTons"), QStringLiteral("Ton(s)"));
}

// Weight above which CO2 figures switch to tons, and the divisor used for them: 1000 kg in metric,
// 2000 lbs otherwise. Example: 5000 lbs shows as 2.5 in tons.
double weightThreshold()
{
    return UseMetricUnits ? 1000.0 : 2000.0;
}

// Maps the project's CO2 source selection to a caption: 1, 2 and 3 have their own captions, and
// every other value, 0 and negatives included, gives the coal caption.
QString co2Source(int32_t selection)
{
    switch (selection) {
    case 1:
        return setupCaption(QStringLiteral("Cfp02"), QStringLiteral("Natural Gas"));
    case 2:
        return setupCaption(QStringLiteral("Cfp03"), QStringLiteral("Oil"));
    case 3: {
        // For selection 3 the user's own description wins; only when it is empty (or the setup
        // window is missing) does the generic caption apply.
        const QString custom = setupCaption(QStringLiteral("CfpDes"), QString());
        return custom.isEmpty() ? setupCaption(QStringLiteral("Cfp04"), QStringLiteral("User Defined"))
                                : custom;
    }
    default:
        return setupCaption(QStringLiteral("Cfp01"), QStringLiteral("Coal"));
    }
}

// Typed cached lookup under the editor; null when the control is missing or is of another type.
template <typename T> T *editorChild(const QString &name)
{
    return qobject_cast<T *>(boundChild(false, name));
}

} // namespace

// ---- Binding ------------------------------------------------------------------------------------

bool BindReportLabels(QWidget *editor, QWidget *setup, const IKvsResultTexts *texts)
{
    // The old binding is dropped first, so a failing call leaves nothing bound rather than the
    // previous window's labels.
    UnbindReportLabels();
    if (editor == nullptr) {
        return false;
    }
    // The new binding is built in a local and stored only when complete, so readers never see a
    // half-filled one.
    Binding found;
    found.editor = editor;
    found.setup = setup;
    found.texts = texts;
    QStringList missing;
    // Every missing name is collected instead of stopping at the first, so the warning lists them
    // all.
    const auto findLabel = [&](const QString &name) -> QLabel * {
        auto *label = findNamedChild<QLabel>(editor, name);
        if (label == nullptr) {
            missing.append(name);
        } else {
            // Results carry names and texts typed by the user or read from a file.
            label->setTextFormat(Qt::PlainText);
        }
        return label;
    };
    // Each slot's first name is searched, and its twin when there is one.
    for (int slot = 0; slot < kReportLabelSlotCount; ++slot) {
        const SlotNames &names = kSlotNames.at(static_cast<size_t>(slot));
        found.slotLabels.at(static_cast<size_t>(slot)).at(0) = findLabel(QString::fromLatin1(names.first));
        if (names.second != nullptr) {
            found.slotLabels.at(static_cast<size_t>(slot)).at(1) =
                findLabel(QString::fromLatin1(names.second));
        }
    }
    // Duty points are numbered 1..kFlowPercentCount in the label names and stored at index point -
    // 1.
    for (int i = 1; i <= kFlowPercentCount; ++i) {
        const auto at = static_cast<size_t>(i - 1);
        found.utilRateType.at(at) = findLabel(QStringLiteral("lblStp3_ProjMgmt_UtilRateType%1_Valu").arg(i));
        found.flowPerc.at(at) = findLabel(QStringLiteral("lblStp3_ProjMgmt_FlowPerc%1_Valu").arg(i));
        found.flowPercLabl.at(at) = findLabel(QStringLiteral("lblStp3_ProjMgmt_FlowPercLabl%1_Valu").arg(i));
        found.flowTime.at(at) = findLabel(QStringLiteral("lblStp3_ProjMgmt_FlowTime%1_Valu").arg(i));
    }
    // Any missing label warns with the full list, halts through Services and returns false, with
    // the binding left empty.
    if (!missing.isEmpty()) {
        qCWarning(lcResults) << "result labels missing:" << missing;
        Services().halt(QStringLiteral("FanForm.FormCreate(): InitializeReportLabels() Failed"));
        return false;
    }
    // The found cache in the stored binding starts empty, so caption lookups search the new
    // windows.
    binding() = found;
    return true;
}

void UnbindReportLabels()
{
    // Resetting to a default Binding nulls every pointer and empties the caption cache; writers
    // then do nothing.
    binding() = Binding();
}

// Out-of-range slots give null; so does an unbound slot or a destroyed label.
QLabel *ReportLabel(int slot)
{
    if (slot < 0 || slot >= kReportLabelSlotCount) {
        return nullptr;
    }
    return binding().slotLabels.at(static_cast<size_t>(slot)).at(0);
}

// Names as in the table: one, or two for a twin pair; empty list outside 0..kReportLabelSlotCount
// - 1.
QStringList ReportLabelNames(int slot)
{
    QStringList names;
    if (slot >= 0 && slot < kReportLabelSlotCount) {
        const SlotNames &n = kSlotNames.at(static_cast<size_t>(slot));
        names.append(QString::fromLatin1(n.first));
        if (n.second != nullptr) {
            names.append(QString::fromLatin1(n.second));
        }
    }
    return names;
}

// ---- Slot writers ---------------------------------------------------------------------------------

void SetReportLabel(uint8_t Slot, const QString &Text, const QColor &Colour)
{
    // Slot is reduced modulo 128 first, so 130 writes slot 2; a result still at or above the slot
    // count is ignored.
    const int slot = Slot % 128;
    if (slot >= kReportLabelSlotCount) {
        return;
    }
    // Both labels of a twin pair get the same text and colour; a null twin is skipped by
    // writeLabel.
    for (QLabel *label : binding().slotLabels.at(static_cast<size_t>(slot))) {
        writeLabel(label, Text, Colour);
    }
}

void ResetReportLabels()
{
    // Every slot, twins included, shows "N/A" in the window text colour; the duty-point labels are
    // not touched.
    for (int slot = 0; slot < kReportLabelSlotCount; ++slot) {
        SetReportLabel(static_cast<uint8_t>(slot), QStringLiteral("N/A"), clWindowText);
    }
}

// Whole values get no decimals and others one: 12.0 gives "12", 12.34 gives one decimal. Prefix
// and unit are joined with single spaces, e.g. prefix "$", value 5 and unit "Yearly" give "$ 5
// Yearly".
void SetReportLabelNumber(uint8_t Slot, const QString &Prefix, const QString &UnitText, double Value)
{
    const int decimals = std::trunc(Value) == Value ? 0 : 1;
    QString text = numberText(Value, decimals);
    if (!Prefix.isEmpty()) {
        text = Prefix + QLatin1Char(' ') + text;
    }
    if (!UnitText.isEmpty()) {
        text += QLatin1Char(' ') + UnitText;
    }
    SetReportLabel(Slot, text, clWindowText);
}

// A zero divisor writes nothing, leaving the label's previous text.
void SetReportLabelMoney(uint8_t Slot, const QString &Prefix, bool SmallDecimals, double Value,
                         double Divisor)
{
    if (Divisor == 0.0) {
        return;
    }
    const double v = Value / Divisor;
    // Two decimals only for small rates strictly between 0 and 1, e.g. 0.085 per kWh; 1.5 or -0.5
    // get none.
    const int decimals = SmallDecimals && v > 0.0 && v < 1.0 ? 2 : 0;
    SetReportLabel(Slot, Prefix + numberText(v, decimals), clWindowText);
}

// A zero divisor writes nothing. The suffix is appended directly, so callers pass it with its
// leading space.
void SetReportLabelQuotient(uint8_t Slot, const QString &Suffix, int Decimals, double Value, double Divisor)
{
    if (Divisor == 0.0) {
        return;
    }
    SetReportLabel(Slot, numberText(Value / Divisor, Decimals) + Suffix, clWindowText);
}

// Switches to MWh, with divisor 1000, only when automatic unit selection is on and the value
// exceeds 1000; exactly 1000 stays kWh. Example: 2500 kWh becomes 2.5 before formatting.
std::pair<QString, double> ChooseEnergyUnit(double presentKwh)
{
    if (AutoPowerUnitSelection && presentKwh > 1000.0) {
        return {QStringLiteral(" MWh"), 1000.0};
    }
    return {QStringLiteral(" kWh"), 1.0};
}

// The unit threshold doubles as the divisor, so a value above it is shown in tons; the suffix
// carries a leading space for SetReportLabelQuotient.
std::pair<QString, double> ChooseCo2Unit(double presentWeight)
{
    const double threshold = weightThreshold();
    if (presentWeight > threshold) {
        return {QLatin1Char(' ') + weightUnitTons(), threshold};
    }
    return {QLatin1Char(' ') + weightUnit(), 1.0};
}

QString PaybackText(double Years)
{
    // Exact comparisons: these are the very values the payback-time rule produces.
    if (std::isinf(Years) && Years > 0.0) {
        return QStringLiteral("Never");
    }
    if (Years == 6.0) {
        return QStringLiteral("> 5 Years");
    }
    if (Years == 0.0) {
        return QStringLiteral("Immediately");
    }
    // Any other value, negative and NaN included, is shown with three decimals and " Years".
    return numberText(Years, 3) + QStringLiteral(" Years");
}

// Red only for "Never"; every other payback, "> 5 Years" included, is blue.
void SetReportLabelPayback(uint8_t Slot, double Years)
{
    const bool never = std::isinf(Years) && Years > 0.0;
    SetReportLabel(Slot, PaybackText(Years), never ? clRed : clBlue);
}

// Interval 0 appends the yearly caption and 1 the one-time caption; other values append nothing.
void AppendIncentiveIntervalText(QString &S, uint16_t Interval)
{
    if (Interval == 0) {
        S += editorCaption(QStringLiteral("Incentive02"), QStringLiteral("Yearly"));
    } else if (Interval == 1) {
        S += editorCaption(QStringLiteral("Incentive01"), QStringLiteral("One-time"));
    }
}

// "per " is appended first; 0 then adds the power unit (or "HP" without a texts source), 1 adds
// "system", and other values add nothing more.
void AppendRebatePerText(QString &S, int32_t Per)
{
    S += QStringLiteral("per ");
    if (Per == 0) {
        const IKvsResultTexts *texts = binding().texts;
        S += texts != nullptr ? texts->GetPowerUnits() : QStringLiteral("HP");
    } else if (Per == 1) {
        S += QStringLiteral("system");
    }
}

// ---- The driver -----------------------------------------------------------------------------------

namespace {

// One figure of a block that shares a unit: its slot, its reading, and whether it reads the drive
// rather than the flow control shown.
template <class Source> struct QuantityCell
{
    // Result slot the figure is written to.
    uint8_t slot;
    // Reader of the analysis, called with the flow control shown or the drive's index.
    double (Source::*read)(TFlowControlRange) const;
    // True reads the figure at kDriveSlot instead of the flow control shown.
    bool drive;
};

using System = TKvsEnergySystemAnalysis;
using Project = TKvsEnergyProjectAnalysis;

// Per year for one system and for all its identical systems, of the flow control shown and of
// the drive, then what the drive saves; the project's totals likewise. The first figure of each
// block (the flow control shown) chooses the block's unit.
constexpr std::array<QuantityCell<System>, 6> kSystemEnergy{{
    {14, &System::FlowControl_OperatingPowerPerYear, false},
    {16, &System::FlowControl_OperatingPowerPerYearTotal, false},
    {15, &System::FlowControl_OperatingPowerPerYear, true},
    {18, &System::FlowControl_OperatingPowerPerYearTotal, true},
    {30, &System::FlowControl_SavedOperatingPowerPerYear, false},
    {31, &System::FlowControl_SavedOperatingPowerPerYearTotal, false},
}};
// Project totals: slot 17 for the flow control shown, 19 for the drive, 32 for the saving; slot
// 17's value chooses the unit.
constexpr std::array<QuantityCell<Project>, 3> kProjectEnergy{{
    {17, &Project::FlowControl_OperatingPowerPerYearTotal, false},
    {19, &Project::FlowControl_OperatingPowerPerYearTotal, true},
    {32, &Project::FlowControl_SavedOperatingPowerPerYearTotal, false},
}};
// System CO2 weights in the same layout as kSystemEnergy: one system, all identical systems,
// drive, then savings.
constexpr std::array<QuantityCell<System>, 6> kSystemCo2{{
    {8, &System::FlowControl_Co2WeightPerYear, false},
    {10, &System::FlowControl_Co2WeightPerYearTotal, false},
    {9, &System::FlowControl_Co2WeightPerYear, true},
    {12, &System::FlowControl_Co2WeightPerYearTotal, true},
    {22, &System::FlowControl_SavedCo2WeightPerYear, false},
    {23, &System::FlowControl_SavedCo2WeightPerYearTotal, false},
}};
// Project CO2 totals; slot 11's value chooses between the plain weight unit and tons.
constexpr std::array<QuantityCell<Project>, 3> kProjectCo2{{
    {11, &Project::FlowControl_Co2WeightPerYearTotal, false},
    {13, &Project::FlowControl_Co2WeightPerYearTotal, true},
    {24, &Project::FlowControl_SavedCo2WeightPerYearTotal, false},
}};

// Shows one block of figures that share a unit.
template <class Source, size_t N>
void showQuantities(const Source &source, int fc, const std::array<QuantityCell<Source>, N> &cells,
                    std::pair<QString, double> (*chooseUnit)(double), int decimals)
{
    // The unit comes from the first cell's reading for the flow control shown, and every cell is
    // divided by the same divisor. Example: present 2400 kWh picks MWh, so a drive figure of 800
    // kWh is divided to 0.8 in the same block.
    const auto [suffix, divisor] = chooseUnit((source.*cells.front().read)(fc));
    for (const QuantityCell<Source> &cell : cells) {
        SetReportLabelQuotient(cell.slot, suffix, decimals, (source.*cell.read)(cell.drive ? kDriveSlot : fc),
                               divisor);
    }
}

} // namespace

// Success stays false, and no label is written, when there is no project, the system index is
// invalid, the flow control index is outside 2..6, Initialize fails or the system analysis is
// missing.
void CalculateAndDisplay(bool &Success, const TKvsEnergyProjectAnalysisSettings &Settings,
                         int FlowControlIndex)
{
    Success = false;
    const int32_t i = Settings.SystemIndex;
    const int fc = FlowControlIndex;
    TKvsEnergyProjectAnalysis *p = ProjectAnalysis;
    if (p == nullptr || !TKvsEnergyProjectAnalysis::IsValidSystemIndex(i) || fc < 2 || fc > 6) {
        return;
    }
    bool ok = false;
    // Initialize must come before any reading, because every figure below is read from the
    // analysis it prepares.
    p->Initialize(ok, Settings);
    const TKvsEnergySystemAnalysis *s = p->GetSystemAnalysis(i);
    if (!ok || s == nullptr) {
        return;
    }
    // May be null; the identification, catalog, unit and voltage texts then fall back or are
    // skipped.
    const IKvsResultTexts *texts = binding().texts;

    // 2. The developer's dump.
    if (DebugLogEnabled) {
        s->DebugLog();
        p->DebugLog();
    }

    // 3. Rebate amounts of years 2 to 5 exist only for a yearly motor power rebate.
    if (auto *panel = editorChild<QWidget>(QStringLiteral("pnlStp4_SystCalc_UtilRebt"))) {
        // Hidden unless feature 45 is on and the motor power rebate interval is 0, which
        // AppendIncentiveIntervalText shows as yearly.
        panel->setVisible(IsFeatureEnabled(kMotorPowerRebateFeature) &&
                          s->Utility_MotorPowerRebateInterval() == 0);
    }

    // 4. The CO2 sentence, formatted in one pass so that a "%1" in the source name stays text.
    SetReportLabel(3, QStringLiteral("Carbon Dioxide (CO2) savings estimation based on electricity produced "
                                     "from %1 at %2 %3 of CO2 per kWh")
                          .arg(co2Source(p->Carbon_Foot_Print_Selection()),
                               numberText(s->Co2WeightPerPower(), 3), weightUnit()));

    // 5.
    SetReportLabel(99, QStringLiteral("Weight Units: ") +
                           (UseMetricUnits ? QStringLiteral("Metric") : QStringLiteral("English")));

    // 6. Identification.
    if (texts != nullptr) {
        // Written only with a texts source; otherwise these slots keep whatever they showed
        // before.
        SetReportLabel(91, texts->GetSystemDisplayName(i));
        SetReportLabel(92, texts->GetSystemType(i));
        SetReportLabel(36, texts->GetSystemFlowControl(i));
    }
    // Reads back the flow-control label written just above, so this must follow it: an empty flow
    // control also empties its caption.
    SetReportLabel(35, labelText(36).isEmpty()
                           ? QString()
                           : editorCaption(QStringLiteral("FlowControlLabel"), QString()));

    // 7.
    SetReportLabel(52, p->L3s() ? QStringLiteral("Cumulative (Zero-crossing indicates break-even point)")
                                : QStringLiteral("Non-Cumulative (Break-even point is total cost divided by "
                                                 "the savings per year)"));

    // 8.
    SetReportLabelPayback(20, s->FlowControl_PaybackTime(fc));
    // Slot 20 is the system's payback, slot 21 the project's, both for the flow control shown.
    SetReportLabelPayback(21, p->FlowControl_PaybackTime(fc));

    // 9. System inputs.
    const QString money = currencyPrefix();
    // Unit captions come from editor controls and fall back to empty, so a missing unit label
    // drops the unit text only.
    const auto unitCaption = [](const char *name) {
        return editorCaption(QString::fromLatin1(name), QString());
    };
    if (texts != nullptr) {
        SetReportLabel(2, texts->GetSystemCatalogNumber(i));
    }
    // Costs and prices show no decimals; the rates below (93, 94, 95, 98) pass SmallDecimals so
    // values under 1 keep two.
    SetReportLabelMoney(4, money, false, s->Installation_Cost(), 1.0);
    SetReportLabelNumber(5, QString(), unitCaption("lblStp3_EditSyst_DrivMotrEffc_Unit"),
                         s->Drive_MotorEfficiency());
    SetReportLabelMoney(6, money, false, s->Drive_Sell_Price(), 1.0);
    SetReportLabelNumber(7, QString(), texts != nullptr ? texts->GetPressureUnits() : QString(), s->Head());
    SetReportLabelNumber(37, QString(), unitCaption("lblStp3_EditSyst_MotrEffc_Unit"), s->Mtr_Eff());
    SetReportLabelNumber(38, QString(), unitCaption("lblStp3_EditSyst_MotrEffcLostPerRwnd_Unit"),
                         s->Motor_EfficiencyLostPerRewind());
    SetReportLabelNumber(39, QString(), unitCaption("lblStp3_EditSyst_MotrFla_Unit"), s->Fla());
    SetReportLabelNumber(40, QString(), QString(), s->Motor_NumberOfTimesRewound());
    SetReportLabelNumber(41, QString(), texts != nullptr ? texts->GetPowerUnits() : QString(),
                         s->Motor_Power());
    SetReportLabelMoney(42, money, false, s->Motor_Price(), 1.0);
    SetReportLabelNumber(43, QString(), QString(), s->Motor_Rpm());
    // Without a texts source the voltage shows as 0 V.
    SetReportLabelNumber(44, QString(), QStringLiteral("V"),
                         texts != nullptr ? texts->GetSystemVoltageValue(i) : 0.0);
    SetReportLabelNumber(45, QString(), QString(), s->Systems());
    SetReportLabelMoney(93, money, true, s->Alternate_Rate(), 1.0);
    SetReportLabelMoney(94, money, true, s->Demand_Charge(), 1.0);
    SetReportLabelMoney(95, money, true, s->Demand_Rebate(), 1.0);
    QString incentiveUnit;
    AppendIncentiveIntervalText(incentiveUnit, p->Utility_IncentiveRebateInterval());
    // The bare currency symbol goes in as the prefix; SetReportLabelNumber adds the space, e.g. "$
    // 500 Yearly".
    SetReportLabelNumber(96, CurrencySymbol, incentiveUnit, p->Utility_Rebate());
    QString rebateUnit;
    // Builds a unit such as "per HP; Yearly" from the rebate basis and its interval.
    AppendRebatePerText(rebateUnit, s->Utility_MotorPowerRebatePer());
    rebateUnit += QStringLiteral("; ");
    AppendIncentiveIntervalText(rebateUnit, s->Utility_MotorPowerRebateInterval());
    SetReportLabelNumber(97, CurrencySymbol, rebateUnit, s->Utility_MotorPowerRebate());
    SetReportLabelMoney(98, money, true, s->Utility_Rate(), 1.0);

    // 10. Duty points, straight into their labels.
    const Binding &b = binding();
    // Duty points are not slots, so they are written straight to their labels; a missing one is
    // null and skipped.
    for (int point = 1; point <= kFlowPercentCount; ++point) {
        const auto at = static_cast<size_t>(point - 1);
        writeLabel(b.utilRateType.at(at),
                   s->Peak_Select(point) ? QStringLiteral("Off-Peak/Alternate") : QStringLiteral("Normal"),
                   clWindowText);
        writeLabel(b.flowPerc.at(at), WordToText(s->Flow_Percent(point), 0, kNumberLocale), clWindowText);
        writeLabel(b.flowPercLabl.at(at), s->Flow_PercentLabel(point), clWindowText);
        writeLabel(b.flowTime.at(at), WordToText(s->Flow_Time(point), 0, kNumberLocale), clWindowText);
    }

    // 11. Operating time.
    const QString hoursUnit = unitCaption("lblStp3_EditSyst_HorsPerDay_Unit");
    // HoursSelect 1 shows hours per year; any other value shows hours per day, with the matching
    // caption in slot 49.
    if (s->HoursSelect() == 1) {
        SetReportLabel(49, editorCaption(QStringLiteral("lblStp3_EditSyst_HorsPerYear"),
                                         QStringLiteral("Hours per Year:")));
        SetReportLabelNumber(50, QString(), hoursUnit, s->Hours_PerYear());
    } else {
        SetReportLabel(49, editorCaption(QStringLiteral("lblStp3_EditSyst_HorsPerDay"),
                                         QStringLiteral("Hours per Day:")));
        SetReportLabelNumber(50, QString(), hoursUnit, s->Hours_PerDay());
    }
    SetReportLabelNumber(48, QString(), unitCaption("lblStp3_EditSyst_DaysPerWeek_Unit"), s->Days_PerWeek());
    SetReportLabelNumber(51, QString(), unitCaption("lblStp3_EditSyst_WeekPerYear_Unit"), s->Weeks_PerYear());
    const QString hoursSuffix =
        QLatin1Char(' ') +
        editorCaption(QStringLiteral("lblStp3_EditSyst_HorsPerYear_Unit"), QStringLiteral("Hours"));
    // Divisor 1 and zero decimals round the operating hours to whole hours; the suffix carries its
    // leading space.
    SetReportLabelQuotient(46, hoursSuffix, 0, s->OperatingTimePerYear(), 1.0);
    SetReportLabelQuotient(47, hoursSuffix, 0, s->OperatingTimePerYearTotal(), 1.0);

    // 12. Energy: the system and the project each choose their unit.
    showQuantities(*s, fc, kSystemEnergy, ChooseEnergyUnit, 0);
    // The project picks its unit from its own total, so system and project blocks can differ, e.g.
    // kWh against MWh.
    showQuantities(*p, fc, kProjectEnergy, ChooseEnergyUnit, 0);

    // 13. CO2: pounds or kilograms, tons above the threshold, whatever option L4 says.
    showQuantities(*s, fc, kSystemCo2, ChooseCo2Unit, 2);
    showQuantities(*p, fc, kProjectCo2, ChooseCo2Unit, 2);

    // 14. Money: payback column 2..6 is year 1..5, column 7 the five-year total.
    const auto put = [&money](int slot, double value) {
        SetReportLabelMoney(static_cast<uint8_t>(slot), money, false, value, 1.0);
    };
    put(25, s->FlowControl_SavedCostPerYear(fc));
    put(26, s->FlowControl_SavedCostPerYearTotal(fc));
    put(28, s->FlowControl_SavedOperatingCostPerYear(fc));
    put(29, s->FlowControl_SavedOperatingCostPerYearTotal(fc));
    put(33, s->FlowControl_SavedUtilityDemandChargePerYear(fc));
    put(34, s->FlowControl_SavedUtilityDemandChargePerYearTotal(fc));
    put(53, s->PaybackPerYear_EquipmentCostTotal(fc, 7));
    put(55, s->PaybackPerYear_EquipmentCostTotal(fc, 2));
    put(56, s->PaybackPerYear_Expenses(fc, 2));
    put(57, s->PaybackPerYear_ExpensesTotal(fc, 7));
    put(58, s->PaybackPerYear_ExpensesTotal(fc, 2));
    put(60, s->PaybackPerYear_InstallationCostTotal(fc, 7));
    put(62, s->PaybackPerYear_InstallationCostTotal(fc, 2));
    put(63, s->PaybackPerYear_PaybackTotal(fc, 7));
    put(69, s->PaybackPerYear_SavedOperatingCostTotal(fc, 7));
    put(70, s->PaybackPerYear_SavedOperatingCostTotal(fc, 2));
    put(76, s->PaybackPerYear_SavedUtilityDemandChargeTotal(fc, 7));
    put(78, s->PaybackPerYear_SavedUtilityDemandChargeTotal(fc, 2));
    put(84, s->PaybackPerYear_UtilityRebateTotal(fc, 7));
    put(86, s->PaybackPerYear_UtilityRebateTotal(fc, 2));
    // Year y writes net cash flow to slot 63 + y (64..68). From year 2 on it also writes 70 + y,
    // 78 + y and 85 + y; the year 1 cells (70, 78, 86) are written above. Example: year 3 reads
    // column 4 into slots 66, 73, 81 and 88.
    for (int year = 1; year <= 5; ++year) {
        const int column = year + 1;
        put(63 + year, s->PaybackPerYear_PaybackTotal(fc, column));
        if (year >= 2) {
            put(70 + year, s->PaybackPerYear_SavedOperatingCostTotal(fc, column));
            put(78 + year, s->PaybackPerYear_SavedUtilityDemandChargeTotal(fc, column));
            put(85 + year, s->PaybackPerYear_UtilityRebateTotal(fc, column));
        }
    }
    // Project totals for the same flow control, into the project's own slots.
    put(27, p->FlowControl_SavedCostPerYearTotal(fc));
    put(54, p->PaybackPerYear_EquipmentCostTotal(fc, 7));
    put(59, p->PaybackPerYear_ExpensesTotal(fc, 7));
    put(61, p->PaybackPerYear_InstallationCostTotal(fc, 7));
    put(71, p->PaybackPerYear_SavedOperatingCostTotal(fc, 2));
    put(77, p->PaybackPerYear_SavedUtilityDemandChargeTotal(fc, 7));
    put(79, p->PaybackPerYear_SavedUtilityDemandChargeTotal(fc, 2));
    put(85, p->PaybackPerYear_UtilityRebateTotal(fc, 7));

    // 15.
    ShowResultCharts(Settings, fc);
    Success = true;
}

// ---- Result charts ----------------------------------------------------------------------------------

namespace {

// The drive's light blue (TColor 16757781).
const QColor kDriveBlue(21, 180, 255);

// How one series is created: the object name later used to find it, its kind, colour and legend
// title.
struct SeriesDesign
{
    const char *name;
    KvsSeriesKind kind;
    QColor color;
    // Legend title; empty for series whose title ShowResultCharts sets from the system's name.
    const char *title;
};

// Charts under the bound editor go through the cached lookup; any other root is searched directly,
// and a null root gives null.
TKvsChart *chartNamed(QWidget *root, const char *name)
{
    if (root != nullptr && root == binding().editor) {
        return editorChild<TKvsChart>(QString::fromLatin1(name));
    }
    return root != nullptr ? findNamedChild<TKvsChart>(root, QString::fromLatin1(name)) : nullptr;
}

// A bar chart over the flow: 0..100 with room for the outer bars, the value axis from 0.
void designFlowChart(TKvsChart *chart, const QString &leftFormat, double leftIncrement)
{
    // The flow axis runs 0..100 in steps of 10 with integer labels; the value axis starts at a
    // fixed 0 and grows automatically.
    chart->bottomAxis().setMinMax(0.0, 100.0);
    chart->bottomAxis().setIncrement(10.0);
    chart->bottomAxis().setPositionPercent(5.0, 95.0);
    chart->bottomAxis().setValueFormat(QStringLiteral("0"));
    chart->leftAxis().setAutomaticMinimum(false);
    chart->leftAxis().setMinimum(0.0);
    chart->leftAxis().setAutomaticMaximum(true);
    chart->leftAxis().setValueFormat(leftFormat);
    chart->leftAxis().setIncrement(leftIncrement);
}

// The year axis runs 0..5; followYearsCombo later narrows its maximum to the chosen number of
// years.
void designPaybackChart(TKvsChart *chart, double leftIncrement)
{
    chart->bottomAxis().setMinMax(0.0, 5.0);
    chart->bottomAxis().setIncrement(1.0);
    chart->bottomAxis().setTitle(QStringLiteral("Years"));
    chart->bottomAxis().setValueFormat(QStringLiteral("0"));
    chart->leftAxis().setValueFormat(QStringLiteral("#,###,###0"));
    chart->leftAxis().setIncrement(leftIncrement);
    chart->setLegendVisible(false);
}

// Marks are hidden on every series; lines get a thick pen with small points, fast lines a thin
// pen, and bars keep their defaults.
void addSeries(TKvsChart *chart, const SeriesDesign &design, const QString &valueFormat)
{
    auto *series = new TKvsChartSeries(design.kind, QString::fromLatin1(design.name), chart);
    series->setColor(design.color);
    series->setTitle(QString::fromLatin1(design.title));
    series->setValueFormat(valueFormat);
    series->setMarksVisible(false);
    if (design.kind == KvsSeriesKind::Line) {
        series->setPenWidth(5);
        series->setPointSize(2);
    } else if (design.kind == KvsSeriesKind::FastLine) {
        series->setPenWidth(2);
    }
}

// Each comparison chart: the present method in red beside the drive in light blue.
void designComparisonChart(QWidget *root, const char *chartName, const char *compare, const char *drive,
                           const QString &format, double increment)
{
    // A chart that already has series counts as designed and is left alone, so repeated setup adds
    // no duplicate series.
    TKvsChart *chart = chartNamed(root, chartName);
    if (chart == nullptr || !chart->seriesList().isEmpty()) {
        return;
    }
    designFlowChart(chart, format, increment);
    chart->setLegendVisible(true);
    // The present method's title is empty here; ShowResultCharts sets it to the system's name.
    addSeries(chart, {compare, KvsSeriesKind::Bar, QColor(255, 0, 0), ""}, format);
    addSeries(chart, {drive, KvsSeriesKind::Bar, kDriveBlue, "Variable Frequency Drive"}, format);
}

// Duty charts share the flow design but take their own maximum of the flow axis and a choice of
// rounded bars.
void designDutyChart(QWidget *root, const char *chartName, const char *seriesName, double bottomMaximum,
                     bool rounded)
{
    TKvsChart *chart = chartNamed(root, chartName);
    if (chart == nullptr || !chart->seriesList().isEmpty()) {
        return;
    }
    designFlowChart(chart, QStringLiteral("#,##0"), 0.0);
    chart->bottomAxis().setMaximum(bottomMaximum);
    chart->leftAxis().setTitle(QStringLiteral("Time (%)"));
    addSeries(chart, {seriesName, KvsSeriesKind::Bar, kDriveBlue, ""}, QStringLiteral("#,##0"));
    chart->series(QString::fromLatin1(seriesName))->setRoundedBars(rounded);
}

// The payback line in blue over a red zero line that marks break-even.
void designPaybackSeries(QWidget *root, const char *chartName, const char *line, const char *nullLine,
                         double increment)
{
    TKvsChart *chart = chartNamed(root, chartName);
    if (chart == nullptr || !chart->seriesList().isEmpty()) {
        return;
    }
    designPaybackChart(chart, increment);
    addSeries(chart, {line, KvsSeriesKind::Line, QColor(0, 0, 255), "Savings"}, QStringLiteral("#,##0"));
    addSeries(chart, {nullLine, KvsSeriesKind::FastLine, QColor(255, 0, 0), ""}, QStringLiteral("#,##0"));
}

// A years combo ("1 Year" .. "5 Years") sets the last year its payback chart shows.
void followYearsCombo(QWidget *root, const char *comboName, const char *chartName)
{
    // Index 0 ("1 Year") sets the maximum to 1 and index 4 to 5; an index of -1 (empty combo)
    // leaves the axis alone.
    auto *combo = findNamedChild<QComboBox>(root, QString::fromLatin1(comboName));
    TKvsChart *chart = chartNamed(root, chartName);
    if (combo == nullptr || chart == nullptr) {
        return;
    }
    const auto apply = [combo, chart] {
        if (combo->currentIndex() >= 0) {
            chart->bottomAxis().setMaximum(combo->currentIndex() + 1);
        }
    };
    // Once per combo, however often the charts are set up.
    const char *const followed = "vlmFollowedByChart";
    // A property on the combo marks it as connected. Later calls only reapply, and the connection
    // made first keeps that call's chart.
    if (!combo->property(followed).toBool()) {
        combo->setProperty(followed, true);
        QObject::connect(combo, &QComboBox::currentIndexChanged, chart, apply);
    }
    // Applied at once, so the axis matches the combo's current choice before any change.
    apply();
}

void refillShowValuesCombo(const char *comboName, const QString &presentName)
{
    // The items are fixed: "None", the drive, then the present method under the given name; the
    // selection is reset to "None".
    auto *combo = editorChild<QComboBox>(QString::fromLatin1(comboName));
    if (combo == nullptr) {
        return;
    }
    // The marks follow only the user's choice: the refill must not reach the change handler.
    const QSignalBlocker blocker(combo);
    combo->clear();
    combo->addItem(QStringLiteral("None"));
    combo->addItem(QStringLiteral("Variable Frequency Drive"));
    combo->addItem(presentName);
    combo->setCurrentIndex(0);
}

// Null-safe series lookup by object name; null when the chart or the series is missing.
TKvsChartSeries *seriesOf(TKvsChart *chart, const char *name)
{
    return chart != nullptr ? chart->series(QString::fromLatin1(name)) : nullptr;
}

} // namespace

// Each design call skips a chart that already has series, so calling this again only reapplies the
// year ranges; the combo connections are guarded separately.
void SetupResultCharts(QWidget *editor)
{
    if (editor == nullptr) {
        return;
    }
    designDutyChart(editor, "DutyChart3", "DutySeries2", 100.0, true);
    designDutyChart(editor, "DutyChart", "DutySeries1", 100.0, false);
    // This duty chart's flow axis runs to 105 instead of 100.
    designDutyChart(editor, "chtDutyCycle", "brsDutyCycle", 105.0, false);
    designPaybackSeries(editor, "PaybackChart1", "PaybackChart", "PaybackNull", 0.0);
    designPaybackSeries(editor, "PaybackChart2", "PaybackChart2Total", "PaybackNull2", 50.0);
    designComparisonChart(editor, "PowerChart1", "PowerRequired_Compare", "PowerRequired_Drive",
                          QStringLiteral("#,##0.0"), 0.1);
    designComparisonChart(editor, "PowerChart2", "PowerRequired_Anu_Compare", "PowerRequired_Anu_Drive",
                          QStringLiteral("###,###,##0.0"), 0.1);
    designComparisonChart(editor, "Co2Chart", "Co2_Required_Anu_Compare", "Co2_Required_Anu_Drive",
                          QStringLiteral("###,###,##0.0"), 0.1);
    // The savings chart has a single green bar series instead of a comparison pair.
    if (TKvsChart *chart = chartNamed(editor, "SaveChart");
        chart != nullptr && chart->seriesList().isEmpty()) {
        designFlowChart(chart, QStringLiteral("###,###,##0.0"), 0.1);
        addSeries(chart, {"SavingsChart", KvsSeriesKind::Bar, QColor(0, 255, 0), "Savings "},
                  QStringLiteral("###,###,##0.0"));
    }
    followYearsCombo(editor, "YearsCombo", "PaybackChart1");
    followYearsCombo(editor, "YearsCombo2", "PaybackChart2");
}

// Chooses one unit for all arrays: the large unit, with the threshold as divisor, as soon as any
// used duty point (flow and time both above 0) in any array exceeds the threshold. Example:
// threshold 1000 and a used value of 1200 give MWh and divisor 1000. Points with zero time are
// ignored however large; with no arrays the small unit applies.
KvsChartUnit ChooseChartUnit(const TFlowPercentArray_Single &FlowPercent,
                             const TFlowPercentArray_Single &FlowTime,
                             std::initializer_list<const TFlowPercentArray_Single *> Arrays, double Threshold,
                             const QString &SmallUnit, const QString &LargeUnit)
{
    for (const TFlowPercentArray_Single *values : Arrays) {
        for (size_t k = 0; k < FlowPercent.size(); ++k) {
            if (FlowPercent.at(k) > 0.0F && FlowTime.at(k) > 0.0F && values->at(k) > Threshold) {
                return {LargeUnit, Threshold};
            }
        }
    }
    return {SmallUnit, 1.0};
}

void FillBarSeries(TKvsChart *Chart, TKvsChartSeries *Series, const TFlowPercentArray_Single &FlowPercent,
                   const TFlowPercentArray_Single &FlowTime, const TFlowPercentArray_Single &Values,
                   float Divisor)
{
    // A null chart or series, or a zero divisor, returns before clearing, so the old bars stay.
    if (Chart == nullptr || Series == nullptr || Divisor == 0.0F) {
        return;
    }
    Series->clear();
    Chart->bottomAxis().setTitle(QStringLiteral("Flow (%)"));
    const bool zoom = IsFeatureEnabled(kFlowRangeZoomFeature);
    int used = 0;
    float lowest = 100.0F;
    float highest = 1.0F;
    for (size_t k = 0; k < FlowPercent.size(); ++k) {
        // Only used duty points become bars; a point with zero flow or zero time is skipped.
        if (!(FlowPercent.at(k) > 0.0F && FlowTime.at(k) > 0.0F)) {
            continue;
        }
        ++used;
        if (zoom) {
            highest = std::max(highest, FlowPercent.at(k));
            lowest = std::min(lowest, FlowPercent.at(k));
        }
        // Division is skipped for divisor 1, so duty-cycle times are drawn exactly as given.
        const float value = Divisor == 1.0F ? Values.at(k) : Values.at(k) / Divisor;
        Series->addXY(FlowPercent.at(k), value);
    }
    // Fewer bars get a smaller share of their room each, so every bar keeps about one width.
    int width = (used + 1) * 3;
    if (zoom) {
        // The axis step is the current increment truncated and clamped to 0..255, e.g. 10 for the
        // flow design.
        const auto step =
            static_cast<uint8_t>(std::clamp(std::trunc(Chart->bottomAxis().increment()), 0.0, 255.0));
        const int32_t top = RoundUpToStep(static_cast<int32_t>(std::trunc(highest)), step, 100);
        const int32_t bottom = RoundDownToStep(static_cast<int32_t>(std::trunc(lowest)), step, 0);
        // The range is applied only when it is not reversed; with zoom and no used points the
        // start values 1 and 100 decide it.
        if (top >= bottom) {
            Chart->bottomAxis().setMinMax(bottom, top);
        }
        if (top == bottom) {
            width *= 10;
        } else if (top > bottom) {
            // A narrower range widens the bars by integer division: a span of 50 doubles 15 to 30,
            // a span of 30 triples it. A single-point range multiplies by 10.
            width *= 100 / (top - bottom);
        }
    }
    Series->setBarWidthPercent(width);
}

void FillPaybackSeries(TKvsChart *Chart, TKvsChartSeries *Line, TKvsChartSeries *NullLine,
                       const TPaybackYearArray_Single &Values)
{
    if (Chart == nullptr || Line == nullptr || NullLine == nullptr) {
        return;
    }
    // The currency format is reapplied on each fill, so a changed currency symbol shows in the
    // values.
    Line->setValueFormat(CurrencySymbol + QStringLiteral(" #,##0"));
    TKvsChartAxis &left = Chart->leftAxis();
    // A non-negative start lets the axis scale itself; a negative start (an upfront debt) fixes
    // the minimum below the lowest point.
    if (Values.at(0) >= 0.0F) {
        left.setAutomatic(true);
    } else {
        // Room below the lowest point drawn: a payback that keeps falling (a negative saving)
        // stays on the chart, not only the starting debt.
        float lowest = Values.at(0);
        for (size_t c = 0; c < 6; ++c) {
            lowest = std::min(lowest, Values.at(c));
        }
        left.setAutomaticMinimum(false);
        left.setAutomaticMaximum(true);
        // The minimum lies 10 percent below the lowest point, e.g. a lowest value of -2000 gives
        // -2200.
        left.setMinimum(1.1 * static_cast<double>(lowest));
    }
    left.setTitle(QStringLiteral("Savings (") + CurrencySymbol + QLatin1Char(')'));
    Line->clear();
    NullLine->clear();
    // Six points at x = 0..5 for the payback line, each matched by a zero point on the break-even
    // line.
    for (size_t c = 0; c < 6; ++c) {
        Line->addXY(static_cast<double>(c), Values.at(c));
        NullLine->addXY(static_cast<double>(c), 0.0);
    }
}

void ShowResultCharts(const TKvsEnergyProjectAnalysisSettings &Settings, int FlowControlIndex)
{
    TKvsEnergyProjectAnalysis *p = ProjectAnalysis;
    QWidget *root = binding().editor;
    const TKvsEnergySystemAnalysis *s = p != nullptr ? p->GetSystemAnalysis(Settings.SystemIndex) : nullptr;
    // Nothing is drawn without a project, the selected system or a bound editor.
    if (s == nullptr || root == nullptr) {
        return;
    }
    const int fc = FlowControlIndex;

    // 1. The system's name and the present method's series title.
    const QString id = labelText(91);
    // The present method's title is the flow-control label, or the system type when that is empty;
    // the trailing space is part of the title.
    QString name = labelText(36);
    if (name.isEmpty()) {
        name = labelText(92);
    }
    name += QLatin1Char(' ');
    TFlowPercentArray_Single flowPercent{};
    TFlowPercentArray_Single flowTime{};
    // The duty points' flow and time arrays decide which points every chart below draws.
    s->Flow_Percent_AsArray(flowPercent);
    s->Flow_Time_AsArray(flowTime);

    // Fills a comparison chart: present method and drive in one unit.
    const auto fillComparison = [&](const char *chartName, const char *compareName, const char *driveName,
                                    const TFlowPercentArray_Single &present,
                                    const TFlowPercentArray_Single &drive, const QString &title,
                                    const QString &axisTitle, const char *comboName, double divisor) {
        // A chart that is missing is skipped, and the other charts are still filled.
        TKvsChart *chart = chartNamed(root, chartName);
        if (chart == nullptr) {
            return;
        }
        chart->setTitle(title);
        chart->leftAxis().setTitle(axisTitle);
        TKvsChartSeries *compare = seriesOf(chart, compareName);
        TKvsChartSeries *driveSeries = seriesOf(chart, driveName);
        if (compare != nullptr) {
            compare->setTitle(name);
        }
        if (driveSeries != nullptr) {
            driveSeries->setTitle(QStringLiteral("Variable Frequency Drive"));
        }
        // Each redraw refills the show-values combo and resets it to "None".
        refillShowValuesCombo(comboName, name);
        // Both series use the same divisor, so the present method's bars and the drive's bars stay
        // comparable.
        FillBarSeries(chart, compare, flowPercent, flowTime, present, static_cast<float>(divisor));
        FillBarSeries(chart, driveSeries, flowPercent, flowTime, drive, static_cast<float>(divisor));
    };

    // 2. CO2.
    {
        TFlowPercentArray_Single present{};
        TFlowPercentArray_Single drive{};
        s->FlowPercent_Co2WeightPerYearTotal_AsArray(fc, present);
        s->FlowPercent_Co2WeightPerYearTotal_AsArray(kDriveSlot, drive);
        // The large unit reads like " Ton(s)/Metric" or " Ton(s)/US"; the divisor is the same
        // weight threshold as in the labels.
        const KvsChartUnit unit = ChooseChartUnit(
            flowPercent, flowTime, {&present, &drive}, weightThreshold(), QLatin1Char(' ') + weightUnit(),
            QLatin1Char(' ') + weightUnitTons() + QLatin1Char('/') +
                (UseMetricUnits ? QStringLiteral("Metric") : QStringLiteral("US")));
        fillComparison("Co2Chart", "Co2_Required_Anu_Compare", "Co2_Required_Anu_Drive", present, drive,
                       QStringLiteral("CO2 Emissions: ") + id,
                       QStringLiteral("CO2 Emissions (") + unit.unit + QLatin1Char(')'), "AnnualCo2Values",
                       unit.divisor);
    }

    // 3. Duty cycle: the bars are the time percents.
    const QString dutyTitle =
        editorCaption(QStringLiteral("lblStp3_EditSyst_DutyCycl"), QStringLiteral("Duty Cycle")) +
        QStringLiteral(": ") + id;
    // Duty bars are the time percents themselves, so the divisor is 1; only DutyChart3 gets the
    // title.
    if (TKvsChart *chart = chartNamed(root, "DutyChart3")) {
        chart->setTitle(dutyTitle);
        FillBarSeries(chart, seriesOf(chart, "DutySeries2"), flowPercent, flowTime, flowTime, 1.0F);
    }
    if (TKvsChart *chart = chartNamed(root, "chtDutyCycle")) {
        FillBarSeries(chart, seriesOf(chart, "brsDutyCycle"), flowPercent, flowTime, flowTime, 1.0F);
    }

    // 4. Energy savings.
    {
        TFlowPercentArray_Single values{};
        s->FlowPercent_SavedOperatingPowerPerYearTotal_AsArray(fc, values);
        // Stays in kWh unless automatic unit selection is on; only the savings array decides the
        // unit.
        KvsChartUnit unit{QStringLiteral("kWh"), 1.0};
        if (AutoPowerUnitSelection) {
            unit = ChooseChartUnit(flowPercent, flowTime, {&values}, 1000.0, QStringLiteral("kWh"),
                                   QStringLiteral("MWh"));
        }
        if (TKvsChart *chart = chartNamed(root, "SaveChart")) {
            chart->setTitle(QStringLiteral("Annual Energy Savings: ") + id);
            chart->leftAxis().setTitle(QStringLiteral("Power (") + unit.unit + QLatin1Char(')'));
            FillBarSeries(chart, seriesOf(chart, "SavingsChart"), flowPercent, flowTime, values,
                          static_cast<float>(unit.divisor));
        }
    }

    // 5. Energy usage.
    {
        TFlowPercentArray_Single present{};
        TFlowPercentArray_Single drive{};
        s->FlowPercent_OperatingPowerPerYearTotal_AsArray(fc, present);
        s->FlowPercent_OperatingPowerPerYearTotal_AsArray(kDriveSlot, drive);
        KvsChartUnit unit{QStringLiteral("kWh"), 1.0};
        if (AutoPowerUnitSelection) {
            unit = ChooseChartUnit(flowPercent, flowTime, {&present, &drive}, 1000.0, QStringLiteral("kWh"),
                                   QStringLiteral("MWh"));
        }
        fillComparison("PowerChart2", "PowerRequired_Anu_Compare", "PowerRequired_Anu_Drive", present, drive,
                       QStringLiteral("Annual Energy Usage: ") + id,
                       QStringLiteral("Power (") + unit.unit + QLatin1Char(')'), "AnnualEnergyValues",
                       unit.divisor);
    }

    // 6. The system's payback.
    if (TKvsChart *chart = chartNamed(root, "PaybackChart1")) {
        TPaybackYearArray_Single values{};
        s->PaybackPerYear_PaybackTotal_AsArray(fc, values);
        // The subtitle is the CmLabel2 text that CalculateAndDisplay wrote through slot 52's twin.
        chart->setSubtitle(editorCaption(QStringLiteral("CmLabel2"), QString()));
        chart->setTitle(QStringLiteral("Simple Payback: ") + id);
        FillPaybackSeries(chart, seriesOf(chart, "PaybackChart"), seriesOf(chart, "PaybackNull"), values);
    }

    // 7. Power required.
    {
        TFlowPercentArray_Single present{};
        TFlowPercentArray_Single drive{};
        s->FlowPercent_OperatingPowerRequiredTotal_AsArray(fc, present);
        s->FlowPercent_OperatingPowerRequiredTotal_AsArray(kDriveSlot, drive);
        // Power required is in kW, or MW above 1000 when automatic unit selection is on.
        KvsChartUnit unit{QStringLiteral("kW"), 1.0};
        if (AutoPowerUnitSelection) {
            unit = ChooseChartUnit(flowPercent, flowTime, {&present, &drive}, 1000.0, QStringLiteral("kW"),
                                   QStringLiteral("MW"));
        }
        fillComparison("PowerChart1", "PowerRequired_Compare", "PowerRequired_Drive", present, drive,
                       QStringLiteral("Power Required: ") + id,
                       QStringLiteral("Power (") + unit.unit + QLatin1Char(')'), "PowerRequiredValues",
                       unit.divisor);
    }

    // 8. The project's payback.
    if (TKvsChart *chart = chartNamed(root, "PaybackChart2")) {
        TPaybackYearArray_Single values{};
        p->PaybackPerYear_PaybackTotal_AsArray(fc, values);
        chart->setSubtitle(editorCaption(QStringLiteral("CmLabel"), QString()));
        // The project's title is the current caption or text of the editor's ProjectName control,
        // empty when it is missing.
        chart->setTitle(QStringLiteral("Simple Payback: ") +
                        editorCaption(QStringLiteral("ProjectName"), QString()));
        FillPaybackSeries(chart, seriesOf(chart, "PaybackChart2Total"), seriesOf(chart, "PaybackNull2"),
                          values);
    }
}
