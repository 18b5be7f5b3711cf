// The program setup's efficiency curves, CO2 factors and report layout: how their values move
// between the edits, the parameter store, the project analysis and the settings.

#include <algorithm>
#include <array>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QRadioButton>

#include "Fan.h"
#include "KvsEnergyFeatures.h"
#include "KvsEnergyProject.h"
#include "KvsForms.h"
#include "KvsNamedChild.h"
#include "KvsPrmEdit.h"
#include "KvsServices.h"
#include "KvsShared.h"
#include "KvsUiHelper.h"
#include "Multip.h"
#include "MultipNames.h"
#include "uReg.h"
#include "ui_Multip.h"

using namespace multip;

namespace {

// Every curve, in the order the load and the save take them.
constexpr TVarq7EfficiencyType kAllCurves[] = {
    TVarq7EfficiencyType::vetCustom1,         TVarq7EfficiencyType::vetCustom2,
    TVarq7EfficiencyType::vetInletVane,       TVarq7EfficiencyType::vetOutletDamper,
    TVarq7EfficiencyType::vetThrottlingValve, TVarq7EfficiencyType::vetVariableSpeedDrive};

// The four curves of the Efficiency Setup tab that its reset puts back to their defaults. Their
// entries are compared before and after the reset to decide whether the project changed.
constexpr TVarq7EfficiencyType kSetupCurves[] = {
    TVarq7EfficiencyType::vetVariableSpeedDrive, TVarq7EfficiencyType::vetOutletDamper,
    TVarq7EfficiencyType::vetInletVane, TVarq7EfficiencyType::vetThrottlingValve};

// The two custom curves that ResetCustomEfficiency puts back to defaults, compared the same way.
constexpr TVarq7EfficiencyType kCustomCurves[] = {TVarq7EfficiencyType::vetCustom1,
                                                  TVarq7EfficiencyType::vetCustom2};

// The efficiency table's entries of some curves, to tell whether a reset changed any.
template <size_t N> std::vector<double> curveEntries(const TVarq7EfficiencyType (&types)[N])
{
    // Flat list of every entry the given curves occupy: for each curve, each nonzero application,
    // points 1..kFlowPointCount in order. The drive curve, with applications {1, 2, 3}, adds three
    // full rows.
    std::vector<double> entries;
    // Without a project analysis the list is empty both before and after a reset, so the
    // comparison finds no change and nothing is marked modified.
    if (ProjectAnalysis == nullptr) {
        return entries;
    }
    for (const TVarq7EfficiencyType type : types) {
        bool valid = false;
        TMultEfficiencySettings settings;
        TMultip::GetEfficiencySettings(valid, type, settings);
        for (const int application :
             {settings.ApplicationIndex1, settings.ApplicationIndex2, settings.ApplicationIndex3}) {
            // An invalid type or an application index of 0 adds no entries. The check sits in the
            // loop condition, so such rows are skipped rather than ending the outer loops.
            for (int i = 1; valid && application != 0 && i <= kFlowPointCount; ++i) {
                entries.push_back(ProjectAnalysis->GetApplicationEfficiency(
                    application, static_cast<TFlowControlRange>(settings.FlowControlIndex),
                    static_cast<TFlowPercentRange>(i)));
            }
        }
    }
    return entries;
}

// A sketch of a report page for the Report Layout tab: where the logo, the company's address,
// the customer and the preparer appear, numbered as the tab's note refers to them.
QPixmap reportLayoutSketch(qreal pixelRatio)
{
    // Size in device-independent pixels. The pixmap is allocated at pixelRatio times this and
    // tagged with the ratio, so a ratio of 2 gives 310x400 physical pixels drawn at 155x200
    // logical size.
    constexpr int kWidth = 155;
    constexpr int kHeight = 200;
    QPixmap pixmap(QSize(kWidth, kHeight) * pixelRatio);
    pixmap.setDevicePixelRatio(pixelRatio);
    pixmap.fill(Qt::white);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x80, 0x80, 0x80), 1));
    // The 0.5 offset puts the one-pixel antialiased border on pixel centres, so it stays sharp.
    p.drawRect(QRectF(0.5, 0.5, kWidth - 1, kHeight - 1));

    const QColor boxColour(0xE8, 0xEE, 0xF8);
    const QColor lineColour(0xB0, 0xB8, 0xC8);
    QFont font = QApplication::font();
    font.setPixelSize(9);
    font.setBold(true);
    p.setFont(font);
    // Draws a framed, filled box with `lines` placeholder text lines. They start 14 px below the
    // top, 6 px apart, and every odd line is 10 px shorter. The box number is drawn at the
    // top-left.
    const auto box = [&](const QRectF &r, const QString &number, int lines) {
        p.setPen(QPen(QColor(0x40, 0x60, 0xA0), 1));
        p.setBrush(boxColour);
        p.drawRect(r);
        p.setPen(lineColour);
        for (int i = 0; i < lines; ++i) {
            const qreal y = r.top() + 14 + i * 6;
            p.drawLine(QPointF(r.left() + 4, y), QPointF(r.right() - 4 - (i % 2) * 10, y));
        }
        p.setPen(QColor(0x20, 0x30, 0x60));
        p.drawText(r.adjusted(3, 1, -2, 0), Qt::AlignLeft | Qt::AlignTop, number);
    };
    box(QRectF(8, 8, 54, 28), QStringLiteral("#1"), 0);   // logo
    box(QRectF(70, 8, 77, 36), QStringLiteral("#2"), 3);  // company address
    box(QRectF(8, 52, 139, 40), QStringLiteral("#3"), 4); // customer information
    p.setPen(lineColour);
    // Eight body-text lines between the customer box (ending at y 92) and the prepared-by box
    // (starting at y 162): y 102..151. Lengths cycle through three widths.
    for (int i = 0; i < 8; ++i) {
        const qreal y = 102 + i * 7;
        p.drawLine(QPointF(10, y), QPointF(145 - (i % 3) * 12, y));
    }
    box(QRectF(8, 162, 90, 30), QStringLiteral("#4"), 2); // prepared by
    return pixmap;
}

} // namespace

// ---- Curve settings ---------------------------------------------------------------------------------

namespace {

// Where each efficiency curve lives: the application whose row holds it and those that receive a
// copy (0 for none), its slot of the efficiency table, the prefix of its value names and the
// parameter of its first point (0: the drive curve, one value at every point).
struct CurveSource
{
    // The curve this row describes; looked up by GetEfficiencySettings.
    TVarq7EfficiencyType type;
    // Application indices copied into ApplicationIndex1..3; the first holds the curve and nonzero
    // others receive copies.
    std::array<int, 3> applications;
    // Slot of the efficiency table, cast to TFlowControlRange by the callers.
    int flowControl;
    // Prefix that GetEfficiencyRegistryName extends with the flow of each point.
    const char *registryKeyBase;
    // Parameter of point 1; points 2.. take the following numbers, except 0, which means parameter
    // 11 at every point.
    int firstParameter;
};

// For example, vetOutletDamper lives in application 1, slot 4, under the names DE100..DE10, with
// points 1..10 in parameters 42..51. vetNone has no row, so it is never valid.
constexpr std::array<CurveSource, 6> kCurveSources{{
    {TVarq7EfficiencyType::vetCustom1, {1, 2, 0}, 5, "C1E", 72},
    {TVarq7EfficiencyType::vetCustom2, {1, 2, 0}, 6, "C2E", 82},
    {TVarq7EfficiencyType::vetInletVane, {1, 0, 0}, 3, "IVE", 52},
    {TVarq7EfficiencyType::vetOutletDamper, {1, 0, 0}, 4, "DE", 42},
    {TVarq7EfficiencyType::vetThrottlingValve, {2, 0, 0}, 3, "VAE", 62},
    {TVarq7EfficiencyType::vetVariableSpeedDrive, {1, 2, 3}, 1, "VFDE", 0},
}};

} // namespace

void TMultip::GetEfficiencySettings(bool &Valid, TVarq7EfficiencyType EfficiencyType,
                                    TMultEfficiencySettings &Settings)
{
    // Cleared first so a caller never sees data from an earlier call, even when the type is not
    // found and Valid stays False.
    Settings = TMultEfficiencySettings{};
    Valid = false;
    const auto curve =
        std::find_if(kCurveSources.begin(), kCurveSources.end(),
                     [EfficiencyType](const CurveSource &c) { return c.type == EfficiencyType; });
    if (curve == kCurveSources.end()) {
        return;
    }
    Settings.ApplicationIndex1 = curve->applications[0];
    Settings.ApplicationIndex2 = curve->applications[1];
    Settings.ApplicationIndex3 = curve->applications[2];
    Settings.FlowControlIndex = curve->flowControl;
    Settings.RegistryKeyBase = QLatin1String(curve->registryKeyBase);
    const int first = curve->firstParameter;
    for (int i = 0; i < kFlowPointCount; ++i) {
        // The drive curve is one value, parameter 11, at every point.
        const auto n = static_cast<uint8_t>(first == 0 ? 11 : first + i);
        Settings.PrmIndex[static_cast<size_t>(i)] = n;
        Settings.DefaultEditText[static_cast<size_t>(i)] = GetPrmDefaultText(n);
    }
    Valid = true;
}

QString TMultip::GetEfficiencyRegistryName(const QString &Base, int Point)
{
    // An empty base or an out-of-range point gives an empty name. Callers skip such points instead
    // of writing under a bare or wrong name.
    if (Base.isEmpty() || Point < 1 || Point > kFlowPointCount) {
        return QString();
    }
    // Point 1 is the highest flow: with ten points, point 1 gives (10 + 1 - 1) * 10 = 100, so
    // "DE100", and point 10 gives "DE10".
    return Base + QString::number((kFlowPointCount + 1 - Point) * 10);
}

double TMultip::ReadRegistryNumber(const QString &Section, const QString &Name, uint8_t n)
{
    // The default comes back in the user's locale form; the settings store numbers in invariant
    // form, hence the conversion for the fallback below.
    const QString defaultText = GetPrmDefaultText(n);
    const QString invariantDefault = LocalNumberToInvariant(defaultText);
    // A missing value reads as the invariant default. Unparsable text reads as -1.0, which marks
    // it as unreadable.
    const double value =
        TextToDouble(m_regist->ReadString(Section, Name, invariantDefault), kNumberInvariant, -1.0);
    // A stored value of exactly -1 also counts as unreadable. With the efficiency-setup feature
    // disabled, the stored value is ignored and the default is rewritten and returned.
    if (value == -1.0 || IsFeatureDisabled(kFeatureEfficiencySetup)) {
        // The writer turns locale text into invariant form: hand it the locale text, since the
        // invariant one would be read as grouped digits in a locale that groups with ".".
        WriteOptionNumber(Section, Name, defaultText);
        // The default as a number; 0.0 only if the default text itself does not parse.
        return TextToDouble(invariantDefault, kNumberInvariant, 0.0);
    }
    return value;
}

// ---- Moving curves ---------------------------------------------------------------------------------

void TMultip::CloneCurveToApplication(const TMultEfficiencySettings &Settings, bool UseFixed, int Target)
{
    // An application index of 0 in the settings means no copy, so the caller can pass
    // ApplicationIndex2 and 3 unchecked.
    if (Target == 0 || ProjectAnalysis == nullptr) {
        return;
    }
    const auto slot = static_cast<TFlowControlRange>(Settings.FlowControlIndex);
    // With the fixed drive curve, the target gets its own row of FixedEfficiencyCurves instead of
    // a copy of the source row.
    if (UseFixed) {
        // FixedEfficiencyCurves is indexed by application 1..3, so any other target is ignored.
        if (Target < 1 || Target > 3) {
            return;
        }
        for (int i = 1; i <= kFlowPointCount; ++i) {
            ProjectAnalysis->SetApplicationEfficiency(
                Target, slot, static_cast<TFlowPercentRange>(i),
                FixedEfficiencyCurves[static_cast<size_t>(Target) - 1][static_cast<size_t>(i) - 1]);
        }
        return;
    }
    bool success = false;
    // Otherwise the analysis copies the slot from the curve's own application to the target. The
    // success flag is not examined.
    ProjectAnalysis->CloneEfficiency(success, Target, Settings.ApplicationIndex1, slot);
}

void TMultip::TransferEfficiencyCurve(TVarq7EfficiencyType EfficiencyType, int Mode)
{
    bool valid = false;
    TMultEfficiencySettings settings;
    GetEfficiencySettings(valid, EfficiencyType, settings);
    // Modes outside 0..4 and types without a curve change nothing.
    if (!valid || ProjectAnalysis == nullptr || Mode < 0 || Mode > 4) {
        return;
    }
    // The fixed curve applies only to the drive curve, recognised by parameter 11 at point 1. It
    // also needs the fixed-drive-curve feature.
    const bool useFixed = IsFeatureEnabled(kFeatureFixedDriveCurve) && settings.PrmIndex[0] == 11;
    const auto slot = static_cast<TFlowControlRange>(settings.FlowControlIndex);
    const int application = settings.ApplicationIndex1;
    for (int i = 1; i <= kFlowPointCount; ++i) {
        const size_t k = static_cast<size_t>(i) - 1;
        const uint8_t n = settings.PrmIndex[k];
        const auto point = static_cast<TFlowPercentRange>(i);
        // The current entry is the fallback. Mode 0 keeps it when a default text does not parse,
        // and mode 2 shows it in the edit.
        const double entry = ProjectAnalysis->GetApplicationEfficiency(application, slot, point);
        double value = entry;
        if (useFixed) {
            // With the fixed curve, the values of the fixed row replace whatever the mode would
            // have read.
            value = FixedEfficiencyCurves[static_cast<size_t>(application) - 1][k];
        } else {
            switch (Mode) {
            case 0:
                // Mode 0: the parameter's default text, parsed in the user's locale.
                value = TextToDouble(settings.DefaultEditText[k], kNumberLocale, entry);
                break;
            case 1:
                // Mode 1: what the user typed in the point's edit, 0.0 if unreadable. For the
                // drive curve all ten points read the one edit of parameter 11.
                value = ReadPrmEditDouble(n, 0.0);
                break;
            case 2:
                // Mode 2 only shows the entry in the edit; value stays the entry, and the writes
                // below are skipped.
                UpdatePrmEdit(n, static_cast<float>(value));
                break;
            case 3:
                // Mode 3: the parameter store is the source, so the parameter is not written back
                // below.
                value = GetPrmValue(n);
                break;
            case 4: {
                // Mode 4: the settings value under the point's name, with the parameter's default
                // when it is missing or unreadable.
                const QString name = GetEfficiencyRegistryName(settings.RegistryKeyBase, i);
                if (name.isEmpty()) {
                    continue;
                }
                value = ReadRegistryNumber(kSectionEfficiency, name, n);
                break;
            }
            default:
                return;
            }
        }
        // Every mode but 2 writes the row of the curve's application. Modes 0, 1 and 4 also set
        // the parameter; for the drive curve each point sets parameter 11 again and the last
        // point's value remains.
        if (Mode != 2) {
            ProjectAnalysis->SetApplicationEfficiency(application, slot, point, value);
            if (Mode != 3) {
                SetPrmValue(n, false, static_cast<float>(value));
            }
        }
    }
    // The copies follow only after the whole row is written, so each receiving application gets
    // the complete curve.
    if (Mode != 2) {
        CloneCurveToApplication(settings, useFixed, settings.ApplicationIndex2);
        CloneCurveToApplication(settings, useFixed, settings.ApplicationIndex3);
    }
}

void TMultip::SaveEfficiencyCurve(TVarq7EfficiencyType EfficiencyType, int Mode)
{
    bool valid = false;
    TMultEfficiencySettings settings;
    GetEfficiencySettings(valid, EfficiencyType, settings);
    if (!valid) {
        return;
    }
    // For the drive curve every point writes the one text of parameter 11, so VFDE100..VFDE10 all
    // receive the same value.
    for (int i = 1; i <= kFlowPointCount; ++i) {
        const QString name = GetEfficiencyRegistryName(settings.RegistryKeyBase, i);
        if (name.isEmpty()) {
            continue;
        }
        const uint8_t n = settings.PrmIndex[static_cast<size_t>(i) - 1];
        QString text;
        // Mode 0 takes the edit's text as typed, mode 1 the parameter's text. Any other mode
        // returns before writing anything; the writer converts the locale text to invariant form
        // and is gated.
        if (Mode == 0) {
            text = ReadPrmEditText(n, QString());
        } else if (Mode == 1) {
            text = GetPrmValueText(n);
        } else {
            return;
        }
        WriteOptionNumber(kSectionEfficiency, name, text);
    }
}

// ---- Efficiency group --------------------------------------------------------------------------------

void TMultip::LoadEfficiencyOptions()
{
    // The settings go into the analysis and parameters first (mode 4) and only then into the edits
    // (mode 2). In the other order the edits would show the values from before the load.
    for (const auto type : kAllCurves) {
        TransferEfficiencyCurve(type, 4);
    }
    for (const auto type : kAllCurves) {
        TransferEfficiencyCurve(type, 2);
    }
    // When absent, both custom curves default to unselected and the damper, inlet vane and valve
    // methods to selected.
    Custom1Selected = m_regist->ReadBoolean(kSectionEfficiency, QStringLiteral("CUSTOM1"), false);
    Custom2Selected = m_regist->ReadBoolean(kSectionEfficiency, QStringLiteral("CUSTOM2"), false);
    DamperSelected = m_regist->ReadBoolean(kSectionEfficiency, QStringLiteral("DAMPER"), true);
    InletVaneSelected = m_regist->ReadBoolean(kSectionEfficiency, QStringLiteral("INLETVANE"), true);
    ValveSelected = m_regist->ReadBoolean(kSectionEfficiency, QStringLiteral("VALVE"), true);
    m_ui->Cust1Select->setChecked(Custom1Selected);
    m_ui->Cust2Select->setChecked(Custom2Selected);
    Custom1Title =
        m_regist->ReadString(kSectionEfficiency, QStringLiteral("CUSTOM1TITLE"), QStringLiteral("Custom 1"));
    Custom2Title =
        m_regist->ReadString(kSectionEfficiency, QStringLiteral("CUSTOM2TITLE"), QStringLiteral("Custom 2"));
    m_ui->CustomTitle1->setText(Custom1Title);
    m_ui->CustomTitle2->setText(Custom2Title);
}

void TMultip::SaveEfficiencyOptions()
{
    // The edits go into the analysis and parameters (mode 1) before their texts go to the settings
    // (mode 0). The stored text is what the user typed, not a clamped or reformatted value.
    for (const auto type : kAllCurves) {
        TransferEfficiencyCurve(type, 1);
    }
    for (const auto type : kAllCurves) {
        SaveEfficiencyCurve(type, 0);
    }
    Custom1Selected = m_ui->Cust1Select->isChecked();
    Custom2Selected = m_ui->Cust2Select->isChecked();
    DamperSelected = m_ui->DamperSelect->isChecked();
    InletVaneSelected = m_ui->InletVaneSelect->isChecked();
    ValveSelected = m_ui->ValveSelect->isChecked();
    WriteOptionBoolean(kSectionEfficiency, QStringLiteral("CUSTOM1"), Custom1Selected);
    WriteOptionBoolean(kSectionEfficiency, QStringLiteral("CUSTOM2"), Custom2Selected);
    WriteOptionBoolean(kSectionEfficiency, QStringLiteral("DAMPER"), DamperSelected);
    WriteOptionBoolean(kSectionEfficiency, QStringLiteral("INLETVANE"), InletVaneSelected);
    WriteOptionBoolean(kSectionEfficiency, QStringLiteral("VALVE"), ValveSelected);
    Custom1Title = m_ui->CustomTitle1->text();
    Custom2Title = m_ui->CustomTitle2->text();
    WriteOptionString(kSectionEfficiency, QStringLiteral("CUSTOM1TITLE"), Custom1Title);
    WriteOptionString(kSectionEfficiency, QStringLiteral("CUSTOM2TITLE"), Custom2Title);

    // The custom names do not depend on the application index beyond its 1..3 range check, so
    // application 1 serves both combos.
    const QString name1 = GetEfficiencyName(TVarq7EfficiencyType::vetCustom1, 1);
    const QString name2 = GetEfficiencyName(TVarq7EfficiencyType::vetCustom2, 1);
    if (FanForm != nullptr) {
        // Items 2 and 3 of the fan form's two flow-control lists carry the custom curves' names;
        // renaming them here shows a new title there at once.
        for (const char *list : {"FanFlowControl", "PumpFlowControl"}) {
            auto *combo = findNamedChild<QComboBox>(FanForm, QLatin1String(list));
            ComboSetTextOfObject(combo, 2, name1);
            ComboSetTextOfObject(combo, 3, name2);
        }
    }
}

QString TMultip::GetCustomEfficiencyName(int Number) const
{
    // A non-empty title is used as typed. An empty one falls back to "Custom 1" or "Custom 2".
    const QLineEdit *title = Number == 1 ? m_ui->CustomTitle1 : m_ui->CustomTitle2;
    if (!title->text().isEmpty()) {
        return title->text();
    }
    const QString fallback =
        (Number == 1 ? QStringLiteral("Custom 1") : QStringLiteral("Custom 2")).trimmed();
    return fallback.isEmpty() ? QStringLiteral("Custom ") + QString::number(Number) : fallback;
}

QString TMultip::GetEfficiencyName(TVarq7EfficiencyType EfficiencyType, int ApplicationIndex) const
{
    // Outside 1..3 every type gives an empty name; this also keeps the FlowControlNoneNames index
    // in range.
    if (ApplicationIndex < 1 || ApplicationIndex > 3) {
        return QString();
    }
    switch (EfficiencyType) {
    case TVarq7EfficiencyType::vetCustom1:
        return GetCustomEfficiencyName(1);
    case TVarq7EfficiencyType::vetCustom2:
        return GetCustomEfficiencyName(2);
    case TVarq7EfficiencyType::vetInletVane:
        return QStringLiteral("Inlet Vane");
    case TVarq7EfficiencyType::vetNone:
        // Only the name for no flow control differs per application: application 1 takes entry 0,
        // 2 entry 1, 3 entry 2.
        return QString::fromLatin1(FlowControlNoneNames[static_cast<size_t>(ApplicationIndex) - 1]);
    case TVarq7EfficiencyType::vetOutletDamper:
        return QStringLiteral("Outlet Damper");
    case TVarq7EfficiencyType::vetThrottlingValve:
        return QStringLiteral("Throttling Valve");
    case TVarq7EfficiencyType::vetVariableSpeedDrive:
        return QStringLiteral("Variable Frequency Drive");
    }
    // Reached only for a value outside the enumerators handled above.
    return QString();
}

// ---- CO2 group -----------------------------------------------------------------------------------------

void TMultip::LoadCarbonFootprintOptions()
{
    // Each factor comes from the settings with the default of its parameter, 38..41, when missing
    // or unreadable.
    if (ProjectAnalysis != nullptr) {
        ProjectAnalysis->SetCfp_Lbs(ReadRegistryNumber(kSectionCarbon, QStringLiteral("CBFPCONV"), 38));
        ProjectAnalysis->SetCfp_Lbs1(ReadRegistryNumber(kSectionCarbon, QStringLiteral("CBFPCONV1"), 39));
        ProjectAnalysis->SetCfp_Lbs2(ReadRegistryNumber(kSectionCarbon, QStringLiteral("CBFPCONV2"), 40));
        ProjectAnalysis->SetCfp_Lbs3(ReadRegistryNumber(kSectionCarbon, QStringLiteral("CBFPCONV3"), 41));
        // Read back from the analysis, so edits and parameters show exactly the factors the
        // analysis now holds.
        const std::pair<uint8_t, double> factors[] = {{38, ProjectAnalysis->Cfp_Lbs()},
                                                      {39, ProjectAnalysis->Cfp_Lbs1()},
                                                      {40, ProjectAnalysis->Cfp_Lbs2()},
                                                      {41, ProjectAnalysis->Cfp_Lbs3()}};
        for (const auto &[n, factor] : factors) {
            UpdatePrmEdit(n, static_cast<float>(factor));
            // The parameters follow the factors in force, as the curves' do: a project saved
            // before the dialog was ever closed stores the factors its results used.
            SetPrmValue(n, false, static_cast<float>(factor));
        }
    }
    // An exclusive group never lets its checked button be unchecked directly. Exclusivity is
    // switched off for each button while it is cleared, then restored.
    const QList<QRadioButton *> group{m_ui->Cfp01, m_ui->Cfp02, m_ui->Cfp03, m_ui->Cfp04};
    for (QRadioButton *b : group) {
        b->setAutoExclusive(false);
        b->setChecked(false);
        b->setAutoExclusive(true);
    }
    // Limited to 0..3 so carbonButton always gets a mode with a button, and only one radio ends up
    // checked.
    const int32_t selection = ReadRegistryIntegerInRange(kSectionCarbon, QStringLiteral("CFP"), 0, 3, 0);
    if (ProjectAnalysis != nullptr) {
        ProjectAnalysis->SetCarbon_Foot_Print_Selection(selection);
    }
    carbonButton(selection)->setChecked(true);
    CarbonFootprintTitle = m_regist->ReadString(kSectionCarbon, QStringLiteral("CFPDES"), QString());
    m_ui->CfpDes->setText(CarbonFootprintTitle);
}

void TMultip::SaveCarbonFootprintOptions()
{
    if (ProjectAnalysis != nullptr) {
        // An unreadable edit keeps the factor the analysis already has.
        const double custom = ReadPrmEditDouble(38, ProjectAnalysis->Cfp_Lbs());
        const double coal = ReadPrmEditDouble(39, ProjectAnalysis->Cfp_Lbs1());
        const double gas = ReadPrmEditDouble(40, ProjectAnalysis->Cfp_Lbs2());
        const double oil = ReadPrmEditDouble(41, ProjectAnalysis->Cfp_Lbs3());
        ProjectAnalysis->SetCfp_Lbs(custom);
        ProjectAnalysis->SetCfp_Lbs1(coal);
        ProjectAnalysis->SetCfp_Lbs2(gas);
        ProjectAnalysis->SetCfp_Lbs3(oil);
        SetPrmValue(38, false, static_cast<float>(custom));
        SetPrmValue(39, false, static_cast<float>(coal));
        SetPrmValue(40, false, static_cast<float>(gas));
        SetPrmValue(41, false, static_cast<float>(oil));
    }
    // The settings receive each edit's text as typed, converted to invariant form by the gated
    // writer.
    WriteOptionNumber(kSectionCarbon, QStringLiteral("CBFPCONV"), m_ui->CfpLbs->text());
    WriteOptionNumber(kSectionCarbon, QStringLiteral("CBFPCONV1"), m_ui->CfpLbs1->text());
    WriteOptionNumber(kSectionCarbon, QStringLiteral("CBFPCONV2"), m_ui->CfpLbs2->text());
    WriteOptionNumber(kSectionCarbon, QStringLiteral("CBFPCONV3"), m_ui->CfpLbs3->text());
    int32_t selection = 0;
    // The last checked button wins. When none is checked the selection is 0.
    for (int k = 0; k <= 3; ++k) {
        if (carbonButton(k)->isChecked()) {
            selection = k;
        }
    }
    if (ProjectAnalysis != nullptr) {
        ProjectAnalysis->SetCarbon_Foot_Print_Selection(selection);
    }
    WriteOptionInteger(kSectionCarbon, QStringLiteral("CFP"), selection);
    CarbonFootprintTitle = m_ui->CfpDes->text();
    WriteOptionString(kSectionCarbon, QStringLiteral("CFPDES"), CarbonFootprintTitle);
}

void TMultip::TransferPrmEdit(QObject *Sender, int Mode)
{
    auto *edit = qobject_cast<QLineEdit *>(Sender);
    if (edit == nullptr) {
        return;
    }
    // The edit's tag is its parameter number; 0 means the edit is not tied to a parameter, which
    // halts.
    const auto n = static_cast<uint8_t>(controlTag(edit));
    if (n == 0) {
        Services().halt(QStringLiteral("Mult: List Tag Number = 0"));
        return;
    }
    if (Mode == 0) {
        // Mode 0: the edit's locale text into the parameter, 0 when it does not parse.
        SetPrmValue(n, false, TextToSingle(edit->text(), kNumberLocale, 0.0F));
    } else if (Mode == 1) {
        // Mode 1: the parameter's text into the edit, enabling it first.
        edit->setEnabled(true);
        edit->setText(GetPrmValueText(n));
        edit->update();
    }
}

void TMultip::FormDeactivate()
{
    // Only the four CO2 edits are stored here; the curve edits reach their parameters through the
    // load and save cycle and the resets.
    for (QLineEdit *edit : {m_ui->CfpLbs, m_ui->CfpLbs1, m_ui->CfpLbs2, m_ui->CfpLbs3}) {
        TransferPrmEdit(edit, 0);
    }
}

// ---- Resets -----------------------------------------------------------------------------------------------

void TMultip::ResetEfficiencySetup()
{
    // A snapshot of the analysis entries, so the project is marked modified only when the reset
    // actually changed a value.
    const std::vector<double> before = curveEntries(kSetupCurves);
    for (const auto type : kSetupCurves) {
        // Defaults go into the analysis and parameters (mode 0) before the edits are refreshed
        // from the analysis (mode 2).
        TransferEfficiencyCurve(type, 0);
    }
    for (const auto type : kSetupCurves) {
        TransferEfficiencyCurve(type, 2);
    }
    // Only an open project is marked modified.
    if (ProjectActive && curveEntries(kSetupCurves) != before) {
        ProjectModified = true;
    }
}

void TMultip::ResetCustomEfficiency()
{
    const std::vector<double> before = curveEntries(kCustomCurves);
    // Captured before the reset: any selected custom curve counts as a change, since the reset
    // unselects both.
    const bool selectedBefore = Custom1Selected || Custom2Selected;
    // Both titles joined by a newline, so one string comparison detects a change in either.
    const QString titlesBefore = Custom1Title + QLatin1Char('\n') + Custom2Title;
    for (const auto type : kCustomCurves) {
        TransferEfficiencyCurve(type, 0);
    }
    for (const auto type : kCustomCurves) {
        TransferEfficiencyCurve(type, 2);
    }
    m_ui->Cust1Select->setChecked(false);
    m_ui->Cust2Select->setChecked(false);
    Custom1Selected = false;
    Custom2Selected = false;
    m_ui->CustomTitle1->setText(QStringLiteral("Custom 1"));
    Custom1Title = m_ui->CustomTitle1->text();
    m_ui->CustomTitle2->setText(QStringLiteral("Custom 2"));
    Custom2Title = m_ui->CustomTitle2->text();
    if (ProjectActive && (curveEntries(kCustomCurves) != before || selectedBefore ||
                          titlesBefore != Custom1Title + QLatin1Char('\n') + Custom2Title)) {
        ProjectModified = true;
    }
}

void TMultip::ResetCarbonFootprint()
{
    // Only the four CO2 edits are touched here. Unlike the curve resets, nothing compares values
    // or marks the project modified.
    for (const uint8_t n : {38, 39, 40, 41}) {
        ShowPrmDefaultText(n);
    }
}

void TMultip::bibEffcSetp_RsetClick()
{
    ResetEfficiencySetup();
}

void TMultip::bibCustEffc_RsetClick()
{
    ResetCustomEfficiency();
}

void TMultip::bibCrbnFtpr_RsetClick()
{
    ResetCarbonFootprint();
}

// ---- Report layout ------------------------------------------------------------------------------------

void TMultip::LoadUserOptions()
{
    // The report texts are read from the settings on every load; they are not among the groups
    // gated by OptionsFromProject.
    m_ui->PrBy->setPlainText(m_regist->ReadString(kSectionUser, QStringLiteral("PREP"), QString()));
    m_ui->CompanyInfo->setPlainText(m_regist->ReadString(kSectionUser, QStringLiteral("CPINFO"), QString()));
    // The logo file is read and shown only while the report-logo feature is enabled.
    if (IsFeatureEnabled(kFeatureReportLogo)) {
        setCompanyLogoFile(m_regist->ReadString(kSectionCustomReport, QStringLiteral("LOGOFN"), QString()));
        m_ui->LogoFileN->setText(companyLogoFile());
    }
}

void TMultip::SaveUserOptions()
{
    // The report texts are written directly, not through the gated writers, so they are stored
    // even while a project owns the options.
    m_regist->WriteString(kSectionUser, QStringLiteral("PREP"), m_ui->PrBy->toPlainText());
    m_regist->WriteString(kSectionUser, QStringLiteral("CPINFO"), m_ui->CompanyInfo->toPlainText());
    if (IsFeatureEnabled(kFeatureReportLogo)) {
        m_regist->WriteString(kSectionCustomReport, QStringLiteral("LOGOFN"), m_ui->LogoFileN->text());
        // The company logo file follows the edit only after the edit's text is stored.
        setCompanyLogoFile(m_ui->LogoFileN->text());
    }
}

void TMultip::ClearButtonClick()
{
    // Clears only the logo file; the report texts stay.
    if (IsFeatureEnabled(kFeatureReportLogo)) {
        setCompanyLogoFile(QString());
        m_ui->LogoFileN->clear();
    }
}

void TMultip::VIEVLogo()
{
    if (!IsFeatureEnabled(kFeatureReportLogo)) {
        return;
    }
    // The dialog opens on the file name currently in the edit, even if it has not been saved.
    setCompanyLogoFile(m_ui->LogoFileN->text());
    // The logo dialog takes over from this one.
    FormDeactivate();
    // Only an accepted picture updates the edit; a cancelled dialog leaves it as it was.
    if (runCompanyLogoDialog()) {
        m_ui->LogoFileN->setText(companyLogoFile());
    }
}

void TMultip::buildLayoutSketches()
{
    // Rebuilt from scratch at the current device pixel ratio. The list then holds the single
    // sketch at index 0.
    m_imlReptLayt.clear();
    // Without an application object the sketch is drawn at ratio 1.
    const qreal ratio = qApp != nullptr ? qApp->devicePixelRatio() : 1.0;
    m_imlReptLayt.append(reportLayoutSketch(ratio));
}

void TMultip::SetReportLogo(int LogoIndex)
{
    // LogoIndex indexes m_imlReptLayt, which buildLayoutSketches fills with one sketch at index 0.
    LoadImageFromImageList(m_ui->imgReptLayt, m_imlReptLayt, LogoIndex);
}
