#pragma once

// The system editor: the modal five-step window in which the user enters a project (customer,
// utility), its systems and looks at the estimate and the report options.
//
// The class is split by topic over several files of the same stem: Fan.cpp (building the form,
// showing, navigation, step-level buttons, closing), FanParams.cpp (parameter edits, range checks,
// key filters), FanDutyCycle.cpp (duty cycle and application type), FanCharts.cpp (the chart
// places), FanTransfer.cpp (moving a system between form, parameters and model; results),
// FanSystems.cpp (systems tree and multi-system pages) and FanReport.cpp (report commands).

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include <QDialog>
#include <QPointer>
#include <QString>
#include <QStringList>

#include "Default.h"
#include "FileQ7.h"
#include "KvsNamedChild.h"
#include "KvsTreeView.h"
#include "KvsTreeViewHelper.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPageSetupDialog;
class QPrintDialog;
class QPrinter;
class QWidget;
class KvsDetachedPrmEditOwner;
class KvsWidgetPrmEditOwner;
class TKvsChart;
class TKvsChartSeries;
class TKvsEnergyUiHelper;
class IKvsResultTexts;
class FanSystemsTreeEditor;

namespace Ui {
class TFanForm;
class FanIntro;
class FanStep1;
class FanStep2;
class FanStep3Syst;
class FanStep3Proj;
class FanStep4Syst;
class FanStep4Over;
class FanStep5;
class FanGraphs;
class FanGraphs2;
class FanButtons;
} // namespace Ui

// Form-level flags of the editor's unit.
extern bool EditorShown;      // False while FormShow runs; guards the change handlers
extern bool ReturnToOverview; // a system page opened from the step-4 overview goes back there

class TFanForm final : public QDialog, public IKvsPrmEditOwner, public IFileQ7EditorSource
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TFanForm)

public:
    // Builds every control, binds the parameters (the program setup's edits through the global
    // Multip when it exists) and runs FormCreate.
    explicit TFanForm(QWidget *parent);
    ~TFanForm() override;

    // ---- Seams to the model ----
    [[nodiscard]] IKvsPrmEdit *findEdit(const QString &name) override;
    [[nodiscard]] FileQ7EditorFields editorFields() const override;
    [[nodiscard]] std::vector<int> systemOrder() const override;

    // ---- Form set-up, steps and navigation ----
    [[nodiscard]] bool FormCreateSucceeded() const { return m_created; }
    bool InitializeControlArrays();
    bool InitializeControlArray(uint8_t Family, const QString &Pattern, int Step, int Start);
    void AssignEditTags();
    void FormShow();
    void FormActivate();
    void FormDeactivate();
    [[nodiscard]] bool FormCloseQuery();
    void FormClose();
    void NavigateStep(bool Forward);
    // A tab change the user made (not one made by code).
    void PageControl1Change();
    void SaveReportSettings();
    void LoadReportSettings();
    void UpdateReportLayoutOptions();
    void CheckReportSections(QObject *Sender);
    void HelpButtonClick();
    void CalculatorButtonClick();
    void ClearInfoClick();
    void BitBtn10Click();
    void CfpButtonClick();
    void EditReportButtonClick();
    void BitBtn15Click();
    void SaveButtonClick();
    void ProjectNameChange();
    void EscCancelClick();
    void ctcFlowControlChange();

    // ---- Parameter edits, range checks and key filters ----
    // Reads, clamps (with a beep) and rewrites one parameter edit; Value is the value shown.
    void ReadEditInRange(bool &Success, QObject *Sender, float &Value);
    void CheckRange(QObject *Sender);
    // The value that a mode-1 read stores for an edit: what the program filled in when the user
    // left the text alone, else the text checked against the edit's limits (clamped with a beep).
    [[nodiscard]] float valueToStore(QLineEdit *edit);
    // Runs the leave-the-edit check of the parameter edit that has the focus, if any: a button
    // pressed by its shortcut or Enter/Esc moves no focus, so the check runs before it acts.
    void leavePendingEdit();

    // ---- Duty cycle and application type ----
    [[nodiscard]] bool ValidateDutyCycle(bool Silent);
    [[nodiscard]] bool IsDutyCycleValid();
    void RestoreDutyCycleDefaults();
    void Set_Application_Type(int ApplicationType);
    void ApplyApplicationTypeUi();
    void AppTypeChange();

    // ---- Form and system transfer, results (filled in by the transfer code) ----
    void Set_Fields(uint8_t Mode);
    void Initialize_Edit(QLineEdit *Edit, uint8_t Mode);
    void Initialize_Edit_ByIndex(uint8_t Parameter, uint8_t Mode);
    void Transfer_Record_To_System(int32_t Index);
    void Update_Record_System(int32_t Index);
    void Calculate_Single_System(int32_t Index, int32_t Mode);
    // Calculate_Single_System; with Show false the results stay in the model and the labels and
    // charts keep what they show.
    void calculateSystem(int32_t Index, int32_t Mode, bool Show);
    // The project-level inputs of step 2 into the project and system Index (multi-system
    // project); a system that has them already is left untouched.
    void pushProjectInputs(int32_t Index);
    void LoadProjectInfo();
    void ApplyProjectInfo();
    void AddCustomerMemoLine(QLineEdit *Edit, const QString &Suffix);
    void bibStp2_RstrClick();
    void Update_System_Counter();
    [[nodiscard]] QComboBox *GetFlowControlCombo(int32_t ApplicationType) const;
    // The systems of the project whose flow-control method is none that step 3 lists for their
    // application type (a stored file may hold one): step 3 shows no method for them and their
    // present system is calculated without one. Their names as the systems tree shows them.
    [[nodiscard]] QStringList systemsWithUnlistedFlowControl() const;
    [[nodiscard]] QString GetPowerUnits() const;
    [[nodiscard]] QString GetPressureUnits() const;
    [[nodiscard]] QString GetSystemCatalogNumber(int32_t Index) const;
    [[nodiscard]] QString GetSystemFlowControl(int32_t Index) const;
    [[nodiscard]] QString GetSystemMotorPowerRebatePer(int32_t Index) const;
    [[nodiscard]] QString GetSystemType(int32_t Index) const;
    [[nodiscard]] QString GetSystemVoltage(int32_t Index) const;
    [[nodiscard]] double GetSystemVoltageValue(int32_t Index) const;
    void Initialize_Combo();
    void EstimateMotorFla();
    void EstimateMotorEfficiency();
    // Binds the result display to this form's labels (a missing one halts).
    void bindResultDisplay();
    // Tab through the duty cycle row by row (FanDutyCycle.cpp).
    void orderDutyCycleTabs();
    // Every result label slot shows "N/A" (the result display's reset).
    void resetResultLabels();
    // Redraws the step-3 duty chart from the ten rows (flow percents as positions, time
    // percents as bars and as the filter of points in use).
    void drawDutyChart(const std::array<float, 10> &flowPct, const std::array<float, 10> &timePct);

    // ---- Systems tree and multi-system pages ----
    // The editor as the systems-tree routines (KvsTreeViewHelper) see it.
    [[nodiscard]] IKvsSystemsTreeEditor &SystemsEditor();
    // SystemOrder := the systems in tree order (the report calls it before a run).
    void buildSystemOrder();
    void InitializeSystemsUi_Systems(TKvsTreeViewSettings &Settings);
    void InitializeSystemsUi_NoSystems(TKvsTreeViewSettings &Settings);
    void UpdateProjectUi_Settings(TKvsTreeViewSettings &Settings);
    void AddSystemUi_Settings(TKvsTreeNode &Node);
    [[nodiscard]] int32_t GetSystemCategory(int32_t ApplicationType) const;
    [[nodiscard]] int32_t GetSystemApplicationType(int32_t Category) const;
    void SelectApplicationTypeUi(int32_t Category);
    void UpdateSystemsTabs_Project(int &ActiveTab, TKvsVisibleTabs &VisibleTabs);
    void UpdateSystemsTabs_NoSystems(int &ActiveTab, TKvsVisibleTabs &VisibleTabs);
    void UpdateSystemsTabs_SystemCategory(int Category, int &ActiveTab, TKvsVisibleTabs &VisibleTabs);
    void UpdateSystemsTabs_System(int Category, int &ActiveTab, TKvsVisibleTabs &VisibleTabs);
    void UpdateSystemsAggregates(int32_t Category);
    void UpdateMainSystemData(int32_t SystemIndex);
    void Show_Add_System_Page();
    void Show_System_Page();
    void rebuildSystemsTree();
    // The duty-cycle check of Continue, Go Back, a tab change and closing: in a multi-system
    // project it speaks only while the system page is shown.
    [[nodiscard]] bool validateShownDutyCycle();
    void AddSystemClick();
    void mnuAddSystemClick();
    void bibAddSystemClick();
    void AddSystemGoBackClick();
    void mnuEditSystemClick();
    void tvwSystemsDblClick();
    void bibUpdateSystemClick();
    void BitBtn11Click();
    void mnuRemoveSystemClick();
    void SystemCalcClick();
    void BitBtn12Click();
    void BitBtn13Click();
    void BitBtn14Click();
    void OverviewCloseClick();
    void cboDefinedSystemsChange();
    void tvwSystemsClick();
    void tvwSystemsDragDrop();
    void ProjectNameExit();
    [[nodiscard]] TKvsTreeView *SystemsTree() const { return m_btvSystems.get(); }

    // ---- Report commands (filled in by the report code) ----
    void PreviewReport();
    void PrintReport();
    void ExportButtonClick();
    void EmailButtonClick();
    void PrintButtonClick();
    void PrintGraphClick();

    // ---- Drive catalogue (filled in by the drive sheet code) ----
    // The catalogue stays empty, so none of these finds, shows or changes anything, except that
    // ApplyDriveValue writes a value above 0 into the edit of its parameter.
    [[nodiscard]] bool FindMatchingDrive();
    void FindCatalogNumber();
    void UpdateMotorEstimates();
    void AutoSearchDrive();
    void ApplyDriveValue(uint8_t Parameter, float Value);
    void ShowSelectedDriveInfo();
    void ShowDriveInfoControls(bool Visible);
    void AutoSearchClick();
    void DriveDimInfoClick();

    // ---- Chart views of step 4 ----
    void ToggleSeriesMarks(QObject *Combo, TKvsChartSeries *Series);
    void ToggleSeriesPairMarks(QObject *Combo, TKvsChartSeries *First, TKvsChartSeries *Second);
    // A chart series by its name (DutySeries1, PaybackChart, PowerRequired_Drive, ...) and a
    // chart by its name (DutyChart, PaybackChart1, ...); nullptr when there is none.
    [[nodiscard]] TKvsChartSeries *Series(const QString &name) const;
    [[nodiscard]] TKvsChart *Chart(const QString &name) const;

    // ---- Layout and views ----
    [[nodiscard]] TKvsEnergyUiHelper &UiHelper() const { return *m_uiHelper; }

    // A control of the form by objectName; nullptr when none of that type has it.
    template <class T> [[nodiscard]] T *control(const QString &name) const { return findNamedChild<T>(this, name); }

    // The printer behind the page set-up and print dialogs that the report and the small
    // dialogs use; made when first asked for (it loads the print support).
    [[nodiscard]] QPrinter *Printer() const;
    [[nodiscard]] QPageSetupDialog *PrinterSetupDialog1();
    [[nodiscard]] QPrintDialog *PrintDialog1();

    // Control arrays, 1-based at the interface (index 0 unused).
    [[nodiscard]] QCheckBox *PeakSelect(int i) const;
    [[nodiscard]] QCheckBox *ShowReportChart(int i) const;
    [[nodiscard]] QComboBox *FlowPercentLabelCombo(int i) const;
    [[nodiscard]] QLabel *ProjMgmtLabel(int family, int i) const;
    [[nodiscard]] QWidget *FlowRowPanel(int i) const;

    bool EDIT_SYSTEM = false; // an existing system of a multi-system project is being edited
    std::unique_ptr<TKvsTreeView> m_btvSystems;
    std::array<int32_t, 3> m_intApplicationTypeToCategory{{-1, -1, -1}};

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

public:
    void done(int result) override;

private:
    void FormCreate();
    void buildForm();
    void buildCharts();
    void connectControls();
    void installKeyFilters();
    void applyFeatureTable();
    void SetLabelCaptions(const QString &Text, const QStringList &Labels, bool AddColon);
    void SetParameterCaptions(uint8_t Parameter, const QStringList &Labels);
    void setTabVisible(QWidget *page, bool visible);
    void hideNamed(const QStringList &names);
    // Enter and exit rows of the parameter edits.
    void paramEditEntered(QLineEdit *edit);
    void paramEditLeft(QLineEdit *edit);
    void cboRebateUnitChange();
    void runGraphButton(const QString &tabName);
    void DutyCycleButtonClick();
    [[nodiscard]] bool isParameterEdit(const QObject *object) const;
    void markModified();
    void appTypeChanged(bool byUser);
    void ShowMainScreenClick();
    void GoBackClick();
    void ContinueClick();
    void YearSelect1Click();
    void YearSelect2Click();
    void BitBtn5Click();
    void BitBtn25Click();
    void showSetupPage(const QString &tabName);
    // Help through the main window, which owns the help viewer.
    void showHelp(const QString &topic);
    // The year axis of a payback chart shows index + 1 years.
    void setYearAxis(const QString &chartName, int index);

    std::unique_ptr<Ui::TFanForm> m_ui;
    std::unique_ptr<Ui::FanIntro> m_intro;
    std::unique_ptr<Ui::FanStep1> m_step1;
    std::unique_ptr<Ui::FanStep2> m_step2;
    std::unique_ptr<Ui::FanStep3Syst> m_step3Syst;
    std::unique_ptr<Ui::FanStep3Proj> m_step3Proj;
    std::unique_ptr<Ui::FanStep4Syst> m_step4Syst;
    std::unique_ptr<Ui::FanStep4Over> m_step4Over;
    std::unique_ptr<Ui::FanStep5> m_step5;
    std::unique_ptr<Ui::FanGraphs> m_graphs;
    std::unique_ptr<Ui::FanGraphs2> m_graphs2;
    std::unique_ptr<Ui::FanButtons> m_buttons;
    std::unique_ptr<TKvsEnergyUiHelper> m_uiHelper;
    std::unique_ptr<KvsWidgetPrmEditOwner> m_editOwner;
    std::unique_ptr<KvsDetachedPrmEditOwner> m_detachedSetup;
    mutable std::unique_ptr<QPrinter> m_printer;
    std::unique_ptr<IKvsResultTexts> m_resultTexts; // the getters as the result display asks for them
    QPointer<QPageSetupDialog> m_pageSetupDialog;
    QPointer<QPrintDialog> m_printDialog;

    // The eleven control families (index 0 unused).
    std::array<QCheckBox *, 11> m_chkPeakSelect{};
    std::array<QCheckBox *, 7> m_chkShowReportChart{};
    std::array<QWidget *, 11> m_pnlStp3_EditSyst_FlowPercAndFlowTime{};
    std::array<QComboBox *, 11> m_ccbStp3_EditSyst_FlowPercLabl{};
    std::array<QLabel *, 11> m_lblStp3_EditSyst_WetBulbTemp{};
    std::array<QLabel *, 11> m_lblStp3_ProjMgmt_DutyCycl{};
    std::array<QLabel *, 11> m_lblStp3_ProjMgmt_FlowPerc_Valu{};
    std::array<QLabel *, 11> m_lblStp3_ProjMgmt_FlowPercLabl_Valu{};
    std::array<QLabel *, 11> m_lblStp3_ProjMgmt_FlowTime_Valu{};
    std::array<QWidget *, 11> m_pnlStp3_ProjMgmt_FlowPercAndFlowTime{};
    std::array<QLabel *, 11> m_lblStp3_ProjMgmt_UtilRateType_Valu{};

    // The parameter edits of this form, by parameter number (index 0 unused).
    std::array<QLineEdit *, kParameterCount + 1> m_prmEdits{};
    QPointer<QLineEdit> m_focusedPrmEdit; // the parameter edit entered and not yet left
    bool m_created = false;
    bool m_closing = false;
    bool m_appliedBeforeClose = false; // Go Back on step 1 already stored the inputs

    // ---- Systems tree and multi-system pages ----
    friend class FanSystemsTreeEditor;
    void connectSystemsControls();
    // Enter and the menu key on the tree, the project name's exit.
    bool systemsEventFilter(QObject *watched, QEvent *event);
    // A step page made active by code (no user tab click).
    void activateStep(QWidget *page);
    // Carries the selected system into the editor's fields and calculates it; false (with the
    // message) when no system is selected.
    bool calculateSelectedSystem();
    // True for a single-system project or one with systems; otherwise offers to add one.
    bool projectHasSystems();
    // Back to the overview on step 4 when the user came from there, else the project overview.
    void returnToOverview();
    std::shared_ptr<FanSystemsTreeEditor> m_systemsEditor;
    // The context of every connection and event filter of the systems code. Declared last, so it
    // goes first when the editor is destroyed: no handler runs while the pages are taken down.
    std::unique_ptr<QObject> m_systemsContext;
};
