/*
 * Tests the result display driver. BindReportLabels ties each numbered slot to one or two named
 * labels in a Widgets tree, the slot writers format numbers, units and payback texts into them,
 * and CalculateAndDisplay fills every slot and chart from the model. ResultModel sets up the
 * globals, the feature override and the CO2 factors, and loadProject fills the efficiency tables
 * and two systems before InitializeAll. The expected texts are computed independently with QLocale
 * from the same model numbers. Binding must come before any writer and is undone in TearDown, and
 * a calculation runs only after a project is loaded.
 */
#include "KvsEnergyHelper.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <memory>

#include <QBuffer>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPicture>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include "FakeServices.h"
#include "NamedCase.h"

#include "KvsChart.h"
#include "KvsEnergyFeatures.h"
#include "KvsEnergyProject.h"
#include "KvsShared.h"
#include "VarQ7.h"

namespace {

using testsupport::PrintTo;

// ---- Fixture widgets: every label the driver writes, the captions it reads, the charts -------------

// The editor's getters as the system editor answers them, from the system's own inputs.
class FakeTexts final : public IKvsResultTexts
{
public:
    // The unit follows the project-wide kW selection, the same flag loadProject sets from the
    // case.
    QString GetPowerUnits() const override
    {
        return PowerKwSelected() ? QStringLiteral("kW") : QStringLiteral("HP");
    }
    QString GetPressureUnits() const override
    {
        return UseMetricUnits ? QStringLiteral("kPa") : QStringLiteral("ft wg");
    }
    // An invalid index or an empty catalog number both give "N/A".
    QString GetSystemCatalogNumber(int32_t i) const override
    {
        const QString n = system(i) != nullptr ? system(i)->Catalog_Number() : QString();
        return n.isEmpty() ? QStringLiteral("N/A") : n;
    }
    // Application type 2 gives "Bypass" whatever its flow control. Other types map flow controls 0
    // to 4 to fixed names, and any other value gives an empty string, for which expectedTexts
    // expects an empty caption in slot 35.
    QString GetSystemFlowControl(int32_t i) const override
    {
        const TKvsEnergySystemAnalysis *s = system(i);
        if (s == nullptr || s->Application_Type() == 2) {
            return QStringLiteral("Bypass");
        }
        static const std::array<const char *, 5> names{"Inlet Vane", "Outlet Damper", "Custom 1", "Custom 2",
                                                       "None (Across-the-Line)"};
        const int32_t fc = s->Flow_Control();
        return fc >= 0 && fc < 5 ? QString::fromLatin1(names.at(static_cast<size_t>(fc))) : QString();
    }
    QString GetSystemType(int32_t i) const override
    {
        // names.at() throws std::out_of_range for an application type outside 0 to 2.
        static const std::array<const char *, 3> names{"Fan System", "Pump System", "Cooling Tower System"};
        const TKvsEnergySystemAnalysis *s = system(i);
        return s != nullptr ? QString::fromLatin1(names.at(static_cast<size_t>(s->Application_Type())))
                            : QStringLiteral("N/A");
    }
    // A fixed voltage, so slot 44 always expects "460 V".
    double GetSystemVoltageValue(int32_t) const override { return 460.0; }
    // Text the user typed: markup and a "%1" must come out as typed.
    QString GetSystemDisplayName(int32_t i) const override
    {
        // The index is appended after the literal instead of going through arg(), so the "%1"
        // stays in the text and the chart titles can check that it survives unchanged.
        return QStringLiteral("<b>Line %1</b> ") + QString::number(i);
    }

private:
    // The index is checked before the project is asked, so an invalid index gives null and not a
    // lookup.
    static const TKvsEnergySystemAnalysis *system(int32_t i)
    {
        return TKvsEnergyProjectAnalysis::IsValidSystemIndex(i) ? ProjectAnalysis->GetSystemAnalysis(i)
                                                                : nullptr;
    }
};

// A test widget tree: editor holds the report labels, duty-point labels, captions, combos and
// charts; setup holds the CO2 source radios, the custom source field and the weight labels. Every
// child is created with one of the two roots as parent, so Qt deletes it with the struct.
struct Widgets
{
    QWidget editor;
    QWidget setup;
    QLabel *weightLabel = nullptr;
    QLineEdit *cfpDes = nullptr;
    QLineEdit *projectName = nullptr;

    // Creates a named child of root and sets its text only for types that have setText; if
    // constexpr drops that call for QComboBox and plain QWidget, which have none.
    template <typename T> T *add(QWidget &root, const QString &name, const QString &text = QString())
    {
        auto *w = new T(&root);
        w->setObjectName(name);
        if constexpr (std::is_same_v<T, QComboBox> || std::is_same_v<T, QWidget>) {
            Q_UNUSED(text);
        } else {
            w->setText(text);
        }
        return w;
    }

    // skip leaves out one label name, which lets the binding failure test build a tree with
    // exactly one label missing.
    explicit Widgets(const QString &skip = QString())
    {
        // Creates every name each slot lists, twins included, so a full bind can succeed.
        for (int slot = 0; slot < kReportLabelSlotCount; ++slot) {
            for (const QString &name : ReportLabelNames(slot)) {
                if (name != skip) {
                    add<QLabel>(editor, name);
                }
            }
        }
        // The four duty-point label patterns for points 1 to 10. The driver writes these directly
        // and not through slots.
        for (int i = 1; i <= 10; ++i) {
            for (const char *pattern :
                 {"lblStp3_ProjMgmt_UtilRateType%1_Valu", "lblStp3_ProjMgmt_FlowPerc%1_Valu",
                  "lblStp3_ProjMgmt_FlowPercLabl%1_Valu", "lblStp3_ProjMgmt_FlowTime%1_Valu"}) {
                add<QLabel>(editor, QString::fromLatin1(pattern).arg(i));
            }
        }
        // Captions as the form shows them (mnemonic marks included where the form has them).
        // A plain-text caption that leads to its control by a mnemonic, as on the system page.
        QLabel *flowControl =
            add<QLabel>(editor, QStringLiteral("FlowControlLabel"), QStringLiteral("Flow &Control:"));
        flowControl->setTextFormat(Qt::PlainText);
        flowControl->setBuddy(add<QComboBox>(editor, QStringLiteral("FanFlowControl")));
        // Unit captions the driver reads when it builds the result texts; the expected texts use
        // the same units, such as " %" in slot 5 and " A" in slot 39.
        add<QLabel>(editor, QStringLiteral("lblStp3_EditSyst_DrivMotrEffc_Unit"), QStringLiteral("%"));
        add<QLabel>(editor, QStringLiteral("lblStp3_EditSyst_MotrEffc_Unit"), QStringLiteral("%"));
        add<QLabel>(editor, QStringLiteral("lblStp3_EditSyst_MotrEffcLostPerRwnd_Unit"), QStringLiteral("%"));
        add<QLabel>(editor, QStringLiteral("lblStp3_EditSyst_MotrFla_Unit"), QStringLiteral("A"));
        // The caption carries a mnemonic mark, but slot 49 expects "Hours per Day:" without it, so
        // the driver has to drop the mark when it copies the caption.
        add<QLabel>(editor, QStringLiteral("lblStp3_EditSyst_HorsPerDay"), QStringLiteral("&Hours per Day:"));
        add<QLabel>(editor, QStringLiteral("lblStp3_EditSyst_HorsPerYear"),
                    QStringLiteral("Hours per Year:"));
        add<QLabel>(editor, QStringLiteral("lblStp3_EditSyst_HorsPerDay_Unit"), QStringLiteral("Hours"));
        add<QLabel>(editor, QStringLiteral("lblStp3_EditSyst_HorsPerYear_Unit"), QStringLiteral("Hours"));
        add<QLabel>(editor, QStringLiteral("lblStp3_EditSyst_DaysPerWeek_Unit"), QStringLiteral("Days"));
        add<QLabel>(editor, QStringLiteral("lblStp3_EditSyst_WeekPerYear_Unit"), QStringLiteral("Weeks"));
        add<QLabel>(editor, QStringLiteral("lblStp3_EditSyst_DutyCycl"), QStringLiteral("Duty Cycle"));
        add<QRadioButton>(editor, QStringLiteral("Incentive01"), QStringLiteral("One-time"));
        add<QRadioButton>(editor, QStringLiteral("Incentive02"), QStringLiteral("Yearly"));
        // The project name carries markup and a "%1", and the project payback chart's title must
        // show both unchanged.
        projectName = add<QLineEdit>(editor, QStringLiteral("ProjectName"), QStringLiteral("Plant <A> %1"));
        add<QWidget>(editor, QStringLiteral("pnlStp4_SystCalc_UtilRebt"));
        for (const char *combo :
             {"AnnualCo2Values", "AnnualEnergyValues", "PowerRequiredValues", "YearsCombo", "YearsCombo2"}) {
            add<QComboBox>(editor, QString::fromLatin1(combo));
        }
        // Charts under the object names the driver and SetupResultCharts look up; each is parented
        // to editor.
        for (const char *chart : {"DutyChart3", "PaybackChart1", "PowerChart1", "PowerChart2", "SaveChart",
                                  "Co2Chart", "PaybackChart2", "DutyChart", "chtDutyCycle"}) {
            auto *c = new TKvsChart(&editor);
            c->setObjectName(QString::fromLatin1(chart));
        }
        // The source captions feed slot 3's sentence. "User Defined" gives way to the text of
        // CfpDes whenever that text is not empty.
        add<QRadioButton>(setup, QStringLiteral("Cfp01"), QStringLiteral("Coal"));
        add<QRadioButton>(setup, QStringLiteral("Cfp02"), QStringLiteral("Natural Gas"));
        add<QRadioButton>(setup, QStringLiteral("Cfp03"), QStringLiteral("Oil"));
        add<QRadioButton>(setup, QStringLiteral("Cfp04"), QStringLiteral("User Defined"));
        cfpDes = add<QLineEdit>(setup, QStringLiteral("CfpDes"));
        // Kept so tests can switch it between kg and lbs; ChooseCo2Unit takes its small unit from
        // this label.
        weightLabel = add<QLabel>(setup, QStringLiteral("WeightLabel"), QStringLiteral("lbs"));
        add<QLabel>(setup, QStringLiteral("WeightLabelTons"), QStringLiteral("Ton(s)"));
    }

    // findChild returns null for an unknown name, and the tests assert on that before they use the
    // label.
    QLabel *label(const QString &name) const { return editor.findChild<QLabel *>(name); }
    TKvsChart *chart(const char *name) const
    {
        return editor.findChild<TKvsChart *>(QString::fromLatin1(name));
    }
};

// ---- The model ------------------------------------------------------------------------------------

enum class PaybackBranch { Years, Never, OverFive, Immediately };

// One displayed scenario. Each field sets a global, a project value or a value of both systems
// before the calculation.
struct SampleCase
{
    const char *name;
    int32_t applicationType; // 0 fan, 1 pump, 2 cooling tower
    int32_t flowControl;     // 0, 1 the two methods of the type, 2, 3 custom, 4 none
    bool powerKw;
    bool autoPowerUnits; // option L4
    bool metric;
    const char *currency;
    bool cumulative; // payback mode
    PaybackBranch payback;
    // Selects the model variant; loadProject writes a differently shaped efficiency table for the
    // bcmKorvane variant.
    TKvsCompatibilityMode mode;
    QLocale::Language language;
    QLocale::Territory territory;
    float motorPower;     // hp or kW as entered
    uint16_t hoursSelect; // 1: hours per year
    int32_t carbon;       // CO2 source 0..3
    const char *customSource;
    uint16_t rebateInterval; // motor power rebate: 0 yearly, 1 once
};

class ResultModel : public ::testing::Test
{
protected:
    // Saves the number locale for TearDown, resets the globals, installs a feature override for
    // the test's lifetime, and sets the per-source CO2 factors the model reads.
    void SetUp() override
    {
        m_previousLocale = NumberLocale();
        InitializeGlobals();
        // The motor power rebate's panel needs its feature; the flow-range zoom stays off.
        TKvsFeatureSet set = currentFeatureSet();
        set.set(45, false);
        set.set(5, true);
        // Held in a unique_ptr so that the override stays in force until TearDown resets it, after
        // the labels are unbound.
        m_features = std::make_unique<KvsFeatureSetOverride>(set);
        // Slot 3's expected figure is read back through Co2WeightPerPower, so the tests never
        // restate these factors.
        ProjectAnalysis->SetCfp_Lbs1(2.117);
        ProjectAnalysis->SetCfp_Lbs2(1.3219);
        ProjectAnalysis->SetCfp_Lbs3(1.6721);
        ProjectAnalysis->SetCfp_Lbs(0.5);
    }

    void TearDown() override
    {
        // Restores every global a case may change, so the next test starts from the same defaults.
        UnbindReportLabels();
        m_features.reset();
        SystemCount = 0;
        AutoPowerUnitSelection = false;
        UseMetricUnits = false;
        DebugLogEnabled = false;
        CurrencySymbol = QStringLiteral("$");
        SetNumberLocale(m_previousLocale);
    }

    // System 1 of the case (the shown one) and system 2, a second system of the project.
    static void configure(TKvsEnergySystemAnalysis &s, const SampleCase &c, float scale)
    {
        s.SetApplication_Type(c.applicationType);
        // Cooling towers are forced to flow control 4, and the across-the-line flag is set to
        // agree with the stored flow control.
        s.SetFlow_Control(c.applicationType == 2 ? 4 : c.flowControl);
        s.SetFlow_IsAcrossTheLine(s.Flow_Control() == 4);
        // System 1 takes the case's power and system 2 half of it, so project totals differ from
        // system 1's own figures.
        s.SetMotor_Power(c.motorPower * scale);
        s.SetMtr_Eff(93.5F);
        s.SetFla(65.2F);
        s.SetMotor_Rpm(1780);
        s.SetMotor_NumberOfTimesRewound(2.0F);
        s.SetMotor_EfficiencyLostPerRewind(1.0F);
        s.SetMotor_Price(1200.0F);
        s.SetDrive_MotorEfficiency(95.5F);
        s.SetHead(12.5F);
        s.SetCatalog_Number(QStringLiteral("VFD-<50>"));
        s.SetSystems(2);
        s.SetHoursSelect(c.hoursSelect);
        s.SetHours_PerDay(20);
        s.SetDays_PerWeek(6);
        s.SetWeeks_PerYear(50);
        s.SetHours_PerYear(5000);
        // The Never branch zeroes every rate, charge and rebate; the test then asserts that the
        // payback comes out infinite.
        s.SetUtility_Rate(c.payback == PaybackBranch::Never ? 0.0F : 0.085F);
        s.SetAlternate_Rate(c.payback == PaybackBranch::Never ? 0.0F : 0.05F);
        s.SetDemand_Charge(c.payback == PaybackBranch::Never ? 0.0F : 12.4F);
        s.SetDemand_Rebate(0.0F);
        s.SetUtility_MotorPowerRebate(c.payback == PaybackBranch::Never ? 0.0F : 25.0F);
        s.SetUtility_MotorPowerRebateInterval(c.rebateInterval);
        s.SetUtility_MotorPowerRebatePer(0);
        // The drive and installation costs pick the payback branch. 8000 plus 1500 is asserted to
        // give a finite time below 6 years, the multi-million costs are asserted to give exactly
        // 6.0 (shown as "> 5 Years"), and zero costs give exactly 0.
        switch (c.payback) {
        case PaybackBranch::Years:
        case PaybackBranch::Never:
            s.SetDrive_Sell_Price(8000.0F);
            s.SetInstallation_Cost(1500.0F);
            break;
        case PaybackBranch::OverFive:
            s.SetDrive_Sell_Price(5.0e6F);
            s.SetInstallation_Cost(1.0e6F);
            break;
        case PaybackBranch::Immediately:
            s.SetDrive_Sell_Price(0.0F);
            s.SetInstallation_Cost(0.0F);
            break;
        }
        // Duty point 3 marked as a peak point shows "Off-Peak/Alternate" in its rate label; point
        // 2's label carries markup that must show as typed.
        s.SetPeak_Select(3, true);
        s.SetFlow_PercentLabel(2, QStringLiteral("Summer <day>"));
    }

    void loadProject(const SampleCase &c)
    {
        // Locale and currency come first because every expected text is formatted with them.
        SetNumberLocale(QLocale(c.language, c.territory));
        CurrencySymbol = QString::fromUtf8(c.currency);
        AutoPowerUnitSelection = c.autoPowerUnits;
        UseMetricUnits = c.metric;
        ProjectAnalysis->SetPower_Kw_Selected(c.powerKw);
        ProjectAnalysis->SetCompatibilityMode(c.mode);
        const bool korvane = c.mode == TKvsCompatibilityMode::bcmKorvane;
        // Fills tables 1, 3, 4, 5, 6 and 7 for applications 1 to 3 at points 1 to 10.
        for (int application = 1; application <= 3; ++application) {
            for (int point = 1; point <= 10; ++point) {
                // Point p is the flow f = 1.1 - 0.1 p. The stepwise variant's tables hold the
                // drive's efficiency in percent and the methods' efficiencies (power = P f^3 / e,
                // so e = f^2 makes the power fall only with the flow); the other variant's hold
                // the share of full power directly.
                const double f = 1.1 - 0.1 * point;
                ProjectAnalysis->SetApplicationEfficiency(application, 1, point,
                                                          korvane ? 96.0 : f * f * f + 0.02);
                // Example for point 4, where f is 0.7: the stepwise variant stores max(0.05,
                // 0.49), which is 0.49, and the other variant stores 0.3 + 0.7 × 0.7, which is
                // 0.79.
                ProjectAnalysis->SetApplicationEfficiency(application, 3, point,
                                                          korvane ? std::max(0.05, f * f) : 0.3 + 0.7 * f);
                ProjectAnalysis->SetApplicationEfficiency(
                    application, 4, point, korvane ? std::max(0.05, f * std::sqrt(f)) : 0.4 + 0.6 * f);
                ProjectAnalysis->SetApplicationEfficiency(
                    application, 5, point, korvane ? std::max(0.05, f * f * 0.9) : 0.35 + 0.65 * f);
                ProjectAnalysis->SetApplicationEfficiency(application, 6, point,
                                                          korvane ? std::max(0.05, f) : 0.5 + 0.5 * f);
                // Table 7 holds 1.0 at every point in both variants.
                ProjectAnalysis->SetApplicationEfficiency(application, 7, point, 1.0);
            }
        }
        ProjectAnalysis->SetL3s(c.cumulative);
        ProjectAnalysis->SetCarbon_Foot_Print_Selection(c.carbon);
        ProjectAnalysis->SetUtility_Rebate(c.payback == PaybackBranch::Never ? 0.0F : 500.0F);
        ProjectAnalysis->SetUtility_IncentiveRebateInterval(0);
        // Two systems are declared before both are configured, so the project totals cover them
        // both.
        SystemCount = 2;
        configure(*ProjectAnalysis->GetSystemAnalysis(1), c, 1.0F);
        configure(*ProjectAnalysis->GetSystemAnalysis(2), c, 0.5F);
        bool ok = false;
        // InitializeAll reports through ok. An ASSERT inside a helper only leaves the helper, so
        // every caller wraps loadProject in ASSERT_NO_FATAL_FAILURE.
        ProjectAnalysis->InitializeAll(ok);
        ASSERT_TRUE(ok);
    }

    std::unique_ptr<KvsFeatureSetOverride> m_features;
    QLocale m_previousLocale;
};

class ResultDisplay : public ResultModel, public ::testing::WithParamInterface<SampleCase>
{
};

// ---- Expected texts, computed here with QLocale from the model's numbers ------------------------------

QString number(double value, int decimals)
{
    // Formats with the current number locale. A result made only of zeros loses its minus sign:
    // -0.004 at 2 decimals gives "-0.00", which becomes "0.00".
    QString text = NumberLocale().toString(value, 'f', decimals);
    // A value that rounds to zero shows no sign.
    bool onlyZeros = true;
    for (const QChar ch : text) {
        if (ch.isDigit() && ch != QLatin1Char('0')) {
            onlyZeros = false;
        }
    }
    if (onlyZeros && text.startsWith(NumberLocale().negativeSign())) {
        text.remove(0, NumberLocale().negativeSign().size());
    }
    return text;
}

QString wholeOrOne(double value)
{
    // Whole values show no decimals and fractions show one: 50.0 gives "50" and 93.5 gives "93.5".
    return number(value, std::trunc(value) == value ? 0 : 1);
}

// Builds the text every slot should show for system 1 and flow control 3, the index that
// CalculateAndDisplay receives. Index 1 gives the comparison figures, which the charts title
// "Variable Frequency Drive". A slot with no rule below keeps "N/A", the same text a reset writes.
std::array<QString, kReportLabelSlotCount> expectedTexts(const SampleCase &c, const FakeTexts &texts)
{
    const TKvsEnergySystemAnalysis &s = *ProjectAnalysis->GetSystemAnalysis(1);
    const TKvsEnergyProjectAnalysis &p = *ProjectAnalysis;
    constexpr int fc = 3;
    const QString sym = QString::fromUtf8(c.currency);
    std::array<QString, kReportLabelSlotCount> e;
    e.fill(QStringLiteral("N/A"));
    // Money is the currency symbol, a space and a whole number; rate adds two decimals only for
    // values strictly between 0 and 1, so 0.05 gives "$ 0.05" and 12.4 gives "$ 12".
    const auto money = [&](int slot, double v) { e.at(slot) = sym + QLatin1Char(' ') + number(v, 0); };
    const auto rate = [&](int slot, double v) {
        e.at(slot) = sym + QLatin1Char(' ') + number(v, v > 0.0 && v < 1.0 ? 2 : 0);
    };
    // An infinite time gives "Never", exactly 6.0 gives "> 5 Years" and exactly 0 gives
    // "Immediately". Any other time shows three decimals, so 5.9996 still reads "6.000 Years".
    const auto payback = [](double years) {
        if (std::isinf(years)) {
            return QStringLiteral("Never");
        }
        if (years == 6.0) {
            return QStringLiteral("> 5 Years");
        }
        if (years == 0.0) {
            return QStringLiteral("Immediately");
        }
        return number(years, 3) + QStringLiteral(" Years");
    };

    const QString weight = c.metric ? QStringLiteral("kg") : QStringLiteral("lbs");
    // Sources 1 and 2 come from the setup captions. Source 3 uses the custom text, or "User
    // Defined" if that is empty, and any other value gives Coal.
    const QString source =
        c.carbon == 1   ? QStringLiteral("Natural Gas")
        : c.carbon == 2 ? QStringLiteral("Oil")
        : c.carbon == 3 ? (QString::fromUtf8(c.customSource).isEmpty() ? QStringLiteral("User Defined")
                                                                       : QString::fromUtf8(c.customSource))
                        : QStringLiteral("Coal");
    e.at(3) = QStringLiteral("Carbon Dioxide (CO2) savings estimation based on electricity produced from ") +
              source + QStringLiteral(" at ") + number(s.Co2WeightPerPower(), 3) + QLatin1Char(' ') + weight +
              QStringLiteral(" of CO2 per kWh");
    e.at(99) = c.metric ? QStringLiteral("Weight Units: Metric") : QStringLiteral("Weight Units: English");
    e.at(91) = texts.GetSystemDisplayName(1);
    e.at(92) = texts.GetSystemType(1);
    e.at(36) = texts.GetSystemFlowControl(1);
    // The flow-control caption is left empty whenever the flow-control text is empty.
    e.at(35) = e.at(36).isEmpty() ? QString() : QStringLiteral("Flow Control:");
    e.at(52) = c.cumulative ? QStringLiteral("Cumulative (Zero-crossing indicates break-even point)")
                            : QStringLiteral("Non-Cumulative (Break-even point is total cost divided by the "
                                             "savings per year)");
    // Slot 20 holds the system's payback and slot 21 the project's.
    e.at(20) = payback(s.FlowControl_PaybackTime(fc));
    e.at(21) = payback(p.FlowControl_PaybackTime(fc));

    e.at(2) = QStringLiteral("VFD-<50>");
    money(4, s.Installation_Cost());
    e.at(5) = wholeOrOne(s.Drive_MotorEfficiency()) + QStringLiteral(" %");
    money(6, s.Drive_Sell_Price());
    e.at(7) = wholeOrOne(s.Head()) + (c.metric ? QStringLiteral(" kPa") : QStringLiteral(" ft wg"));
    e.at(37) = wholeOrOne(s.Mtr_Eff()) + QStringLiteral(" %");
    e.at(38) = wholeOrOne(s.Motor_EfficiencyLostPerRewind()) + QStringLiteral(" %");
    e.at(39) = wholeOrOne(s.Fla()) + QStringLiteral(" A");
    e.at(40) = wholeOrOne(s.Motor_NumberOfTimesRewound());
    e.at(41) = wholeOrOne(s.Motor_Power()) + (c.powerKw ? QStringLiteral(" kW") : QStringLiteral(" HP"));
    money(42, s.Motor_Price());
    e.at(43) = wholeOrOne(s.Motor_Rpm());
    e.at(44) = QStringLiteral("460 V");
    e.at(45) = wholeOrOne(s.Systems());
    rate(93, s.Alternate_Rate());
    rate(94, s.Demand_Charge());
    rate(95, s.Demand_Rebate());
    // The project rebate's interval is set to 0 in loadProject, so this text always ends in
    // "Yearly".
    e.at(96) = sym + QLatin1Char(' ') + wholeOrOne(p.Utility_Rebate()) + QStringLiteral(" Yearly");
    e.at(97) = sym + QLatin1Char(' ') + wholeOrOne(s.Utility_MotorPowerRebate()) + QStringLiteral(" per ") +
               (c.powerKw ? QStringLiteral("kW") : QStringLiteral("HP")) + QStringLiteral("; ") +
               (c.rebateInterval == 1 ? QStringLiteral("One-time") : QStringLiteral("Yearly"));
    rate(98, s.Utility_Rate());

    // hoursSelect 1 shows the yearly hours and their caption; any other value shows hours per day.
    if (c.hoursSelect == 1) {
        e.at(49) = QStringLiteral("Hours per Year:");
        e.at(50) = wholeOrOne(s.Hours_PerYear()) + QStringLiteral(" Hours");
    } else {
        e.at(49) = QStringLiteral("Hours per Day:");
        e.at(50) = wholeOrOne(s.Hours_PerDay()) + QStringLiteral(" Hours");
    }
    e.at(48) = wholeOrOne(s.Days_PerWeek()) + QStringLiteral(" Days");
    e.at(51) = wholeOrOne(s.Weeks_PerYear()) + QStringLiteral(" Weeks");
    // Per-system and total operating times, both shown as whole hours.
    e.at(46) = number(s.OperatingTimePerYear(), 0) + QStringLiteral(" Hours");
    e.at(47) = number(s.OperatingTimePerYearTotal(), 0) + QStringLiteral(" Hours");

    // Energy: MWh only with option L4 and a present-method use above 1000 kWh.
    const auto energy = [&](double present, std::initializer_list<std::pair<int, double>> cells) {
        const bool large = c.autoPowerUnits && present > 1000.0;
        for (const auto &[slot, v] : cells) {
            e.at(slot) =
                number(large ? v / 1000.0 : v, 0) + (large ? QStringLiteral(" MWh") : QStringLiteral(" kWh"));
        }
    };
    energy(s.FlowControl_OperatingPowerPerYear(fc),
           {{14, s.FlowControl_OperatingPowerPerYear(fc)},
            {16, s.FlowControl_OperatingPowerPerYearTotal(fc)},
            {15, s.FlowControl_OperatingPowerPerYear(1)},
            {18, s.FlowControl_OperatingPowerPerYearTotal(1)},
            {30, s.FlowControl_SavedOperatingPowerPerYear(fc)},
            {31, s.FlowControl_SavedOperatingPowerPerYearTotal(fc)}});
    // The project group decides its unit from the project total, independently of system 1's
    // group.
    energy(p.FlowControl_OperatingPowerPerYearTotal(fc),
           {{17, p.FlowControl_OperatingPowerPerYearTotal(fc)},
            {19, p.FlowControl_OperatingPowerPerYearTotal(1)},
            {32, p.FlowControl_SavedOperatingPowerPerYearTotal(fc)}});
    // Tons are 2000 lbs or 1000 kg, and the CO2 unit depends on the metric flag only, not on L4.
    const double threshold = c.metric ? 1000.0 : 2000.0;
    const auto co2 = [&](double present, std::initializer_list<std::pair<int, double>> cells) {
        const bool large = present > threshold;
        for (const auto &[slot, v] : cells) {
            e.at(slot) = number(large ? v / threshold : v, 2) +
                         (large ? QStringLiteral(" Ton(s)") : QString(QLatin1Char(' ') + weight));
        }
    };
    co2(s.FlowControl_Co2WeightPerYear(fc), {{8, s.FlowControl_Co2WeightPerYear(fc)},
                                             {10, s.FlowControl_Co2WeightPerYearTotal(fc)},
                                             {9, s.FlowControl_Co2WeightPerYear(1)},
                                             {12, s.FlowControl_Co2WeightPerYearTotal(1)},
                                             {22, s.FlowControl_SavedCo2WeightPerYear(fc)},
                                             {23, s.FlowControl_SavedCo2WeightPerYearTotal(fc)}});
    co2(p.FlowControl_Co2WeightPerYearTotal(fc), {{11, p.FlowControl_Co2WeightPerYearTotal(fc)},
                                                  {13, p.FlowControl_Co2WeightPerYearTotal(1)},
                                                  {24, p.FlowControl_SavedCo2WeightPerYearTotal(fc)}});

    money(25, s.FlowControl_SavedCostPerYear(fc));
    money(26, s.FlowControl_SavedCostPerYearTotal(fc));
    money(27, p.FlowControl_SavedCostPerYearTotal(fc));
    money(28, s.FlowControl_SavedOperatingCostPerYear(fc));
    money(29, s.FlowControl_SavedOperatingCostPerYearTotal(fc));
    money(33, s.FlowControl_SavedUtilityDemandChargePerYear(fc));
    money(34, s.FlowControl_SavedUtilityDemandChargePerYearTotal(fc));
    money(53, s.PaybackPerYear_EquipmentCostTotal(fc, 7));
    money(54, p.PaybackPerYear_EquipmentCostTotal(fc, 7));
    money(55, s.PaybackPerYear_EquipmentCostTotal(fc, 2));
    money(56, s.PaybackPerYear_Expenses(fc, 2));
    money(57, s.PaybackPerYear_ExpensesTotal(fc, 7));
    money(58, s.PaybackPerYear_ExpensesTotal(fc, 2));
    money(59, p.PaybackPerYear_ExpensesTotal(fc, 7));
    money(60, s.PaybackPerYear_InstallationCostTotal(fc, 7));
    money(61, p.PaybackPerYear_InstallationCostTotal(fc, 7));
    money(62, s.PaybackPerYear_InstallationCostTotal(fc, 2));
    money(63, s.PaybackPerYear_PaybackTotal(fc, 7));
    money(64, s.PaybackPerYear_PaybackTotal(fc, 2));
    money(65, s.PaybackPerYear_PaybackTotal(fc, 3));
    money(66, s.PaybackPerYear_PaybackTotal(fc, 4));
    money(67, s.PaybackPerYear_PaybackTotal(fc, 5));
    money(68, s.PaybackPerYear_PaybackTotal(fc, 6));
    money(69, s.PaybackPerYear_SavedOperatingCostTotal(fc, 7));
    money(70, s.PaybackPerYear_SavedOperatingCostTotal(fc, 2));
    money(71, p.PaybackPerYear_SavedOperatingCostTotal(fc, 2));
    money(72, s.PaybackPerYear_SavedOperatingCostTotal(fc, 3));
    money(73, s.PaybackPerYear_SavedOperatingCostTotal(fc, 4));
    money(74, s.PaybackPerYear_SavedOperatingCostTotal(fc, 5));
    money(75, s.PaybackPerYear_SavedOperatingCostTotal(fc, 6));
    money(76, s.PaybackPerYear_SavedUtilityDemandChargeTotal(fc, 7));
    money(77, p.PaybackPerYear_SavedUtilityDemandChargeTotal(fc, 7));
    money(78, s.PaybackPerYear_SavedUtilityDemandChargeTotal(fc, 2));
    money(79, p.PaybackPerYear_SavedUtilityDemandChargeTotal(fc, 2));
    money(80, s.PaybackPerYear_SavedUtilityDemandChargeTotal(fc, 3));
    money(81, s.PaybackPerYear_SavedUtilityDemandChargeTotal(fc, 4));
    money(82, s.PaybackPerYear_SavedUtilityDemandChargeTotal(fc, 5));
    money(83, s.PaybackPerYear_SavedUtilityDemandChargeTotal(fc, 6));
    money(84, s.PaybackPerYear_UtilityRebateTotal(fc, 7));
    money(85, p.PaybackPerYear_UtilityRebateTotal(fc, 7));
    money(86, s.PaybackPerYear_UtilityRebateTotal(fc, 2));
    money(87, s.PaybackPerYear_UtilityRebateTotal(fc, 3));
    money(88, s.PaybackPerYear_UtilityRebateTotal(fc, 4));
    money(89, s.PaybackPerYear_UtilityRebateTotal(fc, 5));
    money(90, s.PaybackPerYear_UtilityRebateTotal(fc, 6));
    return e;
}

TEST_P(ResultDisplay, EverySlotShowsTheModelsNumberInItsFormat)
{
    const SampleCase &c = GetParam();
    // Each case gets fresh services, widgets and texts. Only the globals and the project live
    // beyond the test, and the fixture resets those.
    FakeServices services;
    Widgets widgets;
    // The CO2 weight unit is read from this label, so it has to agree with the case's metric flag.
    widgets.weightLabel->setText(c.metric ? QStringLiteral("kg") : QStringLiteral("lbs"));
    // The custom source name is read from CfpDes when source 3 is chosen.
    widgets.cfpDes->setText(QString::fromUtf8(c.customSource));
    FakeTexts texts;
    ASSERT_TRUE(BindReportLabels(&widgets.editor, &widgets.setup, &texts));
    // The reset writes "N/A" to every slot, which is the text expectedTexts assumes for slots it
    // does not set.
    ResetReportLabels();
    ASSERT_NO_FATAL_FAILURE(loadProject(c));

    // The case reaches the payback branch it names.
    const double years = ProjectAnalysis->GetSystemAnalysis(1)->FlowControl_PaybackTime(3);
    switch (c.payback) {
    case PaybackBranch::Never:
        ASSERT_TRUE(std::isinf(years));
        break;
    case PaybackBranch::OverFive:
        ASSERT_EQ(years, 6.0);
        break;
    case PaybackBranch::Immediately:
        ASSERT_EQ(years, 0.0);
        break;
    case PaybackBranch::Years:
        ASSERT_GT(years, 0.0);
        ASSERT_LT(years, 6.0);
        break;
    }

    bool success = false;
    // Mode 0, system 1 and flow control 3 match the fixed choices in expectedTexts.
    CalculateAndDisplay(success, {.Mode = 0, .SystemIndex = 1}, 3);
    ASSERT_TRUE(success);

    const std::array<QString, kReportLabelSlotCount> expected = expectedTexts(c, texts);
    for (int slot = 0; slot < kReportLabelSlotCount; ++slot) {
        for (const QString &name : ReportLabelNames(slot)) {
            SCOPED_TRACE(testing::Message() << "slot " << slot << " " << name.toStdString());
            const QLabel *label = widgets.label(name);
            ASSERT_NE(label, nullptr);
            EXPECT_EQ(label->text().toStdString(), expected.at(static_cast<size_t>(slot)).toStdString());
            // Every bound label must be plain text, so markup in names and catalog numbers shows
            // literally.
            EXPECT_EQ(label->textFormat(), Qt::PlainText);
        }
    }
    // The payback texts are coloured: red only for never.
    const QColor paybackColour =
        widgets.label(QStringLiteral("PaybackLabel02"))->palette().color(QPalette::WindowText);
    EXPECT_EQ(paybackColour, c.payback == PaybackBranch::Never ? clRed : clBlue);

    // The duty points, written straight into their labels.
    const TKvsEnergySystemAnalysis &s = *ProjectAnalysis->GetSystemAnalysis(1);
    // Duty points 1 to 10 are read back from the model and shown with no decimals.
    for (int i = 1; i <= 10; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(widgets.label(QStringLiteral("lblStp3_ProjMgmt_UtilRateType%1_Valu").arg(i))->text(),
                  i == 3 ? QStringLiteral("Off-Peak/Alternate") : QStringLiteral("Normal"));
        EXPECT_EQ(widgets.label(QStringLiteral("lblStp3_ProjMgmt_FlowPerc%1_Valu").arg(i))->text(),
                  number(s.Flow_Percent(i), 0));
        EXPECT_EQ(widgets.label(QStringLiteral("lblStp3_ProjMgmt_FlowPercLabl%1_Valu").arg(i))->text(),
                  i == 2 ? QStringLiteral("Summer <day>") : QString());
        EXPECT_EQ(widgets.label(QStringLiteral("lblStp3_ProjMgmt_FlowTime%1_Valu").arg(i))->text(),
                  number(s.Flow_Time(i), 0));
    }
    // The rebate years exist only for a yearly rebate.
    EXPECT_EQ(widgets.editor.findChild<QWidget *>(QStringLiteral("pnlStp4_SystCalc_UtilRebt"))
                  ->isVisibleTo(&widgets.editor),
              c.rebateInterval == 0);
}

// Between them the seven cases cover all three application types, all four payback branches, both
// model variants, both locales and all four CO2 sources. The test names come from the case's name
// field.
INSTANTIATE_TEST_SUITE_P(
    Samples, ResultDisplay,
    ::testing::Values(SampleCase{"FanInletVaneHp", 0, 0, false, false, false, "$", true, PaybackBranch::Years,
                                 TKvsCompatibilityMode::bcmKorvane, QLocale::English, QLocale::UnitedStates,
                                 50.0F, 0, 0, "", 1},
                      SampleCase{"FanDamperKwMegawattHours", 0, 1, true, true, false, "$", false,
                                 PaybackBranch::Years, TKvsCompatibilityMode::bcmKorvane, QLocale::English,
                                 QLocale::UnitedStates, 37.0F, 1, 1, "", 0},
                      SampleCase{"FanCustomOneMetricEuroComma", 0, 2, true, true, true, "\xE2\x82\xAC", true,
                                 PaybackBranch::Years, TKvsCompatibilityMode::bcmDravell, QLocale::German,
                                 QLocale::Germany, 75.0F, 0, 2, "", 1},
                      SampleCase{"FanCustomTwoSmallKilowatthours", 0, 3, false, true, false, "$", true,
                                 PaybackBranch::OverFive, TKvsCompatibilityMode::bcmKorvane, QLocale::English,
                                 QLocale::UnitedStates, 0.5F, 1, 3, "Wind %1 <i>farm</i>", 0},
                      SampleCase{"PumpThrottleNeverPaysBack", 1, 0, false, false, false, "$", true,
                                 PaybackBranch::Never, TKvsCompatibilityMode::bcmKorvane, QLocale::English,
                                 QLocale::UnitedStates, 30.0F, 0, 3, "", 1},
                      SampleCase{"PumpAcrossTheLineOverFiveYears", 1, 4, false, true, true, "\xE2\x82\xAC",
                                 false, PaybackBranch::OverFive, TKvsCompatibilityMode::bcmDravell,
                                 QLocale::German, QLocale::Germany, 40.0F, 0, 0, "", 0},
                      SampleCase{"CoolingTowerImmediately", 2, 0, true, false, true, "$", true,
                                 PaybackBranch::Immediately, TKvsCompatibilityMode::bcmKorvane,
                                 QLocale::German, QLocale::Germany, 15.0F, 0, 1, "", 1}),
    [](const ::testing::TestParamInfo<SampleCase> &info) { return std::string(info.param.name); });

// ---- Formats and slot writers -----------------------------------------------------------------------

class SlotWriters : public ::testing::Test
{
protected:
    // US English fixes the separators, so the expected strings can be written literally, such as
    // "$ 3,000".
    void SetUp() override
    {
        m_previousLocale = NumberLocale();
        SetNumberLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        ASSERT_TRUE(BindReportLabels(&widgets.editor, &widgets.setup, &texts));
    }
    void TearDown() override
    {
        UnbindReportLabels();
        SetNumberLocale(m_previousLocale);
        UseMetricUnits = false;
        AutoPowerUnitSelection = false;
    }
    // Reads the first label bound to a slot.
    QString text(int slot) const { return ReportLabel(slot)->text(); }

    FakeServices services;
    Widgets widgets;
    FakeTexts texts;
    QLocale m_previousLocale;
};

TEST_F(SlotWriters, PaybackTextsAndColours)
{
    struct Row
    {
        double years;
        const char *text;
        QColor colour;
    };
    const Row rows[] = {{0.0, "Immediately", clBlue},
                        {6.0, "> 5 Years", clBlue},
                        {std::numeric_limits<double>::infinity(), "Never", clRed},
                        {2.5, "2.500 Years", clBlue},
                        {5.9996, "6.000 Years", clBlue}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.text);
        SetReportLabelPayback(20, row.years);
        EXPECT_EQ(text(20).toStdString(), row.text);
        EXPECT_EQ(ReportLabel(20)->palette().color(QPalette::WindowText), row.colour);
    }
}

TEST_F(SlotWriters, MoneyShowsTwoDecimalsOnlyForSmallRates)
{
    struct Row
    {
        double value;
        bool small;
        const char *text;
    };
    // Two decimals only strictly between 0 and 1; rounding to them may still reach 1.00.
    const Row rows[] = {
        {3000.0, false, "$ 3,000"}, {0.1, true, "$ 0.10"},
        {0.05, true, "$ 0.05"},     {1.5, true, "$ 2"},
        {12.4, true, "$ 12"},       {0.1, false, "$ 0"},
        {0.0, true, "$ 0"},         {1.0, true, "$ 1"},
        {0.99, true, "$ 0.99"},     {0.995, true, "$ 1.00"}, // below 1, rounded half away from zero
        {0.999, true, "$ 1.00"},    {1.004, true, "$ 1"},
        {1.0000001, true, "$ 1"},   {0.9999999, true, "$ 1.00"},
        {0.004, true, "$ 0.00"},    {-0.5, true, "$ -1"}}; // a refund: no decimals, half away from zero
    for (const Row &row : rows) {
        SCOPED_TRACE(row.text);
        // The last argument divides the value before formatting; 1.0 shows the value as it is.
        SetReportLabelMoney(98, QStringLiteral("$ "), row.small, row.value, 1.0);
        EXPECT_EQ(text(98).toStdString(), row.text);
    }
}

// A zero divisor leaves the previous text alone. A nonzero divisor divides: 1500500 / 1000 is
// 1500.5, which shows "1,501 MWh".
TEST_F(SlotWriters, ZeroDivisorLeavesTheLabelAlone)
{
    SetReportLabel(25, QStringLiteral("before"));
    SetReportLabelMoney(25, QStringLiteral("$ "), false, 10.0, 0.0);
    EXPECT_EQ(text(25), QStringLiteral("before"));
    SetReportLabelQuotient(25, QStringLiteral(" kWh"), 0, 10.0, 0.0);
    EXPECT_EQ(text(25), QStringLiteral("before"));
    SetReportLabelQuotient(25, QStringLiteral(" MWh"), 0, 1500500.0, 1000.0);
    EXPECT_EQ(text(25), QStringLiteral("1,501 MWh"));
}

// One decimal only when the value has a fraction. A prefix gets a space after it, and an empty
// prefix or suffix adds none, so 1234 shows as "1,234".
TEST_F(SlotWriters, NumberTakesOneDecimalOnlyForFractions)
{
    SetReportLabelNumber(41, QString(), QStringLiteral("HP"), 50.0);
    EXPECT_EQ(text(41), QStringLiteral("50 HP"));
    SetReportLabelNumber(41, QString(), QStringLiteral("HP"), 7.5);
    EXPECT_EQ(text(41), QStringLiteral("7.5 HP"));
    SetReportLabelNumber(96, QStringLiteral("$"), QStringLiteral("Yearly"), 500.0);
    EXPECT_EQ(text(96), QStringLiteral("$ 500 Yearly"));
    SetReportLabelNumber(45, QString(), QString(), 1234.0);
    EXPECT_EQ(text(45), QStringLiteral("1,234"));
}

// The slot number is taken modulo 128, so 131 writes slot 3. Slots 100 to 127 have no labels, so
// those writes change nothing and every slot keeps "N/A".
TEST_F(SlotWriters, SlotNumbersWrapAt128AndStopAt99)
{
    SetReportLabel(3 + 128, QStringLiteral("wrapped"));
    EXPECT_EQ(text(3), QStringLiteral("wrapped"));
    ResetReportLabels();
    SetReportLabel(100, QStringLiteral("nowhere"));
    SetReportLabel(127, QStringLiteral("nowhere"));
    for (int slot = 0; slot < kReportLabelSlotCount; ++slot) {
        EXPECT_EQ(text(slot), QStringLiteral("N/A")) << slot;
    }
}

// Slot 52 is bound to two labels and one write updates both.
TEST_F(SlotWriters, TwinsShowTheSameTextAndResetKeepsColours)
{
    SetReportLabel(52, QStringLiteral("Cumulative"), clRed);
    EXPECT_EQ(widgets.label(QStringLiteral("CmLabel"))->text(), QStringLiteral("Cumulative"));
    EXPECT_EQ(widgets.label(QStringLiteral("CmLabel2"))->text(), QStringLiteral("Cumulative"));
    // A label once coloured keeps its colour through writes that pass none, and through reset.
    SetReportLabel(52, QStringLiteral("Other"));
    ResetReportLabels();
    for (const char *name : {"CmLabel", "CmLabel2"}) {
        const QLabel *label = widgets.label(QString::fromLatin1(name));
        EXPECT_EQ(label->text(), QStringLiteral("N/A"));
        EXPECT_EQ(label->palette().color(QPalette::WindowText), clRed);
    }
}

// The appenders add no separators. Rebate-per 0 gives "per " and the power unit (HP here), 1 gives
// "per system", and 7 gives only "per ". Interval 1 gives "One-time", 0 gives "Yearly", and 2 adds
// nothing.
TEST_F(SlotWriters, RebateTexts)
{
    QString s;
    AppendRebatePerText(s, 0);
    s += QStringLiteral("; ");
    AppendIncentiveIntervalText(s, 1);
    EXPECT_EQ(s, QStringLiteral("per HP; One-time"));
    s.clear();
    AppendRebatePerText(s, 1);
    AppendIncentiveIntervalText(s, 0);
    EXPECT_EQ(s, QStringLiteral("per systemYearly"));
    s.clear();
    AppendRebatePerText(s, 7);
    AppendIncentiveIntervalText(s, 2);
    EXPECT_EQ(s, QStringLiteral("per "));
}

// Each chooser returns the unit suffix and its divisor, and switches only strictly above its
// threshold.
TEST_F(SlotWriters, EnergyAndCo2UnitsSwitchOnlyAboveTheirThresholds)
{
    AutoPowerUnitSelection = false;
    EXPECT_EQ(ChooseEnergyUnit(5.0e6), std::make_pair(QStringLiteral(" kWh"), 1.0));
    AutoPowerUnitSelection = true;
    EXPECT_EQ(ChooseEnergyUnit(1000.0), std::make_pair(QStringLiteral(" kWh"), 1.0));
    EXPECT_EQ(ChooseEnergyUnit(1000.5), std::make_pair(QStringLiteral(" MWh"), 1000.0));
    // CO2 ignores option L4: pounds up to 2000, kilograms up to 1000 in metric units.
    AutoPowerUnitSelection = false;
    EXPECT_EQ(ChooseCo2Unit(2000.0), std::make_pair(QStringLiteral(" lbs"), 1.0));
    EXPECT_EQ(ChooseCo2Unit(2000.5), std::make_pair(QStringLiteral(" Ton(s)"), 2000.0));
    UseMetricUnits = true;
    // In metric units the small CO2 unit comes from the weight label's text, so the label is set
    // to kg before the check.
    widgets.weightLabel->setText(QStringLiteral("kg"));
    EXPECT_EQ(ChooseCo2Unit(1000.0), std::make_pair(QStringLiteral(" kg"), 1.0));
    EXPECT_EQ(ChooseCo2Unit(1000.5), std::make_pair(QStringLiteral(" Ton(s)"), 1000.0));
}

// With one label missing, the bind fails as a whole: it halts with this message and leaves no slot
// bound.
TEST(ReportLabelBinding, AMissingLabelHaltsAndBindsNothing)
{
    FakeServices services;
    services.expectHalt(QStringLiteral("FanForm.FormCreate(): InitializeReportLabels() Failed"));
    Widgets widgets(QStringLiteral("Tot_Kw_Saved3"));
    FakeTexts texts;
    EXPECT_FALSE(BindReportLabels(&widgets.editor, &widgets.setup, &texts));
    EXPECT_EQ(ReportLabel(0), nullptr);
    // Unbound, the writers do nothing.
    SetReportLabel(0, QStringLiteral("x"));
    ResetReportLabels();
}

// Every slot from 0 to 99 names at least one label. Exactly four slots have two, and slot 100 has
// none.
TEST(ReportLabelBinding, EachSlotNamesItsLabelsAndOnlyFourHaveTwins)
{
    int twins = 0;
    for (int slot = 0; slot < kReportLabelSlotCount; ++slot) {
        ASSERT_FALSE(ReportLabelNames(slot).isEmpty()) << slot;
        twins += ReportLabelNames(slot).size() == 2 ? 1 : 0;
    }
    EXPECT_EQ(twins, 4);
    EXPECT_EQ(ReportLabelNames(52), QStringList({QStringLiteral("CmLabel"), QStringLiteral("CmLabel2")}));
    EXPECT_EQ(ReportLabelNames(99), QStringList({QStringLiteral("WeightLabelMain")}));
    EXPECT_TRUE(ReportLabelNames(100).isEmpty());
}

// With one system, system indices 2 and 0 are rejected, and so are flow controls 1 and 7. Each
// refusal reports failure and leaves the labels and the duty chart untouched.
TEST_F(ResultModel, RefusesAnInvalidSystemOrSlotAndLeavesTheLabels)
{
    FakeServices services;
    Widgets widgets;
    FakeTexts texts;
    ASSERT_TRUE(BindReportLabels(&widgets.editor, &widgets.setup, &texts));
    ResetReportLabels();
    SystemCount = 1;
    for (const auto &[system, slot] : {std::pair{2, 3}, std::pair{0, 3}, std::pair{1, 1}, std::pair{1, 7}}) {
        SCOPED_TRACE(testing::Message() << system << "/" << slot);
        bool success = true;
        CalculateAndDisplay(success, {.Mode = 0, .SystemIndex = system}, slot);
        EXPECT_FALSE(success);
        EXPECT_EQ(ReportLabel(20)->text(), QStringLiteral("N/A"));
        EXPECT_TRUE(widgets.chart("DutyChart3")->seriesList().isEmpty());
    }
}

} // namespace

// ---- Result charts ------------------------------------------------------------------------------------

namespace {

// Rebuilds the bars a chart should hold: only points whose flow and time are both above zero
// count, at x = flow. The y value is divided in float unless the divisor is 1, to match the
// driver's arithmetic. For flow {100, 90, 80, 0, …} and time {50, 50, 0, …} it gives two points.
QList<QPointF> barsOf(const TFlowPercentArray_Single &flow, const TFlowPercentArray_Single &time,
                      const TFlowPercentArray_Single &values, double divisor)
{
    QList<QPointF> points;
    for (size_t k = 0; k < flow.size(); ++k) {
        if (flow.at(k) > 0.0F && time.at(k) > 0.0F) {
            points.append(QPointF(flow.at(k), divisor == 1.0 ? values.at(k)
                                                             : values.at(k) / static_cast<float>(divisor)));
        }
    }
    return points;
}

// x must match exactly. y may differ by 1e-6 of its value, plus 1e-9 so that zero values still
// compare.
void expectPoints(const TKvsChartSeries *series, const QList<QPointF> &expected)
{
    ASSERT_NE(series, nullptr);
    ASSERT_EQ(series->points().size(), expected.size()) << series->objectName().toStdString();
    for (qsizetype i = 0; i < expected.size(); ++i) {
        EXPECT_DOUBLE_EQ(series->points().at(i).x(), expected.at(i).x())
            << series->objectName().toStdString() << i;
        EXPECT_NEAR(series->points().at(i).y(), expected.at(i).y(),
                    std::fabs(expected.at(i).y()) * 1e-6 + 1e-9)
            << series->objectName().toStdString() << i;
    }
}

QStringList itemsOf(const QComboBox *combo)
{
    QStringList items;
    for (int i = 0; i < combo->count(); ++i) {
        items.append(combo->itemText(i));
    }
    return items;
}

} // namespace

// One calculation for a 75 hp damper fan with L4 on, after which each chart's titles, axis units,
// bar points, combo refill and payback axis are checked, and then every chart is rendered.
TEST_F(ResultModel, ChartsShowTheSystemInOneUnitPerChart)
{
    FakeServices services;
    Widgets widgets;
    FakeTexts texts;
    ASSERT_TRUE(BindReportLabels(&widgets.editor, &widgets.setup, &texts));
    SetupResultCharts(&widgets.editor);
    // Option L4 on: the 75 hp damper fan uses well above 1000 kWh at some points.
    SampleCase c{"Charts",
                 0,
                 1,
                 false,
                 true,
                 false,
                 "$",
                 true,
                 PaybackBranch::Years,
                 TKvsCompatibilityMode::bcmKorvane,
                 QLocale::English,
                 QLocale::UnitedStates,
                 75.0F,
                 0,
                 0,
                 "",
                 0};
    ASSERT_NO_FATAL_FAILURE(loadProject(c));
    auto *annualEnergyValues = widgets.editor.findChild<QComboBox *>(QStringLiteral("AnnualEnergyValues"));
    // Three dummy items and index 2 make the refill visible: afterwards the list and the selection
    // must both be the driver's.
    annualEnergyValues->addItems({QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("z")});
    annualEnergyValues->setCurrentIndex(2);
    // Marks are switched on before the calculation to show that the refill leaves them as the user
    // set them.
    widgets.chart("PowerChart2")->series(QStringLiteral("PowerRequired_Anu_Compare"))->setMarksVisible(true);

    bool success = false;
    CalculateAndDisplay(success, {.Mode = 0, .SystemIndex = 1}, 3);
    ASSERT_TRUE(success);
    const TKvsEnergySystemAnalysis &s = *ProjectAnalysis->GetSystemAnalysis(1);
    TFlowPercentArray_Single flow{};
    TFlowPercentArray_Single time{};
    s.Flow_Percent_AsArray(flow);
    s.Flow_Time_AsArray(time);
    // The display name FakeTexts builds for system 1; its "%1" must survive into the titles.
    const QString id = QStringLiteral("<b>Line %1</b> 1");
    // The damper's series title and combo entry carry a trailing space.
    const QString name = QStringLiteral("Outlet Damper ");

    // Duty cycle: the default profile has no time at 10 %, so nine bars of 30 % ((9 + 1) x 3).
    TKvsChart *duty = widgets.chart("DutyChart3");
    EXPECT_EQ(duty->titleLines(), QStringList{QStringLiteral("Duty Cycle: ") + id});
    EXPECT_EQ(duty->bottomAxis().title(), QStringLiteral("Flow (%)"));
    EXPECT_EQ(duty->leftAxis().title(), QStringLiteral("Time (%)"));
    expectPoints(duty->series(QStringLiteral("DutySeries2")), barsOf(flow, time, time, 1.0));
    EXPECT_EQ(duty->series(QStringLiteral("DutySeries2"))->points().size(), 9);
    EXPECT_EQ(duty->series(QStringLiteral("DutySeries2"))->barWidthPercent(), 30);
    expectPoints(widgets.chart("chtDutyCycle")->series(QStringLiteral("brsDutyCycle")),
                 barsOf(flow, time, time, 1.0));
    // The duty chart's flow axis runs to 105.
    EXPECT_EQ(widgets.chart("chtDutyCycle")->bottomAxis().maximum(), 105.0);

    // Energy usage with L4: one present-method point above 1000 kWh puts every bar into MWh.
    TFlowPercentArray_Single present{};
    TFlowPercentArray_Single drive{};
    s.FlowPercent_OperatingPowerPerYearTotal_AsArray(3, present);
    s.FlowPercent_OperatingPowerPerYearTotal_AsArray(1, drive);
    // Guards the premise that at least one present-method value exceeds 1000, so the MWh checks
    // below are meaningful.
    ASSERT_GT(*std::max_element(present.begin(), present.end()), 1000.0F);
    TKvsChart *usage = widgets.chart("PowerChart2");
    EXPECT_EQ(usage->titleLines(), QStringList{QStringLiteral("Annual Energy Usage: ") + id});
    EXPECT_EQ(usage->leftAxis().title(), QStringLiteral("Power (MWh)"));
    expectPoints(usage->series(QStringLiteral("PowerRequired_Anu_Compare")),
                 barsOf(flow, time, present, 1000.0));
    expectPoints(usage->series(QStringLiteral("PowerRequired_Anu_Drive")), barsOf(flow, time, drive, 1000.0));
    EXPECT_EQ(usage->series(QStringLiteral("PowerRequired_Anu_Compare"))->title(), name);
    EXPECT_EQ(usage->series(QStringLiteral("PowerRequired_Anu_Drive"))->title(),
              QStringLiteral("Variable Frequency Drive"));
    // The refill shows "None" and leaves the marks as the user set them.
    EXPECT_EQ(itemsOf(annualEnergyValues),
              QStringList({QStringLiteral("None"), QStringLiteral("Variable Frequency Drive"), name}));
    // The refill resets the selection to "None".
    EXPECT_EQ(annualEnergyValues->currentIndex(), 0);
    EXPECT_TRUE(usage->series(QStringLiteral("PowerRequired_Anu_Compare"))->marksVisible());

    // Power required: kW stays below 1000.
    TFlowPercentArray_Single required{};
    s.FlowPercent_OperatingPowerRequiredTotal_AsArray(3, required);
    TKvsChart *power = widgets.chart("PowerChart1");
    EXPECT_EQ(power->leftAxis().title(), QStringLiteral("Power (kW)"));
    expectPoints(power->series(QStringLiteral("PowerRequired_Compare")), barsOf(flow, time, required, 1.0));
    EXPECT_EQ(power->series(QStringLiteral("PowerRequired_Compare"))->barWidthPercent(), 30);

    // Savings and CO2: each chooses its own unit.
    TFlowPercentArray_Single saved{};
    s.FlowPercent_SavedOperatingPowerPerYearTotal_AsArray(3, saved);
    // The savings unit is derived from the data here, because the savings chart chooses its own
    // unit apart from the usage chart.
    const bool savedLarge = *std::max_element(saved.begin(), saved.end()) > 1000.0F;
    EXPECT_EQ(widgets.chart("SaveChart")->leftAxis().title(),
              savedLarge ? QStringLiteral("Power (MWh)") : QStringLiteral("Power (kWh)"));
    expectPoints(widgets.chart("SaveChart")->series(QStringLiteral("SavingsChart")),
                 barsOf(flow, time, saved, savedLarge ? 1000.0 : 1.0));
    TFlowPercentArray_Single co2{};
    TFlowPercentArray_Single co2Drive{};
    s.FlowPercent_Co2WeightPerYearTotal_AsArray(3, co2);
    s.FlowPercent_Co2WeightPerYearTotal_AsArray(1, co2Drive);
    // Guards the ton premise: the CO2 values exceed 2000 lbs, so the bars are divided by 2000.
    ASSERT_GT(*std::max_element(co2.begin(), co2.end()), 2000.0F);
    EXPECT_EQ(widgets.chart("Co2Chart")->leftAxis().title(), QStringLiteral("CO2 Emissions ( Ton(s)/US)"));
    expectPoints(widgets.chart("Co2Chart")->series(QStringLiteral("Co2_Required_Anu_Drive")),
                 barsOf(flow, time, co2Drive, 2000.0));

    // Paybacks: six points over years 0 to 5; the starting debt gets ten percent of room below.
    TPaybackYearArray_Single payback{};
    s.PaybackPerYear_PaybackTotal_AsArray(3, payback);
    TKvsChart *systemPayback = widgets.chart("PaybackChart1");
    EXPECT_EQ(systemPayback->titleLines(), QStringList{QStringLiteral("Simple Payback: ") + id});
    EXPECT_EQ(systemPayback->subtitle(),
              QStringLiteral("Cumulative (Zero-crossing indicates break-even point)"));
    EXPECT_EQ(systemPayback->leftAxis().title(), QStringLiteral("Savings ($)"));
    QList<QPointF> expectedPayback;
    // Year c2 is plotted at x = c2 from the first six entries of the array.
    for (int c2 = 0; c2 < 6; ++c2) {
        expectedPayback.append(QPointF(c2, payback.at(static_cast<size_t>(c2))));
    }
    expectPoints(systemPayback->series(QStringLiteral("PaybackChart")), expectedPayback);
    EXPECT_EQ(systemPayback->series(QStringLiteral("PaybackChart"))->valueFormat(),
              QStringLiteral("$ #,##0"));
    ASSERT_LT(payback.at(0), 0.0F);
    EXPECT_FALSE(systemPayback->leftAxis().automaticMinimum());
    // The payback starts negative, so the minimum is fixed at 1.1 times the starting debt.
    EXPECT_NEAR(systemPayback->leftAxis().minimum(), 1.1 * payback.at(0), 1e-3);
    // PaybackNull is the zero line: every point lies at y = 0.
    for (const QPointF &p : systemPayback->series(QStringLiteral("PaybackNull"))->points()) {
        EXPECT_EQ(p.y(), 0.0);
    }
    TKvsChart *projectPayback = widgets.chart("PaybackChart2");
    // The project chart is titled with the project name, markup and "%1" included.
    EXPECT_EQ(projectPayback->titleLines(), QStringList{QStringLiteral("Simple Payback: Plant <A> %1")});
    EXPECT_EQ(projectPayback->series(QStringLiteral("PaybackChart2Total"))->points().size(), 6);

    // The years combos set the last year shown.
    auto *years = widgets.editor.findChild<QComboBox *>(QStringLiteral("YearsCombo"));
    years->addItems({QStringLiteral("1 Year"), QStringLiteral("2 Years"), QStringLiteral("3 Years")});
    // Index 2 sets the system chart to 3 years, while the project chart keeps its 5 years.
    years->setCurrentIndex(2);
    EXPECT_EQ(systemPayback->bottomAxis().maximum(), 3.0);
    EXPECT_EQ(projectPayback->bottomAxis().maximum(), 5.0);

    // Every chart draws into a PNG and a recorded picture.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Each chart must record a non-null picture and save a PNG into the temporary directory.
    for (TKvsChart *chart : widgets.editor.findChildren<TKvsChart *>()) {
        SCOPED_TRACE(chart->objectName().toStdString());
        EXPECT_FALSE(chart->recordPicture(QSize(640, 400)).isNull());
        EXPECT_TRUE(chart->renderImage(QSize(640, 400))
                        .save(dir.filePath(chart->objectName() + QStringLiteral(".png"))));
    }
}

// Only points with flow and time above zero count, so the 5e6 value is ignored. The remaining
// maximum of exactly 1000 stays in kWh, and a second array at 1000.5 moves the whole chart to MWh.
TEST(ResultCharts, WithoutOptionL4TheAxesKeepTheirSmallUnits)
{
    const TFlowPercentArray_Single flow{100, 90, 80, 0, 0, 0, 0, 0, 0, 0};
    const TFlowPercentArray_Single time{50, 50, 0, 0, 0, 0, 0, 0, 0, 0};
    // The third point has no time: its huge value does not count.
    const TFlowPercentArray_Single values{1000.0F, 10.0F, 5.0e6F, 0, 0, 0, 0, 0, 0, 0};
    const TFlowPercentArray_Single above{1000.5F, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    const KvsChartUnit exact =
        ChooseChartUnit(flow, time, {&values}, 1000.0, QStringLiteral("kWh"), QStringLiteral("MWh"));
    EXPECT_EQ(exact.unit, QStringLiteral("kWh"));
    EXPECT_EQ(exact.divisor, 1.0);
    const KvsChartUnit second =
        ChooseChartUnit(flow, time, {&values, &above}, 1000.0, QStringLiteral("kWh"), QStringLiteral("MWh"));
    EXPECT_EQ(second.unit, QStringLiteral("MWh"));
    EXPECT_EQ(second.divisor, 1000.0);
}

TEST(ResultCharts, FlowRangeZoomShowsOnlyTheFlowsInUse)
{
    // Feature 5 is switched off here, which turns the flow-range zoom on for this test.
    TKvsFeatureSet set = currentFeatureSet();
    set.set(5, false);
    KvsFeatureSetOverride features(set);
    TKvsChart chart(nullptr);
    chart.bottomAxis().setMinMax(0.0, 100.0);
    chart.bottomAxis().setIncrement(10.0);
    auto *series = new TKvsChartSeries(KvsSeriesKind::Bar, QStringLiteral("Bars"), &chart);
    // Flows 45 .. 78 in use: the axis runs 40 .. 80 in whole increments, and the bars widen by
    // 100 div 40 = 2: (3 + 1) x 3 x 2 = 24 %.
    const TFlowPercentArray_Single flow{78, 60, 45, 20, 0, 0, 0, 0, 0, 0};
    const TFlowPercentArray_Single time{30, 40, 30, 0, 0, 0, 0, 0, 0, 0};
    // FillBarSeries takes the chart, the series, the flows, the times, the values and a divisor.
    FillBarSeries(&chart, series, flow, time, time, 1.0F);
    EXPECT_EQ(chart.bottomRange(), std::make_pair(40.0, 80.0));
    EXPECT_EQ(series->barWidthPercent(), 24);
    // One flow: top and bottom meet, the width grows tenfold: (1 + 1) x 3 x 10 = 60 %.
    const TFlowPercentArray_Single one{50, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    const TFlowPercentArray_Single full{100, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    FillBarSeries(&chart, series, one, full, full, 1.0F);
    EXPECT_EQ(series->barWidthPercent(), 60);
}

// A zero divisor and a null chart both leave the series as it was. A payback fill with no
// zero-line series leaves it too.
TEST(ResultCharts, FillRoutinesIgnoreMissingPartsAndAZeroDivisor)
{
    TKvsChart chart(nullptr);
    auto *series = new TKvsChartSeries(KvsSeriesKind::Bar, QStringLiteral("Bars"), &chart);
    series->addXY(10.0, 1.0);
    const TFlowPercentArray_Single flow{100, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    FillBarSeries(&chart, series, flow, flow, flow, 0.0F);
    FillBarSeries(nullptr, series, flow, flow, flow, 1.0F);
    EXPECT_EQ(series->points().size(), 1);
    EXPECT_EQ(series->points().at(0), QPointF(10.0, 1.0));
    FillPaybackSeries(&chart, series, nullptr, TPaybackYearArray_Single{});
    EXPECT_EQ(series->points().size(), 1);
}

// FillPaybackSeries plots six of the seven entries, years 0 to 5, so the last point is (5, 5000).
// When the lowest plotted value is negative, the axis minimum is fixed at 1.1 times it.
TEST(ResultCharts, PaybackAxisMakesRoomBelowTheLowestPoint)
{
    CurrencySymbol = QStringLiteral("$");
    TKvsChart chart(nullptr);
    auto *line = new TKvsChartSeries(KvsSeriesKind::Line, QStringLiteral("Line"), &chart);
    auto *zero = new TKvsChartSeries(KvsSeriesKind::FastLine, QStringLiteral("Zero"), &chart);
    // Starting at -5000 and rising: 1.1 x -5000 = -5500.
    FillPaybackSeries(&chart, line, zero,
                      TPaybackYearArray_Single{-5000, -3000, -1000, 1000, 3000, 5000, 5000});
    EXPECT_FALSE(chart.leftAxis().automaticMinimum());
    EXPECT_TRUE(chart.leftAxis().automaticMaximum());
    EXPECT_DOUBLE_EQ(chart.leftAxis().minimum(), -5500.0);
    EXPECT_EQ(line->points().size(), 6);
    EXPECT_EQ(line->points().last(), QPointF(5.0, 5000.0));
    // A payback that keeps falling stays on the chart: 1.1 x -9000 = -9900.
    FillPaybackSeries(&chart, line, zero,
                      TPaybackYearArray_Single{-5000, -6000, -7000, -8000, -8500, -9000, -9000});
    // Here the lowest point is the last plotted one, not the first, so the room below follows the
    // lowest value.
    EXPECT_DOUBLE_EQ(chart.leftAxis().minimum(), -9900.0);
    // From 0 up the axis is automatic again.
    FillPaybackSeries(&chart, line, zero, TPaybackYearArray_Single{0, 100, 200, 300, 400, 500, 500});
    // With no negative value the whole axis returns to automatic.
    EXPECT_TRUE(chart.leftAxis().automatic());
}
