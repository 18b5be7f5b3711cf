/*
 * The new-project dialog sets up either a single-system project, taking its application type from
 * the SystemSelect combo, or a multi-system project. Either button sets the global ProjectType,
 * SetupDone and SelectedAppType and then accepts. Cancel rejects and leaves them untouched. The
 * combo is filled once at creation and reset to its first entry each time the dialog is shown.
 */
#include "AppSelect.h"

#include "ui_AppSelect.h"

#include "KvsEnergyFeatures.h"
#include "KvsForms.h"
#include "KvsServices.h"
#include "KvsUiHelper.h"
#include "Main.h"
#include "VarQ7.h"

TAppSel2::TAppSel2(QWidget *parent) : QDialog(parent), m_ui(std::make_unique<Ui::TAppSel2>())
{
    m_ui->setupUi(this);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setAutoFillBackground(true);
    m_ui->SingleImage->setPicture(QStringLiteral(":/main/pictures/single.svg"));
    m_ui->MultiImage->setPicture(QStringLiteral(":/main/pictures/multi.svg"));
    connect(m_ui->BitBtn1, &QPushButton::clicked, this, &TAppSel2::BitBtn1Click);
    connect(m_ui->BitBtn2, &QPushButton::clicked, this, &TAppSel2::BitBtn2Click);
    connect(m_ui->ESCCANCEL, &QPushButton::clicked, this, &TAppSel2::ESCCANCELClick);
    connect(m_ui->HelpButton, &QPushButton::clicked, this, &TAppSel2::HelpButtonClick);
    FormCreate();
}

TAppSel2::~TAppSel2() = default;

void TAppSel2::FormCreate()
{
    struct Item
    {
        const char *text;
        int appType;
        uint8_t feature;
    };
    // Each entry pairs the shown text with the application type stored as item data, and the
    // feature that must be enabled for the entry to appear.
    static constexpr Item kItems[] = {{"Fan", 0, 12}, {"Pump", 1, 32}, {"Cooling Tower", 2, 6}};
    for (const Item &item : kItems) {
        if (IsFeatureEnabled(item.feature)) {
            ComboAddItem(m_ui->SystemSelect, QString::fromLatin1(item.text), item.appType);
        }
    }
    // Only hides the combo; its items stay, so a single-system setup still reads the first entry.
    if (IsFeatureDisabled(1)) {
        m_ui->SystemSelect->hide();
    }
}

void TAppSel2::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Runs after the base show, so each showing starts at the first entry rather than the last
    // choice.
    FormShow();
}

void TAppSel2::FormShow()
{
    (void)ComboSelectIndex(m_ui->SystemSelect, 0);
}

void TAppSel2::SetUpSingleSystemProject(bool &Success)
{
    Success = false;
    // -1 when nothing is selected, for example an empty combo; Success then stays false and the
    // dialog stays open.
    const int appType = ComboSelectedObject(m_ui->SystemSelect, -1);
    if (appType != -1) {
        // Single-system is ProjectType 0 with the chosen type; multi-system is 1 with -1.
        ProjectType = 0;
        SetupDone = true;
        SelectedAppType = appType;
        Success = true;
    }
}

void TAppSel2::SetUpMultiSystemProject(bool &Success)
{
    ProjectType = 1;
    SetupDone = true;
    SelectedAppType = -1;
    Success = true;
}

void TAppSel2::BitBtn1Click()
{
    bool success = false;
    SetUpSingleSystemProject(success);
    if (success) {
        accept();
    }
}

void TAppSel2::BitBtn2Click()
{
    bool success = false;
    SetUpMultiSystemProject(success);
    if (success) {
        accept();
    }
}

void TAppSel2::ESCCANCELClick()
{
    reject();
}

void TAppSel2::HelpButtonClick()
{
    // When the main form exists, help goes through its GetHelp; otherwise the same topic goes
    // straight to the services.
    if (Form1 != nullptr) {
        Form1->GetHelp(QStringLiteral("NEW_PROJECT"));
    } else {
        Services().showHelp(QStringLiteral("NEW_PROJECT"));
    }
}
