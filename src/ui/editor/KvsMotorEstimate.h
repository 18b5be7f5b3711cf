#pragma once

// Estimates of two motor inputs the user may not have measured: the full-load current from the
// standard table of three-phase induction motors, and the efficiency from the typical efficiency
// of the motor's size. Both are offered only with the motor-estimate feature.

#include <cstdint>
#include <optional>

#include <QString>

// The factor that turns a current of the 460 V table into the current at voltage (V); 0 for a
// voltage of 0 or less.
[[nodiscard]] double MotorVoltageFactor(int32_t voltage);

// The full-load current (A) of a motor of power (hp, or kW when powerInKw) at voltage (V);
// nullopt when no estimate is made (feature off, no voltage, a motor above 500 hp whose
// efficiency is unknown, a zero-width table segment).
[[nodiscard]] std::optional<double> EstimateMotorFlaAmps(double power, bool powerInKw, int32_t voltage);

// The typical efficiency (percent) of a motor of power (hp, or kW when powerInKw); nullopt when
// the feature is off.
[[nodiscard]] std::optional<double> EstimateMotorEfficiencyPercent(double power, bool powerInKw);

// The editor's estimates: read the motor power edit (parameter 8) and voltageText (the voltage
// combo's text), write the FLA edit (parameter 9) and remember its value as the value on entry,
// so the estimate does not count as the user's change.
void EstimateMotorFlaIntoEdit(const QString &voltageText);
// Writes the typical efficiency of the motor power edit's size into the efficiency edit
// (parameter 10).
void EstimateMotorEfficiencyIntoEdit();
