#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>

#include <QDialog>
#include <QList>
#include <QPixmap>
#include <QString>

#include "Default.h"
#include "FileQ7.h"
#include "VarQ7.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTabWidget;
class TReg;

namespace Ui {
class Multip;
}

// One curve of the efficiency tables: where its points live in the project analysis, in the
// parameter store and in the settings.
struct TMultEfficiencySettings
{
    int ApplicationIndex1 = 0; // application whose row holds the curve (1 fan, 2 pump, 3 tower)
    int ApplicationIndex2 = 0; // application that receives a copy, 0 for none
    int ApplicationIndex3 = 0; // application that receives a copy, 0 for none
    std::array<QString, kFlowPointCount> DefaultEditText; // [point - 1]
    int FlowControlIndex = 0;                             // slot of the efficiency table
    std::array<uint8_t, kFlowPointCount> PrmIndex{};      // [point - 1]
    QString RegistryKeyBase;                              // prefix of the value names
};

// The program setup: the user's program-wide options (preferences, power unit, measurement
// system, currency, efficiency curves, CO2 factors, report texts and logo). Each option lives in
// the settings, in a global or the project analysis, and in a control of this dialog. While an
// open project owns the project-dependent options (OptionsFromProject), the dialog neither
// reloads those groups from the settings nor writes them back.
//
// Created once at program start, before the system editor, so that the parameter store finds
// the edits of parameters 11 and 38..91 here by name.
class TMultip final : public QDialog, public IFileQ7ProgramSetup, public IKvsPrmEditOwner
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TMultip)

public:
    explicit TMultip(QWidget *parent);
    ~TMultip() override;

    // ---- Load and save cycle ----
    // The program options and report texts; the project-dependent groups only while
    // OptionsFromProject is False.
    bool Load_Opt();
    // Gives the options back to the user: clears OptionsFromProject and loads every group.
    bool Load_Opt2();
    // Every group from the controls into the globals and the project analysis; the settings get
    // the project-dependent groups only while OptionsFromProject is False. Marks the project
    // modified when a project-dependent option changed.
    bool Save_Opt();

    // ---- Captions here and in the system editor ----
    void UpdateCurrency();
    void UpdatePower();
    void UpdateUnits();

    // The display name of a flow-control method for application 1..3; empty otherwise.
    [[nodiscard]] QString GetEfficiencyName(TVarq7EfficiencyType EfficiencyType, int ApplicationIndex) const;
    // Shows layout sketch LogoIndex on the Report Layout tab.
    void SetReportLogo(int LogoIndex);

    // ---- Groups of the cycle ----
    void LoadProgramOptions();
    void SaveProgramOptions();
    void LoadPowerUnitOption();
    void SavePowerUnitOption();
    void LoadDimensionOption();
    void SaveDimensionOption();
    void LoadCurrencyOptions();
    void SaveCurrencyOptions();
    void LoadEfficiencyOptions();
    void SaveEfficiencyOptions();
    void LoadCarbonFootprintOptions();
    void SaveCarbonFootprintOptions();
    void LoadUserOptions();
    void SaveUserOptions();

    // ---- Curve engine ----
    // Clears Settings and fills it for the type; Valid False for vetNone and unknown types.
    static void GetEfficiencySettings(bool &Valid, TVarq7EfficiencyType EfficiencyType,
                                      TMultEfficiencySettings &Settings);
    // Base + the flow of the point ("DE100" .. "DE10"); empty for an empty base or a point
    // outside 1..10.
    [[nodiscard]] static QString GetEfficiencyRegistryName(const QString &Base, int Point);
    // Mode 0 defaults, 1 edits, 2 into the edits, 3 parameter values, 4 settings.
    void TransferEfficiencyCurve(TVarq7EfficiencyType EfficiencyType, int Mode);
    // Mode 0: each point's edit text into the settings (gated).
    void SaveEfficiencyCurve(TVarq7EfficiencyType EfficiencyType, int Mode);

    // ---- Settings helpers ----
    [[nodiscard]] int32_t ReadRegistryIntegerInRange(const QString &Section, const QString &Name, int32_t Min,
                                                     int32_t Max, int32_t Default);
    // A stored number in invariant form; an unreadable one (or -1) gives parameter n's default,
    // which is written back (gated).
    [[nodiscard]] double ReadRegistryNumber(const QString &Section, const QString &Name, uint8_t n);
    // The gated writers: nothing is written while OptionsFromProject is True.
    void WriteOptionBoolean(const QString &Section, const QString &Name, bool Value);
    void WriteOptionInteger(const QString &Section, const QString &Name, int32_t Value);
    void WriteOptionString(const QString &Section, const QString &Name, const QString &Value);
    // Value is a number text in the user's locale; it is stored in invariant form.
    void WriteOptionNumber(const QString &Section, const QString &Name, const QString &Value);

    // ---- Handlers ----
    void GoBack_ButtonClick();
    void NextButtonClick();
    void SaveButtonClick();
    void CloseButtonClick();
    void UrlClick();
    // The range check on leaving a parameter edit: clamp with a beep, show with the parameter's
    // decimals, mark the project modified.
    void MultipExit(QObject *Sender);
    void VfdE100Exit();
    void bibEffcSetp_RsetClick();
    void bibCustEffc_RsetClick();
    void bibCrbnFtpr_RsetClick();
    void ClearButtonClick();
    void VIEVLogo();
    // Stores the four CO2 factor edits into their parameters; runs whenever the dialog closes
    // and before another window takes over from it.
    void FormDeactivate();

    // ---- IFileQ7ProgramSetup: the project loader writes a file's options into the controls ----
    void setParameterEdit(int prmNumber, float value) override;
    void setCustomTitles(const QString &title1, const QString &title2) override;
    void setCustomSelected(int method, bool selected) override;
    void setPowerUnitKw(bool kw) override;
    void setMetricUnits(bool metric) override;
    void setCurrencyMode(int32_t mode) override;
    void setCustomCurrency(const QString &text) override;
    void setCarbonMode(int32_t mode) override;
    void setCarbonTitle(const QString &title) override;
    void saveOptions() override;

    // ---- IKvsPrmEditOwner ----
    [[nodiscard]] IKvsPrmEdit *findEdit(const QString &name) override;

    // The settings store of the dialog.
    [[nodiscard]] TReg *Regist() const { return m_regist; }

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

public:
    // OK, Cancel, Esc and the close box all end here.
    void done(int result) override;

private:
    void FormCreate();
    void FormShow();
    void setupKeyFilters();
    void setupEditFilters();
    void connectHandlers();
    void buildLayoutSketches();
    void alignFlowRows();

    [[nodiscard]] QString GetCustomEfficiencyName(int Number) const;
    void CloneCurveToApplication(const TMultEfficiencySettings &Settings, bool UseFixed, int Target);
    void TransferPrmEdit(QObject *Sender, int Mode);
    void ResetEfficiencySetup();
    void ResetCustomEfficiency();
    void ResetCarbonFootprint();
    void SetRebateUnitText(int Object, const QString &Unit, uint8_t Feature);
    [[nodiscard]] QString powerUnitText() const;
    [[nodiscard]] QString pressureUnitText() const;
    // Runs the exit check on the edit that has focus (a shortcut or Return moves no focus).
    void checkFocusedEdit();
    // Puts every control back to the value in force (Cancel, Esc, close box).
    void restoreControls();
    void rememberShownState();

    // Seams to the update service and the company logo dialog (MultipSeams.cpp).
    void initializeUpdateService();
    [[nodiscard]] bool updateNotificationEnabled() const;
    void setCheckForUpdateFlag(bool value);
    void showProxySettingDialog();
    [[nodiscard]] QString companyLogoFile() const;
    void setCompanyLogoFile(const QString &file);
    // Shows the logo dialog for the current CompanyLogoFile; True when the user accepted a picture.
    [[nodiscard]] bool runCompanyLogoDialog();

    [[nodiscard]] QRadioButton *currencyButton(int mode) const;
    [[nodiscard]] QRadioButton *carbonButton(int mode) const;

    std::unique_ptr<Ui::Multip> m_ui;
    TReg *m_regist = nullptr;
    QList<QPixmap> m_imlReptLayt;
    // Adapters through which the parameter store reaches the edits, by control name.
    std::map<QString, std::unique_ptr<IKvsPrmEdit>> m_prmEdits;
    // Report texts and logo as they were when the dialog was shown, for Cancel.
    QString m_shownCompanyInfo;
    QString m_shownPrBy;
    QString m_shownLogoFileN;
    QString m_shownCompanyLogoFile;
};
