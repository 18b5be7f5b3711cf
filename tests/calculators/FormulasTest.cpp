/*
 * Checks the English and metric formula calculator windows through gtest suites that set inputs,
 * press Calculate buttons, keys or shortcuts, and compare the label texts with hand-worked
 * figures. Each test first sets a number locale and, where it matters, a compatibility mode with
 * scoped guards. It then creates a FakeServices that counts beeps and records messages and help
 * topics, and only then builds and shows a calculator, either through makeCalculator or by
 * constructing TFm or TFm2 directly. Expected texts are written in English form; `localized` puts
 * them into the current locale's form before they are compared, so one table serves en_US, de_DE
 * and fr_FR. The suites cover the results shown at first opening, one hand-computed row per
 * calculation, faults, clamps, inputs that are not numbers, key filtering, refresh, selection,
 * navigation and window layout.
 */
#include <vector>

#include <QApplication>
#include <QClipboard>
#include <QTabWidget>

#include <gtest/gtest.h>

#include "CalculatorTestSupport.h"
#include "FakeServices.h"
#include "LayoutCheck.h"
#include "NamedCase.h"
#include "NumberMarks.h"

namespace {

using namespace calctest;
using testsupport::PrintTo;

// The locales that the opening and calculation tables are crossed with. en_US groups with "," and
// uses "."; de_DE swaps the two; fr_FR uses "," as its decimal mark and U+202F to group, so every
// expected text is checked under three different sets of marks.
const char *const kLocales[] = {"en_US", "de_DE", "fr_FR"};

// The exact warning text that the slip calculation must raise when the full load speed exceeds the
// synchronous speed. It is compared character for character with what FakeServices records.
const QString kSlipMessage =
    QStringLiteral("Synchronous Speed must to be greater or equal to Full Load RPM.");

// ---- First opening: every result from the defaults ----

struct OpeningCase
{
    // Used as the first part of the generated test name.
    const char *name;
    // Chooses the English or the metric calculator in makeCalculator.
    FormulaUnitSystem units;
    // Held by a ScopedCompatibilityMode for the whole test. It only changes the metric power
    // results, through the kW-per-hp factor.
    TKvsCompatibilityMode mode;
    // Each pair names a result label and its expected text. Only the listed labels are checked, so
    // a case may list just the results the mode changes.
    std::vector<std::pair<const char *, const char *>> results; // label, text in English form
};

// One test per opening case and locale. The tuple's second member is a locale name passed to
// QLocale.
class FirstOpening : public ::testing::TestWithParam<std::tuple<OpeningCase, const char *>>
{
};

// Every result label must already hold its figure after show() alone, with no click. The default
// inputs therefore have to be calculated when the window opens, with no beep and no message box.
TEST_P(FirstOpening, ShowsEveryResultOfTheDefaults)
{
    const auto &[c, localeName] = GetParam();
    // The locale guard is created before the calculator so that the first formatting at show()
    // already uses it.
    ScopedNumberLocale locale{QLocale(QString::fromLatin1(localeName))};
    ScopedCompatibilityMode mode{c.mode};
    FakeServices services;
    auto calculator = makeCalculator(c.units);
    calculator->show();
    for (const auto &[name, text] : c.results) {
        // The label name is attached to any failure, so a wrong figure points to its calculation.
        SCOPED_TRACE(name);
        EXPECT_EQ(label(*calculator, name)->text(), localized(text));
    }
    // A default that needed clamping or raised a warning would show up here as a beep or a
    // message.
    EXPECT_EQ(services.beeps, 0);
    EXPECT_TRUE(services.messages.isEmpty());
}

// English: the worked figures of the defaults (F1 1000 CFM, FANPRESS 50 psf, FANEFF1 0.95, ...).
const OpeningCase kEnglishOpening{
    "English",
    FormulaUnitSystem::English,
    TKvsCompatibilityMode::bcmKorvane,
    {
        {"FANHP", "1.59 HP"},            // 1000 x 50 / (33000 x 0.95) = 1.5949
        {"PUMPHP", "2.66 HP"},           // 1000 x 10 x 1 / (3960 x 0.95) = 2.6582
        {"ROTHP", "3.33 HP"},            // 10 x 1750 / 5252 = 3.3321
        {"LINEARHP", "3.03 HP"},         // 100 x 1000 / 33000 = 3.0303
        {"TRQ1CALC", "300.11 ft-lbs"},   // 100 x 5252 / 1750 = 300.114
        {"TRQCALC2", "1,000.00 ft-lbs"}, // 10 x 100
        {"TRQCALC3", "45.00 ft-lbs"},    // ((100 + 50) / 2 + 50 + 10) / 3
        {"SPD", "1,800.00 RPM"},         // 120 x 60 / 4
        {"SLIP", "2.78 %"},              // (1800 - 1750) / 1800 x 100 = 2.7778
        {"O1", "2.40 Ohm(s)"},           // 24 / 10
        {"O2", "10.00 Amp(s)"},          // 24 / 2.4
        {"O3", "24.00 Volt(s)"},         // 10 x 2.4
        {"ACC", "184.58 A"},             // 1000 x 100 / (1.732 x 460 x 0.85 x 0.8) = 184.580
    }};

// Metric: flows in m^3/min, pressures in cm wg, turned into US units by the fixed factors.
const OpeningCase kMetricOpening{
    "Metric",
    FormulaUnitSystem::Metric,
    TKvsCompatibilityMode::bcmKorvane,
    {
        // 35.314666721 x 1000 CFM x (0.393700787 x 50) in wg / (6356 x 0.95) = 115.1288 hp x 0.7457
        {"FANHP", "85.85 kW"},
        // 264.179434502 x 1000 GPM x (0.032808399 x 10) ft / (3960 x 0.95) = 23.0391 hp x 0.7457
        {"PUMPHP", "17.18 kW"},
        {"ROTHP", "1.57 kW"},        // 0.737562149 x 10 lb-ft x 1500 / 5252 = 2.10657 hp x 0.7457
        {"LINEARHP", "1.67 kW"},     // 0.224808943 x 100 lbf x 3.280839895 x 1000 ft/min / 33000 = 2.2350 hp
        {"TRQ1CALC", "636.61 Nm"},   // 100 / 0.7457 x 5252 / 1500 = 469.532 lb-ft x 1.355817948
        {"TRQCALC2", "1,000.00 Nm"}, // 3.280839895 x 10 ft x 100 x 0.224808943 lbf = 737.56 lb-ft
        {"TRQCALC3", "45.00 Nm"},    // the factors cancel: ((100 + 50) / 2 + 50 + 10) / 3
        {"SPD", "1,500.00 RPM"},     // 120 x 50 / 4
        {"SLIP", "2.80 %"},          // (1500 - 1458) / 1500 x 100
        {"O1", "2.40 Ohm(s)"},
        {"O2", "10.00 Amp(s)"},
        {"O3", "24.00 Volt(s)"},
        {"ACC", "191.04 A"}, // 1000 x 90 / (1.732 x 400 x 0.85 x 0.8) = 191.041
    }};

// The four powers with 0.746 kW per hp; the torque from power keeps its fixed 0.7457.
const OpeningCase kMetricDravellOpening{"MetricDravell",
                                        FormulaUnitSystem::Metric,
                                        TKvsCompatibilityMode::bcmDravell,
                                        {
                                            {"FANHP", "85.89 kW"},     // 115.1288 hp x 0.746 = 85.886
                                            {"PUMPHP", "17.19 kW"},    // 23.0391 hp x 0.746 = 17.187
                                            {"ROTHP", "1.57 kW"},      // 2.10657 hp x 0.746 = 1.5715
                                            {"LINEARHP", "1.67 kW"},   // 2.2350 hp x 0.746 = 1.6673
                                            {"TRQ1CALC", "636.61 Nm"}, // unchanged
                                        }};

// Three openings times three locales gives nine tests, named for example English_en_US or
// MetricDravell_fr_FR.
INSTANTIATE_TEST_SUITE_P(Calculators, FirstOpening,
                         ::testing::Combine(::testing::Values(kEnglishOpening, kMetricOpening,
                                                              kMetricDravellOpening),
                                            ::testing::ValuesIn(kLocales)),
                         [](const auto &info) {
                             // The case name and the locale name are joined by "_". Both consist
                             // of letters and "_" only, which gtest requires of a test name.
                             return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param);
                         });

// ---- One hand-computed row per calculation ----

struct CalculationCase
{
    // First part of the test name. Each name must be unique within the table.
    const char *name;
    FormulaUnitSystem units;
    // Edits filled through typeInto in the given order, each with its text put into the current
    // locale's form. An empty list calculates from the defaults.
    std::vector<std::pair<const char *, const char *>> typed; // edit, text in English form
    // When nullptr, no combo is touched and selectorIndex is ignored.
    const char *selector = nullptr;                           // a combo chosen before the click
    // Index chosen through chooseItem, as a user would choose it. 0 is the first unit or the first
    // three-phase calculation.
    int selectorIndex = 0;
    // Object name of the Calculate button pressed once after the inputs.
    const char *button;
    // Object name of the label whose text is compared.
    const char *result;
    // Expected text with "," grouping and "." decimals; localized turns it into the test locale's
    // form.
    const char *expected; // English form
};

// One test per calculation row and locale.
class HandComputed : public ::testing::TestWithParam<std::tuple<CalculationCase, const char *>>
{
};

// Besides the result, checks that each typed input is read back into the edit as the number typed,
// whatever the locale's marks.
TEST_P(HandComputed, ShowsTheResultOfTheTypedInputs)
{
    const auto &[c, localeName] = GetParam();
    ScopedNumberLocale locale{QLocale(QString::fromLatin1(localeName))};
    // Korvane mode is fixed here, so every metric power row converts hp with 0.7457.
    ScopedCompatibilityMode mode{TKvsCompatibilityMode::bcmKorvane};
    FakeServices services;
    auto calculator = makeCalculator(c.units);
    calculator->show();
    for (const auto &[name, text] : c.typed) {
        typeInto(edit(*calculator, name), localized(text));
    }
    // The selector is chosen after typing, so any recalculation caused by the choice already sees
    // the typed inputs. The result is then fixed by the button click that follows.
    if (c.selector != nullptr) {
        chooseItem(combo(*calculator, c.selector), c.selectorIndex);
    }
    button(*calculator, c.button)->click();
    EXPECT_EQ(label(*calculator, c.result)->text(), localized(c.expected));
    // The inputs are shown again from their stored values, with 2 decimals.
    for (const auto &[name, text] : c.typed) {
        const QString shown = edit(*calculator, name)->text();
        // The two sides fall back to different values, -1.0 and -2.0, so text that fails to parse
        // on both sides still fails the expectation instead of comparing equal.
        EXPECT_DOUBLE_EQ(TextToDouble(shown, kNumberLocale, -1.0),
                         TextToDouble(localized(text), kNumberLocale, -2.0))
            << name;
    }
}

// Short aliases that keep the rows of the tables below on few lines.
constexpr auto E = FormulaUnitSystem::English;
constexpr auto M = FormulaUnitSystem::Metric;

// Rows for the fan and pump with every pressure unit, rotating and linear power, the three
// torques, synchronous speed, slip, Ohm's law, each of the six three-phase calculations, and the
// metric variants with their conversion factors traced in the row comments.
const std::vector<CalculationCase> kCalculationCases = {
    // Fan: Q x P / (K x eff), K by the pressure unit.
    {"FanPsf",
     E,
     {{"F1", "2000"}, {"FANPRESS", "30"}, {"FANEFF1", "0.6"}},
     "PRESSURE1",
     0,
     "CALC1",
     "FANHP",
     "3.03 HP"}, // 60000 / 19800 = 3.0303
    // Typed with the locale's thousand separator (U+202F in French), read without it.
    {"FanTypedWithGrouping",
     E,
     {{"F1", "2,000"}, {"FANPRESS", "30"}, {"FANEFF1", "0.6"}},
     "PRESSURE1",
     0,
     "CALC1",
     "FANHP",
     "3.03 HP"},
    {"FanPsi",
     E,
     {{"F1", "1000"}, {"FANPRESS", "2"}, {"FANEFF1", "0.5"}},
     "PRESSURE1",
     1,
     "CALC1",
     "FANHP",
     "17.47 HP"}, // 2000 / (229 x 0.5) = 17.467
    {"FanInWg",
     E,
     {{"F1", "12000"}, {"FANPRESS", "3"}, {"FANEFF1", "0.8"}},
     "PRESSURE1",
     2,
     "CALC1",
     "FANHP",
     "7.08 HP"}, // 36000 / (6356 x 0.8) = 7.0799
    // Pump: Q x H x SG / (K x eff).
    {"PumpFeet",
     E,
     {{"GPM", "500"}, {"PUMPPRES", "100"}, {"GRAVITY1", "1.2"}, {"PUMPEFF1", "0.75"}},
     "PRESSURE2",
     0,
     "CALC2",
     "PUMPHP",
     "20.20 HP"}, // 60000 / (3960 x 0.75) = 20.202
    {"PumpPsiUsesThePumpEfficiency",
     E,
     {},
     "PRESSURE2",
     1,
     "CALC2",
     "PUMPHP",
     "6.14 HP"}, // 1000 x 10 x 1 / (1713 x 0.95) = 6.1450
    {"Rotating",
     E,
     {{"TRQ1", "100"}, {"SPEED1", "2626"}},
     nullptr,
     0,
     "CALC3",
     "ROTHP",
     "50.00 HP"}, // 262600 / 5252
    {"Linear", E, {{"TRQ2", "330"}, {"VELO", "500"}}, nullptr, 0, "CALC4", "LINEARHP", "5.00 HP"}, // 165000 /
                                                                                                   // 33000
    {"TorqueFromPower",
     E,
     {{"HP1", "50"}, {"SPEED2", "1313"}},
     nullptr,
     0,
     "BitBtn3",
     "TRQ1CALC",
     "200.00 ft-lbs"}, // 50 x 5252 / 1313
    {"TorqueFromForce",
     E,
     {{"FORCE1", "250"}, {"RAD", "1.5"}},
     nullptr,
     0,
     "BitBtn4",
     "TRQCALC2",
     "375.00 ft-lbs"},
    {"AccelerationTorque",
     E,
     {{"FLT", "60"}, {"BDT", "120"}, {"LRT", "90"}},
     nullptr,
     0,
     "BitBtn5",
     "TRQCALC3",
     "100.00 ft-lbs"}, // (180 / 2 + 120 + 90) / 3
    {"SynchronousSpeed",
     E,
     {{"FREQ", "50"}, {"POLES", "6"}},
     nullptr,
     0,
     "BitBtn6",
     "SPD",
     "1,000.00 RPM"}, // 120 x 50 / 6
    {"Slip",
     E,
     {{"SYNCSPEED", "1200"}, {"FULLSPEED", "1164"}},
     nullptr,
     0,
     "BitBtn7",
     "SLIP",
     "3.00 %"}, // 36 / 1200 x 100
    {"SlipEqualSpeeds",
     E,
     {{"SYNCSPEED", "1200"}, {"FULLSPEED", "1200"}},
     nullptr,
     0,
     "BitBtn7",
     "SLIP",
     "0.00 %"},
    {"Resistance", E, {{"VOLTS", "120"}, {"AMPS", "8"}}, nullptr, 0, "BitBtn8", "O1", "15.00 Ohm(s)"},
    {"Current", E, {{"VOLTS2", "230"}, {"RES1", "46"}}, nullptr, 0, "BitBtn9", "O2", "5.00 Amp(s)"},
    {"Voltage", E, {{"AMPS2", "2.5"}, {"RES2", "48"}}, nullptr, 0, "BitBtn10", "O3", "120.00 Volt(s)"},
    // Three-phase with V 460, I 150, P 100 kW, PF 0.8, eff 0.85.
    {"ThreePhaseAmperes", E, {}, "SELAC", 0, "BitBtn12", "ACC", "184.58 A"},
    {"ThreePhaseEfficiency", E, {}, "SELAC", 1, "BitBtn12", "ACC", "1.05"},  // 100000 / (1.732 x 460 x 150 x
                                                                             // 0.8) = 1.04596
    {"ThreePhasePowerFactor", E, {}, "SELAC", 2, "BitBtn12", "ACC", "0.98"}, // 100000 / (1.732 x 460 x 150 x
                                                                             // 0.85) = 0.98443
    // 460 x 150 x 1.732 x 0.85 x 0.8 = 81265.44; / 746 = 108.9349
    {"ThreePhaseHorsePower", E, {}, "SELAC", 3, "BitBtn12", "ACC", "108.93 HP"},
    {"ThreePhaseKw", E, {}, "SELAC", 4, "BitBtn12", "ACC", "81.27 kW"},    // 81265.44 / 1000
    {"ThreePhaseKva", E, {}, "SELAC", 5, "BitBtn12", "ACC", "119.51 kVA"}, // 460 x 150 x 1.732 / 1000
    {"ThreePhaseAmperesTyped",
     E,
     {{"VOLT5", "400"}, {"HP5", "50"}, {"PF5", "0.9"}, {"EFF5", "0.9"}},
     "SELAC",
     0,
     "BitBtn12",
     "ACC",
     "89.10 A"}, // 50000 / (1.732 x 400 x 0.9 x 0.9) = 50000 / 561.168 = 89.100

    // Metric: the inputs turned into US units by the fixed factors, the hp result x 0.7457.
    // 35.314666721 x 20 = 706.29 CFM; 0.393700787 x 30 = 11.811 in wg; / (6356 x 0.6) = 2.18743 hp
    {"MetricFanCmWg",
     M,
     {{"F1", "20"}, {"FANPRESS", "30"}, {"FANEFF1", "0.6"}},
     "PRESSURE1",
     0,
     "CALC1",
     "FANHP",
     "1.63 kW"},
    // 7062.93 CFM x (0.004014736 x 400 = 1.60589 in wg) / (6356 x 0.5) = 3.56901 hp x 0.7457 = 2.6614
    {"MetricFanPa",
     M,
     {{"F1", "200"}, {"FANPRESS", "400"}, {"FANEFF1", "0.5"}},
     "PRESSURE1",
     1,
     "CALC1",
     "FANHP",
     "2.66 kW"},
    // 2118.88 CFM x (4.014735773 x 2 = 8.02947 in wg) / (6356 x 0.8) = 3.34595 hp x 0.7457 = 2.4951
    {"MetricFanKpa",
     M,
     {{"F1", "60"}, {"FANPRESS", "2"}, {"FANEFF1", "0.8"}},
     "PRESSURE1",
     2,
     "CALC1",
     "FANHP",
     "2.50 kW"},
    // 3531.47 CFM x (0.401473577 x 5 = 2.00737 in wg) / (6356 x 0.7) = 1.59331 hp x 0.7457 = 1.1881
    {"MetricFanMbar",
     M,
     {{"F1", "100"}, {"FANPRESS", "5"}, {"FANEFF1", "0.7"}},
     "PRESSURE1",
     3,
     "CALC1",
     "FANHP",
     "1.19 kW"},
    // 1320.90 GPM x (0.032808399 x 400 = 13.1234 ft) x 1.2 / (3960 x 0.75) = 7.00388 hp x 0.7457 = 5.2228
    {"MetricPumpCmWg",
     M,
     {{"GPM", "5"}, {"PUMPPRES", "400"}, {"GRAVITY1", "1.2"}, {"PUMPEFF1", "0.75"}},
     "PRESSURE2",
     0,
     "CALC2",
     "PUMPHP",
     "5.22 kW"},
    // 264179.43 GPM x (0.000334561 x 10 = 0.00334561 ft) / (3960 x 0.95) = 0.234939 hp x 0.7457
    {"MetricPumpPa", M, {}, "PRESSURE2", 1, "CALC2", "PUMPHP", "0.18 kW"},
    // 10 kPa is a head of 3.34561 ft: 264179.43 x 3.34561 / 3762 = 234.939 hp x 0.7457 = 175.194
    {"MetricPumpKpa", M, {}, "PRESSURE2", 2, "CALC2", "PUMPHP", "175.19 kW"},
    // 1320.90 GPM x (0.033456131 x 200 = 6.69123 ft) x 1.1 / (3960 x 0.8) = 3.06890 hp x 0.7457 = 2.2885
    {"MetricPumpMbar",
     M,
     {{"GPM", "5"}, {"PUMPPRES", "200"}, {"GRAVITY1", "1.1"}, {"PUMPEFF1", "0.8"}},
     "PRESSURE2",
     3,
     "CALC2",
     "PUMPHP",
     "2.29 kW"},
    // The largest flows the edits take (six digits), results in the millions with grouping:
    // 35.314666721 x 999999 = 35314631.406 CFM; 0.393700787 x 30 = 11.811024 in wg;
    // / (6356 x 0.6) = 109372.2324 hp x 0.7457 = 81558.874
    {"MetricFanLargestFlow",
     M,
     {{"F1", "999999"}, {"FANPRESS", "30"}, {"FANEFF1", "0.6"}},
     "PRESSURE1",
     0,
     "CALC1",
     "FANHP",
     "81,558.87 kW"},
    // 264.179434502 x 999999 = 264179170.32 GPM; 0.032808399 x 400 = 13.12336 ft;
    // x 1.2 / (3960 x 0.75) = 1400775.0509 hp x 0.7457 = 1044557.955
    {"MetricPumpLargestFlow",
     M,
     {{"GPM", "999999"}, {"PUMPPRES", "400"}, {"GRAVITY1", "1.2"}, {"PUMPEFF1", "0.75"}},
     "PRESSURE2",
     0,
     "CALC2",
     "PUMPHP",
     "1,044,557.96 kW"},
    // 0.737562149 x 100 = 73.756 lb-ft x 3000 / 5252 = 42.1302 hp x 0.7457 = 31.4166
    {"MetricRotating", M, {{"TRQ1", "100"}, {"SPEED1", "3000"}}, nullptr, 0, "CALC3", "ROTHP", "31.42 kW"},
    // 224.808943 lbf x 196.850 ft/min / 33000 = 1.34101 hp x 0.7457 = 1.0000
    {"MetricLinear", M, {{"TRQ2", "1000"}, {"VELO", "60"}}, nullptr, 0, "CALC4", "LINEARHP", "1.00 kW"},
    // 75 / 0.7457 = 100.577 hp x 5252 / 1000 = 528.228 lb-ft x 1.355817948 = 716.18
    {"MetricTorqueFromPower",
     M,
     {{"HP1", "75"}, {"SPEED2", "1000"}},
     nullptr,
     0,
     "BitBtn3",
     "TRQ1CALC",
     "716.18 Nm"},
    // 6.56168 ft x 50 N x 0.224808943 = 73.756 lb-ft x 1.355817948 = 100.00
    {"MetricTorqueFromForce",
     M,
     {{"FORCE1", "50"}, {"RAD", "2"}},
     nullptr,
     0,
     "BitBtn4",
     "TRQCALC2",
     "100.00 Nm"},
    // The factors cancel: (180 / 2 + 120 + 90) / 3 = 100
    {"MetricAccelerationTorque",
     M,
     {{"FLT", "60"}, {"BDT", "120"}, {"LRT", "90"}},
     nullptr,
     0,
     "BitBtn5",
     "TRQCALC3",
     "100.00 Nm"},
    {"MetricSynchronousSpeed",
     M,
     {{"FREQ", "60"}, {"POLES", "2"}},
     nullptr,
     0,
     "BitBtn6",
     "SPD",
     "3,600.00 RPM"},
    {"MetricSlip", M, {{"SYNCSPEED", "1000"}, {"FULLSPEED", "975"}}, nullptr, 0, "BitBtn7", "SLIP", "2.50 %"},
    {"MetricVoltage", M, {{"AMPS2", "3"}, {"RES2", "7.5"}}, nullptr, 0, "BitBtn10", "O3", "22.50 Volt(s)"},
    // The "Horse Power" item still divides by 746: 400 x 150 x 1.732 x 0.85 x 0.8 / 746 = 94.726
    {"MetricThreePhaseHorsePower", M, {}, "SELAC", 3, "BitBtn12", "ACC", "94.73 HP"},
    {"MetricThreePhaseKva", M, {}, "SELAC", 5, "BitBtn12", "ACC", "103.92 kVA"}, // 400 x 150 x 1.732 / 1000
};

// Every row runs in every locale. The names follow the pattern FanPsf_de_DE.
INSTANTIATE_TEST_SUITE_P(Calculators, HandComputed,
                         ::testing::Combine(::testing::ValuesIn(kCalculationCases),
                                            ::testing::ValuesIn(kLocales)),
                         [](const auto &info) {
                             return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param);
                         });

// ---- Faults ----

struct FaultCase
{
    // Also the full test name, since this suite is not crossed with locales.
    const char *name;
    FormulaUnitSystem units;
    // Texts put into the edits with setText, exactly as written. "" and "x" are allowed, so they
    // reach the calculation unchanged.
    std::vector<std::pair<const char *, const char *>> typed;
    // Index set on SELAC before the click. It matters only to the three-phase cases that press
    // BitBtn12.
    int selac = 0;
    const char *button;
    const char *result;
    // Either the exact text the label must show, or nullptr to demand the text the label held just
    // after opening.
    const char *expected; // nullptr: the result shown before stays
};

// One test per fault case, run only in the en_US locale.
class Faults : public ::testing::TestWithParam<FaultCase>
{
};

// A fault either writes a fixed error text into the result label or leaves the label as it was.
// Which one applies depends on the calculation.
TEST_P(Faults, ShowTheirTextOrKeepTheLastResult)
{
    const FaultCase &c = GetParam();
    // Fixed to en_US because the inputs are set as raw Latin-1 text, not localized.
    ScopedNumberLocale locale{QLocale(QLocale::English, QLocale::UnitedStates)};
    FakeServices services;
    auto calculator = makeCalculator(c.units);
    calculator->show();
    // Taken after show(), so it is the result of the defaults, which the "keeps result" cases
    // compare against.
    const QString before = label(*calculator, c.result)->text();
    // The inputs are set as a program would: a click leaves no edit, so no clamp runs first.
    for (const auto &[name, text] : c.typed) {
        edit(*calculator, name)->setText(QString::fromLatin1(text));
    }
    // SELAC is set directly in every case; for cases that never press BitBtn12 the index only has
    // to exist.
    QComboBox *selac = combo(*calculator, "SELAC");
    selac->setCurrentIndex(c.selac);
    button(*calculator, c.button)->click();
    // Three-phase faults expect " Error!" with a leading space; the comparison is exact, so the
    // space is part of what is checked.
    EXPECT_EQ(label(*calculator, c.result)->text(),
              c.expected != nullptr ? QString::fromLatin1(c.expected) : before);
}

// The fan and pump faults (zero efficiency, or no number) keep the previous result. Torque, slip
// and Ohm's law faults show "Error!". The amperes, efficiency and power factor faults show "
// Error!". kVA with zero volts is simply 0.00 kVA, as it divides by nothing typed.
INSTANTIATE_TEST_SUITE_P(
    Calculators, Faults,
    ::testing::Values(
        FaultCase{"FanZeroEfficiencyKeepsResult", E, {{"FANEFF1", "0"}}, 0, "CALC1", "FANHP", nullptr},
        FaultCase{"PumpZeroEfficiencyKeepsResult", E, {{"PUMPEFF1", "0"}}, 0, "CALC2", "PUMPHP", nullptr},
        FaultCase{"MetricFanZeroEfficiencyKeepsResult", M, {{"FANEFF1", "0"}}, 0, "CALC1", "FANHP", nullptr},
        FaultCase{"MetricPumpNoNumberKeepsResult", M, {{"PUMPEFF1", "x"}}, 0, "CALC2", "PUMPHP", nullptr},
        FaultCase{"TorqueFromZeroSpeed", E, {{"SPEED2", "0"}}, 0, "BitBtn3", "TRQ1CALC", "Error!"},
        FaultCase{"MetricTorqueFromZeroSpeed", M, {{"SPEED2", "0"}}, 0, "BitBtn3", "TRQ1CALC", "Error!"},
        FaultCase{"SlipBothSpeedsZero",
                  E,
                  {{"SYNCSPEED", "0"}, {"FULLSPEED", "0"}},
                  0,
                  "BitBtn7",
                  "SLIP",
                  "Error!"},
        FaultCase{"ResistanceZeroAmps", E, {{"AMPS", "0"}}, 0, "BitBtn8", "O1", "Error!"},
        FaultCase{
            "ResistanceNothingOverNothing", E, {{"VOLTS", "0"}, {"AMPS", ""}}, 0, "BitBtn8", "O1", "Error!"},
        FaultCase{"CurrentZeroOhms", M, {{"RES1", "0"}}, 0, "BitBtn9", "O2", "Error!"},
        FaultCase{"AmperesZeroVolts", E, {{"VOLT5", "0"}}, 0, "BitBtn12", "ACC", " Error!"},
        FaultCase{"EfficiencyZeroAmps", E, {{"CURR5", "0"}}, 1, "BitBtn12", "ACC", " Error!"},
        FaultCase{"PowerFactorZeroEfficiency", M, {{"EFF5", "0"}}, 2, "BitBtn12", "ACC", " Error!"},
        FaultCase{"VoltAmperesNeverFault", E, {{"VOLT5", "0"}}, 5, "BitBtn12", "ACC", "0.00 kVA"}),
    [](const auto &info) { return std::string(info.param.name); });

// ---- Poles, slip, clamps ----

struct PolesCase
{
    // Also the test name.
    const char *name;
    // Placed with setText and read at the click, because typing would hit the edit's two-character
    // limit and key filter.
    const char *poles; // set as text (a fraction cannot be typed into two characters)
    // Exact text the POLES edit must show after the click.
    const char *shown;
    // 120 x 60 / poles = 7200 / poles, formatted with two decimals and "," grouping.
    const char *speed; // with FREQ 60
};

class Poles : public ::testing::TestWithParam<PolesCase>
{
};

// The pole count is made even and kept below 100 before the speed is computed. The edit is
// rewritten with the adjusted count.
TEST_P(Poles, AreAdjustedToAnEvenCountBelow100)
{
    const PolesCase &c = GetParam();
    ScopedNumberLocale locale{QLocale(QLocale::English, QLocale::UnitedStates)};
    FakeServices services;
    // Constructed directly with no parent; the window opens with the defaults, among them FREQ 60.
    TFm calculator(nullptr);
    calculator.show();
    edit(calculator, "POLES")->setText(QString::fromLatin1(c.poles));
    button(calculator, "BitBtn6")->click();
    EXPECT_EQ(edit(calculator, "POLES")->text(), QString::fromLatin1(c.shown));
    EXPECT_EQ(label(calculator, "SPD")->text(), QString::fromLatin1(c.speed));
}

// Odd counts move up to the next even count, except 99, which goes down to 98. That gives 7200 /
// 98 = 73.47 RPM. 0, 1 and empty all become 2.
INSTANTIATE_TEST_SUITE_P(
    Calculators, Poles,
    ::testing::Values(PolesCase{"FourStays", "4", "4", "1,800.00 RPM"},
                      PolesCase{"ThreeBecomesFour", "3", "4", "1,800.00 RPM"},
                      PolesCase{"FiveBecomesSix", "5", "6", "1,200.00 RPM"},
                      PolesCase{"NinetyNineBecomesNinetyEight", "99", "98", "73.47 RPM"}, // 7200 / 98
                      PolesCase{"OneBecomesTwo", "1", "2", "3,600.00 RPM"},
                      PolesCase{"ZeroBecomesTwo", "0", "2", "3,600.00 RPM"},
                      PolesCase{"EmptyBecomesTwo", "", "2", "3,600.00 RPM"},
                      // 2.5 rounds to the even 2: used as read, 7200 / 2.5; shown
                      // with 0 decimals
                      PolesCase{"HalfRoundsToEvenAndIsUsedAsRead", "2.5", "3", "2,880.00 RPM"},
                      // 1.4 rounds to the odd 1: the next even count
                      PolesCase{"FractionNearOddBecomesEven", "1.4", "2", "3,600.00 RPM"}),
    [](const auto &info) { return std::string(info.param.name); });

// With FULLSPEED 1900 above the synchronous 1800 of the defaults (120 x 60 / 4), the slip shows
// "Error!" after a warning. The warning comes again at the next opening, because opening
// recalculates from the stored speeds.
TEST(Slip, AFullLoadSpeedAboveTheSynchronousWarnsAndShowsError)
{
    ScopedNumberLocale locale{QLocale(QLocale::English, QLocale::UnitedStates)};
    FakeServices services;
    TFm calculator(nullptr);
    calculator.show();
    // typeInto fills the edit, and the click then reads 1900 into the stored value. The edit shows
    // it back as "1,900.00".
    typeInto(edit(calculator, "FULLSPEED"), QStringLiteral("1900"));
    // The expectation is registered before the click, so the message box the click raises is
    // answered with Ok instead of waiting for a user.
    services.expectMessage(KvsMessageKind::Warning, kSlipMessage, KvsMessageButtons::Ok,
                           KvsMessageAnswer::Ok);
    button(calculator, "BitBtn7")->click();
    EXPECT_EQ(label(calculator, "SLIP")->text(), QStringLiteral("Error!"));
    EXPECT_EQ(edit(calculator, "FULLSPEED")->text(), QStringLiteral("1,900.00"));

    // The stored speeds come back at the next opening, and so does the warning.
    calculator.hide();
    // A second expectation is needed because show() runs the slip calculation again from the
    // stored 1900 and warns once more.
    services.expectMessage(KvsMessageKind::Warning, kSlipMessage, KvsMessageButtons::Ok,
                           KvsMessageAnswer::Ok);
    calculator.show();
    EXPECT_EQ(label(calculator, "SLIP")->text(), QStringLiteral("Error!"));
}

// One clamp case: the edit, what is typed, what the edit must show after Tab, the beeps heard, and
// the result that follows.
struct ClampCase
{
    const char *name;
    const char *edit;
    const char *typed;
    const char *shown;
    int beeps;
    // The label recalculated by leaving the edit, without any button press.
    const char *result; // the calculation that runs after the clamp
    const char *expected;
};

class Clamps : public ::testing::TestWithParam<ClampCase>
{
};

// Leaving an edit with Tab runs its exit handler. The handler clamps the value into range, beeps
// if anything changed, stores the value and recalculates that edit's result.
TEST_P(Clamps, RunWhenTheEditIsLeftThenCalculate)
{
    const ClampCase &c = GetParam();
    ScopedNumberLocale locale{QLocale(QLocale::English, QLocale::UnitedStates)};
    FakeServices services;
    TFm calculator(nullptr);
    // showActive is used rather than show(): focus and Tab only work in an active window, and the
    // ASSERT below would otherwise stop the test.
    showActive(calculator);
    QLineEdit *target = edit(calculator, c.edit);
    // The edit's grandparent is made the current page, so the edit can take focus even when it
    // lies on another page than the first.
    calculator.findChild<QTabWidget *>(QStringLiteral("FMBOOK"))
        ->setCurrentWidget(target->parentWidget()->parentWidget());
    target->setFocus();
    ASSERT_TRUE(target->hasFocus());
    typeInto(target, QString::fromLatin1(c.typed));
    QTest::keyClick(target, Qt::Key_Tab);
    // Confirms that Tab actually moved focus away, so the exit handler has had its chance to run.
    EXPECT_FALSE(target->hasFocus());
    EXPECT_EQ(target->text(), QString::fromLatin1(c.shown));
    EXPECT_EQ(services.beeps, c.beeps);
    EXPECT_EQ(label(calculator, c.result)->text(), QString::fromLatin1(c.expected));
}

// Efficiencies and the power factor are held to 0.1..1.0, and a torque speed to at least 1. A
// value inside the range, or on a bound, stays and gives no beep.
INSTANTIATE_TEST_SUITE_P(
    Calculators, Clamps,
    ::testing::Values(
        ClampCase{"FanEfficiencyAboveOne", "FANEFF1", "1.5", "1.00", 1, "FANHP", "1.52 HP"}, // 50000 / 33000
        ClampCase{"FanEfficiencyZero", "FANEFF1", "0", "0.10", 1, "FANHP", "15.15 HP"},      // 50000 / 3300
        ClampCase{"FanEfficiencyAtMinimum", "FANEFF1", "0.1", "0.10", 0, "FANHP", "15.15 HP"},
        ClampCase{"FanEfficiencyAtMaximum", "FANEFF1", "1", "1.00", 0, "FANHP", "1.52 HP"},
        ClampCase{"FanEfficiencyJustBelow", "FANEFF1", "0.099", "0.10", 1, "FANHP", "15.15 HP"},
        ClampCase{"PumpEfficiencyAboveOne", "PUMPEFF1", "2", "1.00", 1, "PUMPHP", "2.53 HP"}, // 10000 / 3960
        ClampCase{"PowerFactorZero", "PF5", "0", "0.10", 1, "ACC",
                  "1,476.64 A"}, // 100000 / (1.732 x 460 x 0.85 x 0.1) = 1476.642
        ClampCase{"EfficiencyAboveOne", "EFF5", "1.2", "1.00", 1, "ACC",
                  "156.89 A"}, // 100000 / (1.732 x 460 x 1 x 0.8) = 156.893
        ClampCase{"SpeedZeroBecomesOne", "SPEED2", "0", "1.00", 1, "TRQ1CALC",
                  "525,200.00 ft-lbs"}, // 5252 x HP1 (100)
        ClampCase{"SpeedPositiveStays", "SPEED2", "5", "5.00", 0, "TRQ1CALC", "105,040.00 ft-lbs"},
        ClampCase{"PlainExitRecalculates", "F1", "2000", "2,000.00", 0, "FANHP", "3.19 HP"}, // 100000 / 31350
        // "," groups thousands in English: "20,00" is no number, not 2000. The edit shows its
        // stored value again and the result stays that of the defaults (1000 x 50 / 31350).
        ClampCase{"MisplacedThousandSeparatorRefused", "F1", "20,00", "1,000.00", 1, "FANHP", "1.59 HP"},
        ClampCase{"TwoDecimalPointsRefused", "FANEFF1", "0.9.5", "0.95", 1, "FANHP", "1.59 HP"}),
    [](const auto &info) { return std::string(info.param.name); });

// ---- Inputs that read as no number ----

// An input left holding a text that is no number ("12,5" where "," groups thousands) keeps its
// stored value: the edit shows it again with a beep and the calculation uses it, whether the edit
// is left, Enter is pressed in it or its Calculate button is pressed without the focus moving.
// Read as 0 it would give 0 HP, "Error!", or a clamp to the limit.
enum class RunBy { Tab, Enter, CalculateButton };

// The edit that is given unreadable text, the Calculate button that reads it, and the label whose
// result must not change.
struct UnreadableCase
{
    const char *edit;
    const char *button;
    const char *result;
};

// Crossed over the English and metric calculators, four edits, and the three ways the input can be
// read.
class UnreadableInput : public ::testing::TestWithParam<std::tuple<FormulaUnitSystem, UnreadableCase, RunBy>>
{
};

// The edit must end up showing exactly its text from before, and the result must keep its text,
// with one beep, whichever of the three ways read "12,5".
TEST_P(UnreadableInput, KeepsItsStoredValue)
{
    const auto &[system, c, runBy] = GetParam();
    ScopedNumberLocale locale{QLocale(QLocale::English, QLocale::UnitedStates)};
    FakeServices services;
    const std::unique_ptr<TFormulaCalculator> calculator = makeCalculator(system);
    showActive(*calculator);
    QLineEdit *target = edit(*calculator, c.edit);
    calculator->findChild<QTabWidget *>(QStringLiteral("FMBOOK"))
        ->setCurrentWidget(target->parentWidget()->parentWidget());
    // Both texts are captured before typing; the expectations below demand that they come back
    // unchanged.
    const QString shown = target->text();
    const QString result = label(*calculator, c.result)->text();
    target->setFocus();
    ASSERT_TRUE(target->hasFocus());
    typeInto(target, QStringLiteral("12,5"));
    // Proves the key filter kept the "," that en_US uses for grouping, so the unreadable text
    // really reaches the calculator.
    ASSERT_EQ(target->text(), QStringLiteral("12,5"));
    switch (runBy) {
    case RunBy::Tab:
        QTest::keyClick(target, Qt::Key_Tab);
        break;
    case RunBy::Enter:
        QTest::keyClick(target, Qt::Key_Return);
        break;
    case RunBy::CalculateButton:
        button(*calculator, c.button)->click();
        // click() does not take focus, so the edit's exit handler has not run. The button's own
        // reading of the edits has to keep the stored value by itself.
        ASSERT_TRUE(target->hasFocus());
        break;
    }
    EXPECT_EQ(target->text(), shown);
    EXPECT_EQ(label(*calculator, c.result)->text(), result);
    // Exactly one beep: the input is refused once, whether by the exit handler, by Enter or by the
    // button, and not a second time through a clamp.
    EXPECT_EQ(services.beeps, 1);
}

// Two systems times four edits times three ways gives 24 tests.
INSTANTIATE_TEST_SUITE_P(
    Calculators, UnreadableInput,
    ::testing::Combine(::testing::Values(FormulaUnitSystem::English, FormulaUnitSystem::Metric),
                       ::testing::Values(UnreadableCase{"F1", "CALC1", "FANHP"},
                                         UnreadableCase{"FANEFF1", "CALC1", "FANHP"},     // clamped when left
                                         UnreadableCase{"SPEED2", "BitBtn3", "TRQ1CALC"}, // clamped too
                                         UnreadableCase{"AMPS", "BitBtn8", "O1"}),
                       ::testing::Values(RunBy::Tab, RunBy::Enter, RunBy::CalculateButton)),
    [](const auto &info) {
        // Names such as MetricF1Enter or EnglishAMPSCalculateButton are built from the system, the
        // edit name and the way the input was read.
        const RunBy runBy = std::get<2>(info.param);
        return std::string(std::get<0>(info.param) == FormulaUnitSystem::Metric ? "Metric" : "English") +
               std::get<1>(info.param).edit +
               (runBy == RunBy::Tab     ? "Tab"
                : runBy == RunBy::Enter ? "Enter"
                                        : "CalculateButton");
    });

// ---- Key filter and maximum lengths ----

struct KeyCase
{
    // Also the test name.
    const char *name;
    // Locale name given to QLocale, chosen per case because the marks that are kept depend on it.
    const char *locale;
    const char *edit;
    QString typed;
    // Exact text the edit must hold after typing, including any U+202F.
    QString kept;
    // Dropped signs, letters and exponents give no beep. Only a refused digit or decimal mark
    // beeps, once for each character refused.
    int beeps; // a digit or a decimal mark refused: the digits left would read as another number
};

// One test per key case; each case sets its own locale.
class KeyFilter : public ::testing::TestWithParam<KeyCase>
{
};

// Each character goes through the edit's key filter. Only digits and the locale's marks are kept,
// and a length limit is applied per edit.
TEST_P(KeyFilter, KeepsDigitsAndTheLocaleSeparatorsUpToTheMaximumLength)
{
    const KeyCase &c = GetParam();
    ScopedNumberLocale locale{QLocale(QString::fromLatin1(c.locale))};
    FakeServices services;
    TFm calculator(nullptr);
    calculator.show();
    QLineEdit *target = edit(calculator, c.edit);
    typeInto(target, c.typed);
    EXPECT_EQ(target->text(), c.kept);
    EXPECT_EQ(services.beeps, c.beeps);
}

// The limits seen here are six characters for F1, four for FREQ and PF5, and two for POLES.
// "12345678" keeps "123456" and beeps for 7 and 8.
INSTANTIATE_TEST_SUITE_P(
    Calculators, KeyFilter,
    ::testing::Values(
        KeyCase{"NoSignNoExponent", "en_US", "F1", QStringLiteral("-1e5+"), QStringLiteral("15"), 0},
        // A blank is a mark of other locales: kept, so that the text reads as no number.
        KeyCase{"NoLettersButBlanks", "en_US", "F1", QStringLiteral("1 a2b"), QStringLiteral("1 2"), 0},
        KeyCase{"EnglishSeparators", "en_US", "F1", QStringLiteral("1,2.5"), QStringLiteral("1,2.5"), 0},
        KeyCase{"CommaLocaleSeparators", "de_DE", "F1", QStringLiteral("1.2,5"), QStringLiteral("1.2,5"), 0},
        KeyCase{"FrenchDecimalComma", "fr_FR", "F1", QStringLiteral("12,5"), QStringLiteral("12,5"), 0},
        // A group mark takes no room: the six characters are for the digits and the decimal mark.
        KeyCase{"FrenchGroupSeparator", "fr_FR", "F1", QStringLiteral("1\u202F234,5"),
                QStringLiteral("1\u202F234,5"), 0},
        KeyCase{"FrenchGroupsAndSixCharacters", "fr_FR", "F1", QStringLiteral("1\u202F234,56"),
                QStringLiteral("1\u202F234,5"), 1},
        KeyCase{"FrenchTakesThePointAsItsComma", "fr_FR", "F1", QStringLiteral("12.5"),
                QStringLiteral("12,5"), 0},
        KeyCase{"SixCharacters", "en_US", "F1", QStringLiteral("12345678"), QStringLiteral("123456"), 2},
        KeyCase{"FrequencyFour", "en_US", "FREQ", QStringLiteral("12345"), QStringLiteral("1234"), 1},
        KeyCase{"PowerFactorFour", "en_US", "PF5", QStringLiteral("0.855"), QStringLiteral("0.85"), 1},
        KeyCase{"PolesTwo", "en_US", "POLES", QStringLiteral("123"), QStringLiteral("12"), 1}),
    [](const auto &info) { return std::string(info.param.name); });

// In fr_FR a typed "." is turned into the decimal comma rather than refused, so "12.5" shows as
// "12,5" and no beep is heard.
TEST(KeyFilter, TakesADecimalSignTheLocaleDoesNotUseWithoutABeep)
{
    ScopedNumberLocale locale{QLocale(QLocale::French, QLocale::France)};
    FakeServices services;
    TFm calculator(nullptr);
    calculator.show();
    typeInto(edit(calculator, "F1"), QStringLiteral("12.5"));
    EXPECT_EQ(edit(calculator, "F1")->text(), QStringLiteral("12,5"));
    EXPECT_EQ(services.beeps, 0) << "the point is the decimal comma, nothing was dropped";
}

// Pasted text is taken whole or not at all. Text holding a character the filter drops, or longer
// than six characters, leaves the cleared edit empty.
TEST(KeyFilter, RefusesPastedTextWithOtherCharacters)
{
    ScopedNumberLocale locale{QLocale(QLocale::English, QLocale::UnitedStates)};
    FakeServices services;
    TFm calculator(nullptr);
    calculator.show();
    QLineEdit *target = edit(calculator, "F1");
    target->clear();
    QApplication::clipboard()->setText(QStringLiteral("-12"));
    target->paste();
    EXPECT_EQ(target->text(), QString());
    QApplication::clipboard()->setText(QStringLiteral("1234567"));
    target->paste();
    EXPECT_EQ(target->text(), QString()) << "longer than six characters";
    QApplication::clipboard()->setText(QStringLiteral("12.5"));
    target->paste();
    EXPECT_EQ(target->text(), QStringLiteral("12.5"));
}

// Text set by the program may be longer than the six-character limit, as "1,000.00" is. The user
// can still delete from it, but any further character is refused while the text is already over
// the limit.
TEST(KeyFilter, KeepsTheProgramsTextWholeAndLetsTheUserShortenIt)
{
    ScopedNumberLocale locale{QLocale(QLocale::English, QLocale::UnitedStates)};
    FakeServices services;
    TFm calculator(nullptr);
    calculator.show();
    QLineEdit *target = edit(calculator, "F1");
    ASSERT_EQ(target->text(), QStringLiteral("1,000.00")); // eight characters in a six-character edit
    // The cursor is moved to the end without selecting, so Backspace removes just the final "0".
    target->end(false);
    QTest::keyClick(target, Qt::Key_Backspace);
    EXPECT_EQ(target->text(), QStringLiteral("1,000.0"));
    QTest::keyClicks(target, QStringLiteral("5"));
    EXPECT_EQ(target->text(), QStringLiteral("1,000.0")) << "it may not grow";
}

// ---- Number marks ----

// Every mark typed into the calculators' edits, in locales whose marks differ: the calculator keeps
// the number typed (also a thousand grouped in the six characters of an edit) or its stored value,
// never the ten times larger one that dropping the mark would leave nor a number short of a digit.
class NumberMarks : public ::testing::TestWithParam<std::string>
{
};

// Runs once per locale that markLocaleNames lists, with both calculators in each run, so every
// mark is tried in both windows.
TEST_P(NumberMarks, ANumberTypedWithAnyMarkIsTheNumberOrTheStoredValue)
{
    // markLocale builds the QLocale whose marks this run types.
    ScopedNumberLocale scoped{uitest::markLocale(GetParam())};
    FakeServices services;
    // Without its mark each number reads ten times larger: 125 CFM, 24 Ohms.
    const std::vector<uitest::NumberField> fields = {
        {"F1", static_cast<int>(FormulaInput::F1), "20", 20.0, "12", "5", 12.5, 1234.5},
        {"RES1", static_cast<int>(FormulaInput::RES1), "3", 3.0, "2", "4", 2.4, 1234.4}};
    // Each system gets a fresh calculator, so stored values from one cannot affect the other.
    for (const FormulaUnitSystem system : {FormulaUnitSystem::English, FormulaUnitSystem::Metric}) {
        SCOPED_TRACE(system == FormulaUnitSystem::English ? "English units" : "metric units");
        const std::unique_ptr<TFormulaCalculator> calculator = makeCalculator(system);
        showActive(*calculator);
        // The callbacks let typeNumbersWithEveryMark drive this window: enter focuses the edit and
        // selects its text so typing replaces it, leave tabs away so the exit handler runs, taken
        // reads the stored value, and beeps reads the counter.
        const uitest::NumberWindow window{
            .enter =
                [&calculator](const uitest::NumberField &f) {
                    QLineEdit *e = edit(*calculator, f.edit);
                    // As in the clamp tests, the edit's grandparent is made the current page
                    // before focusing.
                    calculator->findChild<QTabWidget *>(QStringLiteral("FMBOOK"))
                        ->setCurrentWidget(e->parentWidget()->parentWidget());
                    e->setFocus();
                    EXPECT_TRUE(e->hasFocus());
                    e->selectAll();
                    return e;
                },
            .leave = [](QLineEdit *e) { QTest::keyClick(e, Qt::Key_Tab); },
            .taken =
                [&calculator](const uitest::NumberField &f) {
                    // The field's id is turned back into the FormulaInput it was made from, so the
                    // stored number can be compared with the number typed.
                    return calculator->storedValue(static_cast<FormulaInput>(f.id));
                },
            .beeps = [&services] { return services.beeps; },
        };
        uitest::typeNumbersWithEveryMark(GetParam(), window, fields);
    }
}

// Test names come from markLocaleTestName, because locale names may hold characters gtest does not
// accept.
INSTANTIATE_TEST_SUITE_P(Locales, NumberMarks, ::testing::ValuesIn(uitest::markLocaleNames()),
                         [](const auto &info) { return uitest::markLocaleTestName(info.param); });

// ---- Refresh, selection, navigation ----

TEST(UpdateFields, EveryCalculationShowsEveryStoredValueAgain)
{
    // Every calculation refreshes every edit from the stored values, with two decimals. A value
    // that was read keeps its full precision only until the edit shows it rounded.
    ScopedNumberLocale locale{QLocale(QLocale::English, QLocale::UnitedStates)};
    FakeServices services;
    TFm calculator(nullptr);
    calculator.show();
    // Typed with three decimals: the voltage uses them, then the edit shows two.
    typeInto(edit(calculator, "RES2"), QStringLiteral("4.567"));
    button(calculator, "BitBtn10")->click();
    // 10 A (the default AMPS2) x 4.567 = 45.67 V, computed from the three decimals as read.
    EXPECT_EQ(label(calculator, "O3")->text(), QStringLiteral("45.67 Volt(s)")); // 10 x 4.567
    EXPECT_EQ(edit(calculator, "RES2")->text(), QStringLiteral("4.57"));
    // The second click reads the edit again, now showing "4.57", so 10 x 4.57 = 45.70. The rounded
    // text has replaced the stored value.
    button(calculator, "BitBtn10")->click();
    EXPECT_EQ(label(calculator, "O3")->text(), QStringLiteral("45.70 Volt(s)")); // 10 x 4.57

    // Text typed but never read gives way to the stored value at any other calculation.
    typeInto(edit(calculator, "RES2"), QStringLiteral("3"));
    // CALC1 does not read RES2, yet its refresh puts the stored 4.57 back over the typed "3",
    // which is never stored.
    button(calculator, "CALC1")->click();
    EXPECT_EQ(edit(calculator, "RES2")->text(), QStringLiteral("4.57"));
    EXPECT_DOUBLE_EQ(calculator.storedValue(FormulaInput::RES2), 4.57);
}

// One SELAC choice and the enabled state expected of the five three-phase edits.
struct SelacCase
{
    const char *name;
    int index;
    std::array<bool, 5> enabled; // VOLT5, CURR5, HP5, PF5, EFF5
};

class SelacEnabling : public ::testing::TestWithParam<SelacCase>
{
};

// Choosing a three-phase calculation only enables and disables edits and stores the choice. The
// result label is left untouched until BitBtn12 is pressed.
TEST_P(SelacEnabling, SwitchesOffTheComputedQuantityAndTheUnusedInputs)
{
    const SelacCase &c = GetParam();
    ScopedNumberLocale locale{QLocale(QLocale::English, QLocale::UnitedStates)};
    FakeServices services;
    TFm calculator(nullptr);
    calculator.show();
    const QString before = label(calculator, "ACC")->text();
    // chooseItem acts as the user, so the choice counts as the user's and is stored.
    chooseItem(combo(calculator, "SELAC"), c.index);
    const char *names[] = {"VOLT5", "CURR5", "HP5", "PF5", "EFF5"};
    // Compares each of the five edits with the expected array, naming the edit on failure.
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(edit(calculator, names[i])->isEnabled(), c.enabled.at(i)) << names[i];
    }
    EXPECT_EQ(label(calculator, "ACC")->text(), before) << "choosing calculates nothing";
    // The next opening keeps the choice and its enabling.
    calculator.hide();
    calculator.show();
    EXPECT_EQ(combo(calculator, "SELAC")->currentIndex(), c.index);
    EXPECT_EQ(edit(calculator, "HP5")->isEnabled(), c.enabled.at(2));
}

INSTANTIATE_TEST_SUITE_P(Calculators, SelacEnabling,
                         ::testing::Values(SelacCase{"Amperes", 0, {true, false, true, true, true}},
                                           SelacCase{"Efficiency", 1, {true, true, true, true, false}},
                                           SelacCase{"PowerFactor", 2, {true, true, true, false, true}},
                                           SelacCase{"HorsePower", 3, {true, true, false, true, true}},
                                           SelacCase{"Kw", 4, {true, true, false, true, true}},
                                           SelacCase{"VoltAmperes", 5, {true, true, false, false, false}}),
                         [](const auto &info) { return std::string(info.param.name); });

// Choosing a pressure unit recalculates at once. The stored unit is selected again and used at the
// next opening.
TEST(PressureUnits, AChosenUnitRecalculatesAndIsSelectedAgainAtTheNextOpening)
{
    ScopedNumberLocale locale{QLocale(QLocale::English, QLocale::UnitedStates)};
    FakeServices services;
    TFm calculator(nullptr);
    calculator.show();
    chooseItem(combo(calculator, "PRESSURE1"), 1);
    // psi uses K = 229: 1000 x 50 / (229 x 0.95) = 229.83 HP, with the default inputs.
    EXPECT_EQ(label(calculator, "FANHP")->text(), QStringLiteral("229.83 HP")); // 50000 / (229 x 0.95)
    chooseItem(combo(calculator, "PRESSURE2"), 1);
    EXPECT_EQ(label(calculator, "PUMPHP")->text(), QStringLiteral("6.14 HP"));
    calculator.hide();
    combo(calculator, "PRESSURE1")->setCurrentIndex(2); // not the user's choice: nothing stored
    // Opening restores index 1 over the index set while hidden, and recalculates with it, so the
    // fan figure is again the psi one.
    calculator.show();
    EXPECT_EQ(combo(calculator, "PRESSURE1")->currentIndex(), 1);
    EXPECT_EQ(combo(calculator, "PRESSURE2")->currentIndex(), 1);
    EXPECT_EQ(label(calculator, "FANHP")->text(), QStringLiteral("229.83 HP"));
}

// With no unit selected, CALC1 and CALC2 leave both results as they were. Their refresh still
// rewrites the typed F1 as "5.00".
TEST(PressureUnits, NoSelectedUnitComputesNothingButRefreshes)
{
    ScopedNumberLocale locale{QLocale(QLocale::English, QLocale::UnitedStates)};
    FakeServices services;
    for (const FormulaUnitSystem system : {E, M}) {
        auto calculator = makeCalculator(system);
        calculator->show();
        const QString fan = label(*calculator, "FANHP")->text();
        const QString pump = label(*calculator, "PUMPHP")->text();
        // Index -1 clears the selection; a combo cannot be brought there through chooseItem.
        combo(*calculator, "PRESSURE1")->setCurrentIndex(-1);
        combo(*calculator, "PRESSURE2")->setCurrentIndex(-1);
        typeInto(edit(*calculator, "F1"), QStringLiteral("5"));
        button(*calculator, "CALC1")->click();
        button(*calculator, "CALC2")->click();
        EXPECT_EQ(label(*calculator, "FANHP")->text(), fan);
        EXPECT_EQ(label(*calculator, "PUMPHP")->text(), pump);
        EXPECT_EQ(edit(*calculator, "F1")->text(), QStringLiteral("5.00"));
    }
}

// The compatibility mode is read at each calculation, not only at opening. The metric fan switches
// from 0.7457 to 0.746 kW per hp while the window stays open.
TEST(Metric, ReadsTheCalculationVariantAtEachCalculation)
{
    ScopedNumberLocale locale{QLocale(QLocale::English, QLocale::UnitedStates)};
    FakeServices services;
    // Constructed before either mode guard, so the mode in force while the calculator is built
    // does not fix its results.
    TFm2 calculator(nullptr);
    {
        ScopedCompatibilityMode korvane{TKvsCompatibilityMode::bcmKorvane};
        calculator.show();
        // The inner block ends here and its guard is destroyed, ending the Korvane mode before the
        // Dravell guard is made.
        EXPECT_EQ(label(calculator, "FANHP")->text(), QStringLiteral("85.85 kW"));
    }
    ScopedCompatibilityMode dravell{TKvsCompatibilityMode::bcmDravell};
    button(calculator, "CALC1")->click();
    // 115.1288 hp x 0.746 = 85.89 kW, the same figure as the MetricDravell opening.
    EXPECT_EQ(label(calculator, "FANHP")->text(), QStringLiteral("85.89 kW"));
    button(calculator, "BitBtn3")->click();
    // Torque from power keeps 0.7457 in both modes, so it shows the Korvane figure.
    EXPECT_EQ(label(calculator, "TRQ1CALC")->text(), QStringLiteral("636.61 Nm"));
}

// The English and metric windows store their inputs apart. A value calculated in one never shows
// up in the other, and each keeps its own defaults, such as FREQ 60 against 50.
TEST(Metric, KeepsItsOwnInputs)
{
    ScopedNumberLocale locale{QLocale(QLocale::English, QLocale::UnitedStates)};
    FakeServices services;
    TFm english(nullptr);
    TFm2 metric(nullptr);
    english.show();
    typeInto(edit(english, "F1"), QStringLiteral("7"));
    button(english, "CALC1")->click();
    metric.show();
    EXPECT_EQ(edit(metric, "F1")->text(), QStringLiteral("1,000.00"));
    EXPECT_EQ(edit(metric, "FREQ")->text(), QStringLiteral("50.00"));
    EXPECT_EQ(edit(english, "FREQ")->text(), QStringLiteral("60.00"));
}

// NextButton and GoBack_button step one page at a time. A press at the last or the first page
// leaves the index where it is, which the repeated 4 and 0 check.
TEST(Navigation, StepsThroughTheFivePagesAndStopsAtTheEnds)
{
    ScopedNumberLocale locale{QLocale(QLocale::English, QLocale::UnitedStates)};
    FakeServices services;
    TFm calculator(nullptr);
    calculator.show();
    auto *book = calculator.findChild<QTabWidget *>(QStringLiteral("FMBOOK"));
    ASSERT_NE(book, nullptr);
    ASSERT_EQ(book->count(), 5);
    // Five presses from page 0: four moves and one press at the end.
    for (int expected : {1, 2, 3, 4, 4}) {
        button(calculator, "NextButton")->click();
        EXPECT_EQ(book->currentIndex(), expected);
    }
    for (int expected : {3, 2, 1, 0, 0}) {
        button(calculator, "GoBack_button")->click();
        EXPECT_EQ(book->currentIndex(), expected);
    }
}

// A shortcut that moves focus from an edit runs that edit's exit only once. The single slip
// warning and the one recorded message prove it.
TEST(Navigation, AShortcutRunsTheExitOfTheEditOnce)
{
    ScopedNumberLocale locale{QLocale(QLocale::English, QLocale::UnitedStates)};
    FakeServices services;
    TFm calculator(nullptr);
    showActive(calculator);
    auto *book = calculator.findChild<QTabWidget *>(QStringLiteral("FMBOOK"));
    book->setCurrentIndex(2);
    QLineEdit *fullSpeed = edit(calculator, "FULLSPEED");
    fullSpeed->setFocus();
    typeInto(fullSpeed, QStringLiteral("1900"));
    // This overload registers the warning by its text and answers it with Ok.
    services.expectMessage(kSlipMessage, KvsMessageAnswer::Ok);
    // The pending exit of FULLSPEED runs before the page changes, so the slip is already "Error!"
    // when page 3 shows.
    pressShortcut(calculator, Qt::Key_N, button(calculator, "NextButton"));
    EXPECT_EQ(book->currentIndex(), 3);
    EXPECT_EQ(services.messages.size(), 1);
    EXPECT_EQ(label(calculator, "SLIP")->text(), QStringLiteral("Error!"));

    // Back on the first page, Alt+C closes after the pending exit.
    book->setCurrentIndex(0);
    QLineEdit *flow = edit(calculator, "F1");
    flow->setFocus();
    typeInto(flow, QStringLiteral("2000"));
    // Closing by Alt+C first runs the exit of F1, so the fan result is 2000 x 50 / 31350 = 3.19 HP
    // even though the window is then hidden.
    pressShortcut(calculator, Qt::Key_C, button(calculator, "close_button"));
    EXPECT_FALSE(calculator.isVisible());
    EXPECT_EQ(label(calculator, "FANHP")->text(), QStringLiteral("3.19 HP"));
}

// Return in an edit runs its exit: it stores, recalculates and reformats, and it does not close
// the window. Escape then hides it.
TEST(Keyboard, EnterRecalculatesAndEscapeCloses)
{
    ScopedNumberLocale locale{QLocale(QLocale::English, QLocale::UnitedStates)};
    FakeServices services;
    TFm calculator(nullptr);
    showActive(calculator);
    QLineEdit *flow = edit(calculator, "F1");
    flow->setFocus();
    typeInto(flow, QStringLiteral("2000"));
    QTest::keyClick(flow, Qt::Key_Return);
    EXPECT_TRUE(calculator.isVisible());
    EXPECT_EQ(label(calculator, "FANHP")->text(), QStringLiteral("3.19 HP"));
    EXPECT_EQ(flow->text(), QStringLiteral("2,000.00"));
    QTest::keyClick(flow, Qt::Key_Escape);
    EXPECT_FALSE(calculator.isVisible());
}

// Return activates only the button that has focus. No button is a default, so Return on a combo
// neither calculates nor closes.
TEST(Keyboard, EnterPressesTheFocusedButtonOnly)
{
    ScopedNumberLocale locale{QLocale(QLocale::English, QLocale::UnitedStates)};
    FakeServices services;
    TFm calculator(nullptr);
    showActive(calculator);
    auto *book = calculator.findChild<QTabWidget *>(QStringLiteral("FMBOOK"));
    QPushButton *next = button(calculator, "NextButton");
    next->setFocus();
    QTest::keyClick(next, Qt::Key_Return);
    EXPECT_EQ(book->currentIndex(), 1);
    // On a selector Enter neither calculates nor closes.
    book->setCurrentIndex(0);
    QComboBox *units = combo(calculator, "PRESSURE1");
    units->setFocus();
    const QString fan = label(calculator, "FANHP")->text();
    // F1 is changed with setText so that any calculation triggered by Return would change the fan
    // result, which the test forbids.
    edit(calculator, "F1")->setText(QStringLiteral("2000"));
    QTest::keyClick(units, Qt::Key_Return);
    EXPECT_TRUE(calculator.isVisible());
    EXPECT_EQ(label(calculator, "FANHP")->text(), fan);
    // No push button may be a default, or Return anywhere in the window would press it.
    for (QPushButton *b : calculator.findChildren<QPushButton *>()) {
        EXPECT_FALSE(b->isDefault()) << b->objectName().toStdString();
    }
}

// Twelve Tab presses from F1 walk the first page row by row, fan then pump, each as edit, edit,
// unit combo, efficiency edit and Calculate. The last one reaches TRQ1, the first edit of the
// rotating power group.
TEST(Keyboard, TabVisitsTheFirstPageInReadingOrder)
{
    ScopedNumberLocale locale{QLocale(QLocale::English, QLocale::UnitedStates)};
    FakeServices services;
    TFm calculator(nullptr);
    showActive(calculator);
    edit(calculator, "F1")->setFocus();
    QStringList visited;
    // Each step records the widget that has focus before pressing Tab on it.
    for (int i = 0; i < 12; ++i) {
        visited << QApplication::focusWidget()->objectName();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    EXPECT_EQ(visited, QStringList({"F1", "FANPRESS", "PRESSURE1", "FANEFF1", "CALC1", "GPM", "PUMPPRES",
                                    "PRESSURE2", "GRAVITY1", "PUMPEFF1", "CALC2", "TRQ1"}));
}

// ---- The window ----

TEST(Window, CarriesItsCaptionsHintsAndHiddenHelp)
{
    ScopedNumberLocale locale{QLocale(QLocale::English, QLocale::UnitedStates)};
    FakeServices services;
    for (const FormulaUnitSystem system : {E, M}) {
        auto calculator = makeCalculator(system);
        const bool metric = system == M;
        SCOPED_TRACE(metric ? "metric" : "english");
        EXPECT_EQ(calculator->objectName(), metric ? QStringLiteral("FM2") : QStringLiteral("FM"));
        EXPECT_EQ(calculator->windowTitle(), metric ? QStringLiteral("Useful Formulas (Metric Units)")
                                                    : QStringLiteral("Useful Formulas (English Units)"));
        auto *book = calculator->findChild<QTabWidget *>(QStringLiteral("FMBOOK"));
        ASSERT_NE(book, nullptr);
        QStringList pages;
        for (int i = 0; i < book->count(); ++i) {
            pages << book->tabText(i);
        }
        EXPECT_EQ(pages, QStringList({metric ? "Power (kW)" : "Power (HP)", "Torque", "AC Motor", "Ohms Law",
                                      "Power AC"}));
        // Metric offers cm wg, Pa, kPa and mbar for the fan; English offers three units, psf, psi
        // and in wg.
        EXPECT_EQ(combo(*calculator, "PRESSURE1")->count(), metric ? 4 : 3);
        EXPECT_EQ(combo(*calculator, "PRESSURE2")->itemText(0),
                  metric ? QStringLiteral("cm wg") : QStringLiteral("Water Head in feet"));
        EXPECT_EQ(combo(*calculator, "SELAC")->toolTip(), QStringLiteral("Select calculation"));
        EXPECT_EQ(label(*calculator, "lblF1_Unit")->text(),
                  metric ? QStringLiteral("m^3/min") : QStringLiteral("CFM"));
        EXPECT_EQ(label(*calculator, "lblRAD_Unit")->text(),
                  metric ? QStringLiteral("m") : QStringLiteral("ft"));
        for (const char *name : {"CALC1", "CALC2", "CALC3", "CALC4", "BitBtn3", "BitBtn4", "BitBtn5",
                                 "BitBtn6", "BitBtn7", "BitBtn8", "BitBtn9", "BitBtn10", "BitBtn12"}) {
            EXPECT_EQ(button(*calculator, name)->text(), QStringLiteral("Calculate")) << name;
            EXPECT_EQ(button(*calculator, name)->toolTip(), QStringLiteral("Click here to calculate"))
                << name;
        }
        // formulaInputName maps each input to its edit's object name, so every index up to
        // kFormulaInputCount must find an edit.
        for (int i = 0; i < kFormulaInputCount; ++i) {
            EXPECT_NE(calculator->findChild<QLineEdit *>(formulaInputName(static_cast<FormulaInput>(i))),
                      nullptr);
        }
        calculator->show();
        // BitBtn1 stays hidden, but click() still reaches its handler, which sends the help
        // request that FakeServices records.
        EXPECT_FALSE(button(*calculator, "BitBtn1")->isVisible());
        button(*calculator, "BitBtn1")->click();
        EXPECT_EQ(services.helpTopics.last(), QStringLiteral("FORMULAS"));
    }
}

// For each system and each of the five pages, the window must be at least 775 x 508 and
// checkLayout must report no problem. Every unit combo on the page must be at least as wide as its
// size hint.
TEST(Window, EveryPageIsLaidOutWithoutClippingOrOverlap)
{
    ScopedNumberLocale locale{QLocale(QLocale::English, QLocale::UnitedStates)};
    FakeServices services;
    for (const FormulaUnitSystem system : {E, M}) {
        auto calculator = makeCalculator(system);
        calculator->show();
        EXPECT_GE(calculator->width(), 775);
        EXPECT_GE(calculator->height(), 508);
        auto *book = calculator->findChild<QTabWidget *>(QStringLiteral("FMBOOK"));
        for (int page = 0; page < book->count(); ++page) {
            book->setCurrentIndex(page);
            const QStringList problems = testsupport::checkLayout(calculator.get());
            EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
            // The page is passed to keepPictureIfAsked under a name such as
            // calculator-metric-page3.
            testsupport::keepPictureIfAsked(
                calculator.get(), QStringLiteral("calculator-%1-page%2")
                                      .arg(system == E ? QLatin1String("english") : QLatin1String("metric"))
                                      .arg(page));
            // A unit list shows its longest unit whole, not cut short ("Water Head in fe").
            for (const QComboBox *units : book->currentWidget()->findChildren<QComboBox *>()) {
                // The combo's width is compared with its size hint, which is wide enough for its
                // longest item.
                EXPECT_GE(units->width(), units->sizeHint().width()) << units->objectName().toStdString();
            }
        }
    }
}

// On every page of both windows, checkMnemonicKeys must find no two shown controls with the same
// mnemonic key. Its report is labelled with the system and the page caption.
TEST(Window, NoTwoShownControlsShareAMnemonicOnAnyPage)
{
    ScopedNumberLocale locale{QLocale(QLocale::English, QLocale::UnitedStates)};
    FakeServices services;
    for (const FormulaUnitSystem system : {E, M}) {
        auto calculator = makeCalculator(system);
        calculator->show();
        auto *book = calculator->findChild<QTabWidget *>(QStringLiteral("FMBOOK"));
        for (int page = 0; page < book->count(); ++page) {
            book->setCurrentIndex(page);
            // The label passed in, such as "English units, page Torque", shows in each problem
            // line that checkMnemonicKeys returns.
            const QStringList problems = testsupport::checkMnemonicKeys(
                calculator.get(), QStringLiteral("%1 units, page %2")
                                      .arg(system == E ? QLatin1String("English") : QLatin1String("metric"),
                                           book->tabText(page)));
            EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
        }
    }
}

} // namespace
