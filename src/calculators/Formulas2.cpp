/*
 * Builds the metric unit set once and hands it to the shared calculator base. It copies the
 * English set, then overrides the captions, pressure units, a few defaults, the unit captions
 * beside edits and the result units. Anything not overridden keeps its English value.
 */
#include "Formulas2.h"

const FormulaUnitSet &metricFormulaUnits()
{
    // A function-local static is initialised on the first call only. The base class keeps a
    // reference to it, so it must live for the whole run.
    static const FormulaUnitSet units = [] {
        FormulaUnitSet set = englishFormulaUnits();
        set.system = FormulaUnitSystem::Metric;
        set.caption = QStringLiteral("Useful Formulas (Metric Units)");
        set.firstPageTitle = QStringLiteral("Power (kW)");
        set.fanPressureUnits = {QStringLiteral("cm wg"), QStringLiteral("Pa"), QStringLiteral("kPa"),
                                QStringLiteral("mBar")};
        // The pump uses the same four pressure units as the fan.
        set.pumpPressureUnits = set.fanPressureUnits;
        const auto value = [&set](FormulaInput input, double start) {
            set.defaults.at(static_cast<std::size_t>(input)) = start;
        };
        value(FormulaInput::FREQ, 50);
        value(FormulaInput::SPEED1, 1500);
        value(FormulaInput::SPEED2, 1500);
        value(FormulaInput::SYNCSPEED, 1500);
        // 42 rpm below the 1500 synchronous default.
        value(FormulaInput::FULLSPEED, 1458);
        value(FormulaInput::VOLT5, 400);
        value(FormulaInput::HP5, 90);
        const auto unit = [&set](FormulaInput input, const char *text) {
            set.unitCaptions.at(static_cast<std::size_t>(input)) = QString::fromLatin1(text);
        };
        unit(FormulaInput::F1, "m^3/min");
        unit(FormulaInput::GPM, "m^3/min");
        unit(FormulaInput::TRQ1, "Nm");
        unit(FormulaInput::TRQ2, "N");
        unit(FormulaInput::VELO, "m/min");
        unit(FormulaInput::HP1, "kW");
        unit(FormulaInput::FORCE1, "N");
        unit(FormulaInput::RAD, "m");
        unit(FormulaInput::FLT, "Nm");
        unit(FormulaInput::BDT, "Nm");
        unit(FormulaInput::LRT, "Nm");
        set.powerUnit = QStringLiteral("kW");
        set.torqueUnit = QStringLiteral("Nm");
        return set;
    }();
    return units;
}

// Stores a reference to the static set.
TFm2::TFm2(QWidget *parent) : TFormulaCalculator(parent, metricFormulaUnits())
{
    setObjectName(QStringLiteral("FM2"));
}

TFm2::~TFm2() = default;
