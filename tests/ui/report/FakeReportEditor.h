/*
 * Supplies a test editor for the energy report. reportLabelNames lists the label objectNames, and
 * the constructor builds one QLabel per name on form, plus the check boxes, radio buttons, combos,
 * edits and wait labels the report reads. The IEnergyReportEditor overrides only append short tags
 * to calls, except for a few that change state. Transfer_Record_To_System fills the labels and
 * sets shown, which chartPicture uses to tag each chart with the system last loaded.
 * Calculate_Single_System and BuildSystemOrder write into ProjectAnalysis and SystemOrder rather
 * than this object, so a test sets order and onLoad before the report runs.
 */
#pragma once

// A stand-in for the system editor: every control the report reads, by objectName, on one widget.
// Loading system s writes "<control>@s" into every label, so a report value shows which control
// and which system it came from. Calls are recorded in order.

#include <functional>
#include <map>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QStringList>
#include <QWidget>

#include "EnergyReport.h"
#include "KvsEnergyProject.h"
#include "ReportTestSupport.h"
#include "VarQ7.h"

// The labels the value handler and the before-print filling read.
inline QStringList reportLabelNames()
{
    QStringList names{QStringLiteral("SystemType"),
                      QStringLiteral("SystemIdLabel"),
                      QStringLiteral("FlowType"),
                      QStringLiteral("Co2LabelMain"),
                      QStringLiteral("WeightLabelMain"),
                      QStringLiteral("lblStp3_EditSyst_DrivData"),
                      QStringLiteral("lblStp3_EditSyst_DrivSele"),
                      QStringLiteral("lblStp4_Over_CrbnFtpr_FlowCtrl"),
                      QStringLiteral("lblStp4_Over_CrbnFtpr_VariSpedDriv"),
                      QStringLiteral("lblStp3_ProjMgmt_FlowMiniHead"),
                      QStringLiteral("lblStp3_ProjMgmt_FlowMiniHead_Valu"),
                      QStringLiteral("lblStp3_ProjMgmt_FlowPercLabl"),
                      QStringLiteral("lblStp3_ProjMgmt_HorsPerDayOrYear"),
                      QStringLiteral("lblStp3_ProjMgmt_DaysPerWeek"),
                      QStringLiteral("lblStp3_ProjMgmt_WeekPerYear")};
    // Each short name gives two labels, for example "MotrRpm" gives lblStp3_ProjMgmt_MotrRpm and
    // lblStp3_ProjMgmt_MotrRpm_Valu, so these 19 names add 38 labels.
    for (const char *x : {"CataNumb", "DrivInstCost", "DrivMotrEffc", "DrivPric", "MotrEffc",
                          "MotrEffcLostPerRwnd", "MotrFla", "MotrNumbOfTimeRwnd", "MotrPowr", "MotrPric",
                          "MotrRpm", "MotrVltg", "NumbOfSyst", "UtilAltrRate", "UtilDmndChrg",
                          "UtilDmndChrgRebt", "UtilInctRebt", "UtilMotrPowrRebt", "UtilRate"}) {
        names << QStringLiteral("lblStp3_ProjMgmt_") + QString::fromLatin1(x)
              << QStringLiteral("lblStp3_ProjMgmt_") + QString::fromLatin1(x) + QStringLiteral("_Valu");
    }
    // Adds FlowPercLabl1_Valu through FlowPercLabl10_Valu.
    for (int i = 1; i <= 10; ++i) {
        names << QStringLiteral("lblStp3_ProjMgmt_FlowPercLabl%1_Valu").arg(i);
    }
    // These names are taken as written; lblStp3_ProjMgmt_UtilAltrRate_Valu is also produced by the
    // loop above.
    for (const char *x :
         {"Opr_Hours", "Tot_Opr_Hours", "Present_Kw", "Tot_Present_Kw", "Kw_System", "Tot_Kw_System",
          "Kw_Saved", "Tot_Kw_Saved", "Energy_Saved", "Tot_Energy_Saved", "Demand_Saved", "Tot_Demand_Saved",
          "Tot_Single", "Tot_Multi", "Present_Co2", "Tot_Present_Co2", "Co2_System", "Tot_Co2_System",
          "Co2_Saved", "Tot_Co2_Saved", "PaybackLabel02", "Tot_Equipment_Cost", "Tot_Equipment_Cost_5Years",
          "Tot_Install_Cost", "Tot_Install_Cost_5Years", "Tot_Util_Rebate", "Tot_Util_Rebate_5Years",
          "Tot_Energy_Saved_After_5Years", "Net_Cash_Flow_Total_5Year",
          "lblStp4_SystCalc_PaybAnly_SavdUtilDmndChrg_Totl", "lblStp5_PaybPerYear_Expn_FlowCtrl_Year1",
          "lblStp5_PaybPerYear_ExpnTotl_FlowCtrl_5YearSum", "lblStp5_PaybPerYear_ExpnTotl_FlowCtrl_Year1",
          // project totals of the summary page
          "lblStp3_ProjMgmt_UtilAltrRate_Valu", "Tot_Equipment_Cost3",
          "lblStp5_PaybPerYear_ExpnTotl_FlowCtrl_5YearSum_Proj", "Tot_Install_Cost3", "Tot_Util_Rebate3",
          "Tot_Demand_Saved3", "Tot_Co2_System3", "Tot_Kw_System3", "Tot_Co2_Saved3", "Tot_Kw_Saved3",
          "Tot_Energy_Saved3", "Tot_Present_Co23", "Tot_Present_Kw3", "PaybackLabel023", "Tot_Multi3"}) {
        names << QString::fromLatin1(x);
    }
    // Years 1 to 5, but Tot_Util_Rebate_Year starts at year 2, so there is no
    // Tot_Util_Rebate_Year1.
    for (int y = 1; y <= 5; ++y) {
        names << QStringLiteral("Tot_Energy_Saved_Year%1").arg(y)
              << QStringLiteral("Net_Cash_Flow_Year%1").arg(y)
              << QStringLiteral("lblStp4_SystCalc_PaybAnly_SavdUtilDmndChrg_Yer%1").arg(y);
        if (y >= 2) {
            names << QStringLiteral("Tot_Util_Rebate_Year%1").arg(y);
        }
    }
    // Drops the repeated UtilAltrRate_Valu so the form gets one QLabel per name and labels maps
    // each name to that one widget.
    names.removeDuplicates();
    return names;
}

class FakeReportEditor final : public IEnergyReportEditor
{
public:
    // Parent of every control made below, so all of them are deleted with this object.
    QWidget form;
    // Tags in call order, such as "T3", "F2", "C3/0", "U3", "B" and "S" followed by a chart name.
    QStringList calls;
    // Holds only the names from reportLabelNames; the wait labels are not in it and are never
    // rewritten.
    std::map<QString, QLabel *> labels;
    // The system last passed to Transfer_Record_To_System; 0 until the first load.
    int32_t shown = 0;
    // When false, chartPicture returns an empty QPicture.
    bool chartsWritable = true;
    std::function<void(int32_t)> onLoad; // runs as system s is loaded, before its charts are made
    QList<int32_t> order;                // what BuildSystemOrder puts into SystemOrder
    QList<bool> running;                 // every change of the lock
    QString company = QStringLiteral("ACME Drives\n1 Main St");
    QString preparer = QStringLiteral("J. Smith [Date]");
    QString logo;

    FakeReportEditor()
    {
        for (const QString &name : reportLabelNames()) {
            auto *label = new QLabel(&form);
            label->setObjectName(name);
            labels[name] = label;
        }
        // Ten boxes, Peak100 down to Peak10, all left unchecked.
        for (int flow = 100; flow >= 10; flow -= 10) {
            addBox<QCheckBox>(QStringLiteral("Peak%1").arg(flow));
        }
        for (int i = 1; i <= 6; ++i) {
            // G1 to G6 all start checked.
            addBox<QCheckBox>(QStringLiteral("G%1").arg(i))->setChecked(true);
        }
        auto *onePage = addBox<QRadioButton>(QStringLiteral("Page_R1"));
        onePage->setText(QStringLiteral("Energy Savings Estimation Page"));
        // Page_R1 and Page_R2 share form as parent, so checking Page_R2 leaves Page_R1 unchecked,
        // and checking Page_R1 later clears Page_R2.
        addBox<QRadioButton>(QStringLiteral("Page_R2"))->setChecked(true);
        addBox<QCheckBox>(QStringLiteral("Page_R2b"))->setChecked(true);
        addBox<QCheckBox>(QStringLiteral("Page_R2c"))->setChecked(true);
        // The two rebate-interval pairs are groups of their own.
        auto *rebates = new QWidget(&form);
        // The only radio button in its parent, so it toggles without affecting the page buttons;
        // it starts unchecked.
        auto *yearly = new QRadioButton(rebates);
        yearly->setObjectName(QStringLiteral("rdoStp3_EditSyst_UtilMotrPowrRebtIntr_Yrly"));
        auto *incentives = new QWidget(&form);
        // Exclusive only with Incentive02, its sibling; neither starts checked.
        auto *oneTime = new QRadioButton(QStringLiteral("One-time"), incentives);
        oneTime->setObjectName(QStringLiteral("Incentive01"));
        auto *everyYear = new QRadioButton(QStringLiteral("Yearly"), incentives);
        everyYear->setObjectName(QStringLiteral("Incentive02"));
        auto *exportSelection = new QComboBox(&form);
        exportSelection->setObjectName(QStringLiteral("ExportSelection"));
        exportSelection->addItems(
            {QStringLiteral("PDF File (Adobe Acrobat Reader)"), QStringLiteral("RTF (MS-Word)"),
             QStringLiteral("HTML File (Web Browser)"), QStringLiteral("GIF (Graphics Program)"),
             QStringLiteral("BMP (Graphics Program)"), QStringLiteral("JPG (Graphics Program)"),
             QStringLiteral("TIF (Graphics Program)")});
        // Index -1 leaves no export format selected until a test picks one.
        exportSelection->setCurrentIndex(-1);
        auto *unit = new QComboBox(&form);
        unit->setObjectName(QStringLiteral("cboStp3_EditSyst_UtilMotrPowrRebt_Unit"));
        unit->addItem(QStringLiteral("$/HP"));
        // Both edits start with empty text.
        for (const char *name : {"ProjectName", "UtilityName"}) {
            auto *edit = new QLineEdit(&form);
            edit->setObjectName(QString::fromLatin1(name));
        }
        auto *memo = new QPlainTextEdit(&form);
        memo->setObjectName(QStringLiteral("PrepForMemo"));
        // Starts hidden; only these three wait labels exist.
        for (const char *name : {"WaitLabel01", "WaitLabel02", "WaitLabel04"}) {
            auto *wait = new QLabel(QStringLiteral("Please wait preparing report...."), &form);
            wait->setObjectName(QString::fromLatin1(name));
            wait->setVisible(false);
        }
    }

    // Parents the new button to form and names it, returning it so the caller can set its text or
    // check state.
    template <class Box> Box *addBox(const QString &name)
    {
        auto *box = new Box(&form);
        box->setObjectName(name);
        return box;
    }

    // findChild searches form's whole tree, so buttons nested in the rebate groups are found; it
    // gives nullptr for an unknown name or type.
    template <class W = QWidget> W *find(const QString &name) { return form.findChild<W *>(name); }
    void check(const QString &name, bool checked) { find<QAbstractButton>(name)->setChecked(checked); }

    QWidget *reportControls() override { return &form; }
    void Transfer_Record_To_System(int32_t SystemIndex) override
    {
        // Recorded before onLoad runs, so the callback already sees this load in calls.
        calls << QStringLiteral("T%1").arg(SystemIndex);
        shown = SystemIndex;
        // Runs while the labels still hold the previous system's texts.
        if (onLoad) {
            onLoad(SystemIndex);
        }
        for (auto &[name, label] : labels) {
            // For example, loading system 3 sets SystemType to "SystemType@3".
            label->setText(name + u'@' + QString::number(SystemIndex));
        }
    }
    void Set_Fields(int Mode) override { calls << QStringLiteral("F%1").arg(Mode); }
    void Calculate_Single_System(int32_t SystemIndex, int Mode) override
    {
        calls << QStringLiteral("C%1/%2").arg(SystemIndex).arg(Mode);
        bool ok = false;
        // Forwards the index to ProjectAnalysis->Initialize so the project analysis reflects this
        // system.
        ProjectAnalysis->Initialize(ok, {0, SystemIndex});
    }
    void Update_Record_System(int32_t SystemIndex) override
    {
        calls << QStringLiteral("U%1").arg(SystemIndex);
    }
    void BuildSystemOrder() override
    {
        calls << QStringLiteral("B");
        // Zeroing first leaves every entry past order at 0; for example order {2, 1} gives
        // SystemOrder 2, 1, 0, and so on. order must not be longer than SystemOrder.
        SystemOrder.fill(0);
        for (qsizetype i = 0; i < order.size(); ++i) {
            SystemOrder[static_cast<std::size_t>(i)] = order[i];
        }
    }
    QPicture chartPicture(const QString &chartName) override
    {
        calls << QStringLiteral("S") + chartName;
        // The picture is tagged with the chart name and the loaded system, for example
        // "PaybackChart1@2".
        return chartsWritable ? makeChartPicture(chartName + u'@' + QString::number(shown)) : QPicture();
    }
    QString companyInfo() override { return company; }
    QString preparedBy() override { return preparer; }
    QString companyLogoFile() override { return logo; }
    // Appends each change, so one report run leaves true then false.
    void setReportRunning(bool on) override { running << on; }
};
