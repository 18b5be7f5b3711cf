/*
 * Builds the text of a project file from a seed, along with the project name, system names and
 * rebate the file holds. One Generator wraps a single mt19937, so the same seed and the same order
 * of draws give the same file; moving, adding or skipping a draw changes every later value.
 * makeProject writes the header sections, then one SYSTEM ITEM block per system with type 0 items
 * first. It joins all lines with CR LF. Keys whose feature is off take the values of a freshly
 * reset system.
 */
#pragma once

// Project files made from a seed, in the form the program's writer gives them: every number with
// its parameter's decimals, texts with "&", "<", ">", "ü", "€" and blanks, fans before pumps (the
// order of the systems tree), every flow-control method of the combos, valid duty cycles. A file
// opened and saved untouched must come back byte for byte, apart from its date line.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <random>

#include <QString>
#include <QStringList>

#include "Default.h"
#include "KvsEnergy.h"
#include "KvsEnergyFeatures.h"
#include "VarQ7.h"

namespace generatedproject {

using namespace prmnumber;

// Pieces of the names a user may type: the characters the report and the file must keep.
inline const std::array<QString, 8> kNamePieces{
    QStringLiteral("Fan & Co"),        QStringLiteral("<No Name>: 00"),
    QStringLiteral("Pump <Nord>"),     QStringLiteral("K\u00fchlung \u20ac5"),
    QStringLiteral("A > B & C"),       QStringLiteral("L\u00fcftung S\u00fcd"),
    QStringLiteral("Ost \u20ac West"), QStringLiteral("Hall 3 roof")};

struct Project
{
    QString text;            // the file, CR LF line ends
    // Holds the APP value of each item, in the order the items appear in text.
    QStringList systemNames; // in file order
    QString projectName;
    // True only when systemCount is above 1; it also selects the PROJECT-TYPE value written.
    bool multiSystem = false;
    // Holds the unformatted float whose text is written as URB in every item.
    float incentive = 0.0F; // URB
};

class Generator
{
public:
    // Every later pick, value and valueIn call advances this one engine, so the seed alone fixes
    // the whole file.
    explicit Generator(uint32_t seed) : m_rng(seed) {}

    // Both bounds are inclusive: pick(0, 1) returns 0 or 1.
    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_rng); }
    bool coin() { return pick(0, 1) == 1; }

    // A value of parameter n between the given parts of its range, on its decimal grid.
    float value(uint8_t n, double lowPart = 0.1, double highPart = 0.6)
    {
        const double minimum = GetPrmMinimum(n);
        const double maximum = GetPrmMaximum(n);
        const double scale = std::pow(10.0, GetPrmDecimals(n));
        // Works in whole grid steps. For example, minimum 0, maximum 100 and 1 decimal give scale
        // 10, low ceil(10 * 10) = 100 and high floor(60 * 10) = 600, so the result is a tenth in
        // [10.0, 60.0].
        const auto low = static_cast<int64_t>(std::ceil((minimum + (maximum - minimum) * lowPart) * scale));
        const auto high =
            static_cast<int64_t>(std::floor((minimum + (maximum - minimum) * highPart) * scale));
        // std::max keeps the distribution valid when the span holds no grid point; the result is
        // then low.
        const int64_t k = std::uniform_int_distribution<int64_t>(low, std::max(low, high))(m_rng);
        return static_cast<float>(static_cast<double>(k) / scale);
    }

    // A value of parameter n in a span of its own within its limits, on its decimal grid.
    float valueIn(uint8_t n, double low, double high)
    {
        // Clamps low into the limits first, then high into [low, maximum], so high never falls
        // below low. A requested 1000 to 40000 on a parameter capped at 500 becomes 500 to 500.
        low = std::clamp<double>(low, GetPrmMinimum(n), GetPrmMaximum(n));
        high = std::clamp<double>(high, low, GetPrmMaximum(n));
        const double scale = std::pow(10.0, GetPrmDecimals(n));
        const auto k =
            std::uniform_int_distribution<int64_t>(static_cast<int64_t>(std::ceil(low * scale)),
                                                   static_cast<int64_t>(std::floor(high * scale)))(m_rng);
        return static_cast<float>(static_cast<double>(k) / scale);
    }

    QString name(int number)
    {
        // Indexes 0 to 7 and appends the number after a space, e.g. "Pump <Nord> 3".
        return kNamePieces.at(static_cast<size_t>(pick(0, static_cast<int>(kNamePieces.size()) - 1))) +
               QLatin1Char(' ') + QString::number(number);
    }

    // Ten distinct flow percents falling from about 100 and ten times adding up to 100.
    std::array<int, 10> flowPercents()
    {
        std::array<int, 10> percents{};
        for (int i = 0; i < 10; ++i) {
            // i = 0 gives 96 to 100 and i = 9 gives 6 to 10. Each step is 10 lower and the jitter
            // is at most 4, so the values stay distinct and falling.
            percents.at(static_cast<size_t>(i)) = 100 - 10 * i - pick(0, 4);
        }
        return percents;
    }
    std::array<int, 10> flowTimes()
    {
        std::array<int, 10> times{};
        int left = 100;
        for (int i = 0; i < 9; ++i) {
            // No draw beyond min(left, 25) keeps left at zero or above; once left reaches 0, no
            // more numbers are drawn.
            const int t = left > 0 ? pick(0, std::min(left, 25)) : 0;
            times.at(static_cast<size_t>(i)) = t;
            left -= t;
        }
        // The tenth slot takes the rest, so the ten times always sum to 100. Nine draws of 10
        // leave it 10.
        times[9] = left;
        return times;
    }

private:
    std::mt19937 m_rng;
};

inline QString prmText(uint8_t n, float value)
{
    // Goes through the program's formatter, so the text carries the parameter's decimals as the
    // writer would.
    return FormatPrmValue(n, 1, value);
}

template <size_t N> QString joined(const std::array<int, N> &values)
{
    QStringList parts;
    for (const int v : values) {
        parts << QString::number(v);
    }
    // Comma-joined with no trailing separator; callers append the ';' the keys end with.
    return parts.join(QLatin1Char(','));
}

// The methods of the flow-control combos: the object numbers offered for a fan and a pump.
inline QList<int> flowControlMethods(int applicationType)
{
    // 4 is always offered first. For example, type 1 with feature 7 on gives {4, 0, 2, 3}.
    QList<int> methods{4};
    if (applicationType == 0) {
        if (IsFeatureEnabled(18)) {
            methods << 0;
        }
        if (IsFeatureEnabled(29)) {
            methods << 1;
        }
    } else {
        methods << 0;
    }
    if (IsFeatureEnabled(7)) {
        methods << 2 << 3;
    }
    return methods;
}

// A project of systemCount systems (1: a single-system project) made from seed.
inline Project makeProject(uint32_t seed, int systemCount)
{
    Generator g(seed);
    Project project;
    project.multiSystem = systemCount > 1;
    project.projectName = g.name(static_cast<int>(seed));
    QStringList l;
    // Writes the bracketed header, and a value line only when the value is non-empty, so FAXNUM
    // leaves a bare header.
    const auto section = [&l](const char *name, const QString &value) {
        l << QStringLiteral("[%1]").arg(QLatin1String(name));
        if (!value.isEmpty()) {
            l << value;
        }
    };
    l << QStringLiteral("[FILE INFO]") << QStringLiteral("FILE TYPE  : VELMORA FILE 4.1.0.0")
      << QStringLiteral("DATE       : 1/1/26");
    section("PROJECT", project.projectName);
    section("POWER", QStringLiteral("HP"));
    section("CURRENCY MODE", QStringLiteral("1"));
    section("CUSTOM CURRENCY", QStringLiteral("Fr."));
    section("DIMENSION MODE", QStringLiteral("0"));
    section("CARBON FOOTPRINT MODE", QString::number(g.pick(0, 2)));
    section("CARBON FOOTPRINT TITLE", QStringLiteral("Grid & <mix> \u20ac"));
    section("CFP01", prmText(39, GetPrmDefaultValue(39)));
    section("CFP02", prmText(40, GetPrmDefaultValue(40)));
    section("CFP03", prmText(41, GetPrmDefaultValue(41)));
    section("CFPC1", prmText(38, GetPrmDefaultValue(38)));
    section("DRIVE EFFICIENCY", prmText(11, GetPrmDefaultValue(11)));
    section("PROJECT-TYPE", project.multiSystem ? QStringLiteral("1") : QStringLiteral("0"));
    section("CONTACT", g.name(1));
    section("COMPANY", g.name(2));
    section("TITLE", QStringLiteral("Energy & Facilities"));
    section("ADDRESS", QStringLiteral("12 Mill <Road>"));
    section("CITY", QStringLiteral("M\u00fcnster"));
    section("STATE", QStringLiteral("NRW"));
    section("ZIP", QString::number(g.pick(10000, 99999)));
    section("COUNTRY", QStringLiteral("Deutschland"));
    section("TEL-AREA", QStringLiteral("0251"));
    section("TELNUM", QStringLiteral("555 0100"));
    section("FAXNUM", QString());
    section("EMAIL", QStringLiteral("plant@example.com"));
    section("CUSTOM1 EFFICIENCY SELECTED", QStringLiteral("1"));
    section("CUSTOM2 EFFICIENCY SELECTED", QStringLiteral("1"));
    section("CUSTOM1 TITLE", QStringLiteral("Custom 1"));
    section("CUSTOM2 TITLE", QStringLiteral("Custom 2"));
    const auto curve = [](uint8_t first) {
        QStringList values;
        // Covers ten consecutive parameters, e.g. first 42 gives the defaults of 42 to 51 as one
        // comma list.
        for (uint8_t n = first; n < first + 10; ++n) {
            values << prmText(n, GetPrmDefaultValue(n));
        }
        return values.join(QLatin1Char(','));
    };
    section("OUTLET DAMPER EFFICIENCY", curve(42));
    section("INLET VANE EFFICIENCY", curve(52));
    section("THROTTLING VALVE EFFICIENCY", curve(62));
    section("CUSTOM1 EFFICIENCY", curve(72));
    section("CUSTOM2 EFFICIENCY", curve(82));

    // The project-level values every item carries alike.
    const int kvaKw = g.pick(0, 1);
    // Drawn once before the loop, so every system item carries identical ART, DCH, URB, URI, UNM
    // and URT texts.
    const QString alternateRate = prmText(kAlternateRate, g.valueIn(kAlternateRate, 0.05, 0.3));
    // A value whose feature is off is not read; the project then has its start value.
    const QString demandCharge =
        prmText(kDemandCharge, IsFeatureEnabled(41) ? g.valueIn(kDemandCharge, 0.0, 15.0) : 0.0F);
    project.incentive = g.valueIn(kUtilityRebate, 0.0, 5000.0);
    const QString utilityRebate = prmText(kUtilityRebate, project.incentive);
    // With feature 44 off, no draw is made and the interval is 1.
    const int incentiveInterval = IsFeatureEnabled(44) ? g.pick(0, 1) : 1;
    const QString utilityName = QStringLiteral("Stadtwerke & Co \u20ac");
    const QString utilityRate = prmText(kUtilityRate, g.valueIn(kUtilityRate, 0.05, 0.4));

    // The inputs of a system just reset: what a key whose feature is off leaves.
    TKvsEnergySystem d;
    ResetSystem(&d);
    // Three systems give (3 + 1) / 2 = 2 type 0 items. A single system is type 0 for an even seed
    // and type 1 for an odd one, as for seed 77.
    const int fans = project.multiSystem ? (systemCount + 1) / 2 : 1 - (seed % 2);
    for (int i = 0; i < systemCount; ++i) {
        const int type = i < fans ? 0 : 1;
        const QList<int> methods = flowControlMethods(type);
        const QString name = g.name(i + 1);
        project.systemNames << name;
        l << QStringLiteral("[SYSTEM ITEM START]");
        const auto key = [&l](const char *k, const QString &value) {
            l << QLatin1String(k) + QLatin1Char('=') + value;
        };
        key("APP", name);
        key("ATP", QString::number(type));
        key("ASC", QStringLiteral("0"));
        key("ASD", QStringLiteral("0"));
        // The pick runs only when feature 3 is on, so the feature set shifts all later draws.
        key("BYR", QString::number(IsFeatureEnabled(3) ? g.pick(0, 1) : d.Bypass_Required()));
        // The coin is drawn for every item, but the catalogue pick only when CAT is written.
        if (g.coin()) {
            key("CAT", QStringLiteral("VX-%1 <a&b>").arg(g.pick(100, 999)));
        }
        key("INC", prmText(kInstallationCost, g.valueIn(kInstallationCost, 0, 5000)));
        key("DME",
            prmText(kDriveMotorEfficiency, IsFeatureEnabled(10) ? g.valueIn(kDriveMotorEfficiency, 0.5, 1)
                                                                : d.Drive_MotorEfficiency()));
        key("SPR", prmText(kDrivePrice, g.valueIn(kDrivePrice, 1000, 40000)));
        QStringList peaks;
        for (int p = 0; p < 10; ++p) {
            // && stops before pick when feature 40 is off, so no draw is made then.
            peaks << (IsFeatureEnabled(40) && g.pick(0, 3) == 0 ? QStringLiteral("1") : QStringLiteral("0"));
        }
        key("PRS", peaks.join(QLatin1Char(',')) + QLatin1Char(';'));
        key("MHR", prmText(kMinimumHead, IsFeatureEnabled(16) ? g.valueIn(kMinimumHead, 0, 40) : d.Head()));
        key("FTC", joined(g.flowPercents()) + QLatin1Char(';'));
        if (IsFeatureEnabled(13)) {
            // Fixed labels with nine empty entries, keeping "&" and "<>" in a list value.
            key("FPL", QStringLiteral(",,Night & <low>,,,,,,,;"));
        } else {
            QStringList labels;
            for (int p = 1; p <= 10; ++p) {
                labels << d.Flow_PercentLabel(p);
            }
            key("FPL", labels.join(QLatin1Char(',')) + QLatin1Char(';'));
        }
        key("DTC", joined(g.flowTimes()) + QLatin1Char(';'));
        // Cycles through the offered methods by item index: with four methods, item 5 gets
        // methods[1].
        key("FLW", QString::number(methods.at(i % methods.size())));
        key("CHU", QString::number(kvaKw));
        key("MEF", prmText(kMotorEfficiency, g.valueIn(kMotorEfficiency, 85, 96)));
        // The given argument is evaluated before the call, so its valueIn draw happens even when
        // the feature is off and only the written text changes.
        const auto optional = [&](uint8_t feature, uint8_t n, float given, float fallback) {
            return prmText(n, IsFeatureEnabled(feature) ? given : fallback);
        };
        key("MEL",
            optional(19, kLostPerRewind, g.valueIn(kLostPerRewind, 0, 2), d.Motor_EfficiencyLostPerRewind()));
        key("MFL", optional(24, kMotorFla, g.valueIn(kMotorFla, 5, 200), d.Fla()));
        key("MNR",
            optional(20, kTimesRewound, g.valueIn(kTimesRewound, 0, 3), d.Motor_NumberOfTimesRewound()));
        key("MHP", prmText(kMotorPower, g.valueIn(kMotorPower, 5, 300)));
        key("MPR", optional(21, kMotorPrice, g.valueIn(kMotorPrice, 0, 9000), d.Motor_Price()));
        // pick(1, 4) * 600 - 20 yields 580, 1180, 1780 or 2380.
        key("MRM", optional(22, kMotorRpm, static_cast<float>(g.pick(1, 4) * 600 - 20),
                            static_cast<float>(d.Motor_Rpm())));
        key("MVL", QString::number(IsFeatureEnabled(25) ? g.pick(0, 2) : d.Voltage()));
        key("NSY", QString::number(g.pick(1, 4)));
        key("DPW", QString::number(g.pick(1, 7)));
        key("HPD", QString::number(g.pick(1, 24)));
        key("HPY", QString::number(g.pick(500, 8760)));
        key("HSL", QString::number(g.pick(0, 1)));
        key("WPY", QString::number(g.pick(1, 52)));
        key("ART", alternateRate);
        key("DCH", demandCharge);
        key("DMR", optional(42, kDemandRebate, g.valueIn(kDemandRebate, 0, 20), d.Demand_Rebate()));
        key("URB", utilityRebate);
        key("URI", QString::number(incentiveInterval));
        key("UMR", prmText(kMotorPowerRebate, g.valueIn(kMotorPowerRebate, 0, 100)));
        key("UMI", QString::number(g.pick(0, 1)));
        key("URP", QString::number(g.pick(0, 1)));
        key("UNM", utilityName);
        key("URT", utilityRate);
        // The empty entry becomes a blank line after each item's end marker.
        l << QStringLiteral("[SYSTEM ITEM END]") << QString();
    }
    // The final CR LF makes the text end with a line end, so the last item closes with END, a
    // blank line and CR LF.
    project.text = l.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
    return project;
}

} // namespace generatedproject
