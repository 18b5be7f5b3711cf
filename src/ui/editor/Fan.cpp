/*
 * Builds and runs the project editor: five steps on a tab widget, assembled from separate
 * generated pages, with a button bar, two graph panels and a systems tree. The constructor lays
 * out the pages. FormCreate binds parameters to their edits, gathers numbered controls into
 * 1-based arrays, fills the lists and hides controls by feature. FormShow resets the view and
 * loads values on every showing. Commands first finish the edit being typed in, and step changes
 * pass a duty-cycle check and ApplyProjectInfo. Much of the state is global and shared with other
 * windows, among it EditorShown, ProjectModified, FanFormInitialized and SetupDone.
 */
#include "Fan.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPageSetupDialog>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QTreeWidget>

#include "KvsEnergyFeatures.h"
#include "KvsEnergyHelper.h"
#include "KvsEnergyProject.h"
#include "KvsEnergyUiHelper.h"
#include "KvsForms.h"
#include "KvsNamedChild.h"
#include "KvsPrinting.h"
#include "KvsPrmEdit.h"
#include "KvsServices.h"
#include "KvsUiHelper.h"
#include "Main.h"
#include "MainConstants.h"
#include "Multip.h"
#include "VarQ7.h"
#include "uLink.h"
#include "uReg.h"
#include "ui_Fan.h"
#include "ui_FanButtons.h"
#include "ui_FanGraphs.h"
#include "ui_FanGraphs2.h"
#include "ui_FanIntro.h"
#include "ui_FanStep1.h"
#include "ui_FanStep2.h"
#include "ui_FanStep3Proj.h"
#include "ui_FanStep3Syst.h"
#include "ui_FanStep4Over.h"
#include "ui_FanStep4Syst.h"
#include "ui_FanStep5.h"

// False for the whole of FormShow and true after it. PageControl1Change does nothing while it is
// false, so tab changes made during set-up run no checks.
bool EditorShown = false;
// Cleared on every FormShow.
bool ReturnToOverview = true;

namespace {

// Section holding the report layout options G1 to G6, PR1, PR2, PR2B and PR2C.
const QString kSectionReport = QStringLiteral("PRG");
// Section that holds only the introduction-screen option L2 here.
const QString kSectionProgram = QStringLiteral("PROGRAM");

// The flow-control method names of the lists (application 1 fan, 2 pump): the program setup's,
// which keeps the custom titles; fixed names while there is no program setup (tests).
QString efficiencyName(TVarq7EfficiencyType type, int application)
{
    // When a program setup window exists, its names are used for every type, custom ones included.
    if (Multip != nullptr) {
        return Multip->GetEfficiencyName(type, application);
    }
    switch (type) {
    case TVarq7EfficiencyType::vetCustom1:
        return Custom1Title;
    case TVarq7EfficiencyType::vetCustom2:
        return Custom2Title;
    case TVarq7EfficiencyType::vetInletVane:
        return QStringLiteral("Inlet Vane");
    case TVarq7EfficiencyType::vetNone:
        return QStringLiteral("None (Across-the-Line)");
    case TVarq7EfficiencyType::vetOutletDamper:
        return QStringLiteral("Outlet Damper");
    case TVarq7EfficiencyType::vetThrottlingValve:
        return QStringLiteral("Throttling Valve");
    case TVarq7EfficiencyType::vetVariableSpeedDrive:
        return QStringLiteral("VFD / Inverter");
    }
    // Only a value outside the listed types gets an empty name.
    return {};
}

} // namespace

// The pages are set up first, because the charts, the UI helper and FormCreate all reach controls
// inside them. FormCreate runs last and uses the helper to arrange control groups.
TFanForm::TFanForm(QWidget *parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::TFanForm>()), m_intro(std::make_unique<Ui::FanIntro>()),
      m_step1(std::make_unique<Ui::FanStep1>()), m_step2(std::make_unique<Ui::FanStep2>()),
      m_step3Syst(std::make_unique<Ui::FanStep3Syst>()), m_step3Proj(std::make_unique<Ui::FanStep3Proj>()),
      m_step4Syst(std::make_unique<Ui::FanStep4Syst>()), m_step4Over(std::make_unique<Ui::FanStep4Over>()),
      m_step5(std::make_unique<Ui::FanStep5>()), m_graphs(std::make_unique<Ui::FanGraphs>()),
      m_graphs2(std::make_unique<Ui::FanGraphs2>()), m_buttons(std::make_unique<Ui::FanButtons>())
{
    buildForm();
    buildCharts();
    m_uiHelper = std::make_unique<TKvsEnergyUiHelper>(*this);
    connectControls();
    FormCreate();
}

TFanForm::~TFanForm()
{
    // The store must not keep edits of a window that is going away.
    UnbindPrmEdits();
}

void TFanForm::buildForm()
{
    m_ui->setupUi(this);
    // Each page is set up inside a panel of the main form, so its controls become descendants of
    // this dialog and the name lookups on this (findNamedChild, findChildren) reach them.
    m_intro->setupUi(m_ui->ProjectPanel);
    m_step1->setupUi(m_ui->Step1);
    m_step2->setupUi(m_ui->Step2);
    m_step3Syst->setupUi(m_ui->pnlStp3_EditSyst);
    m_step3Proj->setupUi(m_ui->pnlStp3_ProjMgmt);
    m_step4Syst->setupUi(m_ui->pnlStp4_SystCalc);
    m_step4Over->setupUi(m_ui->pnlStp4_Over);
    m_step5->setupUi(m_ui->Step5);
    m_graphs->setupUi(m_ui->GraphPanel);
    m_graphs2->setupUi(m_ui->GraphPanel2);
    m_buttons->setupUi(m_ui->ButtonPanel);

    // The state the view setters start from: the steps with their button bar, the system page of
    // step 3, the overview of step 4, hours per day.
    for (QWidget *w : std::initializer_list<QWidget *>{
             m_ui->ProjectPanel, m_ui->GraphPanel, m_ui->GraphPanel2, m_ui->pnlStp3_ProjMgmt,
             m_ui->pnlStp4_SystCalc, m_step4Over->pnlStp4_Over_Btns_Mult, m_buttons->pnlAddSystemButtons,
             m_buttons->pnlUpdateSystemButtons, m_buttons->ButtonPanelOverview, m_buttons->CloseButton,
             m_step3Syst->Hrs2, m_step3Syst->PumpFlowControl, m_step3Syst->pnlStp3_EditSyst_WetBulbTemp,
             m_step3Syst->pnlStp3_EditSyst_FlowMiniHead}) {
        w->setVisible(false);
    }
    m_ui->PageControl1->setUsesScrollButtons(false);
    // Wrapped sentences keep room for their lines: a dialog does not grow for a label's
    // height-for-width.
    for (QLabel *sentence : {m_step4Syst->Co2LabelMain, m_step4Syst->lblStp4_SystCalc_PaybTime_Desc,
                             m_step2->lblStp2_UtilInctRebt_Desc}) {
        // Three line spacings of the label's font: with a spacing of 16 pixels the label keeps at
        // least 48 pixels.
        sentence->setMinimumHeight(sentence->fontMetrics().lineSpacing() * 3);
    }
    m_step3Syst->YearSelect1->setToolTip(QStringLiteral("Hours per day, days per week and weeks per year"));
    m_step3Syst->YearSelect2->setToolTip(QStringLiteral("Hours per year"));

    // The popup menu of the systems tree.
    auto *menu = new QMenu(m_step3Proj->tvwSystems);
    // Parented to the systems tree, so the menu is deleted with it. The menu and its actions carry
    // object names, which is how this form finds controls.
    menu->setObjectName(QStringLiteral("ppmSystems"));
    const auto addAction = [menu](const QString &name, const QString &text) {
        QAction *action = menu->addAction(text);
        action->setObjectName(name);
        return action;
    };
    addAction(QStringLiteral("mnuAddSystem"), QStringLiteral("Add System"));
    addAction(QStringLiteral("mnuEditSystem"), QStringLiteral("Edit System"));
    addAction(QStringLiteral("mnuSystemCalc"), QStringLiteral("System Calculation"));
    addAction(QStringLiteral("mnuRemoveSystem"), QStringLiteral("Remove System"));

    // Everything a user or a file typed is shown as typed, never as rich text.
    for (QLabel *label : findChildren<QLabel *>()) {
        // Covers the labels that exist at this point, which are those of every page set up above.
        label->setTextFormat(Qt::PlainText);
    }
    // Enter continues to the next step; no other button takes Enter unless it has the focus.
    for (QPushButton *button : findChildren<QPushButton *>()) {
        button->setAutoDefault(false);
    }
    m_buttons->Continue->setDefault(true);

    // The report commands' pictures are the style's icons, read from their files: made when step 5
    // is first shown, since reading an icon file loads every image format plugin.
    RunWhenFirstShown(m_ui->Step5, [this] {
        const QStyle *style = this->style();
        const int icon = style->pixelMetric(QStyle::PM_SmallIconSize);
        m_step5->Image3->setPixmap(style->standardIcon(QStyle::SP_FileDialogContentsView).pixmap(icon));
        m_step5->Image6->setPixmap(style->standardIcon(QStyle::SP_DialogSaveButton).pixmap(icon));
        m_step5->imgStp5_Expt->setPixmap(style->standardIcon(QStyle::SP_DriveHDIcon).pixmap(icon));
        m_step5->imgStp5_Mail->setPixmap(style->standardIcon(QStyle::SP_DirLinkIcon).pixmap(icon));
    });
    // Every link is drawn blue and underlined, and red while hovered.
    for (TLink *link : findChildren<TLink *>()) {
        link->SetHoverColor(QColor(Qt::red));
        QPalette palette = link->palette();
        palette.setColor(QPalette::WindowText, QColor(Qt::blue));
        link->setPalette(palette);
        QFont font = link->font();
        font.setUnderline(true);
        link->setFont(font);
    }
    // Any style sheet is dropped so that the red palette set next is what the label is drawn with.
    m_step3Syst->DuplicateLabel->setStyleSheet(QString());
    QPalette red = m_step3Syst->DuplicateLabel->palette();
    red.setColor(QPalette::WindowText, QColor(255, 0, 0));
    m_step3Syst->DuplicateLabel->setPalette(red);
    // The wait labels share the duplicate label's red palette and are made bold.
    for (QLabel *wait : {m_step5->WaitLabel01, m_step5->WaitLabel02, m_step5->WaitLabel04}) {
        wait->setPalette(red);
        QFont font = wait->font();
        font.setBold(true);
        wait->setFont(font);
    }
}

// Made on first use and kept for the form's life. Both print dialogs below are built on it, so a
// setting made in one is seen by the other and by every later print.
QPrinter *TFanForm::Printer() const
{
    if (!m_printer) {
        // The program's paper preset is applied only once, at creation; later changes stay.
        m_printer = std::make_unique<QPrinter>();
        presetProgramPaper(*m_printer);
    }
    return m_printer.get();
}

QPageSetupDialog *TFanForm::PrinterSetupDialog1()
{
    // Built once and parented to this form, which deletes it.
    if (m_pageSetupDialog == nullptr) {
        m_pageSetupDialog = new QPageSetupDialog(Printer(), this);
        m_pageSetupDialog->setObjectName(QStringLiteral("PrinterSetupDialog1"));
    }
    return m_pageSetupDialog;
}

QPrintDialog *TFanForm::PrintDialog1()
{
    if (m_printDialog == nullptr) {
        m_printDialog = new QPrintDialog(Printer(), this);
        m_printDialog->setObjectName(QStringLiteral("PrintDialog1"));
    }
    return m_printDialog;
}

IKvsPrmEdit *TFanForm::findEdit(const QString &name)
{
    // The edit owner is made on the first lookup and reused afterwards.
    if (!m_editOwner) {
        m_editOwner = std::make_unique<KvsWidgetPrmEditOwner>(this);
    }
    return m_editOwner->findEdit(name);
}

FileQ7EditorFields TFanForm::editorFields() const
{
    // A snapshot of the step 1 and step 2 inputs. The four rates come from parameters 4 to 7
    // through ReadPrmEdit rather than from the widgets' texts.
    FileQ7EditorFields fields;
    fields.ProjectName = m_step1->ProjectName->text();
    fields.ContactFor = m_step1->ContactFor->text();
    fields.CompanyFor = m_step1->CompanyFor->text();
    fields.TitleFor = m_step1->TitleFor->text();
    fields.AddressFor = m_step1->AddressFor->text();
    fields.CityFor = m_step1->CityFor->text();
    fields.StateFor = m_step1->StateFor->text();
    fields.ZipFor = m_step1->ZipFor->text();
    fields.CountryFor = m_step1->CountryFor->text();
    fields.AreaCodeFor = m_step1->AreaCodeFor->text();
    fields.TelFor = m_step1->TelFor->text();
    fields.FaxFor = m_step1->FaxFor->text();
    fields.EmailFor = m_step1->EmailFor->text();
    fields.KvaKwIndex = m_step2->KvaKw->currentIndex();
    fields.Incentive02Checked = m_step2->Incentive02->isChecked();
    fields.UtilityName = m_step2->UtilityName->text();
    fields.UtilityRate = ReadPrmEdit(4, 0.0F);
    fields.AlternateRate = ReadPrmEdit(5, 0.0F);
    fields.DemandCharge = ReadPrmEdit(6, 0.0F);
    fields.UtilityRebate = ReadPrmEdit(7, 0.0F);
    return fields;
}

// ---- Control families ----

bool TFanForm::InitializeControlArray(uint8_t Family, const QString &Pattern, int Step, int Start)
{
    // Families run from 0 to 10, as in the table of InitializeControlArrays; a larger number fails
    // at once.
    if (Family > 10) {
        return false;
    }
    // Family 1, the report chart boxes G1 to G6, has six members and every other family has ten.
    // Slot 0 of every array stays unused; members sit at 1 to count.
    const int count = Family == 1 ? 6 : 10;
    for (int i = 1; i <= count; ++i) {
        // Each %d becomes Start + (i - 1) * Step. Family 0 (Peak%d, step -10, start 100) gives
        // Peak100 for i = 1, Peak90 for i = 2 and Peak10 for i = 10.
        const QString name =
            QString(Pattern).replace(QStringLiteral("%d"), QString::number(Start + (i - 1) * Step));
        QObject *found = findNamedChild<QObject>(this, name);
        if (found == nullptr) {
            // One missing member fails the family, and slots filled before it keep their pointers.
            return false;
        }
        // Matches the class name exactly, so only plain QWidget or QFrame panels pass, not
        // subclasses of them.
        const auto isPanel = [](const QObject *o) {
            const QString cls = QString::fromLatin1(o->metaObject()->className());
            return cls == QStringLiteral("QWidget") || cls == QStringLiteral("QFrame");
        };
        switch (Family) {
        case 0:
            // The cast is also the type check: a found object of another class stores null and
            // fails the family.
            if ((m_chkPeakSelect[i] = qobject_cast<QCheckBox *>(found)) == nullptr) {
                return false;
            }
            break;
        case 1:
            if ((m_chkShowReportChart[i] = qobject_cast<QCheckBox *>(found)) == nullptr) {
                return false;
            }
            break;
        case 2:
            if (!isPanel(found)) {
                return false;
            }
            // The cast cannot fail here, since isPanel has already matched QWidget or QFrame.
            m_pnlStp3_EditSyst_FlowPercAndFlowTime[i] = qobject_cast<QWidget *>(found);
            break;
        case 3: {
            auto *combo = qobject_cast<QComboBox *>(found);
            // The duty-point label combos must be editable; a plain combo fails.
            if (combo == nullptr || !combo->isEditable()) {
                return false;
            }
            m_ccbStp3_EditSyst_FlowPercLabl[i] = combo;
            break;
        }
        case 9:
            if (!isPanel(found)) {
                return false;
            }
            m_pnlStp3_ProjMgmt_FlowPercAndFlowTime[i] = qobject_cast<QWidget *>(found);
            break;
        // Families 4 to 8 and 10 arrive here. Families 0 to 3 and 9 have their own cases, and
        // numbers above 10 were refused, so the null slots of the table below are never used.
        default: {
            auto *label = qobject_cast<QLabel *>(found);
            if (label == nullptr) {
                return false;
            }
            // Pointers to the label arrays, indexed by family number.
            std::array<std::array<QLabel *, 11> *, 11> labels{};
            labels[4] = &m_lblStp3_EditSyst_WetBulbTemp;
            labels[5] = &m_lblStp3_ProjMgmt_DutyCycl;
            labels[6] = &m_lblStp3_ProjMgmt_FlowPerc_Valu;
            labels[7] = &m_lblStp3_ProjMgmt_FlowPercLabl_Valu;
            labels[8] = &m_lblStp3_ProjMgmt_FlowTime_Valu;
            labels[10] = &m_lblStp3_ProjMgmt_UtilRateType_Valu;
            (*labels[Family])[i] = label;
            break;
        }
        }
    }
    return true;
}

bool TFanForm::InitializeControlArrays()
{
    struct FamilyRow
    {
        const char *pattern;
        int step;
        int start;
    };
    // A row's position is its family number, which InitializeControlArray, ProjMgmtLabel and the
    // accessors rely on.
    static constexpr std::array<FamilyRow, 11> kFamilies{{
        {"Peak%d", -10, 100},
        {"G%d", 1, 1},
        {"pnlStp3_EditSyst_FlowPercAndFlowTime%d", 1, 1},
        {"ccbStp3_EditSyst_FlowPercLabl%d", 1, 1},
        {"lblStp3_EditSyst_WetBulbTemp%d", 1, 1},
        {"lblStp3_ProjMgmt_DutyCycl%d", 1, 1},
        {"lblStp3_ProjMgmt_FlowPerc%d_Valu", 1, 1},
        {"lblStp3_ProjMgmt_FlowPercLabl%d_Valu", 1, 1},
        {"lblStp3_ProjMgmt_FlowTime%d_Valu", 1, 1},
        {"pnlStp3_ProjMgmt_FlowPercAndFlowTime%d", 1, 1},
        {"lblStp3_ProjMgmt_UtilRateType%d_Valu", 1, 1},
    }};
    // Stops at the first family that fails; later families are not gathered.
    for (uint8_t family = 0; family < kFamilies.size(); ++family) {
        const FamilyRow &row = kFamilies[family];
        if (!InitializeControlArray(family, QString::fromLatin1(row.pattern), row.step, row.start)) {
            return false;
        }
    }
    return true;
}

QCheckBox *TFanForm::PeakSelect(int i) const
{
    // Indexes outside 1 to 10 give null instead of reading slot 0 or past the end.
    return i >= 1 && i <= 10 ? m_chkPeakSelect[i] : nullptr;
}

QCheckBox *TFanForm::ShowReportChart(int i) const
{
    // Only six chart boxes exist, so 7 to 10 give null here.
    return i >= 1 && i <= 6 ? m_chkShowReportChart[i] : nullptr;
}

QComboBox *TFanForm::FlowPercentLabelCombo(int i) const
{
    return i >= 1 && i <= 10 ? m_ccbStp3_EditSyst_FlowPercLabl[i] : nullptr;
}

QWidget *TFanForm::FlowRowPanel(int i) const
{
    return i >= 1 && i <= 10 ? m_pnlStp3_EditSyst_FlowPercAndFlowTime[i] : nullptr;
}

QLabel *TFanForm::ProjMgmtLabel(int family, int i) const
{
    // The family numbers are those of InitializeControlArray; families without a label array give
    // null.
    if (i < 1 || i > 10) {
        return nullptr;
    }
    switch (family) {
    case 4:
        return m_lblStp3_EditSyst_WetBulbTemp[i];
    case 5:
        return m_lblStp3_ProjMgmt_DutyCycl[i];
    case 6:
        return m_lblStp3_ProjMgmt_FlowPerc_Valu[i];
    case 7:
        return m_lblStp3_ProjMgmt_FlowPercLabl_Valu[i];
    case 8:
        return m_lblStp3_ProjMgmt_FlowTime_Valu[i];
    case 10:
        return m_lblStp3_ProjMgmt_UtilRateType_Valu[i];
    default:
        return nullptr;
    }
}

void TFanForm::AssignEditTags()
{
    // Tags each edit of a parameter in menu A, sub-menu 1, with its 1-based parameter number. Prm
    // is 0-based, so parameter n is Prm[n - 1]. Runs at creation and again on each activation.
    for (uint8_t n = 1; n <= kParameterCount; ++n) {
        const PRM_REC &rec = Prm[n - 1];
        if (rec.Menu == QLatin1Char('A') && rec.Menu_Sub == QLatin1Char('1')) {
            if (IKvsPrmEdit *edit = PrmEdit(n)) {
                edit->setTag(n);
            }
        }
    }
}

// ---- FormCreate ----

void TFanForm::SetLabelCaptions(const QString &Text, const QStringList &Labels, bool AddColon)
{
    // The colon is added only to a non-empty text: 'VFD System' becomes 'VFD System:', while an
    // empty title stays empty. Names with no label are skipped.
    const QString text = AddColon && !Text.isEmpty() ? Text + QStringLiteral(":") : Text;
    for (const QString &name : Labels) {
        if (auto *label = findNamedChild<QLabel>(this, name)) {
            label->setText(text);
        }
    }
}

void TFanForm::SetParameterCaptions(uint8_t Parameter, const QStringList &Labels)
{
    SetLabelCaptions(GetPrmTitle(Parameter), Labels, true);
}

void TFanForm::hideNamed(const QStringList &names)
{
    // Names that are not found are ignored.
    for (const QString &name : names) {
        if (auto *w = findNamedChild<QWidget>(this, name)) {
            w->setVisible(false);
        }
    }
}

void TFanForm::setTabVisible(QWidget *page, bool visible)
{
    // Every tab widget is searched, since the page may sit in any of them; one that does not hold
    // the page is left alone.
    for (auto *tabs : findChildren<QTabWidget *>()) {
        const int index = tabs->indexOf(page);
        if (index >= 0) {
            tabs->setTabVisible(index, visible);
        }
    }
}

void TFanForm::FormCreate()
{
    // 1. Parameters bound to their edits: this form's, and the program setup's (through the
    // program setup window when it exists; a test without it gets detached edits).
    IKvsPrmEditOwner *setupOwner = Multip;
    // The detached owner is kept in a member so that its edits live as long as the form.
    if (setupOwner == nullptr) {
        m_detachedSetup = std::make_unique<KvsDetachedPrmEditOwner>();
        setupOwner = m_detachedSetup.get();
    }
    if (!InitializeParameters(*this, *setupOwner)) {
        // A failed binding stops FormCreate here. Nothing below runs, and FanFormInitialized and
        // m_created stay as they were.
        return;
    }
    // Only line edits lying in this window are recorded; parameters bound to edits of the setup
    // window are left out of m_prmEdits.
    for (uint8_t n = 1; n <= kParameterCount; ++n) {
        if (auto *wrapper = dynamic_cast<KvsLineEditPrm *>(PrmEdit(n))) {
            if (wrapper->edit() != nullptr && wrapper->edit()->window() == this) {
                m_prmEdits[n] = wrapper->edit();
            }
        }
    }
    // 2.
    if (!InitializeControlArrays()) {
        // A missing family is fatal, because the code below and the report settings index these
        // arrays without null checks.
        Services().halt(QStringLiteral("FanForm.FormCreate(): InitializeControlArrays() Failed"));
        return;
    }
    // The result labels, found by name like the control families (a missing one halts).
    bindResultDisplay();
    orderDutyCycleTabs();
    // 3.
    AssignEditTags();
    // 4. Application types.
    const auto addApplicationType = [this](uint8_t feature, const QString &name, int object) {
        // Each type enters the list only when its feature is on. The item data is the type number:
        // 0 fan, 1 pump, 2 cooling tower.
        if (IsFeatureEnabled(feature)) {
            ComboAddItem(m_step3Syst->AppType, name, object);
        }
    };
    addApplicationType(12, QStringLiteral("Fan"), 0);
    addApplicationType(32, QStringLiteral("Pump"), 1);
    addApplicationType(6, QStringLiteral("Cooling Tower"), 2);
    // 5. Flow-control methods.
    const auto addFlowControl = [this](QComboBox *combo, uint8_t feature, TVarq7EfficiencyType type,
                                       int object) {
        // Feature 0 means the method is always listed. Names for the pump combo are asked for
        // application 2, those for the fan combo for application 1.
        if (feature == 0 || IsFeatureEnabled(feature)) {
            ComboAddItem(combo, efficiencyName(type, combo == m_step3Syst->PumpFlowControl ? 2 : 1), object);
        }
    };
    // None carries item data 4 in both combos. The fan list then gets Inlet Vane (0) and Outlet
    // Damper (1) by feature, and the pump list always gets Throttling Valve (0).
    addFlowControl(m_step3Syst->FanFlowControl, 0, TVarq7EfficiencyType::vetNone, 4);
    addFlowControl(m_step3Syst->FanFlowControl, 18, TVarq7EfficiencyType::vetInletVane, 0);
    addFlowControl(m_step3Syst->FanFlowControl, 29, TVarq7EfficiencyType::vetOutletDamper, 1);
    addFlowControl(m_step3Syst->PumpFlowControl, 0, TVarq7EfficiencyType::vetNone, 4);
    addFlowControl(m_step3Syst->PumpFlowControl, 0, TVarq7EfficiencyType::vetThrottlingValve, 0);
    // 6. Rebate units.
    const auto addRebateUnit = [this](const QString &unitText, int object, uint8_t feature) {
        if (IsFeatureEnabled(feature)) {
            // Each item reads currency symbol, slash and unit: with '$' and 'kW' the items are
            // '$/kW' (data 0) and '$/system' (data 1).
            ComboAddItem(m_step3Syst->cboStp3_EditSyst_UtilMotrPowrRebt_Unit,
                         CurrencySymbol + QStringLiteral("/") + unitText, object);
        }
    };
    addRebateUnit(GetPowerUnits(), 0, 47);
    addRebateUnit(QStringLiteral("system"), 1, 48);
    // 7. Voltages.
    for (const int32_t volts : MotorVoltages) {
        // Voltages are listed as plain numbers in the order of MotorVoltages, with no item data.
        m_step3Syst->VoltageClass->addItem(QString::number(volts));
    }
    // 8. Captions.
    m_step4Syst->lblStp4_SystCalc_PaybEstm->setText(
        QStringLiteral("Payback Estimation for Selected %1").arg(QStringLiteral("VFD System")));
    // The drive captions go without a colon; the system names below get one.
    SetLabelCaptions(
        QStringLiteral("Variable Frequency Drive Data"),
        {QStringLiteral("lblStp3_EditSyst_DrivData"), QStringLiteral("lblStp3_ProjMgmt_DrivData")}, false);
    SetLabelCaptions(
        QStringLiteral("Variable Frequency Drive Selection"),
        {QStringLiteral("lblStp3_EditSyst_DrivSele"), QStringLiteral("lblStp3_ProjMgmt_DrivSele")}, false);
    SetLabelCaptions(QStringLiteral("VFD System"),
                     {QStringLiteral("lblStp4_Over_CrbnFtpr_VariSpedDriv"),
                      QStringLiteral("lblStp4_Over_EnrgUsge_VariSpedDriv"),
                      QStringLiteral("lblStp4_SystCalc_CrbnFtpr_VariSpedDriv"),
                      QStringLiteral("lblStp4_SystCalc_EnrgUsge_VariSpedDriv")},
                     true);
    SetLabelCaptions(QStringLiteral("Present System"),
                     {QStringLiteral("lblStp4_Over_CrbnFtpr_FlowCtrl"),
                      QStringLiteral("lblStp4_Over_EnrgUsge_FlowCtrl"),
                      QStringLiteral("lblStp4_SystCalc_CrbnFtpr_FlowCtrl"),
                      QStringLiteral("lblStp4_SystCalc_EnrgUsge_FlowCtrl")},
                     true);
    m_step3Syst->lblStp3_EditSyst_Disc->setText(QString());
    m_step3Syst->lblStp3_EditSyst_Disc->setVisible(false);
    m_step3Syst->Not_Found->setText(
        QStringLiteral("Unable to find a %1 that matches entered data.").arg(QStringLiteral("VFD")));
    // Parameter titles, each with a colon, on the twin captions of the system page and the project
    // page.
    SetParameterCaptions(93, {QStringLiteral("lblStp3_EditSyst_DrivMotrEffc"),
                              QStringLiteral("lblStp3_ProjMgmt_DrivMotrEffc")});
    SetParameterCaptions(
        12, {QStringLiteral("lblStp3_EditSyst_DrivPric"), QStringLiteral("lblStp3_ProjMgmt_DrivPric")});
    SetParameterCaptions(
        10, {QStringLiteral("lblStp3_EditSyst_MotrEffc"), QStringLiteral("lblStp3_ProjMgmt_MotrEffc")});
    SetParameterCaptions(
        95, {QStringLiteral("lblStp3_EditSyst_MotrPric"), QStringLiteral("lblStp3_ProjMgmt_MotrPric")});
    SetParameterCaptions(13, {QStringLiteral("lblStp3_EditSyst_UtilDmndChrgRebt"),
                              QStringLiteral("lblStp3_ProjMgmt_UtilDmndChrgRebt")});
    SetParameterCaptions(92, {QStringLiteral("lblStp3_EditSyst_UtilMotrPowrRebt"),
                              QStringLiteral("lblStp3_ProjMgmt_UtilMotrPowrRebt")});
    SetParameterCaptions(4,
                         {QStringLiteral("lblStp2_UtilRate"), QStringLiteral("lblStp3_ProjMgmt_UtilRate")});
    // 9.
    if (Multip != nullptr) {
        Multip->SetReportLogo(0);
    }
    // From here on, FormShow loads field values with Set_Fields(2).
    FanFormInitialized = true;
    // 10. Custom methods.
    if (IsFeatureEnabled(7)) {
        // Custom methods follow the fixed ones with item data 2 and 3. Both combos take the names
        // asked for application 1.
        for (QComboBox *combo : {m_step3Syst->FanFlowControl, m_step3Syst->PumpFlowControl}) {
            ComboAddItem(combo, efficiencyName(TVarq7EfficiencyType::vetCustom1, 1), 2);
            ComboAddItem(combo, efficiencyName(TVarq7EfficiencyType::vetCustom2, 1), 3);
        }
    }
    // 11. Address layout.
    if (IsFeatureEnabled(38)) {
        // With feature 38, city, state and zip keep their own edits and only the caption changes.
        m_step1->lblStp1_CityStatZip->setText(QStringLiteral("City, State:"));
    } else {
        for (QWidget *w : std::initializer_list<QWidget *>{m_step1->CityFor, m_step1->lblStp1_CityStatSepr,
                                                           m_step1->lblStp1_Zip, m_step1->StateFor}) {
            w->setVisible(false);
        }
        // The zip edit holds the whole city line: as wide and as long as the address, and free text.
        m_step1->ZipFor->setMaximumWidth(QWIDGETSIZE_MAX);
        m_step1->lblStp1_CityStatZip->setBuddy(m_step1->ZipFor);
        m_step1->lblStp1_CityStatZip->setText(QStringLiteral("City / State / Zip:"));
    }
    // 12. The drive catalogue holds no drive.
    hideNamed({QStringLiteral("AutoSearch"), QStringLiteral("DriveDimInfo"), QStringLiteral("Not_Found"),
               QStringLiteral("pnlStp3_EditSyst_DrivInfo")});
    // Stays enabled even though the catalogue controls above are hidden.
    m_step3Syst->CatNumber->setEnabled(true);
    // 13.
    applyFeatureTable();
    // 14.
    for (const uint8_t group : {2, 3, 7, 8, 11, 12, 14}) {
        // These groups are arranged after the feature table has hidden its controls.
        m_uiHelper->ArrangeControlGroup(group);
    }
    // 15. Duty-point labels: one empty item, nothing selected.
    m_step3Syst->lblStp3_EditSyst_FlowPercLabl->setText(QString());
    m_step3Proj->lblStp3_ProjMgmt_FlowPercLabl->setText(QString());
    for (int i = 1; i <= 10; ++i) {
        // Each combo is left with one item, the first label text. The index set here does not
        // last: step 17 clears it to -1.
        QComboBox *combo = m_ccbStp3_EditSyst_FlowPercLabl[i];
        combo->clear();
        combo->addItem(QString::fromLatin1(FlowPercentLabelTexts[0]));
        combo->setCurrentIndex(DefaultFlowPercentLabels[i - 1]);
        // Room for six characters, whatever the item texts are.
        combo->setMinimumContentsLength(6);
    }
    // 16.
    for (const uint8_t group : {1, 10, 6}) {
        m_uiHelper->ArrangeControlGroup(group);
    }
    // 17.
    SelectIndexInAllCombos(this, true, 0);
    // These run after SelectIndexInAllCombos, so the duty-point combos and the export format end
    // with no selection, whatever it chose.
    for (int i = 1; i <= 10; ++i) {
        m_ccbStp3_EditSyst_FlowPercLabl[i]->setCurrentIndex(-1);
    }
    m_step5->ExportSelection->setCurrentIndex(-1); // no export format chosen at start
    // Runs once the lists are filled and the default selections made.
    AppTypeChange();
    installKeyFilters();
    // Set only when every step above has run; an early return leaves it unset.
    m_created = true;
}

void TFanForm::applyFeatureTable()
{
    struct Row
    {
        uint8_t feature;
        std::initializer_list<const char *> names;
    };
    const std::initializer_list<Row> rows = {
        {1, {"pnlStp3_EditSyst_ApplType", "pnlStp3_ProjMgmt_ApplType", "pnlStp4_SystCalc_ApplType"}},
        {3, {"Bypass_Option"}},
        {4, {"pnlStp3_EditSyst_DrivSele", "pnlStp3_ProjMgmt_DrivSele"}},
        {10, {"pnlStp3_EditSyst_DrivMotrEffc", "pnlStp3_ProjMgmt_DrivMotrEffc"}},
        {11,
         {"bibStp4_Over_DutyCycl", "DutyCycleGraph", "pnlStp3_EditSyst_DutyCycl",
          "pnlStp3_ProjMgmt_DutyCycl"}},
        {15, {"pnlStp3_EditSyst_FlowType", "pnlStp3_ProjMgmt_FlowType", "pnlStp4_SystCalc_FlowType"}},
        {16, {"pnlStp3_EditSyst_FlowMiniHead", "pnlStp3_ProjMgmt_FlowMiniHead"}},
        {13, {"pnlStp3_EditSyst_FlowPercLabl", "pnlStp3_ProjMgmt_FlowPercLabl"}},
        {19, {"pnlStp3_EditSyst_MotrEffcLostPerRwnd", "pnlStp3_ProjMgmt_MotrEffcLostPerRwnd"}},
        {20, {"pnlStp3_EditSyst_MotrNumbOfTimeRwnd", "pnlStp3_ProjMgmt_MotrNumbOfTimeRwnd"}},
        {21, {"pnlStp3_EditSyst_MotrPric", "pnlStp3_ProjMgmt_MotrPric"}},
        {22, {"pnlStp3_EditSyst_MotrRpm", "pnlStp3_ProjMgmt_MotrRpm"}},
        {24, {"pnlStp3_EditSyst_MotrFla", "pnlStp3_ProjMgmt_MotrFla"}},
        {25, {"pnlStp3_EditSyst_MotrVltg", "pnlStp3_ProjMgmt_MotrVltg"}},
        {27, {"pnlStp3_EditSyst_NumbOfSyst", "pnlStp3_ProjMgmt_NumbOfSyst"}},
        {40,
         {"pnlStp2_UtilAltrRate", "pnlStp3_EditSyst_UtilAltrRate", "pnlStp3_ProjMgmt_UtilAltrRate",
          "pnlStp3_ProjMgmt_UtilRateType"}},
        {41, {"pnlStp2_UtilDmndChrg", "pnlStp3_ProjMgmt_UtilDmndChrg"}},
        {42, {"pnlStp3_EditSyst_UtilDmndChrgRebt", "pnlStp3_ProjMgmt_UtilDmndChrgRebt"}},
        {43, {"lblStp4_SystCalc_PaybTime_Desc", "pnlStp2_UtilInctRebt", "pnlStp3_ProjMgmt_UtilInctRebt"}},
        {45, {"pnlStp3_EditSyst_Inct"}},
        {46, {"rdoStp3_EditSyst_UtilMotrPowrRebtIntr_OneTime", "rdoStp3_EditSyst_UtilMotrPowrRebtIntr_Yrly"}},
    };
    // The drive information panel is hidden whatever the features say.
    hideNamed({QStringLiteral("pnlStp3_EditSyst_DrivInfo")});
    for (const Row &row : rows) {
        // A row's controls are hidden when its feature is off; names missing from the form are
        // skipped by hideNamed.
        if (IsFeatureDisabled(row.feature)) {
            QStringList names;
            for (const char *name : row.names) {
                names << QString::fromLatin1(name);
            }
            hideNamed(names);
        }
    }
    if (IsFeatureDisabled(11)) {
        // Chart box 2 goes with the duty-cycle views hidden here. It is unchecked as well as
        // hidden, and LoadReportSettings skips it while feature 11 is off, so it stays unchecked.
        m_chkShowReportChart[2]->setChecked(false);
        m_chkShowReportChart[2]->setVisible(false);
        setTabVisible(m_graphs->tasGrph_Syst_DutyCycl, false);
        setTabVisible(m_step3Proj->ttsDutyCycleData, false);
    }
    if (IsFeatureDisabled(14)) {
        // Ten parameters each go through PrmEditAsLabel: 16 to 25 here, and 26 to 35 below.
        for (uint8_t n = 16; n <= 25; ++n) {
            PrmEditAsLabel(n);
        }
    }
    if (IsFeatureDisabled(17)) {
        for (uint8_t n = 26; n <= 35; ++n) {
            PrmEditAsLabel(n);
        }
    }
    if (IsFeatureDisabled(41) && IsFeatureDisabled(42)) {
        // The kVA/kW panel goes only when features 41 and 42 are both off.
        hideNamed({QStringLiteral("pnlStp2_KvaKw")});
    }
    if (IsFeatureDisabled(44)) {
        // Without feature 44 the incentive choice disappears, and the description is replaced by
        // one that does not offer it.
        hideNamed({QStringLiteral("Incentive01"), QStringLiteral("Incentive02")});
        m_step2->lblStp2_UtilInctRebt_Desc->setText(QStringLiteral(
            "Some utilities offer a one-time incentive for customers that install a drive system."));
    }
}

// ---- Connections ----

void TFanForm::connectControls()
{
    // Every command first finishes the edit being typed in: a shortcut or Enter moves no focus.
    const auto command = [this](QAbstractButton *button, void (TFanForm::*handler)()) {
        connect(button, &QAbstractButton::clicked, this, [this, handler] {
            leavePendingEdit();
            (this->*handler)();
        });
    };
    command(m_intro->BitBtn22, &TFanForm::ShowMainScreenClick);
    // Cancel and Close are connected without the wrapper, because done() finishes the pending edit
    // itself.
    connect(m_intro->BitBtn23, &QAbstractButton::clicked, this, [this] { done(QDialog::Rejected); });
    connect(m_intro->BitBtn4, &QAbstractButton::clicked, this,
            [this] { showHelp(QStringLiteral("NEW_PROJECT")); });
    connect(m_buttons->CloseButton, &QAbstractButton::clicked, this, [this] { done(QDialog::Accepted); });
    command(m_buttons->GoBack, &TFanForm::GoBackClick);
    command(m_buttons->Continue, &TFanForm::ContinueClick);
    command(m_buttons->HelpButton, &TFanForm::HelpButtonClick);
    command(m_buttons->BitBtn6, &TFanForm::HelpButtonClick);
    command(m_buttons->CalculatorButton, &TFanForm::CalculatorButtonClick);
    command(m_buttons->bibAddSystem, &TFanForm::bibAddSystemClick);
    command(m_buttons->AddSystemGoBack, &TFanForm::AddSystemGoBackClick);
    command(m_buttons->bibUpdateSystem, &TFanForm::bibUpdateSystemClick);
    command(m_buttons->BitBtn11, &TFanForm::BitBtn11Click);
    command(m_buttons->OverviewClose, &TFanForm::OverviewCloseClick);
    command(m_step1->BitBtn10, &TFanForm::BitBtn10Click);
    command(m_step1->ClearInfo, &TFanForm::ClearInfoClick);
    command(m_step2->bibStp2_Rstr, &TFanForm::bibStp2_RstrClick);
    command(m_step3Syst->RestoreButton, &TFanForm::RestoreDutyCycleDefaults);
    command(m_step3Syst->DutyCycleButton, &TFanForm::DutyCycleButtonClick);
    command(m_step3Syst->YearSelect1, &TFanForm::YearSelect1Click);
    command(m_step3Syst->YearSelect2, &TFanForm::YearSelect2Click);
    command(m_step3Proj->Add, &TFanForm::AddSystemClick);
    command(m_step3Proj->Edit, &TFanForm::mnuEditSystemClick);
    command(m_step3Proj->Remove, &TFanForm::mnuRemoveSystemClick);
    command(m_step3Proj->Calc, &TFanForm::SystemCalcClick);
    command(m_step3Proj->PrintButton, &TFanForm::PrintButtonClick);
    command(m_step4Syst->BitBtn3, &TFanForm::CfpButtonClick);
    command(m_step4Over->BitBtn12, &TFanForm::BitBtn12Click);
    command(m_step4Over->BitBtn13, &TFanForm::BitBtn13Click);
    command(m_step4Over->BitBtn14, &TFanForm::BitBtn14Click);
    command(m_step5->BitBtn25, &TFanForm::BitBtn25Click);
    command(m_step5->BitBtn15, &TFanForm::BitBtn15Click);
    command(m_step5->SaveButton, &TFanForm::SaveButtonClick);
    command(m_step5->EditReportButton, &TFanForm::EditReportButtonClick);
    command(m_graphs->SpeedButton36, &TFanForm::PrintGraphClick);
    command(m_graphs2->BitBtn7, &TFanForm::PrintGraphClick);
    command(m_graphs->BitBtn5, &TFanForm::BitBtn5Click);
    command(m_graphs2->BitBtn1, &TFanForm::BitBtn5Click);

    // The graph buttons of step 4 and their twins on the single-system overview.
    const std::initializer_list<std::tuple<QAbstractButton *, QAbstractButton *, QWidget *>> graphs = {
        {m_step4Syst->DutyCycleGraph, m_step4Over->bibStp4_Over_DutyCycl, m_graphs->tasGrph_Syst_DutyCycl},
        {m_step4Syst->PaybackGraph, m_step4Over->bibStp4_Over_Payb, m_graphs->tasGrph_Syst_Payb},
        {m_step4Syst->PowerRequired, m_step4Over->bibStp4_Over_PowrRequ, m_graphs->tasGrph_Syst_PowrRequ},
        {m_step4Syst->AnnualEnergy, m_step4Over->bibStp4_Over_AnnuEnrgUsge,
         m_graphs->tasGrph_Syst_AnnuEnrgUsge},
        {m_step4Syst->AnnualSavingsGraph, m_step4Over->bibStp4_Over_EnrgSvng,
         m_graphs->tasGrph_Syst_EnrgSvng},
        {m_step4Syst->Co2Savings2, m_step4Over->bibStp4_Over_AnnuCo2Emis, m_graphs->tasGrph_Syst_AnnuCo2Emis},
    };
    for (const auto &[button, twin, tab] : graphs) {
        for (QAbstractButton *b : {button, twin}) {
            // A step 4 button and its overview twin open the same graph tab.
            connect(b, &QAbstractButton::clicked, this, [this, tab] {
                leavePendingEdit();
                m_uiHelper->ShowSystemGraph(tab);
            });
        }
    }

    // Report links and options.
    for (TLink *link : {m_step5->Url}) {
        connect(link, &TLink::clicked, this, [this] {
            leavePendingEdit();
            PreviewReport();
        });
    }
    connect(m_step5->Link1, &TLink::clicked, this, [this] {
        leavePendingEdit();
        PrintReport();
    });
    connect(m_step5->Link2, &TLink::clicked, this, [this] {
        leavePendingEdit();
        ExportButtonClick();
    });
    connect(m_step5->Link3, &TLink::clicked, this, [this] {
        leavePendingEdit();
        EmailButtonClick();
    });
    // The layout options follow Page_R2, whichever of the two radio buttons was clicked.
    connect(m_step5->Page_R1, &QAbstractButton::clicked, this, &TFanForm::UpdateReportLayoutOptions);
    connect(m_step5->Page_R2, &QAbstractButton::clicked, this, &TFanForm::UpdateReportLayoutOptions);
    // The clicked box is passed, so that the other box is the one checked again.
    connect(m_step5->Page_R2b, &QAbstractButton::clicked, this,
            [this] { CheckReportSections(m_step5->Page_R2b); });
    connect(m_step5->Page_R2c, &QAbstractButton::clicked, this,
            [this] { CheckReportSections(m_step5->Page_R2c); });

    // Steps.
    connect(m_ui->PageControl1, &QTabWidget::currentChanged, this, [this] { PageControl1Change(); });

    // Chart views.
    connect(m_graphs->DutyCycleValue, &QComboBox::activated, this,
            [this] { ToggleSeriesMarks(m_graphs->DutyCycleValue, Series(QStringLiteral("DutySeries2"))); });
    // These chart combos react to activated, which fires only for a user's choice, so setting them
    // in code toggles no marks.
    connect(m_graphs->PaybackValues, &QComboBox::activated, this,
            [this] { ToggleSeriesMarks(m_graphs->PaybackValues, Series(QStringLiteral("PaybackChart"))); });
    connect(m_graphs2->PaybackVal2, &QComboBox::activated, this, [this] {
        ToggleSeriesMarks(m_graphs2->PaybackVal2, Series(QStringLiteral("PaybackChart2Total")));
    });
    connect(m_graphs->EnergySavingsValues, &QComboBox::activated, this, [this] {
        ToggleSeriesMarks(m_graphs->EnergySavingsValues, Series(QStringLiteral("SavingsChart")));
    });
    connect(m_graphs->PowerRequiredValues, &QComboBox::activated, this, [this] {
        ToggleSeriesPairMarks(m_graphs->PowerRequiredValues, Series(QStringLiteral("PowerRequired_Drive")),
                              Series(QStringLiteral("PowerRequired_Compare")));
    });
    connect(m_graphs->AnnualEnergyValues, &QComboBox::activated, this, [this] {
        ToggleSeriesPairMarks(m_graphs->AnnualEnergyValues, Series(QStringLiteral("PowerRequired_Anu_Drive")),
                              Series(QStringLiteral("PowerRequired_Anu_Compare")));
    });
    connect(m_graphs->AnnualCo2Values, &QComboBox::activated, this, [this] {
        ToggleSeriesPairMarks(m_graphs->AnnualCo2Values, Series(QStringLiteral("Co2_Required_Anu_Drive")),
                              Series(QStringLiteral("Co2_Required_Anu_Compare")));
    });
    // currentIndexChanged also fires for changes made in code.
    connect(m_graphs->YearsCombo, &QComboBox::currentIndexChanged, this,
            [this](int index) { setYearAxis(QStringLiteral("PaybackChart1"), index); });
    connect(m_graphs2->YearsCombo2, &QComboBox::currentIndexChanged, this,
            [this](int index) { setYearAxis(QStringLiteral("PaybackChart2"), index); });

    // Systems tree, its popup menu and the overview's systems.
    connectSystemsControls();

    // Project data: a change marks the project modified.
    for (QLineEdit *edit :
         {m_step1->AddressFor, m_step1->AreaCodeFor, m_step1->CityFor, m_step1->CompanyFor,
          m_step1->ContactFor, m_step1->CountryFor, m_step1->EmailFor, m_step1->FaxFor, m_step1->StateFor,
          m_step1->TelFor, m_step1->TitleFor, m_step2->UtilityName, m_step1->ZipFor}) {
        // textChanged also fires when code sets the text, so ClearInfoClick marks the project
        // modified too. The rate edits below use textEdited, which only typing triggers.
        connect(edit, &QLineEdit::textChanged, this, [] { ProjectModified = true; });
    }
    // The project name also refreshes the main window's status, through ProjectNameChange.
    connect(m_step1->ProjectName, &QLineEdit::textChanged, this, &TFanForm::ProjectNameChange);
    for (QLineEdit *edit : {m_step2->A104, m_step2->A105, m_step2->A106, m_step2->A107}) {
        connect(edit, &QLineEdit::textEdited, this, &TFanForm::markModified);
    }
    // The kVA/kW combo and the incentive buttons mark the project modified only on a user's
    // action.
    connect(m_step2->KvaKw, &QComboBox::activated, this, &TFanForm::markModified);
    connect(m_step2->Incentive01, &QAbstractButton::clicked, this, &TFanForm::markModified);
    connect(m_step2->Incentive02, &QAbstractButton::clicked, this, &TFanForm::markModified);

    // System page.
    connect(m_step3Syst->AppType, &QComboBox::activated, this, [this] { appTypeChanged(true); });
    connect(m_step3Syst->cboStp3_EditSyst_UtilMotrPowrRebt_Unit, &QComboBox::activated, this,
            &TFanForm::cboRebateUnitChange);
}

void TFanForm::markModified()
{
    ProjectModified = true;
}

void TFanForm::ShowMainScreenClick()
{
    m_uiHelper->ShowMainScreen();
}

void TFanForm::GoBackClick()
{
    NavigateStep(false);
}

void TFanForm::ContinueClick()
{
    NavigateStep(true);
}

void TFanForm::YearSelect1Click()
{
    m_uiHelper->SetOperatingHoursMode(1);
}

void TFanForm::YearSelect2Click()
{
    m_uiHelper->SetOperatingHoursMode(2);
}

void TFanForm::BitBtn5Click()
{
    // Mode 3 is also the mode FormClose leaves the main view in.
    m_uiHelper->SetMainViewMode(3);
}

void TFanForm::BitBtn25Click()
{
    // Signals are blocked, so this jump to step 1 skips PageControl1Change: no duty-cycle check
    // and no ApplyProjectInfo.
    const QSignalBlocker quiet(m_ui->PageControl1);
    m_ui->PageControl1->setCurrentWidget(m_ui->Step1);
    m_uiHelper->UpdateFinishButton();
}

// ---- Showing and closing ----

void TFanForm::showEvent(QShowEvent *event)
{
    // FormShow runs before the base show, and only for showings asked for by the program, not for
    // re-shows by the window system.
    if (!event->spontaneous()) {
        FormShow();
    }
    QDialog::showEvent(event);
}

void TFanForm::FormShow()
{
    // 1.
    LoadReportSettings();
    // EditorShown stays false until the end of this method, so tab changes made below trigger no
    // checks.
    EDIT_SYSTEM = false;
    EditorShown = false;
    ReturnToOverview = false;
    // 2.
    if (Multip != nullptr) {
        Multip->UpdateCurrency();
        Multip->UpdateUnits();
        Multip->UpdatePower();
    }
    // 3. Titles by project type.
    const bool single = ProjectType == 0;
    // ProjectType 0 is a single-system project; only it gets the duty-cycle button and the shorter
    // titles.
    const QString step1Title =
        single ? QStringLiteral("Customer Information") : QStringLiteral("Project and Customer Information");
    const QString step3Title =
        single ? QStringLiteral("Define System") : QStringLiteral("Define System(s) / Project Overview");
    m_step3Syst->DutyCycleButton->setVisible(single);
    m_step1->lblStp1_Titl->setText(step1Title);
    m_intro->Step1Label->setText(step1Title);
    // For a single-system project, tab 1 reads 'Step 1. Customer Information'.
    m_ui->PageControl1->setTabText(m_ui->PageControl1->indexOf(m_ui->Step1),
                                   QStringLiteral("Step 1. ") + step1Title);
    m_intro->Step3Label->setText(step3Title);
    m_ui->PageControl1->setTabText(m_ui->PageControl1->indexOf(m_ui->Step3),
                                   QStringLiteral("Step 3. ") + step3Title);
    // 4.
    m_graphs->YearsCombo->setCurrentIndex(4);
    // Both years combos are reset on every showing, and through currentIndexChanged each reset
    // redraws its payback year axis.
    m_graphs2->YearsCombo2->setCurrentIndex(4);
    // 5.
    resetResultLabels();
    m_uiHelper->SetFinishButtonMode(2);
    m_uiHelper->UpdateOverviewView();
    m_uiHelper->ShowStep3View();
    {
        const QSignalBlocker quiet(m_ui->PageControl1);
        m_ui->PageControl1->setCurrentWidget(m_ui->Step1);
    }
    // 6.
    if (ShowProjectIntroduction && !ExistingProject) {
        // The introduction is shown only while the option is on and only for a project that does
        // not exist yet.
        m_uiHelper->ShowIntroductionScreen();
    } else {
        m_uiHelper->ShowMainScreen();
    }
    // 7.
    if (FanFormInitialized) {
        // Field values are loaded only once FormCreate has reached its step 9.
        Set_Fields(2);
    }
    // 8.
    (void)IsDutyCycleValid();
    // 9. A new project was just chosen.
    const bool newProject = SetupDone;
    // SetupDone marks a project that was just set up, and its controls get the defaults below. The
    // flag is cleared at step 11, so a later showing of the same project keeps what the user
    // chose.
    if (newProject) {
        m_step3Syst->AutoSearch->setChecked(false);
        m_step3Syst->Bypass_Option->setChecked(false);
        m_step2->Incentive01->setChecked(true);
        m_step2->Incentive02->setChecked(false);
        m_step3Syst->rdoStp3_EditSyst_UtilMotrPowrRebtIntr_OneTime->setChecked(true);
        m_step3Syst->rdoStp3_EditSyst_UtilMotrPowrRebtIntr_Yrly->setChecked(false);
        (void)ComboSelectObject(m_step3Syst->cboStp3_EditSyst_UtilMotrPowrRebt_Unit, 0);
        (void)ComboSelectIndex(m_step3Syst->VoltageClass, 0);
        Set_Application_Type(SelectedAppType);
        RestoreDutyCycleDefaults();
        (void)ComboSelectObject(GetFlowControlCombo(SelectedAppType), 0);
        EstimateMotorFla();
    }
    // 10.
    rebuildSystemsTree();
    // 11. The drive catalogue lookups have nothing to do in this system.
    if (newProject) {
        SetupDone = false;
    }
    // 12.
    EditorShown = true;
}

void TFanForm::changeEvent(QEvent *event)
{
    // Only activation changes of the visible window count: gaining focus re-tags the edits, and
    // losing it stores the fields with Set_Fields(1).
    if (event->type() == QEvent::ActivationChange && isVisible()) {
        if (isActiveWindow()) {
            FormActivate();
        } else {
            FormDeactivate();
        }
    }
    QDialog::changeEvent(event);
}

void TFanForm::FormActivate()
{
    AssignEditTags();
}

void TFanForm::FormDeactivate()
{
    Set_Fields(1);
}

bool TFanForm::FormCloseQuery()
{
    // With an invalid duty cycle, the user is put back on step 3 and the close is refused.
    if (validateShownDutyCycle()) {
        return true;
    }
    const QSignalBlocker quiet(m_ui->PageControl1);
    m_ui->PageControl1->setCurrentWidget(m_ui->Step3);
    m_uiHelper->UpdateFinishButton();
    return false;
}

void TFanForm::done(int result)
{
    // A nested call made while closing, or a call on a hidden window, closes straight away without
    // the checks.
    if (m_closing || !isVisible()) {
        QDialog::done(result);
        return;
    }
    leavePendingEdit();
    if (!FormCloseQuery()) {
        return;
    }
    // Set only after the close query has passed, and cleared once the base done returns.
    m_closing = true;
    // What Go Back on step 1 does: the last inputs of a single-system project reach system 1.
    if (!m_appliedBeforeClose) {
        // Go Back on step 1 has already applied the inputs in NavigateStep and set the flag, so
        // they are not applied twice. The flag is cleared either way.
        ApplyProjectInfo();
    }
    m_appliedBeforeClose = false;
    // FormDeactivate stores the fields and FormClose saves the report settings, both before the
    // dialog is hidden.
    FormDeactivate();
    FormClose();
    QDialog::done(result);
    m_closing = false;
}

void TFanForm::FormClose()
{
    SaveReportSettings();
    // Leaves step 3 in its default view, the main view in mode 3 and step 1 selected, so the next
    // showing starts from there.
    m_uiHelper->ShowStep3View();
    m_uiHelper->SetMainViewMode(3);
    const QSignalBlocker quiet(m_ui->PageControl1);
    m_ui->PageControl1->setCurrentWidget(m_ui->Step1);
}

void TFanForm::keyPressEvent(QKeyEvent *event)
{
    QDialog::keyPressEvent(event);
}

// ---- Navigation ----

void TFanForm::NavigateStep(bool Forward)
{
    // An invalid duty cycle on the shown page blocks both directions. Otherwise the inputs are
    // applied before the page moves.
    if (!validateShownDutyCycle()) {
        return;
    }
    ApplyProjectInfo();
    QTabWidget *pages = m_ui->PageControl1;
    {
        const QSignalBlocker quiet(pages);
        if (Forward) {
            SelectNextVisiblePage(pages);
        } else if (pages->currentIndex() < 1) {
            // Back from step 1 closes the editor with Rejected and marks the inputs as already
            // applied.
            m_appliedBeforeClose = true;
            done(QDialog::Rejected);
            return;
        } else if (!(pages->currentWidget() == m_ui->Step4 &&
                     m_ui->pnlStp4_SystCalc->isVisibleTo(m_ui->Step4))) {
            // Reached unless the current page is step 4 with its system calculation panel showing;
            // in that case Back leaves the page unchanged.
            SelectPrevVisiblePage(pages);
        }
    }
    m_uiHelper->UpdateFinishButton();
}

// Page changes that this form makes under a QSignalBlocker do not reach this handler.
void TFanForm::PageControl1Change()
{
    if (!EditorShown) {
        return;
    }
    leavePendingEdit();
    QTabWidget *pages = m_ui->PageControl1;
    // Leaving step 3 with an invalid duty cycle snaps back to step 3 under a signal block, so this
    // handler is not entered again.
    if (pages->currentWidget() != m_ui->Step3 && !validateShownDutyCycle()) {
        const QSignalBlocker quiet(pages);
        pages->setCurrentWidget(m_ui->Step3);
        return;
    }
    // Applied only after the check, so a tab change never applies an invalid duty cycle.
    ApplyProjectInfo();
    if (pages->currentWidget() != m_ui->Step3) {
        m_uiHelper->ShowStep3View();
    }
    m_uiHelper->UpdateFinishButton();
}

// ---- Step-level buttons ----

void TFanForm::HelpButtonClick()
{
    static const std::array<const char *, 5> kTopics{"Step_1", "Step_2", "Step_3", "Step_4", "Step_5"};
    const int index = m_ui->PageControl1->currentIndex();
    // Tab indexes 0 to 4 map to the step topics. Anything else, including -1 for no tab, opens the
    // contents.
    showHelp(index >= 0 && index < 5 ? QString::fromLatin1(kTopics[static_cast<size_t>(index)])
                                     : QStringLiteral("contents"));
}

void TFanForm::CalculatorButtonClick()
{
    // A Shift-click runs ApplyProjectInfo with the debug log on instead of opening a calculator.
    if (Services().keyboardModifiers().testFlag(Qt::ShiftModifier)) {
        DebugLogEnabled = true;
        ApplyProjectInfo();
        DebugLogEnabled = false;
    } else if (Form1 != nullptr) {
        Form1->BtnCalcClick();
    } else {
        (void)Services().startCalculator();
    }
}

void TFanForm::ClearInfoClick()
{
    // Emptying the edits fires their textChanged, which marks the project modified.
    SetAllEditTexts(m_step1->Panel12, QString());
}

void TFanForm::BitBtn10Click()
{
    showSetupPage(QStringLiteral("ctsReportLayout"));
}

void TFanForm::CfpButtonClick()
{
    showSetupPage(QStringLiteral("ctsCarbonFootprint"));
}

void TFanForm::EditReportButtonClick()
{
    showSetupPage(QStringLiteral("ctsReportLayout"));
}

void TFanForm::showSetupPage(const QString &tabName)
{
    if (Multip == nullptr) {
        return;
    }
    // Only a visible tab that holds the named page opens the setup window; without one, nothing
    // happens.
    QWidget *page = findNamedChild<QWidget>(Multip, tabName);
    for (QTabWidget *tabs : Multip->findChildren<QTabWidget *>()) {
        const int index = tabs->indexOf(page);
        if (index >= 0 && tabs->isTabVisible(index)) {
            tabs->setCurrentIndex(index);
            Multip->exec();
            // After the modal setup, the current page is handled as on a tab change: checked,
            // applied and the finish button updated.
            PageControl1Change();
            return;
        }
    }
}

void TFanForm::BitBtn15Click()
{
    // Saving is left to the main window; without one, the button does nothing.
    if (Form1 != nullptr) {
        (void)Form1->btnSaveClick();
    }
}

void TFanForm::SaveButtonClick()
{
    if (Form1 != nullptr) {
        (void)Form1->SaveAsClick();
    }
}

void TFanForm::ProjectNameChange()
{
    ProjectModified = true;
    if (Form1 != nullptr) {
        // The main window's status is refreshed on each keystroke in the project name.
        Form1->Update_Status();
    }
}

void TFanForm::showHelp(const QString &topic)
{
    // Help goes through the main window when there is one, and otherwise straight to the help
    // service.
    if (Form1 != nullptr) {
        Form1->GetHelp(topic);
    } else {
        Services().showHelp(topic);
    }
}

void TFanForm::EscCancelClick()
{
    // -1 leaves no system selected before the overview is shown.
    CurrentSystemIndex = -1;
    m_uiHelper->ShowProjectOverviewView();
}

void TFanForm::ctcFlowControlChange()
{
    Calculate_Single_System(CurrentSystemIndex, 0);
}

// ---- Report layout options ----

void TFanForm::LoadReportSettings()
{
    TReg reg;
    reg.SetPath(kSetupRegistryPath);
    (void)reg.Open();
    // G1 to G6 default to checked. G2 is not read while feature 11 is off, so it keeps the
    // unchecked state that applyFeatureTable gave it.
    for (int i = 1; i <= 6; ++i) {
        if (i == 2 && IsFeatureDisabled(11)) {
            continue;
        }
        m_chkShowReportChart[i]->setChecked(
            reg.ReadBoolean(kSectionReport, QStringLiteral("G%1").arg(i), true));
    }
    // Both radio buttons may be off (a hand-edited store): the group must allow that.
    m_step5->Page_R1->setAutoExclusive(false);
    m_step5->Page_R2->setAutoExclusive(false);
    // PR2 defaults to true and PR1 to false, so an empty store chooses the full layout.
    m_step5->Page_R1->setChecked(reg.ReadBoolean(kSectionReport, QStringLiteral("PR1"), false));
    m_step5->Page_R2->setChecked(reg.ReadBoolean(kSectionReport, QStringLiteral("PR2"), true));
    if (m_step5->Page_R1->isChecked() && m_step5->Page_R2->isChecked()) {
        m_step5->Page_R1->setChecked(false); // the later value wins, as the options are read in order
    }
    // Exclusivity returns once the stored state is set. A state with both buttons off stays until
    // the user clicks one.
    m_step5->Page_R1->setAutoExclusive(true);
    m_step5->Page_R2->setAutoExclusive(true);
    m_step5->Page_R2b->setChecked(reg.ReadBoolean(kSectionReport, QStringLiteral("PR2B"), true));
    m_step5->Page_R2c->setChecked(reg.ReadBoolean(kSectionReport, QStringLiteral("PR2C"), true));
    // Runs after the radio buttons are set, so the options' enabled state matches the stored
    // layout.
    UpdateReportLayoutOptions();
    m_step5->IntroScreen->setChecked(ShowProjectIntroduction);
    reg.Close();
}

void TFanForm::SaveReportSettings()
{
    TReg reg;
    reg.SetPath(kSetupRegistryPath);
    // All six boxes are written, G2 included, even when LoadReportSettings skipped it.
    for (int i = 1; i <= 6; ++i) {
        reg.WriteBoolean(kSectionReport, QStringLiteral("G%1").arg(i), m_chkShowReportChart[i]->isChecked());
    }
    reg.WriteBoolean(kSectionReport, QStringLiteral("PR1"), m_step5->Page_R1->isChecked());
    reg.WriteBoolean(kSectionReport, QStringLiteral("PR2"), m_step5->Page_R2->isChecked());
    reg.WriteBoolean(kSectionReport, QStringLiteral("PR2B"), m_step5->Page_R2b->isChecked());
    reg.WriteBoolean(kSectionReport, QStringLiteral("PR2C"), m_step5->Page_R2c->isChecked());
    // The global option is updated from the check box as well as stored under L2.
    ShowProjectIntroduction = m_step5->IntroScreen->isChecked();
    reg.WriteBoolean(kSectionProgram, QStringLiteral("L2"), ShowProjectIntroduction);
}

void TFanForm::UpdateReportLayoutOptions()
{
    // The chart boxes and both sections can be used only while Page_R2 is checked.
    const bool full = m_step5->Page_R2->isChecked();
    for (int i = 1; i <= 6; ++i) {
        m_chkShowReportChart[i]->setEnabled(full);
    }
    m_step5->Page_R2b->setEnabled(full);
    m_step5->Page_R2c->setEnabled(full);
}

void TFanForm::CheckReportSections(QObject *Sender)
{
    // Nothing to do while either section stays checked.
    if (m_step5->Page_R2b->isChecked() || m_step5->Page_R2c->isChecked()) {
        return;
    }
    // The other box is checked, not the clicked one: unchecking R2b while R2c is off checks R2c
    // and shows the note.
    if (Sender == m_step5->Page_R2b) {
        m_step5->Page_R2c->setChecked(true);
    } else {
        m_step5->Page_R2b->setChecked(true);
    }
    showMessageBox(KvsMessageKind::Information,
                   QStringLiteral("At least one report section has to be selected."));
}
