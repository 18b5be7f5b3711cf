#pragma once

// The energy report's layout script: moves and resizes objects of a run's copy of the template so
// that hidden objects leave no gaps. Runs once at the start of every preparation, before any
// object is printed.

struct ReportTemplate;

constexpr double SPC_BetweenGroups = 22.67718;   // px, 6 mm
constexpr double SPC_Minimum = 3.77952999999999; // px, 1 mm

// Carries out the nine steps on report; objects or pages that are missing are skipped.
void RunEnergyReportLayoutScript(ReportTemplate &report);
