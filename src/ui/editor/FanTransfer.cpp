// Moving a system between the form's controls, the numbered parameters and the model; storing an
// edited system only when it differs; the project record in steps 1 and 2; the customer memo; the
// recalculation trigger and the text getters of the result display.

#include "Fan.h"

#include <cmath>

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRadioButton>
#include <QSignalBlocker>

#include "KvsChart.h"
#include "KvsEnergyFeatures.h"
#include "KvsEnergyHelper.h"
#include "KvsEnergyProject.h"
#include "KvsEnergyUiHelper.h"
#include "KvsForms.h"
#include "KvsMotorEstimate.h"
#include "KvsNamedChild.h"
#include "KvsPrmEdit.h"
#include "KvsServices.h"
#include "KvsShared.h"
#include "KvsTreeViewHelper.h"
#include "KvsUiHelper.h"
#include "Multip.h"
#include "VarQ7.h"
#include "ui_FanStep1.h"
#include "ui_FanStep2.h"
#include "ui_FanStep3Proj.h"
#include "ui_FanStep3Syst.h"

namespace {

// Feature numbers passed to IsFeatureEnabled. Each one decides whether the form shows or stores
// the matching input: bypass (checkbox at transfer), full-load current and voltage (stored only
// when on), and the city/state/zip memo layout.
constexpr uint8_t kBypassFeature = 3;
constexpr uint8_t kFlaFeature = 24;
constexpr uint8_t kVoltageFeature = 25;
constexpr uint8_t kAddressCityStateFeature = 38;

// Flow-control method value used for application type 2, which has no method combo. It is written
// into both the stored system and the staging copy, and Update_Record_System compares against it
// to set Flow_IsAcrossTheLine.
constexpr int32_t kAcrossTheLine = 4;

using namespace prmnumber;

// Raw float value of parameter n, unrounded; used for inputs that keep fractions, such as rates,
// charges and efficiencies.
float prm(uint8_t n)
{
    return GetPrmValue(n);
}

// A whole-number input: the parameter rounded, halves to even.
uint16_t rounded16(uint8_t n)
{
    // The clamp saturates instead of wrapping: a parameter of -3 is stored as 0, and 70000 as
    // 65535.
    return static_cast<uint16_t>(std::clamp<int64_t>(GetPrmValueRounded(n), 0, 65535));
}

// Same rounding, clamped to the int32_t range; used for the motor speed and for typed whole-number
// inputs in Update_Record_System.
int32_t rounded32(uint8_t n)
{
    return static_cast<int32_t>(std::clamp<int64_t>(GetPrmValueRounded(n), INT32_MIN, INT32_MAX));
}

// The blocker keeps the button's toggled handlers from running on a programmatic change. A null
// button is ignored, so callers can pass controls that a layout may lack.
void setChecked(QAbstractButton *button, bool checked)
{
    if (button != nullptr) {
        const QSignalBlocker blocker(button);
        button->setChecked(checked);
    }
}

// Two radios of one choice: exactly one is checked afterwards.
void setRadioPair(QAbstractButton *first, QAbstractButton *second, bool firstChecked)
{
    // The chosen button is checked before the other is cleared. The second call leaves the pair
    // consistent even when the two buttons are not auto-exclusive.
    setChecked(firstChecked ? first : second, true);
    setChecked(firstChecked ? second : first, false);
}

// Writes only when the text differs, so an unchanged edit keeps its cursor and emits nothing;
// signals are blocked for a real change too.
void setText(QLineEdit *edit, const QString &text)
{
    if (edit != nullptr && edit->text() != text) {
        const QSignalBlocker blocker(edit);
        edit->setText(text);
    }
}

void selectIndex(QComboBox *combo, int index)
{
    if (combo != nullptr) {
        const QSignalBlocker blocker(combo);
        // An index outside the combo's range clears the selection instead of failing. For example,
        // 5 on a three-entry combo becomes -1, so no entry is shown.
        combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : -1);
    }
}

void selectObject(QComboBox *combo, int object)
{
    // Finds the entry whose attached object equals the value. A value the combo lacks gives a
    // negative index, which selectIndex turns into no selection.
    selectIndex(combo, ComboIndexOfObject(combo, object));
}

// The editor's getters, as the result display asks for them.
class FanResultTexts final : public IKvsResultTexts
{
public:
    // Keeps a reference to the form. The form owns this object through m_resultTexts, so the form
    // outlives it.
    explicit FanResultTexts(const TFanForm &form) : m_form(form) {}
    // Unbinding on destruction stops the result display from calling back into an object that no
    // longer exists.
    ~FanResultTexts() override { UnbindReportLabels(); }
    // Copies are forbidden: two objects sharing the form reference would each unbind the report
    // labels when destroyed.
    FanResultTexts(const FanResultTexts &) = delete;
    FanResultTexts &operator=(const FanResultTexts &) = delete;

    QString GetPowerUnits() const override { return m_form.GetPowerUnits(); }
    QString GetPressureUnits() const override { return m_form.GetPressureUnits(); }
    QString GetSystemCatalogNumber(int32_t i) const override { return m_form.GetSystemCatalogNumber(i); }
    QString GetSystemFlowControl(int32_t i) const override { return m_form.GetSystemFlowControl(i); }
    QString GetSystemType(int32_t i) const override { return m_form.GetSystemType(i); }
    double GetSystemVoltageValue(int32_t i) const override { return m_form.GetSystemVoltageValue(i); }
    // The leading :: reaches the free function, because this class's own member of the same name
    // would otherwise hide it.
    QString GetSystemDisplayName(int32_t i) const override
    {
        QString name;
        ::GetSystemDisplayName(i, name);
        return name;
    }

private:
    const TFanForm &m_form;
};

} // namespace

// ---- Parameter edits --------------------------------------------------------------------------------

void TFanForm::Set_Fields(uint8_t Mode)
{
    // Mode 0 shows each parameter's default text, mode 1 reads each edit into its parameter, and
    // mode 2 writes each parameter back into its edit. Every bound edit in m_prmEdits is visited.
    for (QLineEdit *edit : m_prmEdits) {
        if (edit != nullptr) {
            Initialize_Edit(edit, Mode);
        }
    }
    // Reading mode also copies the step-2 utility name into systems 1 to SystemCount, so after any
    // store they all carry the same name.
    if (Mode == 1 && ProjectAnalysis != nullptr) {
        const QString utility = m_step2->UtilityName->text();
        for (int32_t i = 1; i <= SystemCount; ++i) {
            if (TKvsEnergySystemAnalysis *s = ProjectAnalysis->GetSystemAnalysis(i)) {
                s->SetUtility_Name(utility);
            }
        }
    }
}

void TFanForm::Initialize_Edit(QLineEdit *Edit, uint8_t Mode)
{
    if (Edit == nullptr) {
        return;
    }
    // The edit's tag is its parameter number. A zero tag means the edit was never bound to a
    // parameter, so the program halts instead of writing parameter 0.
    const int tag = controlTag(Edit);
    if (tag == 0) {
        Services().halt(QStringLiteral("List Tag Number = 0"));
        return;
    }
    const auto n = static_cast<uint8_t>(tag);
    switch (Mode) {
    case 0:
        ShowPrmDefaultText(n);
        break;
    case 1:
        // Mode 1 stores what valueToStore gives for the edit; the edit's text and state are left
        // as they are.
        SetPrmValue(n, false, valueToStore(Edit));
        break;
    case 2:
        Edit->setEnabled(true);
        Edit->setText(GetPrmValueText(n));
        // Recording the value the program filled in lets wholeInput in Update_Record_System tell
        // an untouched edit from one the user typed into.
        noteProgramValue(Edit, GetPrmValue(n));
        break;
    default:
        break;
    }
}

void TFanForm::Initialize_Edit_ByIndex(uint8_t Parameter, uint8_t Mode)
{
    // The top bit is dropped before the range check, so 130 addresses parameter 2. m_prmEdits is
    // indexed by parameter number, and 0 and anything above kParameterCount are skipped.
    const uint8_t n = Parameter & 127;
    if (n >= 1 && n <= kParameterCount) {
        Initialize_Edit(m_prmEdits.at(n), Mode);
    }
}

// ---- System transfer ----------------------------------------------------------------------------------

void TFanForm::Transfer_Record_To_System(int32_t Index)
{
    // The edits are read back first, so any parameter this method does not overwrite holds what
    // the form shows rather than an older value.
    Set_Fields(1);
    TKvsEnergySystemAnalysis *s =
        ProjectAnalysis != nullptr ? ProjectAnalysis->GetSystemAnalysis(Index) : nullptr;
    if (s == nullptr) {
        return;
    }
    Ui::FanStep3Syst &page = *m_step3Syst;
    {
        // Signals of the type combo are blocked while the type is applied, so its change handler
        // does not run in the middle of loading a system.
        const QSignalBlocker blocker(page.AppType);
        Set_Application_Type(s->Application_Type());
    }
    setChecked(page.AutoSearch, s->AutoSearchDrive());
    if (IsFeatureEnabled(kBypassFeature)) {
        setChecked(page.Bypass_Option, s->Bypass_Required() != 0);
    }
    setText(page.CatNumber, s->Catalog_Number());
    // Fan (0) and pump (1) have a method combo. For type 2 the method is forced to across-the-line
    // in the stored system itself, the same value Update_Record_System would write.
    if (QComboBox *combo = GetFlowControlCombo(s->Application_Type())) {
        // A method the combo lacks shows no choice; storing then keeps the system's method.
        selectObject(combo, s->Flow_Control());
    } else if (s->Application_Type() == 2) {
        s->SetFlow_Control(kAcrossTheLine);
    }
    for (int i = 1; i <= kFlowPointCount; ++i) {
        // Each label combo is cleared to no selection and then given the stored text, so a
        // free-typed label shows even when it matches no list entry.
        if (QComboBox *combo = m_ccbStp3_EditSyst_FlowPercLabl.at(static_cast<size_t>(i))) {
            const QSignalBlocker blocker(combo);
            combo->setCurrentIndex(-1);
            combo->setEditText(s->Flow_PercentLabel(i));
        }
    }
    // A nonzero project-wide interval checks Incentive01; Update_Record_System and
    // pushProjectInputs store it back as 1 when Incentive01 is checked.
    setRadioPair(m_step2->Incentive01, m_step2->Incentive02,
                 ProjectAnalysis->Utility_IncentiveRebateInterval() != 0);
    // Nonzero checks the one-time radio, matching the store side, which writes 1 for one-time and
    // 0 for yearly.
    setRadioPair(page.rdoStp3_EditSyst_UtilMotrPowrRebtIntr_OneTime,
                 page.rdoStp3_EditSyst_UtilMotrPowrRebtIntr_Yrly, s->Utility_MotorPowerRebateInterval() != 0);
    selectObject(page.cboStp3_EditSyst_UtilMotrPowrRebt_Unit, s->Utility_MotorPowerRebatePer());
    for (int i = 1; i <= kFlowPointCount; ++i) {
        setChecked(m_chkPeakSelect.at(static_cast<size_t>(i)), s->Peak_Select(i));
    }
    selectIndex(m_step2->KvaKw, s->Kw_Kva());
    setText(page.SystemIndentification, s->Application_Description());
    setText(m_step2->UtilityName, s->Utility_Name());
    selectIndex(page.VoltageClass, s->Voltage());
    // HoursSelect 1 means per-year hours. It checks YearSelect2 and puts the helper in mode 2; any
    // other value gives mode 1 and YearSelect1.
    const bool perYear = s->HoursSelect() == 1;
    setRadioPair(page.YearSelect2, page.YearSelect1, perYear);
    m_uiHelper->SetOperatingHoursMode(perYear ? 2 : 1);

    // Values only: the edits show them after Set_Fields(2), which every caller runs next.
    SetPrmValue(kInstallationCost, false, s->Installation_Cost());
    SetPrmValue(kDrivePrice, false, s->Drive_Sell_Price());
    SetPrmValue(kMinimumHead, false, s->Head());
    for (int i = 1; i <= kFlowPointCount; ++i) {
        // Flow parameters are consecutive, so point i maps to kFirstFlowPercent + i - 1. For
        // example, point 3 uses kFirstFlowPercent + 2, and likewise for the time parameters.
        SetPrmValue(static_cast<uint8_t>(kFirstFlowPercent + i - 1), false, s->Flow_Percent(i));
        SetPrmValue(static_cast<uint8_t>(kFirstFlowTime + i - 1), false, s->Flow_Time(i));
    }
    SetPrmValue(kDriveMotorEfficiency, false, s->Drive_MotorEfficiency());
    SetPrmValue(kMotorEfficiency, false, s->Mtr_Eff());
    SetPrmValue(kLostPerRewind, false, s->Motor_EfficiencyLostPerRewind());
    SetPrmValue(kMotorFla, false, s->Fla());
    SetPrmValue(kTimesRewound, false, s->Motor_NumberOfTimesRewound());
    SetPrmValue(kMotorPower, false, s->Motor_Power());
    SetPrmValue(kMotorPrice, false, s->Motor_Price());
    SetPrmValue(kMotorRpm, false, static_cast<float>(s->Motor_Rpm()));
    SetPrmValue(kSystems, false, s->Systems());
    SetPrmValue(kDaysPerWeek, false, s->Days_PerWeek());
    SetPrmValue(kHoursPerDay, false, s->Hours_PerDay());
    SetPrmValue(kHoursPerYear, false, s->Hours_PerYear());
    SetPrmValue(kWeeksPerYear, false, s->Weeks_PerYear());
    SetPrmValue(kAlternateRate, false, s->Alternate_Rate());
    SetPrmValue(kDemandCharge, false, s->Demand_Charge());
    SetPrmValue(kDemandRebate, false, s->Demand_Rebate());
    // The utility rebate comes from the project, not from the system, because it is stored only on
    // the project.
    SetPrmValue(kUtilityRebate, false, ProjectAnalysis->Utility_Rebate());
    SetPrmValue(kMotorPowerRebate, false, s->Utility_MotorPowerRebate());
    SetPrmValue(kUtilityRate, false, s->Utility_Rate());
    // Kept so that Update_Record_System writes the same flag back into the staging copy.
    EditAutoSearchChanged = s->AutoSearchChanged();
}

void TFanForm::Update_Record_System(int32_t Index)
{
    // Reading the edits first makes every prm() and rounded call below see what the form shows
    // now.
    Set_Fields(1);
    if (ProjectAnalysis == nullptr || WorkSystem == nullptr) {
        return;
    }
    // The two project-wide values are stored before the target is looked up, so they take effect
    // even when Index names no system.
    ProjectAnalysis->SetUtility_IncentiveRebateInterval(m_step2->Incentive01->isChecked() ? 1 : 0);
    ProjectAnalysis->SetUtility_Rebate(prm(kUtilityRebate));

    TKvsEnergySystemAnalysis *target = ProjectAnalysis->GetSystemAnalysis(Index);
    TKvsEnergySystem &w = *WorkSystem;
    // The staging copy starts from the stored system: an input the form does not carry (the
    // full-load current or the voltage without their features, a method the combo lacks) keeps
    // the system's own value instead of the last system staged.
    if (target != nullptr) {
        bool copied = false;
        w.Clone(copied, target);
    }
    // A whole-number input the user typed is stored rounded, as its edit shows it; one left as the
    // program filled it keeps that value (a file may give 2999.6 where the edit shows 3000), so
    // that looking at a system never changes it.
    const auto wholeInput = [this](uint8_t n) {
        float untouched = 0.0F;
        // A typed value is rounded before storing. For example, a typed 12.5 becomes 12, because
        // halves go to even.
        return programValue(m_prmEdits.at(n), untouched) ? untouched : static_cast<float>(rounded32(n));
    };
    const Ui::FanStep3Syst &page = *m_step3Syst;
    w.SetAlternate_Rate(prm(kAlternateRate));
    w.SetApplication_Description(page.SystemIndentification->text());
    // When nothing is selected in the type combo, the fallback keeps the type the staging copy
    // already holds.
    const int32_t applicationType = ComboSelectedObject(page.AppType, w.Application_Type());
    w.SetApplication_Type(applicationType);
    w.SetAutoSearchChanged(EditAutoSearchChanged);
    w.SetAutoSearchDrive(page.AutoSearch->isChecked());
    w.SetBypass_Required(page.Bypass_Option->isChecked() ? 1 : 0);
    w.SetCatalog_Number(page.CatNumber->text());
    w.SetDays_PerWeek(rounded16(kDaysPerWeek));
    w.SetDemand_Charge(prm(kDemandCharge));
    w.SetDemand_Rebate(prm(kDemandRebate));
    w.SetDrive_MotorEfficiency(prm(kDriveMotorEfficiency));
    w.SetDrive_Sell_Price(wholeInput(kDrivePrice));
    if (IsFeatureEnabled(kFlaFeature)) {
        w.SetFla(prm(kMotorFla));
    }
    // For fan and pump the method combo decides, with the staged method as fallback. Type 2 is
    // forced, and any other type keeps the cloned method.
    if (applicationType == 0 || applicationType == 1) {
        w.SetFlow_Control(ComboSelectedObject(GetFlowControlCombo(applicationType), w.Flow_Control()));
    } else if (applicationType == 2) {
        w.SetFlow_Control(kAcrossTheLine);
    }
    // Set after the method is settled, so the flag always agrees with the method actually stored.
    w.SetFlow_IsAcrossTheLine(w.Flow_Control() == kAcrossTheLine);
    for (int i = 1; i <= kFlowPointCount; ++i) {
        w.SetFlow_Percent(i, rounded16(static_cast<uint8_t>(kFirstFlowPercent + i - 1)));
        w.SetFlow_Time(i, rounded16(static_cast<uint8_t>(kFirstFlowTime + i - 1)));
    }
    for (int i = 1; i <= kFlowPointCount; ++i) {
        const QComboBox *combo = m_ccbStp3_EditSyst_FlowPercLabl.at(static_cast<size_t>(i));
        // currentText of the editable combo gives a typed label as well as a listed one; a missing
        // combo stores an empty label.
        w.SetFlow_PercentLabel(i, combo != nullptr ? combo->currentText() : QString());
    }
    w.SetHead(prm(kMinimumHead));
    w.SetHours_PerDay(rounded16(kHoursPerDay));
    w.SetHours_PerYear(rounded16(kHoursPerYear));
    w.SetHoursSelect(page.YearSelect2->isChecked() ? 1 : 0);
    w.SetInstallation_Cost(wholeInput(kInstallationCost));
    // Kw_Kva is stored as the combo's index, the same form Transfer_Record_To_System selects it
    // by.
    w.SetKw_Kva(m_step2->KvaKw->currentIndex());
    w.SetMotor_EfficiencyLostPerRewind(wholeInput(kLostPerRewind));
    w.SetMotor_NumberOfTimesRewound(wholeInput(kTimesRewound));
    w.SetMotor_Power(prm(kMotorPower));
    w.SetMotor_Price(wholeInput(kMotorPrice));
    w.SetMotor_Rpm(rounded32(kMotorRpm));
    w.SetMtr_Eff(prm(kMotorEfficiency));
    for (int i = 1; i <= kFlowPointCount; ++i) {
        const QCheckBox *box = m_chkPeakSelect.at(static_cast<size_t>(i));
        w.SetPeak_Select(i, box != nullptr && box->isChecked());
    }
    w.SetSystems(rounded16(kSystems));
    w.SetUtility_MotorPowerRebate(prm(kMotorPowerRebate));
    w.SetUtility_MotorPowerRebateInterval(
        page.rdoStp3_EditSyst_UtilMotrPowrRebtIntr_OneTime->isChecked() ? 1 : 0);
    // A unit combo with no selection stores 0.
    w.SetUtility_MotorPowerRebatePer(ComboSelectedObject(page.cboStp3_EditSyst_UtilMotrPowrRebt_Unit, 0));
    w.SetUtility_Name(m_step2->UtilityName->text());
    w.SetUtility_Rate(prm(kUtilityRate));
    if (IsFeatureEnabled(kVoltageFeature)) {
        w.SetVoltage(page.VoltageClass->currentIndex());
    }
    w.SetWeeks_PerYear(rounded16(kWeeksPerYear));

    // Without a stored system the staging copy is built but nothing is stored; only the
    // project-wide values above were written.
    if (target == nullptr) {
        return;
    }
    bool compared = false;
    // A comparison that could not be made counts as a difference. The project is marked modified
    // only when the clone reports success, so storing an unchanged system never marks it.
    const bool equal = target->IsEqual(compared, &w);
    if (!compared || !equal) {
        bool cloned = false;
        target->Clone(cloned, &w);
        if (cloned) {
            ProjectModified = true;
        }
    }
}

void TFanForm::pushProjectInputs(int32_t Index)
{
    // Only the five step-2 edits are read into their parameters here, not every edit. Callers
    // check ProjectAnalysis for null before calling.
    for (const uint8_t n : {kAlternateRate, kDemandCharge, kDemandRebate, kUtilityRebate, kUtilityRate}) {
        Initialize_Edit_ByIndex(n, 1);
    }
    ProjectAnalysis->SetUtility_IncentiveRebateInterval(m_step2->Incentive01->isChecked() ? 1 : 0);
    ProjectAnalysis->SetUtility_Rebate(prm(kUtilityRebate));
    if (TKvsEnergySystemAnalysis *s = ProjectAnalysis->GetSystemAnalysis(Index)) {
        s->SetAlternate_Rate(prm(kAlternateRate));
        s->SetDemand_Charge(prm(kDemandCharge));
        // The demand-charge rebate is entered per system on the system page and stored with
        // it; the value last shown there must not overwrite every system's own.
        s->SetKw_Kva(m_step2->KvaKw->currentIndex());
        s->SetUtility_Rate(prm(kUtilityRate));
    }
}

void TFanForm::Calculate_Single_System(int32_t Index, int32_t Mode)
{
    // Always goes the displaying way, so labels and charts show this system afterwards.
    calculateSystem(Index, Mode, true);
}

void TFanForm::calculateSystem(int32_t Index, int32_t Mode, bool Show)
{
    if (ProjectAnalysis == nullptr) {
        return;
    }
    // In a multi-system project the step-2 inputs are pushed into the system before it is
    // calculated.
    if (ProjectType == 1) {
        pushProjectInputs(Index);
    }
    bool cleared = false;
    TKvsEnergyProjectAnalysisSettings settings;
    // The settings are reset through the analysis class; if that fails, nothing is calculated.
    TKvsEnergyProjectAnalysis::Clear(cleared, settings);
    if (!cleared) {
        return;
    }
    settings.Mode = Mode;
    settings.SystemIndex = Index;
    // The developer's dump covers every system it calculates, so it goes the displaying way.
    if (Show || DebugLogEnabled) {
        bool shown = false;
        CalculateAndDisplay(shown, settings, 3);
    } else if (TKvsEnergyProjectAnalysis::IsValidSystemIndex(Index)) {
        bool calculated = false;
        ProjectAnalysis->Initialize(calculated, settings);
    }
}

// ---- Project record -------------------------------------------------------------------------------------

void TFanForm::AddCustomerMemoLine(QLineEdit *Edit, const QString &Suffix)
{
    // Empty edits add no line, so the memo has no blank rows. A suffix is appended only when
    // given.
    if (Edit == nullptr || Edit->text().isEmpty()) {
        return;
    }
    m_step1->PrepForMemo->appendPlainText(Suffix.isEmpty() ? Edit->text() : Edit->text() + Suffix);
}

void TFanForm::ApplyProjectInfo()
{
    Ui::FanStep1 &page = *m_step1;
    // Cleared first, so applying again rebuilds the memo instead of adding to it.
    page.PrepForMemo->clear();
    AddCustomerMemoLine(page.ContactFor, QString());
    AddCustomerMemoLine(page.TitleFor, QString());
    AddCustomerMemoLine(page.CompanyFor, QString());
    AddCustomerMemoLine(page.AddressFor, QString());
    if (IsFeatureEnabled(kAddressCityStateFeature)) {
        // With city A, state B and zip C the line reads "A, B C". An empty city drops the whole
        // line, even when state and zip are filled.
        AddCustomerMemoLine(page.CityFor, QStringLiteral(", ") + page.StateFor->text() + QLatin1Char(' ') +
                                              page.ZipFor->text());
    } else {
        // The zip edit holds the whole city line in this layout.
        AddCustomerMemoLine(page.ZipFor, QString());
    }
    if (ProjectType == 0) {
        // A single-system project always uses system 1: the form is stored into it and it is
        // calculated and shown.
        SystemCount = 1;
        CurrentSystemIndex = 1;
        Update_Record_System(1);
        Calculate_Single_System(1, 0);
    } else if (ProjectAnalysis != nullptr) {
        // Every system takes the step-2 inputs before any is shown: the project totals are then
        // summed once, not again after each system's change (the systems are the same at the end).
        for (int32_t i = 1; i <= SystemCount; ++i) {
            pushProjectInputs(i);
        }
        // Each system is recalculated, but the labels and charts show one system only, the last
        // one: filling them for every other system would be overwritten straight away.
        for (int32_t i = 1; i <= SystemCount; ++i) {
            // Passing Show only for the last index means every other system is calculated
            // silently.
            calculateSystem(i, 0, i == SystemCount);
        }
    }
}

void TFanForm::LoadProjectInfo()
{
    const CustomerInfo_Rec &r = CustomerInfo;
    Ui::FanStep1 &one = *m_step1;
    Ui::FanStep2 &two = *m_step2;
    one.AddressFor->setText(r.Address);
    one.CityFor->setText(r.City);
    one.CompanyFor->setText(r.Company);
    one.ContactFor->setText(r.Contact);
    one.CountryFor->setText(r.Country);
    one.EmailFor->setText(r.E_Mail);
    one.FaxFor->setText(r.Fax_Num);
    one.ProjectName->setText(r.Project);
    one.StateFor->setText(r.State);
    one.AreaCodeFor->setText(r.Tel_Area);
    one.TelFor->setText(r.Tel_Num);
    one.TitleFor->setText(r.Title);
    two.UtilityName->setText(r.Utility_Name);
    one.ZipFor->setText(r.Zip);
    // Any nonzero Kw_Kva selects entry 1, otherwise entry 0, so the combo never gets an index
    // outside those two.
    selectIndex(two.KvaKw, r.Kw_Kva != 0 ? 1 : 0);
    setRadioPair(two.Incentive01, two.Incentive02, r.Utility_IncentiveRebateInterval != 0);
    setRadioPair(m_step3Syst->rdoStp3_EditSyst_UtilMotrPowrRebtIntr_OneTime,
                 m_step3Syst->rdoStp3_EditSyst_UtilMotrPowrRebtIntr_Yrly,
                 r.Utility_MotorPowerRebateInterval != 0);
    selectObject(m_step3Syst->cboStp3_EditSyst_UtilMotrPowrRebt_Unit, r.Utility_MotorPowerRebatePer);
    const std::pair<uint8_t, float> values[] = {{kAlternateRate, r.Alternate_Rate},
                                                {kDemandCharge, r.Demand_Charge},
                                                {kDemandRebate, r.Demand_Rebate},
                                                {kUtilityRebate, r.Utility_Rebate},
                                                {kMotorPowerRebate, r.Utility_MotorPowerRebate},
                                                {kUtilityRate, r.Utility_Rate}};
    for (const auto &[n, value] : values) {
        // Each value goes into the parameter and its edit, and is noted as program-filled. A
        // loaded value left untouched is then stored unrounded.
        SetPrmValue(n, false, value);
        UpdatePrmEdit(n, value);
        if (QLineEdit *edit = m_prmEdits.at(n)) {
            noteProgramValue(edit, value);
        }
    }
    // The file's incentive reaches only the project record; the project takes it here, before
    // a system is brought into the editor, or the editor would show and compute with the
    // incentive of the project open before.
    if (ProjectAnalysis != nullptr) {
        ProjectAnalysis->SetUtility_IncentiveRebateInterval(r.Utility_IncentiveRebateInterval);
        ProjectAnalysis->SetUtility_Rebate(r.Utility_Rebate);
    }
    // Writing the texts ran the change handlers; the project as read is not modified.
    ProjectModified = false;
    // The project type is taken from the record after the texts and values above have been
    // written.
    ProjectType = r.Project_Type;
}

void TFanForm::bibStp2_RstrClick()
{
    Ui::FanStep2 &two = *m_step2;
    // Unlike the helpers above, these calls are not signal-blocked, so the controls' change
    // handlers run as for a user change.
    two.Incentive01->setChecked(true);
    two.Incentive02->setChecked(false);
    two.KvaKw->setCurrentIndex(0);
    two.UtilityName->clear();
    for (const uint8_t n : {kAlternateRate, kDemandCharge, kDemandRebate, kUtilityRebate, kUtilityRate}) {
        // Mode 0 shows the defaults of the five step-2 parameters; values already stored in
        // systems are not touched here.
        Initialize_Edit_ByIndex(n, 0);
    }
}

void TFanForm::Update_System_Counter()
{
    // Shows SystemCount as text formatted with kNumberLocale.
    m_step3Proj->SystemCounterLabel->setText(IntegerToText(SystemCount, 0, kNumberLocale));
}

// ---- Text getters -----------------------------------------------------------------------------------------

QComboBox *TFanForm::GetFlowControlCombo(int32_t ApplicationType) const
{
    // Only fan (0) and pump (1) have a method list. Callers take null to mean the type has none,
    // as for type 2.
    switch (ApplicationType) {
    case 0:
        return m_step3Syst->FanFlowControl;
    case 1:
        return m_step3Syst->PumpFlowControl;
    default:
        return nullptr;
    }
}

QStringList TFanForm::systemsWithUnlistedFlowControl() const
{
    QStringList names;
    if (ProjectAnalysis == nullptr) {
        return names;
    }
    for (int32_t i = 1; i <= SystemCount; ++i) {
        const TKvsEnergySystemAnalysis *s = ProjectAnalysis->GetSystemAnalysis(i);
        // An application type without a list (a cooling tower) takes no method from the user.
        const QComboBox *combo = s != nullptr ? GetFlowControlCombo(s->Application_Type()) : nullptr;
        // A stored method missing from its type's list would show as no choice in the editor. Such
        // systems are named so that they can be reported; null systems and types without a list
        // are skipped.
        if (combo != nullptr && ComboIndexOfObject(combo, s->Flow_Control()) < 0) {
            QString name;
            GetSystemDisplayName(i, name);
            names << name;
        }
    }
    return names;
}

QString TFanForm::GetPowerUnits() const
{
    // The unit follows the project's power setting; with no project it is horsepower.
    const bool kw = ProjectAnalysis != nullptr && ProjectAnalysis->Power_Kw_Selected();
    const QString fallback = kw ? QStringLiteral("kW") : QStringLiteral("HP");
    // The program setup lives as long as the program: its two radios are looked up once.
    static QPointer<QWidget> searched;
    static QPointer<QAbstractButton> hp;
    static QPointer<QAbstractButton> kwRadio;
    QWidget *setup = Multip;
    if (setup != searched) {
        searched = setup;
        hp = setup != nullptr ? findNamedChild<QAbstractButton>(setup, QStringLiteral("Hp")) : nullptr;
        kwRadio = setup != nullptr ? findNamedChild<QAbstractButton>(setup, QStringLiteral("Kw")) : nullptr;
    }
    const QAbstractButton *radio = kw ? kwRadio.data() : hp.data();
    if (radio == nullptr) {
        return fallback;
    }
    QString caption = radio->text();
    // Mnemonic ampersands are removed, so a caption "&Hp" becomes "Hp". A missing radio or an
    // empty caption falls back to "kW" or "HP".
    caption.remove(QLatin1Char('&'));
    return caption.isEmpty() ? fallback : caption;
}

QString TFanForm::GetPressureUnits() const
{
    // The unit depends only on UseMetricUnits, not on the project.
    return UseMetricUnits ? QStringLiteral("kPa") : QStringLiteral("ft wg");
}

namespace {

const TKvsEnergySystemAnalysis *validSystem(int32_t Index)
{
    // Null when there is no project or the index is not valid, so each getter below can treat both
    // cases as "no system".
    return ProjectAnalysis != nullptr && TKvsEnergyProjectAnalysis::IsValidSystemIndex(Index)
               ? ProjectAnalysis->GetSystemAnalysis(Index)
               : nullptr;
}

} // namespace

QString TFanForm::GetSystemCatalogNumber(int32_t Index) const
{
    const TKvsEnergySystemAnalysis *s = validSystem(Index);
    // A missing system and an empty catalog number both read "N/A".
    return s != nullptr && !s->Catalog_Number().isEmpty() ? s->Catalog_Number() : QStringLiteral("N/A");
}

QString TFanForm::GetSystemFlowControl(int32_t Index) const
{
    const TKvsEnergySystemAnalysis *s = validSystem(Index);
    const QComboBox *combo = s != nullptr ? GetFlowControlCombo(s->Application_Type()) : nullptr;
    // Every system without a method list reads "Bypass": type 2, unknown types, and a missing
    // system.
    if (combo == nullptr) {
        return QStringLiteral("Bypass");
    }
    QString text;
    // The method's text is looked up in the type's own combo, with an empty QString passed as the
    // default argument.
    ComboTextOfObject(combo, s->Flow_Control(), QString(), text);
    return text;
}

QString TFanForm::GetSystemMotorPowerRebatePer(int32_t Index) const
{
    const TKvsEnergySystemAnalysis *s = validSystem(Index);
    QString text;
    if (s != nullptr) {
        ComboTextOfObject(m_step3Syst->cboStp3_EditSyst_UtilMotrPowrRebt_Unit,
                          s->Utility_MotorPowerRebatePer(), QString(), text);
    }
    return text;
}

QString TFanForm::GetSystemType(int32_t Index) const
{
    const TKvsEnergySystemAnalysis *s = validSystem(Index);
    // A missing system maps to -1, which falls to "N/A" like any unknown type.
    switch (s != nullptr ? s->Application_Type() : -1) {
    case 0:
        return QStringLiteral("Fan System");
    case 1:
        return QStringLiteral("Pump System");
    case 2:
        return QStringLiteral("Cooling Tower System");
    default:
        return QStringLiteral("N/A");
    }
}

QString TFanForm::GetSystemVoltage(int32_t Index) const
{
    const TKvsEnergySystemAnalysis *s = validSystem(Index);
    QString text;
    if (s != nullptr) {
        // Voltage is stored as a combo index (see Update_Record_System), so its text is read at
        // that index of VoltageClass.
        ComboTextAt(m_step3Syst->VoltageClass, s->Voltage(), QString(), text);
    }
    return text;
}

double TFanForm::GetSystemVoltageValue(int32_t Index) const
{
    // Converts the voltage text with kNumberLocale, passing 0.0 as the fallback; with no system
    // the text is empty.
    return TextToDouble(GetSystemVoltage(Index), kNumberLocale, 0.0);
}

void TFanForm::Initialize_Combo() {}

// ---- Motor estimates ----------------------------------------------------------------------------------

void TFanForm::EstimateMotorFla()
{
    // The estimate uses the voltage text currently shown in the combo, not the voltage stored in
    // the system.
    EstimateMotorFlaIntoEdit(m_step3Syst->VoltageClass->currentText());
}

void TFanForm::EstimateMotorEfficiency()
{
    // Forwards to EstimateMotorEfficiencyIntoEdit without arguments.
    EstimateMotorEfficiencyIntoEdit();
}

// ---- Results ---------------------------------------------------------------------------------------------

void TFanForm::bindResultDisplay()
{
    // If binding fails, the texts object is dropped again, so m_resultTexts is non-null only while
    // the labels are bound to it.
    m_resultTexts = std::make_unique<FanResultTexts>(*this);
    if (!BindReportLabels(this, Multip, m_resultTexts.get())) {
        m_resultTexts.reset();
        return;
    }
    // The comparison charts name their two series: the present method and the drive.
    for (const char *name : {"PowerChart1", "PowerChart2", "Co2Chart"}) {
        // Charts are looked up by name, and a name with no chart is skipped.
        if (TKvsChart *chart = Chart(QString::fromLatin1(name))) {
            chart->setLegendVisible(true);
        }
    }
}

void TFanForm::resetResultLabels()
{
    // Forwards to ResetReportLabels.
    ResetReportLabels();
}

void TFanForm::drawDutyChart(const std::array<float, 10> &flowPct, const std::array<float, 10> &timePct)
{
    // The chart and its series are looked up by name on each call; the two ten-element arrays are
    // handed to FillBarSeries as they are.
    FillBarSeries(Chart(QStringLiteral("DutyChart")), Series(QStringLiteral("DutySeries1")), flowPct, timePct,
                  timePct, 1.0F);
}
