/*
 * Turns the open project into an ordered list of "name=value" lines so that two states can be
 * compared line by line. take reads the globals, a fixed set of parameters, the customer record
 * and, for each system up to SystemCount, the lines systemLines builds under a "SystemN." prefix.
 * firstDifference then reports the first line where two such lists part. Floats pass through bits,
 * so values that print alike but differ in their bits still give different lines. Lines come in a
 * fixed order, so two lists compare position by position.
 */
#pragma once

// Every input of an open project as "name=value" lines: the settings a project file carries, the
// project record and every input of every system. Two projects with the same lines are the same
// project; a round trip through the writer and the reader must keep every line.

#include <cstring>

#include <QString>
#include <QStringList>

#include "Default.h"
#include "KvsEnergy.h"
#include "KvsEnergyProject.h"
#include "VarQ7.h"

namespace projectsnapshot {

// A Single by its bits: equal lines mean equal values, -0 and NaN payloads included.
inline QString bits(float value)
{
    // memcpy copies the float's four bytes into an integer without breaking aliasing rules; 0.0f
    // gives raw 0 while -0.0f gives raw 80000000, so the "#" part tells them apart.
    uint32_t raw = 0;
    std::memcpy(&raw, &value, sizeof raw);
    // Nine significant digits are enough to tell any two distinct floats apart in the readable
    // part; the hex bits settle the rest.
    return QString::number(value, 'g', 9) + QStringLiteral(" #") + QString::number(raw, 16);
}

// The prefix goes before every name, so equal inputs of different systems still give different
// lines.
inline QString systemLines(const TKvsEnergySystem &s, const QString &prefix)
{
    QStringList l;
    auto add = [&](const char *name, const QString &value) {
        l.append(prefix + QLatin1String(name) + u'=' + value);
    };
    // n is generic, so every integer or enum-like getter formats through the matching
    // QString::number overload.
    auto n = [](auto v) { return QString::number(v); };
    add("Alternate_Rate", bits(s.Alternate_Rate()));
    add("Application_Description", s.Application_Description());
    add("Application_Type", n(s.Application_Type()));
    add("AutoSearchChanged", n(s.AutoSearchChanged()));
    add("AutoSearchDrive", n(s.AutoSearchDrive()));
    add("Bypass_Required", n(s.Bypass_Required()));
    add("Catalog_Number", s.Catalog_Number());
    add("Days_PerWeek", n(s.Days_PerWeek()));
    add("Demand_Charge", bits(s.Demand_Charge()));
    add("Demand_Rebate", bits(s.Demand_Rebate()));
    add("Drive_MotorEfficiency", bits(s.Drive_MotorEfficiency()));
    add("Drive_Sell_Price", bits(s.Drive_Sell_Price()));
    add("Fla", bits(s.Fla()));
    add("Flow_Control", n(s.Flow_Control()));
    add("Flow_IsAcrossTheLine", n(s.Flow_IsAcrossTheLine()));
    add("Head", bits(s.Head()));
    add("Hours_PerDay", n(s.Hours_PerDay()));
    add("Hours_PerYear", n(s.Hours_PerYear()));
    add("HoursSelect", n(s.HoursSelect()));
    add("Installation_Cost", bits(s.Installation_Cost()));
    add("Kw_Kva", n(s.Kw_Kva()));
    add("Motor_EfficiencyLostPerRewind", bits(s.Motor_EfficiencyLostPerRewind()));
    add("Motor_NumberOfTimesRewound", bits(s.Motor_NumberOfTimesRewound()));
    add("Motor_Price", bits(s.Motor_Price()));
    add("Motor_Rpm", n(s.Motor_Rpm()));
    add("Mtr_Eff", bits(s.Mtr_Eff()));
    add("Mtr_Hp", bits(s.Mtr_Hp()));
    add("Mtr_Kw", bits(s.Mtr_Kw()));
    add("Systems", n(s.Systems()));
    add("Utility_MotorPowerRebate", bits(s.Utility_MotorPowerRebate()));
    add("Utility_MotorPowerRebateInterval", n(s.Utility_MotorPowerRebateInterval()));
    add("Utility_MotorPowerRebatePer", n(s.Utility_MotorPowerRebatePer()));
    add("Utility_Name", s.Utility_Name());
    add("Utility_Rate", bits(s.Utility_Rate()));
    add("Voltage", n(s.Voltage()));
    // All ten duty-point slots are written whatever number of points the system uses, with the
    // index in brackets, e.g. "Flow_Time[3]=33".
    for (int p = 1; p <= 10; ++p) {
        const QString point = QStringLiteral("[%1]").arg(p);
        l.append(prefix + QStringLiteral("Flow_Percent") + point + u'=' + n(s.Flow_Percent(p)));
        l.append(prefix + QStringLiteral("Flow_PercentLabel") + point + u'=' + s.Flow_PercentLabel(p));
        l.append(prefix + QStringLiteral("Flow_Time") + point + u'=' + n(s.Flow_Time(p)));
        l.append(prefix + QStringLiteral("Peak_Select") + point + u'=' + n(s.Peak_Select(p)));
    }
    // The lines are joined into one string; take splits it back on '\n' into separate entries.
    return l.join(u'\n');
}

// The open project: what the reader left in the globals, the parameters and the systems.
inline QStringList take()
{
    QStringList l;
    auto add = [&](const QString &name, const QString &value) { l.append(name + u'=' + value); };
    auto n = [](auto v) { return QString::number(v); };
    // ProjectAnalysis must point at a project before take is called, since it is dereferenced
    // here.
    const TKvsEnergyProjectAnalysis &project = *ProjectAnalysis;
    add(QStringLiteral("SystemCount"), n(SystemCount));
    add(QStringLiteral("CurrencyMode"), n(CurrencyMode));
    add(QStringLiteral("CustomCurrency"), CustomCurrency);
    add(QStringLiteral("UseMetricUnits"), n(UseMetricUnits));
    add(QStringLiteral("Power_Kw_Selected"), n(project.Power_Kw_Selected()));
    add(QStringLiteral("Carbon_Foot_Print_Selection"), n(project.Carbon_Foot_Print_Selection()));
    add(QStringLiteral("CarbonFootprintTitle"), CarbonFootprintTitle);
    add(QStringLiteral("Custom1Title"), Custom1Title);
    add(QStringLiteral("Custom2Title"), Custom2Title);
    add(QStringLiteral("Custom1Selected"), n(Custom1Selected));
    add(QStringLiteral("Custom2Selected"), n(Custom2Selected));
    // Parameter 11 and parameters 38 to 41 come first, then 42 to 91, each written through bits.
    for (uint8_t p : {uint8_t{11}, uint8_t{38}, uint8_t{39}, uint8_t{40}, uint8_t{41}})
        add(QStringLiteral("Prm%1").arg(p), bits(GetPrmValue(p)));
    // p stops at 91, well inside uint8_t, so the loop ends.
    for (uint8_t p = 42; p <= 91; ++p)
        add(QStringLiteral("Prm%1").arg(p), bits(GetPrmValue(p)));

    const CustomerInfo_Rec &c = CustomerInfo;
    add(QStringLiteral("Address"), c.Address);
    add(QStringLiteral("Alternate_Rate"), bits(c.Alternate_Rate));
    add(QStringLiteral("City"), c.City);
    add(QStringLiteral("Company"), c.Company);
    add(QStringLiteral("Contact"), c.Contact);
    add(QStringLiteral("Country"), c.Country);
    add(QStringLiteral("Demand_Charge"), bits(c.Demand_Charge));
    add(QStringLiteral("Demand_Rebate"), bits(c.Demand_Rebate));
    add(QStringLiteral("E_Mail"), c.E_Mail);
    add(QStringLiteral("Fax_Num"), c.Fax_Num);
    add(QStringLiteral("Kw_Kva"), n(c.Kw_Kva));
    add(QStringLiteral("Project"), c.Project);
    add(QStringLiteral("Project_Type"), n(c.Project_Type));
    add(QStringLiteral("State"), c.State);
    add(QStringLiteral("Tel_Area"), c.Tel_Area);
    add(QStringLiteral("Tel_Num"), c.Tel_Num);
    add(QStringLiteral("Title"), c.Title);
    add(QStringLiteral("Utility_IncentiveRebateInterval"), n(c.Utility_IncentiveRebateInterval));
    add(QStringLiteral("Utility_MotorPowerRebate"), bits(c.Utility_MotorPowerRebate));
    add(QStringLiteral("Utility_MotorPowerRebateInterval"), n(c.Utility_MotorPowerRebateInterval));
    add(QStringLiteral("Utility_MotorPowerRebatePer"), n(c.Utility_MotorPowerRebatePer));
    add(QStringLiteral("Utility_Name"), c.Utility_Name);
    add(QStringLiteral("Utility_Rate"), bits(c.Utility_Rate));
    add(QStringLiteral("Utility_Rebate"), bits(c.Utility_Rebate));
    add(QStringLiteral("Zip"), c.Zip);

    // A system whose analysis is null adds no lines, so the following systems' lines move up in
    // the list.
    for (int i = 1; i <= SystemCount; ++i) {
        if (const TKvsEnergySystemAnalysis *system = project.GetSystemAnalysis(i))
            l.append(systemLines(*system, QStringLiteral("System%1.").arg(i)).split(u'\n'));
    }
    return l;
}

// The first line where two snapshots differ, empty when they are the same.
inline QString firstDifference(const QStringList &before, const QStringList &after)
{
    const qsizetype count = std::max(before.size(), after.size());
    for (qsizetype i = 0; i < count; ++i) {
        const QString a = before.value(i, QStringLiteral("<none>"));
        const QString b = after.value(i, QStringLiteral("<none>"));
        // Only the first mismatch is reported; later ones are not looked at.
        if (a != b)
            return a + QStringLiteral("  became  ") + b;
    }
    // An empty string means every position matched and both lists have the same length.
    return {};
}

} // namespace projectsnapshot
