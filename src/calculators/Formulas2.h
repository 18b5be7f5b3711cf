#pragma once

#include "Formulas.h"

// The calculator in metric units ("FM2"): the same calculations on metric inputs, converted with
// fixed factors to US customary units and the results back (powers in kW, torques in Nm).
class TFm2 final : public TFormulaCalculator
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TFm2)

public:
    explicit TFm2(QWidget *parent);
    ~TFm2() override;
};
