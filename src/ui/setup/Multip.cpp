/*
 * Runs the program setup dialog, which covers preferences, currency, power and measurement units,
 * efficiency curves, carbon footprint factors and report details. It loads these from the current
 * user's registry branch through a TReg and saves them back. Load_Opt and Load_Opt2 fill both the
 * controls and the shared globals. Save_Opt writes them back and marks the project modified when a
 * project-dependent value changed; while OptionsFromProject is set, that group is neither loaded
 * from nor written to the registry. Numeric edits carry a parameter number as their tag, and a
 * focus filter range-checks and reformats them when the user leaves them. The dialog also writes
 * currency, power and pressure captions into the system editor's controls when that editor exists,
 * and on cancel it puts every control back to the value in force.
 */
#include "Multip.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QRadioButton>

#include "Fan.h"
#include "KvsEnergyFeatures.h"
#include "KvsEnergyProject.h"
#include "KvsNamedChild.h"
#include "KvsPlainTextEdit.h"
#include "KvsForms.h"
#include "KvsPrmEdit.h"
#include "KvsServices.h"
#include "KvsShared.h"
#include "KvsUiHelper.h"
#include "MainConstants.h"
#include "MultipNames.h"
#include "uReg.h"
#include "ui_Multip.h"

using namespace multip;

namespace {

// The value a checked edit held when the user entered it.
constexpr const char *kValueOnEntry = "vlmValueOnEntry";

// The parameter behind each named edit of this dialog.
struct PrmEditName
{
    QString name;
    int parameter = 0;
};

// Builds the name-to-parameter table that FormCreate uses to tag the edits. It holds five fixed
// entries plus one entry per flow point for each curve family.
QList<PrmEditName> parameterEditNames()
{
    QList<PrmEditName> names{{QStringLiteral("VfdE100"), 11},
                             {QStringLiteral("CfpLbs"), 38},
                             {QStringLiteral("CfpLbs1"), 39},
                             {QStringLiteral("CfpLbs2"), 40},
                             {QStringLiteral("CfpLbs3"), 41}};
    // Each family's edits take consecutive parameter numbers, starting at the number given here.
    const std::pair<const char *, int> families[] = {
        {"DE", 42}, {"IvE", 52}, {"VaE", 62}, {"C1E", 72}, {"C2E", 82}};
    for (const auto &[base, first] : families) {
        for (int i = 0; i < kFlowPointCount; ++i) {
            // Names run from the highest flow down while parameters run up. For DE, i = 0 gives
            // "DE" plus kFlowPointCount*10 with parameter 42, and the next i gives ten less with
            // 43.
            names.append({QLatin1String(base) + QString::number((kFlowPointCount - i) * 10), first + i});
        }
    }
    return names;
}

// True when the name is a curve prefix followed by a whole number. "DE100" and "VfdE100" match;
// "DE" alone, "DEx" and any "CfpLbs" name do not.
bool isCurveEditName(const QString &name)
{
    for (const char *base : {"VfdE", "DE", "IvE", "VaE", "C1E", "C2E"}) {
        if (name.startsWith(QLatin1String(base))) {
            bool ok = false;
            // The text after the prefix must parse as an integer; an empty remainder fails the
            // parse.
            name.mid(static_cast<qsizetype>(qstrlen(base))).toInt(&ok);
            if (ok) {
                return true;
            }
        }
    }
    return false;
}

// Checks exactly one button of an exclusive group, or none when button is null.
void checkOnly(const QList<QRadioButton *> &group, QRadioButton *button)
{
    for (QRadioButton *b : group) {
        // Clearing every button of an exclusive group needs exclusivity off for a moment.
        b->setAutoExclusive(false);
        b->setChecked(b == button);
        b->setAutoExclusive(true);
    }
}

// The system editor's control of that name, or null when the editor does not exist (yet).
QObject *editorControl(const char *name)
{
    // Looks the control up by name under FanForm on each call, so a null result is normal until
    // that form is created.
    return FanForm != nullptr ? findNamedChild<QObject>(FanForm, QLatin1String(name)) : nullptr;
}

void setEditorText(const char *name, const QString &text)
{
    // Does nothing when the editor or the named control is absent.
    if (QObject *control = editorControl(name)) {
        // Sets the text through the Qt property, so any control type that exposes a "text"
        // property accepts it.
        control->setProperty("text", text);
    }
}

} // namespace

// The registry object and the form setup must exist before the dialog registers itself as the
// project file's program setup.
TMultip::TMultip(QWidget *parent) : QDialog(parent), m_ui(std::make_unique<Ui::Multip>())
{
    m_ui->setupUi(this);
    // The dialog is the Qt parent of this object and deletes it. Every load and save goes to
    // HKEY_CURRENT_USER under the setup path that FormCreate sets.
    m_regist = new TReg(this);
    m_regist->setObjectName(QStringLiteral("Regist"));
    m_regist->SetRoot(TRoot::rHKEY_CURRENT_USER);
    FormCreate();
    SetProjectFileProgramSetup(this);
}

TMultip::~TMultip()
{
    // Unregisters first, so that project code stops reaching this dialog before its controls are
    // destroyed.
    SetProjectFileProgramSetup(nullptr);
    if (!m_prmEdits.empty()) {
        // The store would keep pointers to edits that are about to go.
        UnbindPrmEdits();
    }
}

// ---- Creation ----------------------------------------------------------------------------------

void TMultip::FormCreate()
{
    // Every later Open, Read and Write call works relative to this path.
    m_regist->SetPath(kSetupRegistryPath);
    // The dialog's own look: white, Arial 13 px.
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    QFont arial = font();
    arial.setFamily(QStringLiteral("Arial"));
    arial.setPixelSize(13);
    setFont(arial);
    // L3 starts checked until Load_Opt reads the stored value.
    m_ui->L3->setChecked(true);
    m_ui->lblEffcSetp_VariSpedDriv->setText(QStringLiteral("VFD / Inverter"));

    QPalette red = m_ui->lblActvProjSett->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    m_ui->lblActvProjSett->setPalette(red);
    // A style sheet would override the palette; an empty one lets the red text colour show.
    m_ui->lblActvProjSett->setStyleSheet(QString());

    if (IsFeatureDisabled(kFeatureCumulativePayback)) {
        m_ui->L3->hide();
    }
    if (IsFeatureDisabled(kFeatureDriveEfficiency)) {
        m_ui->pnlEffcSetp_VariSpedDriv->hide();
    }
    // Counts the hidden throttling-method panels. Only a value of 3, meaning all of them are
    // hidden, passes the test below.
    int hidden = 0;
    if (IsFeatureDisabled(kFeatureInletVane)) {
        ++hidden;
        m_ui->pnlEffcSetp_InltVane->hide();
    }
    if (IsFeatureDisabled(kFeatureOutletDamper)) {
        ++hidden;
        m_ui->pnlEffcSetp_OutlDmpr->hide();
    }
    if (IsFeatureDisabled(kFeatureThrottlingValve)) {
        ++hidden;
        m_ui->pnlEffcSetp_ThrtValv->hide();
    }
    QTabWidget *pages = m_ui->PageControl1;
    // The flow column only labels the rows of the method panels, so it goes when none of them is
    // left or when the whole setup is disabled.
    if (hidden > 2 || IsFeatureDisabled(kFeatureEfficiencySetup)) {
        m_ui->pnlEffcSetp_FlowPerc->hide();
        // The tab is dropped only when the drive panel is gone too, so it is never shown empty.
        if (m_ui->pnlEffcSetp_VariSpedDriv->isHidden()) {
            pages->setTabVisible(pages->indexOf(m_ui->ctsEfficiencySetup), false);
        }
    }
    // The curve panels sit side by side in a layout: a hidden one leaves no gap.
    if (IsFeatureDisabled(kFeatureCustomMethods)) {
        pages->setTabVisible(pages->indexOf(m_ui->ctsCustomEfficiency), false);
    }
    if (IsFeatureDisabled(kFeatureReportLogo)) {
        m_ui->pnlCustLogo->hide();
    }

    // Every bound edit carries its parameter number, as the system editor tags them too: the
    // range check reads the number from the tag.
    for (const PrmEditName &entry : parameterEditNames()) {
        // Names without a matching edit are skipped.
        if (auto *edit = findNamedChild<QLineEdit>(this, entry.name)) {
            setControlTag(edit, entry.parameter);
        }
    }

    // The filters are installed after tagging, and alignFlowRows runs after the feature hiding,
    // since both depend on which edits and labels are in place.
    setupKeyFilters();
    setupEditFilters();
    connectHandlers();
    alignFlowRows();
    buildLayoutSketches();
    // Opens the dialog on the preferences page.
    SelectVisiblePage(pages, pages->indexOf(m_ui->ctsPreferences));
}

void TMultip::setupKeyFilters()
{
    // Digits and the locale's own separators, also where those lie outside Latin-1.
    const QString numberKeys = numberEditKeys(false);
    for (QLineEdit *edit : findChildren<QLineEdit *>()) {
        const QString name = edit->objectName();
        // CfpLbs1 has always relied on the range check alone, but takes the marks as the others.
        if (isCurveEditName(name) || name == QLatin1String("CfpLbs") || name == QLatin1String("CfpLbs2") ||
            name == QLatin1String("CfpLbs3")) {
            // AllowOnly limits these edits to the number keys listed in numberKeys.
            installKeyFilter(edit, KeyFilterMode::AllowOnly, numberKeys);
        }
        // The same name test decides which edits the focus filter watches, and checkFocusedEdit
        // uses it again, so changing it here means changing it there too.
        if (isCurveEditName(name) || name.startsWith(QLatin1String("CfpLbs"))) {
            takeTypedNumberMarks(edit);
        }
    }
    // Text filters refuse what a project file's code page cannot hold.
    installKeyFilter(m_ui->CurrCustom, KeyFilterMode::Reject, TKvsByteSet(), kCustomCurrencyLength);
    installKeyFilter(m_ui->CustomTitle1, KeyFilterMode::Reject, TKvsByteSet(), kCustomTitleLength);
    installKeyFilter(m_ui->CustomTitle2, KeyFilterMode::Reject, TKvsByteSet(), kCustomTitleLength);
    installKeyFilter(m_ui->CfpDes, KeyFilterMode::Reject, TKvsByteSet(), kCarbonTitleLength);

    // The memos refuse what the user adds beyond their length; text the program sets stays whole.
    for (KvsPlainTextEdit *memo : {m_ui->CompanyInfo, m_ui->PrBy}) {
        // The length applies to both report memos.
        memo->setMaxLength(kReportTextLength);
    }
}

void TMultip::setupEditFilters()
{
    for (QLineEdit *edit : findChildren<QLineEdit *>()) {
        const QString name = edit->objectName();
        if (isCurveEditName(name) || name.startsWith(QLatin1String("CfpLbs"))) {
            // The dialog's eventFilter receives their focus events; it stores the value on entry
            // and runs the range check on exit.
            edit->installEventFilter(this);
        }
    }
}

void TMultip::connectHandlers()
{
    connect(m_ui->GoBack_Button, &QPushButton::clicked, this, &TMultip::GoBack_ButtonClick);
    connect(m_ui->NextButton, &QPushButton::clicked, this, &TMultip::NextButtonClick);
    connect(m_ui->SelectBtn, &QPushButton::clicked, this, &TMultip::SaveButtonClick);
    connect(m_ui->Cancel_Button, &QPushButton::clicked, this, &TMultip::CloseButtonClick);
    connect(m_ui->Url, &TLink::clicked, this, &TMultip::UrlClick);
    connect(m_ui->bibEffcSetp_Rset, &QPushButton::clicked, this, &TMultip::bibEffcSetp_RsetClick);
    connect(m_ui->bibCustEffc_Rset, &QPushButton::clicked, this, &TMultip::bibCustEffc_RsetClick);
    connect(m_ui->bibCrbnFtpr_Rset, &QPushButton::clicked, this, &TMultip::bibCrbnFtpr_RsetClick);
    connect(m_ui->BitBtn1, &QPushButton::clicked, this, &TMultip::VIEVLogo);
    connect(m_ui->BitBtn2, &QPushButton::clicked, this, &TMultip::ClearButtonClick);
}

void TMultip::alignFlowRows()
{
    // The flow column labels each row of the curve panels beside it: give its labels the height
    // of an edit so that the rows line up at any font and scale.
    const int rowHeight = m_ui->DE100->sizeHint().height();
    // Every label of the flow column except its header gets the edit's height.
    for (QLabel *label : m_ui->pnlEffcSetp_FlowPerc->findChildren<QLabel *>()) {
        if (label != m_ui->lblEffcSetp_FlowPerc) {
            label->setFixedHeight(rowHeight);
        }
    }
    // The header takes the height of a panel header, so the header row lines up as well.
    m_ui->lblEffcSetp_FlowPerc->setFixedHeight(m_ui->lblEffcSetp_OutlDmpr->sizeHint().height());
}

// ---- IKvsPrmEditOwner ----------------------------------------------------------------------------

IKvsPrmEdit *TMultip::findEdit(const QString &name)
{
    // Adapters are cached by name, so each edit is wrapped once and repeated lookups return the
    // same pointer.
    const auto found = m_prmEdits.find(name);
    if (found != m_prmEdits.end()) {
        return found->second.get();
    }
    // Returns null for an unknown name and for an empty one. The store owns each adapter from then
    // on, until UnbindPrmEdits or destruction.
    auto *edit = findNamedChild<QLineEdit>(this, name);
    if (edit == nullptr || name.isEmpty()) {
        return nullptr;
    }
    auto adapter = std::make_unique<KvsLineEditPrm>(edit);
    IKvsPrmEdit *result = adapter.get();
    m_prmEdits.emplace(name, std::move(adapter));
    return result;
}

// ---- Showing, closing, navigation --------------------------------------------------------------

void TMultip::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous shows come from the window system, for example on restore after minimising. Only
    // a show requested by the program refreshes the captions and takes the snapshot used by
    // cancel.
    if (!event->spontaneous()) {
        FormShow();
    }
}

void TMultip::FormShow()
{
    // The red notice and the red captions tell the user that the settings come from the open
    // project. Otherwise the captions take the normal text colour of L2.
    m_ui->lblActvProjSett->setVisible(OptionsFromProject);
    const QColor colour = OptionsFromProject ? m_ui->lblActvProjSett->palette().color(QPalette::WindowText)
                                             : m_ui->L2->palette().color(QPalette::WindowText);
    for (QLabel *caption :
         {m_ui->lblCarbFtpr_CarbEmis, m_ui->lblCustEffc_CustEfc1, m_ui->lblCustEffc_CustEfc2,
          m_ui->lblEffcSetp_InltVane, m_ui->lblEffcSetp_OutlDmpr, m_ui->lblEffcSetp_ThrtValv,
          m_ui->lblEffcSetp_VariSpedDriv, m_ui->lblPref_Curr, m_ui->lblPref_Powr, m_ui->lblPref_Unit}) {
        QPalette palette = caption->palette();
        palette.setColor(QPalette::WindowText, colour);
        caption->setPalette(palette);
    }
    // Must run after the controls are filled, because cancel restores exactly this state.
    rememberShownState();
}

// Snapshots the report text and logo as shown, so that restoreControls can undo edits made after
// the dialog opened.
void TMultip::rememberShownState()
{
    m_shownCompanyInfo = m_ui->CompanyInfo->toPlainText();
    m_shownPrBy = m_ui->PrBy->toPlainText();
    m_shownLogoFileN = m_ui->LogoFileN->text();
    m_shownCompanyLogoFile = companyLogoFile();
}

void TMultip::done(int result)
{
    // Covers Cancel, Escape and closing the window alike, since each of these reaches done with a
    // result other than Accepted.
    if (result != QDialog::Accepted) {
        restoreControls();
    }
    // Runs for accept and cancel alike. After a cancel it stores the restored values rather than
    // the typed ones.
    FormDeactivate();
    QDialog::done(result);
}

void TMultip::GoBack_ButtonClick()
{
    SelectPrevVisiblePage(m_ui->PageControl1);
}

void TMultip::NextButtonClick()
{
    SelectNextVisiblePage(m_ui->PageControl1);
}

void TMultip::SaveButtonClick()
{
    // An edit that still has focus may not have had its focus-out yet. Checking it here makes
    // Save_Opt read a clamped, formatted value.
    checkFocusedEdit();
    Save_Opt();
    accept();
}

void TMultip::CloseButtonClick()
{
    reject();
}

void TMultip::UrlClick()
{
    // The checkbox state is stored before the proxy dialog opens, and re-read afterwards in case
    // that dialog changed it.
    setCheckForUpdateFlag(m_ui->L50->isChecked());
    FormDeactivate();
    showProxySettingDialog();
    m_ui->L50->setChecked(updateNotificationEnabled());
}

// ---- Range check ---------------------------------------------------------------------------------

bool TMultip::eventFilter(QObject *watched, QEvent *event)
{
    // The entered value is kept as a dynamic property on the edit itself. A text that does not
    // parse falls back to the parameter's default.
    if (event->type() == QEvent::FocusIn) {
        // The last valid value, shown again when the user leaves a text that reads as no number.
        // Focus coming back from another window or a popup is no entering.
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        auto *edit = qobject_cast<QLineEdit *>(watched);
        if (edit != nullptr && reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            // The parameter number is the low byte of the tag. For example, a tag of 0x126 gives
            // parameter 0x26, which is 38.
            const auto n = static_cast<uint8_t>(controlTag(edit) & 0xFF);
            edit->setProperty(kValueOnEntry,
                              TextToSingle(edit->text(), kNumberLocale, GetPrmDefaultValue(n)));
        }
    }
    if (event->type() == QEvent::FocusOut) {
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        // Focus lost to another window or a popup is not leaving the edit.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            // VfdE100 goes through its own handler, which performs the same check.
            if (watched == m_ui->VfdE100) {
                VfdE100Exit();
            } else {
                MultipExit(watched);
            }
        }
    }
    // The base filter runs for every event, so the edit still gets its own focus handling.
    return QDialog::eventFilter(watched, event);
}

void TMultip::MultipExit(QObject *Sender)
{
    auto *edit = qobject_cast<QLineEdit *>(Sender);
    if (edit == nullptr) {
        return;
    }
    // The limits and default come from the parameter number in the tag, as on entry.
    const auto n = static_cast<uint8_t>(controlTag(edit) & 0xFF);
    const float maximum = GetPrmMaximum(n);
    const float minimum = GetPrmMinimum(n);
    float typed = GetPrmDefaultValue(n);
    // A text that is refused as a number reverts to the value stored on entry. Only when no value
    // was stored does it fall back to the default.
    if (CheckTypedNumber(edit->text()) == TypedNumber::Refused) {
        const QVariant last = edit->property(kValueOnEntry);
        typed = last.isValid() ? last.toFloat() : typed;
    } else {
        typed = TextToSingle(edit->text(), kNumberLocale, typed);
    }
    // ClampWithBeep keeps the value between minimum and maximum; with a maximum of 100, a typed
    // 150 comes out as 100.
    const float value = ClampWithBeep(typed, minimum, maximum);
    // Stores the clamped value as the new value on entry, so a later refused text reverts to it.
    edit->setProperty(kValueOnEntry, value);
    edit->setText(FormatPrmValue(n, kNumberLocale, value));
    edit->update();
    // Set on every exit, even when the text is unchanged.
    ProjectModified = true;
}

void TMultip::VfdE100Exit()
{
    MultipExit(m_ui->VfdE100);
}

void TMultip::checkFocusedEdit()
{
    QWidget *focused = QApplication::focusWidget();
    // Only an edit inside this dialog is checked; focus elsewhere is ignored.
    if (focused == nullptr || !isAncestorOf(focused)) {
        return;
    }
    const QString name = focused->objectName();
    // This is the same set of edits that setupEditFilters watches.
    if (qobject_cast<QLineEdit *>(focused) != nullptr &&
        (isCurveEditName(name) || name.startsWith(QLatin1String("CfpLbs")))) {
        MultipExit(focused);
    }
}

// ---- Load and save cycle ------------------------------------------------------------------------

bool TMultip::Load_Opt()
{
    (void)m_regist->Open();
    // One update bracket covers all the reads before Close.
    m_regist->BeginUpdate();
    LoadProgramOptions();
    LoadUserOptions();
    // While the project supplies the options, the project-dependent groups keep the project's
    // values and are not read from the registry.
    if (!OptionsFromProject) {
        LoadCarbonFootprintOptions();
        LoadCurrencyOptions();
        LoadEfficiencyOptions();
        LoadPowerUnitOption();
        LoadDimensionOption();
    }
    m_regist->EndUpdate();
    m_regist->Close();
    return true;
}

bool TMultip::Load_Opt2()
{
    // Turns project mode off first, so every group is read from the registry and later saves write
    // all of them.
    OptionsFromProject = false;
    (void)m_regist->Open();
    m_regist->BeginUpdate();
    LoadCarbonFootprintOptions();
    LoadCurrencyOptions();
    LoadEfficiencyOptions();
    LoadProgramOptions();
    LoadPowerUnitOption();
    LoadUserOptions();
    LoadDimensionOption();
    m_regist->EndUpdate();
    m_regist->Close();
    return true;
}

bool TMultip::Save_Opt()
{
    // The project-dependent values as they stand, to tell whether the save changed the project.
    struct Noted
    {
        int32_t carbonSelection = 0;
        double cfp = 0.0, cfp1 = 0.0, cfp2 = 0.0, cfp3 = 0.0;
        bool powerKw = false;
        QString currencySymbol, carbonTitle, customCurrency;
        bool metric = false;
        int32_t currencyMode = 0;
        QString title1, title2;
        bool operator==(const Noted &) const = default;
    };
    // Captures every project-dependent value, reading the analysis values only when an analysis
    // exists, so that the values before and after the save can be compared.
    const auto note = [] {
        Noted n;
        if (ProjectAnalysis != nullptr) {
            n.carbonSelection = ProjectAnalysis->Carbon_Foot_Print_Selection();
            n.cfp = ProjectAnalysis->Cfp_Lbs();
            n.cfp1 = ProjectAnalysis->Cfp_Lbs1();
            n.cfp2 = ProjectAnalysis->Cfp_Lbs2();
            n.cfp3 = ProjectAnalysis->Cfp_Lbs3();
            n.powerKw = ProjectAnalysis->Power_Kw_Selected();
        }
        n.currencySymbol = CurrencySymbol;
        n.carbonTitle = CarbonFootprintTitle;
        n.customCurrency = CustomCurrency;
        n.metric = UseMetricUnits;
        // Also project-dependent (they are written to project files), so a change counts too.
        n.currencyMode = CurrencyMode;
        n.title1 = Custom1Title;
        n.title2 = Custom2Title;
        return n;
    };
    // Must be taken before the Save calls, which overwrite these globals from the controls.
    const Noted before = note();

    (void)m_regist->Open();
    // The Save order matters: SavePowerUnitOption updates the analysis before UpdatePower reads it
    // to build the captions.
    m_regist->BeginUpdate();
    SaveCarbonFootprintOptions();
    SaveCurrencyOptions();
    SaveEfficiencyOptions();
    SaveProgramOptions();
    SavePowerUnitOption();
    SaveUserOptions();
    SaveDimensionOption();
    m_regist->EndUpdate();
    m_regist->Close();

    // Any field that differs, compared with the defaulted member-wise ==, marks the project
    // modified.
    if (!(note() == before)) {
        ProjectModified = true;
    }
    return true;
}

// ---- Settings helpers ------------------------------------------------------------------------------

int32_t TMultip::ReadRegistryIntegerInRange(const QString &Section, const QString &Name, int32_t Min,
                                            int32_t Max, int32_t Default)
{
    // A stored value outside Min..Max is replaced by Default. For example, CS = 7 with the range
    // 0..3 yields 1.
    const int32_t value = m_regist->ReadInteger(Section, Name, Default);
    return value < Min || value > Max ? Default : value;
}

void TMultip::WriteOptionBoolean(const QString &Section, const QString &Name, bool Value)
{
    // While OptionsFromProject is set, the registry is left untouched, although the callers still
    // update the globals from the controls.
    if (!OptionsFromProject) {
        m_regist->WriteBoolean(Section, Name, Value);
    }
}

void TMultip::WriteOptionInteger(const QString &Section, const QString &Name, int32_t Value)
{
    if (!OptionsFromProject) {
        m_regist->WriteInteger(Section, Name, Value);
    }
}

void TMultip::WriteOptionString(const QString &Section, const QString &Name, const QString &Value)
{
    if (!OptionsFromProject) {
        m_regist->WriteString(Section, Name, Value);
    }
}

void TMultip::WriteOptionNumber(const QString &Section, const QString &Name, const QString &Value)
{
    if (!OptionsFromProject) {
        // Converts the number from the local format to the invariant format before storing it.
        m_regist->WriteString(Section, Name, LocalNumberToInvariant(Value));
    }
}

// ---- Program options ------------------------------------------------------------------------------

void TMultip::LoadProgramOptions()
{
    // Program options are always read from the registry, even in project mode.
    ShowWelcomeMessage = m_regist->ReadBoolean(kSectionProgram, QStringLiteral("L1"), true);
    ShowProjectIntroduction = m_regist->ReadBoolean(kSectionProgram, QStringLiteral("L2"), true);
    // L3 is read only when the payback feature is on and an analysis exists; otherwise the
    // analysis keeps its value.
    if (IsFeatureEnabled(kFeatureCumulativePayback) && ProjectAnalysis != nullptr) {
        ProjectAnalysis->SetL3s(m_regist->ReadBoolean(kSectionProgram, QStringLiteral("L3"), true));
    }
    AutoPowerUnitSelection = m_regist->ReadBoolean(kSectionProgram, QStringLiteral("L4"), false);
    // Must run before L50 is set from updateNotificationEnabled below.
    initializeUpdateService();
    m_ui->L1->setChecked(ShowWelcomeMessage);
    m_ui->L2->setChecked(ShowProjectIntroduction);
    // Without an analysis, L3 keeps its current check state.
    if (ProjectAnalysis != nullptr) {
        m_ui->L3->setChecked(ProjectAnalysis->L3s());
    }
    m_ui->L4->setChecked(AutoPowerUnitSelection);
    m_ui->L50->setChecked(updateNotificationEnabled());
}

void TMultip::SaveProgramOptions()
{
    ShowWelcomeMessage = m_ui->L1->isChecked();
    ShowProjectIntroduction = m_ui->L2->isChecked();
    if (ProjectAnalysis != nullptr) {
        ProjectAnalysis->SetL3s(m_ui->L3->isChecked());
    }
    AutoPowerUnitSelection = m_ui->L4->isChecked();
    setCheckForUpdateFlag(m_ui->L50->isChecked());
    // These keys are written directly rather than through the WriteOption helpers, so they are
    // stored in project mode too.
    m_regist->WriteBoolean(kSectionProgram, QStringLiteral("L1"), ShowWelcomeMessage);
    m_regist->WriteBoolean(kSectionProgram, QStringLiteral("L2"), ShowProjectIntroduction);
    // The L3 key is written only while the payback feature is on.
    if (IsFeatureEnabled(kFeatureCumulativePayback)) {
        m_regist->WriteBoolean(kSectionProgram, QStringLiteral("L3"), m_ui->L3->isChecked());
    }
    m_regist->WriteBoolean(kSectionProgram, QStringLiteral("L4"), AutoPowerUnitSelection);
}

// ---- Power unit, measurement system, currency ---------------------------------------------------

void TMultip::LoadPowerUnitOption()
{
    // The value is false when the key is absent, so horsepower is the default.
    const bool kw = m_regist->ReadBoolean(kSectionProgram, QStringLiteral("PS"), false);
    if (ProjectAnalysis != nullptr) {
        ProjectAnalysis->SetPower_Kw_Selected(kw);
    }
    m_ui->Kw->setChecked(kw);
    m_ui->Hp->setChecked(!kw);
}

void TMultip::SavePowerUnitOption()
{
    const bool kw = m_ui->Kw->isChecked();
    if (ProjectAnalysis != nullptr) {
        ProjectAnalysis->SetPower_Kw_Selected(kw);
    }
    WriteOptionBoolean(kSectionProgram, QStringLiteral("PS"), kw);
    // Refreshes the power captions once the analysis holds the new unit.
    UpdatePower();
}

void TMultip::LoadDimensionOption()
{
    UseMetricUnits = m_regist->ReadBoolean(kSectionProgram, QStringLiteral("DS"), false);
    m_ui->Metric->setChecked(UseMetricUnits);
    m_ui->English->setChecked(!UseMetricUnits);
    // Refreshes the weight label and the editor's pressure caption for the unit just loaded.
    UpdateUnits();
}

void TMultip::SaveDimensionOption()
{
    UseMetricUnits = m_ui->Metric->isChecked();
    WriteOptionBoolean(kSectionProgram, QStringLiteral("DS"), UseMetricUnits);
    // Refreshes the unit captions after the new unit is chosen.
    UpdateUnits();
}

// Maps modes 0 to 3 to the four currency buttons in order; any other value gives null.
QRadioButton *TMultip::currencyButton(int mode) const
{
    switch (mode) {
    case 0:
        return m_ui->Cur001;
    case 1:
        return m_ui->Cur002;
    case 2:
        return m_ui->Cur003;
    case 3:
        return m_ui->Cur004;
    default:
        return nullptr;
    }
}

QRadioButton *TMultip::carbonButton(int mode) const
{
    switch (mode) {
    case 0:
        return m_ui->Cfp01;
    case 1:
        return m_ui->Cfp02;
    case 2:
        return m_ui->Cfp03;
    case 3:
        return m_ui->Cfp04;
    default:
        return nullptr;
    }
}

void TMultip::LoadCurrencyOptions()
{
    CustomCurrency = m_regist->ReadString(kSectionProgram, QStringLiteral("CC"), QStringLiteral("-"));
    m_ui->CurrCustom->setText(CustomCurrency);
    const QList<QRadioButton *> group{m_ui->Cur001, m_ui->Cur002, m_ui->Cur003, m_ui->Cur004};
    // Clears the group first, so that a null button from currencyButton leaves none of them
    // checked.
    checkOnly(group, nullptr);
    // With no valid stored mode, mode 1 is used, which selects Cur002.
    CurrencyMode = ReadRegistryIntegerInRange(kSectionProgram, QStringLiteral("CS"), 0, 3, 1);
    checkOnly(group, currencyButton(CurrencyMode));
    UpdateCurrency();
}

void TMultip::SaveCurrencyOptions()
{
    CustomCurrency = m_ui->CurrCustom->text();
    WriteOptionString(kSectionProgram, QStringLiteral("CC"), CustomCurrency);
    // If no button is checked, the mode falls back to 1.
    int32_t mode = 1;
    // Scans the buttons in order; if more than one were checked, the highest mode would win.
    for (int k = 0; k <= 3; ++k) {
        if (currencyButton(k)->isChecked()) {
            mode = k;
        }
    }
    CurrencyMode = mode;
    WriteOptionInteger(kSectionProgram, QStringLiteral("CS"), CurrencyMode);
    UpdateCurrency();
}

// ---- Captions -----------------------------------------------------------------------------------

void TMultip::UpdateCurrency()
{
    // Mode 3 uses the user's custom text as the symbol.
    switch (CurrencyMode) {
    case 0:
        CurrencySymbol = QStringLiteral("€");
        break;
    case 1:
        CurrencySymbol = QStringLiteral("$");
        break;
    case 2:
        CurrencySymbol = QStringLiteral("£");
        break;
    case 3:
        CurrencySymbol = CustomCurrency;
        break;
    // An out-of-range mode leaves the previous symbol in place.
    default:
        break;
    }
    // Writes the symbol into each of these system editor labels that exists.
    for (const char *name : {"Curr_01", "Curr_02", "Curr_03", "Curr_04", "Curr_05", "Curr_06", "Curr_07",
                             "lblStp3_EditSyst_MotrPric_Unit"}) {
        setEditorText(name, CurrencySymbol);
    }
}

QString TMultip::powerUnitText() const
{
    // As the system editor names the power unit: the caption of the chosen power radio button.
    const bool kw = ProjectAnalysis != nullptr && ProjectAnalysis->Power_Kw_Selected();
    return kw ? m_ui->Kw->text() : m_ui->Hp->text();
}

QString TMultip::pressureUnitText() const
{
    return UseMetricUnits ? QStringLiteral("kPa") : QStringLiteral("ft wg");
}

void TMultip::SetRebateUnitText(int Object, const QString &Unit, uint8_t Feature)
{
    // The rebate unit text is set only when its feature is on. It has the form symbol/unit, for
    // example "$/" followed by the Kw caption.
    if (IsFeatureEnabled(Feature)) {
        ComboSetTextOfObject(
            qobject_cast<QComboBox *>(editorControl("cboStp3_EditSyst_UtilMotrPowrRebt_Unit")), Object,
            CurrencySymbol + QLatin1Char('/') + Unit);
    }
}

void TMultip::UpdatePower()
{
    const QString unit = powerUnitText();
    SetRebateUnitText(0, unit, kFeatureRebatePerPower);
    SetRebateUnitText(1, QStringLiteral("system"), kFeatureRebatePerSystem);
    setEditorText("Power_Label_01", unit);
}

void TMultip::UpdateUnits()
{
    m_ui->WeightLabel->setText(UseMetricUnits ? QStringLiteral("kg") : QStringLiteral("lbs"));
    setEditorText("MinHeadExt", pressureUnitText());
}

// ---- The project loader's writes -----------------------------------------------------------------

void TMultip::setParameterEdit(int prmNumber, float value)
{
    // Parameter numbers outside 1..kParameterCount are ignored, so the cast to uint8_t is applied
    // only to numbers in that range.
    if (prmNumber >= 1 && prmNumber <= kParameterCount) {
        UpdatePrmEdit(static_cast<uint8_t>(prmNumber), value);
    }
}

void TMultip::setCustomTitles(const QString &title1, const QString &title2)
{
    m_ui->CustomTitle1->setText(title1);
    m_ui->CustomTitle2->setText(title2);
}

void TMultip::setCustomSelected(int method, bool selected)
{
    if (method == 1) {
        m_ui->Cust1Select->setChecked(selected);
    } else if (method == 2) {
        m_ui->Cust2Select->setChecked(selected);
    }
}

void TMultip::setPowerUnitKw(bool kw)
{
    m_ui->Kw->setChecked(kw);
    m_ui->Hp->setChecked(!kw);
}

void TMultip::setMetricUnits(bool metric)
{
    m_ui->Metric->setChecked(metric);
    m_ui->English->setChecked(!metric);
}

void TMultip::setCurrencyMode(int32_t mode)
{
    // Modes 1 to 3 check their own button; 0 and any out-of-range mode check Cur001.
    QRadioButton *button = mode >= 1 && mode <= 3 ? currencyButton(mode) : m_ui->Cur001;
    checkOnly({m_ui->Cur001, m_ui->Cur002, m_ui->Cur003, m_ui->Cur004}, button);
}

void TMultip::setCustomCurrency(const QString &text)
{
    m_ui->CurrCustom->setText(text);
}

void TMultip::setCarbonMode(int32_t mode)
{
    // Modes 1 to 3 check their own button; 0 and any out-of-range mode check Cfp01.
    QRadioButton *button = mode >= 1 && mode <= 3 ? carbonButton(mode) : m_ui->Cfp01;
    checkOnly({m_ui->Cfp01, m_ui->Cfp02, m_ui->Cfp03, m_ui->Cfp04}, button);
}

void TMultip::setCarbonTitle(const QString &title)
{
    m_ui->CfpDes->setText(title);
}

void TMultip::saveOptions()
{
    // Gives the project loader the same save path, with the same change detection, as the Save
    // button.
    Save_Opt();
}

// ---- Cancel --------------------------------------------------------------------------------------

void TMultip::restoreControls()
{
    // What the user typed is discarded: every control shows the value in force again, so that
    // the deactivation stores the model's own CO2 factors and a later save commits nothing
    // cancelled.
    for (const auto type :
         {TVarq7EfficiencyType::vetCustom1, TVarq7EfficiencyType::vetCustom2,
          TVarq7EfficiencyType::vetInletVane, TVarq7EfficiencyType::vetOutletDamper,
          TVarq7EfficiencyType::vetThrottlingValve, TVarq7EfficiencyType::vetVariableSpeedDrive}) {
        // Hands each efficiency curve back through TransferEfficiencyCurve with mode 2, as is done
        // for the six curve types listed.
        TransferEfficiencyCurve(type, 2);
    }
    // The CO2 factors, carbon choice, power unit and L3 are restored only when an analysis exists;
    // otherwise those controls keep their typed state.
    if (ProjectAnalysis != nullptr) {
        UpdatePrmEdit(38, static_cast<float>(ProjectAnalysis->Cfp_Lbs()));
        UpdatePrmEdit(39, static_cast<float>(ProjectAnalysis->Cfp_Lbs1()));
        UpdatePrmEdit(40, static_cast<float>(ProjectAnalysis->Cfp_Lbs2()));
        UpdatePrmEdit(41, static_cast<float>(ProjectAnalysis->Cfp_Lbs3()));
        checkOnly({m_ui->Cfp01, m_ui->Cfp02, m_ui->Cfp03, m_ui->Cfp04},
                  carbonButton(ProjectAnalysis->Carbon_Foot_Print_Selection()));
        setPowerUnitKw(ProjectAnalysis->Power_Kw_Selected());
        m_ui->L3->setChecked(ProjectAnalysis->L3s());
    }
    // The remaining controls are restored from the globals that the last load or save left in
    // place.
    m_ui->CfpDes->setText(CarbonFootprintTitle);
    setMetricUnits(UseMetricUnits);
    checkOnly({m_ui->Cur001, m_ui->Cur002, m_ui->Cur003, m_ui->Cur004}, currencyButton(CurrencyMode));
    m_ui->CurrCustom->setText(CustomCurrency);
    m_ui->CustomTitle1->setText(Custom1Title);
    m_ui->CustomTitle2->setText(Custom2Title);
    m_ui->Cust1Select->setChecked(Custom1Selected);
    m_ui->Cust2Select->setChecked(Custom2Selected);
    m_ui->DamperSelect->setChecked(DamperSelected);
    m_ui->InletVaneSelect->setChecked(InletVaneSelected);
    m_ui->ValveSelect->setChecked(ValveSelected);
    m_ui->L1->setChecked(ShowWelcomeMessage);
    m_ui->L2->setChecked(ShowProjectIntroduction);
    m_ui->L4->setChecked(AutoPowerUnitSelection);
    m_ui->L50->setChecked(updateNotificationEnabled());
    // Report text and logo come from the snapshot taken by FormShow, not from the globals.
    m_ui->CompanyInfo->setPlainText(m_shownCompanyInfo);
    m_ui->PrBy->setPlainText(m_shownPrBy);
    m_ui->LogoFileN->setText(m_shownLogoFileN);
    setCompanyLogoFile(m_shownCompanyLogoFile);
}
