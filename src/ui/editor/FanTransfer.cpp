// Placeholder, filled in by the transfer and results code: moving a system between the form, the
// parameters and the model, the recalculation trigger, the text getters and the result labels.
// Only what the form itself needs to work is here; the transfer code replaces this file whole.

#include "Fan.h"

#include <QComboBox>
#include <QLineEdit>

#include "KvsEnergyProject.h"
#include "KvsPrmEdit.h"
#include "VarQ7.h"
#include "ui_FanStep3Syst.h"

void TFanForm::Set_Fields(uint8_t Mode)
{
    for (QLineEdit *edit : m_prmEdits) {
        if (edit != nullptr) {
            Initialize_Edit(edit, Mode);
        }
    }
}

void TFanForm::Initialize_Edit(QLineEdit *Edit, uint8_t Mode)
{
    if (Edit == nullptr) {
        return;
    }
    const auto n = static_cast<uint8_t>(controlTag(Edit));
    switch (Mode) {
    case 0:
        ShowPrmDefaultText(n);
        break;
    case 1:
        SetPrmValue(n, false, valueToStore(Edit));
        break;
    case 2:
        Edit->setEnabled(true);
        Edit->setText(GetPrmValueText(n));
        noteProgramValue(Edit, GetPrmValue(n));
        break;
    default:
        break;
    }
}

void TFanForm::Initialize_Edit_ByIndex(uint8_t Parameter, uint8_t Mode)
{
    const uint8_t n = Parameter & 127;
    if (n >= 1 && n <= kParameterCount) {
        Initialize_Edit(m_prmEdits[n], Mode);
    }
}

void TFanForm::Transfer_Record_To_System(int32_t /*Index*/) {}

void TFanForm::Update_Record_System(int32_t /*Index*/) {}

void TFanForm::Calculate_Single_System(int32_t /*Index*/, int32_t /*Mode*/) {}

void TFanForm::LoadProjectInfo() {}

void TFanForm::ApplyProjectInfo() {}

void TFanForm::AddCustomerMemoLine(QLineEdit * /*Edit*/, const QString & /*Suffix*/) {}

void TFanForm::bibStp2_RstrClick() {}

void TFanForm::Update_System_Counter() {}

QComboBox *TFanForm::GetFlowControlCombo(int32_t ApplicationType) const
{
    switch (ApplicationType) {
    case 0:
        return m_step3Syst->FanFlowControl;
    case 1:
        return m_step3Syst->PumpFlowControl;
    default:
        return nullptr;
    }
}

QString TFanForm::GetPowerUnits() const
{
    return ProjectAnalysis != nullptr && ProjectAnalysis->Power_Kw_Selected() ? QStringLiteral("kW")
                                                                              : QStringLiteral("HP");
}

QString TFanForm::GetPressureUnits() const
{
    return UseMetricUnits ? QStringLiteral("kPa") : QStringLiteral("ft wg");
}

QString TFanForm::GetSystemCatalogNumber(int32_t /*Index*/) const
{
    return QStringLiteral("N/A");
}

QString TFanForm::GetSystemFlowControl(int32_t /*Index*/) const
{
    return {};
}

QString TFanForm::GetSystemMotorPowerRebatePer(int32_t /*Index*/) const
{
    return {};
}

QString TFanForm::GetSystemType(int32_t /*Index*/) const
{
    return QStringLiteral("N/A");
}

QString TFanForm::GetSystemVoltage(int32_t /*Index*/) const
{
    return {};
}

double TFanForm::GetSystemVoltageValue(int32_t /*Index*/) const
{
    return 0.0;
}

void TFanForm::Initialize_Combo() {}

void TFanForm::EstimateMotorFla() {}

void TFanForm::EstimateMotorEfficiency() {}

void TFanForm::resetResultLabels() {}

void TFanForm::drawDutyChart(const std::array<float, 10> & /*flowPct*/,
                             const std::array<float, 10> & /*timePct*/)
{
}
