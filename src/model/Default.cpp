/*
 * Builds and serves the numbered parameter store: each record in Prm holds a parameter's limits,
 * step, value and default text, and g_prmEdit holds the edit bound to it. createParameters creates
 * every record through the New_Prm family, which checks each definition and, when binding is on,
 * looks up the edit by name on one of the two registered windows. DefineParameterTable runs it
 * with binding off, and InitializeParameters runs it with both windows registered for that call
 * only. Readers go through definedRecord, so the first read defines the table when nothing has.
 * The flags below coordinate these paths.
 */
#include "Default.h"

#include <cmath>
#include <limits>

#include "KvsMessages.h"
#include "KvsShared.h"

namespace {

// Flags value 0 (bit 0 clear): texts are written and read in the user's locale.
constexpr uint8_t kLocaleForm = 0;
// Menu and sub-menu given to every parameter built through NewPrmWithLimits; they also start each
// default edit name.
constexpr QChar kMenu = u'A';
constexpr QChar kMenuSub = u'1';

// Slot n - 1 holds the edit of parameter n, nullptr when unbound.
std::array<IKvsPrmEdit *, kParameterCount> g_prmEdit{};
// Both owners are set only while InitializeParameters runs; outside it New_Prm finds no edit and
// fails when binding is on.
IKvsPrmEditOwner *g_systemEditor = nullptr;
IKvsPrmEditOwner *g_programSetup = nullptr;
// The table of limits, decimals and defaults is the program's own, not the windows': it is
// defined on first use when no window has bound its edits yet.
bool g_tableDefined = false;
// True while createParameters runs: New_Prm formats its default through GetPrmDecimals, which
// reads through definedRecord, and this stops that read from starting DefineParameterTable again.
bool g_defining = false;
// Cleared only inside DefineParameterTable, so New_Prm keeps the record but skips the edit
// look-up.
bool g_bindEdits = true;

bool isParameter(uint8_t n)
{
    return n >= 1 && n <= kParameterCount;
}

PRM_REC &record(uint8_t n)
{
    // No range check: every caller has already passed isParameter.
    return Prm[static_cast<size_t>(n) - 1];
}

bool createParameters();

// A record for reading: defines the table first when nothing has yet.
PRM_REC &definedRecord(uint8_t n)
{
    // Skipped while a definition is running, which also prevents recursion from inside New_Prm.
    if (!g_tableDefined && !g_defining) {
        DefineParameterTable();
    }
    return record(n);
}

IKvsPrmEdit *boundEdit(uint8_t n)
{
    return isParameter(n) ? g_prmEdit[static_cast<size_t>(n) - 1] : nullptr;
}

const TVarq7PrmValue &definition(uint8_t row)
{
    // Row is 1-based like a parameter number and is not checked here.
    return PrmValues[static_cast<size_t>(row) - 1];
}

QString numberText(uint8_t n)
{
    return IntegerToText(n, 0, 1);
}

int32_t truncatedLimit(float limit)
{
    // The table's limits lie well inside the Integer range; anything else is cut to it.
    if (std::isnan(limit)) {
        return 0;
    }
    // Truncation goes toward zero: -2.7 becomes -2 and 97.9 becomes 97, before the clamp.
    const double t = std::trunc(static_cast<double>(limit));
    if (t <= static_cast<double>(std::numeric_limits<int32_t>::min())) {
        return std::numeric_limits<int32_t>::min();
    }
    if (t >= static_cast<double>(std::numeric_limits<int32_t>::max())) {
        return std::numeric_limits<int32_t>::max();
    }
    return static_cast<int32_t>(t);
}

// First parameter of each efficiency family.
int firstEfficiencyParameter(TVarq7EfficiencyType type)
{
    // Each family is a run of consecutive parameters from this number, one per flow point, for
    // example outlet damper from 42 and inlet vane from 52.
    switch (type) {
    case TVarq7EfficiencyType::vetCustom1:
        return 72;
    case TVarq7EfficiencyType::vetCustom2:
        return 82;
    case TVarq7EfficiencyType::vetInletVane:
        return 52;
    case TVarq7EfficiencyType::vetOutletDamper:
        return 42;
    case TVarq7EfficiencyType::vetThrottlingValve:
        return 62;
    case TVarq7EfficiencyType::vetNone:
    case TVarq7EfficiencyType::vetVariableSpeedDrive:
        break;
    }
    // Zero tells New_Prm_Efficiency the type has no family, and it halts.
    return 0;
}

} // namespace

void PrmFatalError(const QString &Message, const QString &NumberText)
{
    // Callers return false after this in case the halt returns.
    QString text = Message.isEmpty() ? QStringLiteral("Unknown Error") : Message;
    if (!NumberText.isEmpty()) {
        text += QStringLiteral("; ") + QStringLiteral("Num") + QStringLiteral(" = ") + NumberText;
    }
    HaltProgram(text);
}

void UnbindPrmEdits()
{
    g_prmEdit.fill(nullptr);
}

bool New_Prm(uint8_t Num, QChar Menu, QChar Menu_Sub, uint8_t PrmNum, const QString &Title,
             const QString &Ext, float Default, float Minimum, float Maximum, float Step,
             TVarq7EditType Edit_Type, uint8_t Help_Type, TPrmTarget Target, const QString &EditName)
{
    const QString number = numberText(Num);
    // The negated comparisons also refuse NaN.
    if (!isParameter(Num) || !(Minimum < Maximum) || !(Minimum <= Default) || !(Default <= Maximum) ||
        !(Step >= 1.0F)) {
        PrmFatalError(QStringLiteral("Default.NewPrm(): Invalid Parameter"), number);
        return false;
    }

    PRM_REC &rec = record(Num);
    // Resets the whole record so fields not set below do not keep values from a previous
    // definition.
    rec = PRM_REC{};
    rec.Default_Value = Default;
    rec.Edit_Type = Edit_Type;
    rec.Ext = Ext;
    rec.Help_Type = Help_Type;
    rec.Menu = Menu;
    rec.Menu_Sub = Menu_Sub;
    rec.Num = Num;
    rec.PrmNum = PrmNum;
    rec.Range_Step = {Minimum, Maximum, Step};
    rec.Title = Title;
    // The current value starts at the default.
    rec.Value_Index = Default;
    // Formatted after the scale is stored: the scale fixes the decimals.
    rec.Default_Value_Text = FormatPrmValue(Num, kLocaleForm, Default);

    // Clears any earlier binding, so an unbound definition never keeps a stale edit.
    g_prmEdit[static_cast<size_t>(Num) - 1] = nullptr;
    if (Target == TPrmTarget::None || !g_bindEdits) {
        return true;
    }

    QString name = EditName;
    if (name.isEmpty()) {
        // The default name is menu, sub-menu and the two-digit number: menu 'A', sub '1' and
        // PrmNum 7 give "A107".
        name = QString(Menu) + QString(Menu_Sub) + QStringLiteral("%1").arg(PrmNum, 2, 10, QLatin1Char('0'));
    }
    // Any target other than SystemEditor (that is, ProgramSetup) uses the program setup window.
    IKvsPrmEditOwner *owner = Target == TPrmTarget::SystemEditor ? g_systemEditor : g_programSetup;
    IKvsPrmEdit *edit = owner != nullptr ? owner->findEdit(name) : nullptr;
    // A null owner (outside InitializeParameters) ends up here too.
    if (edit == nullptr) {
        PrmFatalError(QStringLiteral("Default.New_Prm(): FindComponent() Failed"), number);
        return false;
    }
    g_prmEdit[static_cast<size_t>(Num) - 1] = edit;
    return true;
}

bool NewPrmWithLimits(uint8_t n, TPrmTarget Target, const QString &EditName, float Default, float Minimum,
                      float Maximum, float Step)
{
    // An invalid n gives an empty title; New_Prm then refuses that number.
    const QString title = isParameter(n) ? QString::fromLatin1(definition(n).Title) : QString();
    return New_Prm(n, kMenu, kMenuSub, n, title, QString(), Default, Minimum, Maximum, Step,
                   TVarq7EditType::vetEdit, 1, Target, EditName);
}

// n names the record and Row supplies the limits and step, so several parameters can share one
// row's limits.
bool NewPrmWithDefault(uint8_t n, uint8_t Row, TPrmTarget Target, const QString &EditName, float Default)
{
    if (!isParameter(Row)) {
        PrmFatalError(QStringLiteral("Default.NewPrm(): Invalid Parameter"), numberText(n));
        return false;
    }
    const TVarq7PrmValue &limits = definition(Row);
    return NewPrmWithLimits(n, Target, EditName, Default, limits.RangeMinimum, limits.RangeMaximum,
                            limits.StepSize);
}

// The default comes from n's own row, the limits from Row.
bool NewPrmFromRow(uint8_t n, uint8_t Row, TPrmTarget Target, const QString &EditName)
{
    if (!isParameter(n)) {
        PrmFatalError(QStringLiteral("Default.NewPrm(): Invalid Parameter"), numberText(n));
        return false;
    }
    return NewPrmWithDefault(n, Row, Target, EditName, definition(n).DefaultValue);
}

bool NewPrmStandard(uint8_t n, TPrmTarget Target, const QString &EditName)
{
    return NewPrmFromRow(n, n, Target, EditName);
}

bool New_Prm_Flow(int32_t Profile, uint8_t FirstIndex)
{
    // Profile is 1-based; profiles are stored 0-based.
    if (Profile < 1 || Profile > kFlowProfileCount) {
        PrmFatalError(QStringLiteral("Default.New_Prm_Flow(): Invalid Parameter"), QString());
        return false;
    }
    const auto profile = static_cast<size_t>(Profile) - 1;
    for (int i = 1; i <= kFlowPointCount; ++i) {
        const auto n = static_cast<uint8_t>(FirstIndex + i - 1);
        float value = 0.0F;
        // Only 16 (time shares) and 26 (flows) are accepted. The check runs on the first point,
        // before any record of the run is written.
        if (FirstIndex == 16) {
            value = FlowTimeProfiles[profile][static_cast<size_t>(i) - 1];
        } else if (FirstIndex == 26) {
            value = FlowPercentProfiles[profile][static_cast<size_t>(i) - 1];
        } else {
            PrmFatalError(QStringLiteral("Default.New_Prm_Flow(): Invalid FirstIndex"), QString());
            return false;
        }
        // Every point takes the limits of the run's first row: FirstIndex 16 makes 16, 17 and on,
        // all with row 16's limits.
        if (!NewPrmWithDefault(n, FirstIndex, TPrmTarget::SystemEditor, QString(), value)) {
            return false;
        }
    }
    return true;
}

bool New_Prm_Efficiency(TVarq7EfficiencyType EffType, const QString &EditFormat, int32_t Start, int32_t Step)
{
    // Step may be negative; only zero is refused, because it would give every point the same edit
    // name.
    if (EditFormat.isEmpty() || Start < 0 || Step == 0) {
        PrmFatalError(QStringLiteral("Default.New_Prm_Efficiency(): Invalid Parameter"), QString());
        return false;
    }
    const int first = firstEfficiencyParameter(EffType);
    if (first == 0) {
        PrmFatalError(QStringLiteral("Default.New_Prm_Efficiency(): Invalid EfficiencyType"), QString());
        return false;
    }
    for (int i = 1; i <= kFlowPointCount; ++i) {
        const auto n = static_cast<uint8_t>(first + i - 1);
        // The format holds one "%d" for the flow of the point, as in "DE%d".
        const int flow = Start + (i - 1) * Step;
        QString name = EditFormat;
        name.replace(QStringLiteral("%d"), QString::number(flow));
        // Each point keeps its own default but takes the limits of the family's first row.
        if (!NewPrmFromRow(n, static_cast<uint8_t>(first), TPrmTarget::ProgramSetup, name)) {
            return false;
        }
    }
    return true;
}

namespace {

bool createParameters()
{
    const auto editor = [](uint8_t n) { return NewPrmStandard(n, TPrmTarget::SystemEditor, QString()); };
    const auto setup = [](uint8_t n, const char *name) {
        return NewPrmStandard(n, TPrmTarget::ProgramSetup, QString::fromLatin1(name));
    };

    // The && chain stops at the first failure, so every later parameter stays a cleared record.
    bool ok = true;
    for (const uint8_t n : {1, 2, 3, 4, 5, 6, 13, 8, 9, 10}) {
        ok = ok && editor(n);
    }
    // Program setup edits are bound by explicit names. System editor edits use the default
    // menu-based names.
    ok = ok && setup(11, "VfdE100");
    for (const uint8_t n : {12, 7, 14, 15}) {
        ok = ok && editor(n);
    }
    ok = ok && New_Prm_Flow(1, 16) && New_Prm_Flow(1, 26);
    ok = ok && editor(36) && editor(37);
    ok = ok && setup(38, "CfpLbs") && setup(39, "CfpLbs1") && setup(40, "CfpLbs2") && setup(41, "CfpLbs3");
    ok = ok && New_Prm_Efficiency(TVarq7EfficiencyType::vetOutletDamper, QStringLiteral("DE%d"), 100, -10);
    ok = ok && New_Prm_Efficiency(TVarq7EfficiencyType::vetInletVane, QStringLiteral("IvE%d"), 100, -10);
    ok =
        ok && New_Prm_Efficiency(TVarq7EfficiencyType::vetThrottlingValve, QStringLiteral("VaE%d"), 100, -10);
    ok = ok && New_Prm_Efficiency(TVarq7EfficiencyType::vetCustom1, QStringLiteral("C1E%d"), 100, -10);
    ok = ok && New_Prm_Efficiency(TVarq7EfficiencyType::vetCustom2, QStringLiteral("C2E%d"), 100, -10);
    for (const uint8_t n : {92, 93, 94, 95, 96, 97}) {
        ok = ok && editor(n);
    }

    return ok;
}

} // namespace

void ClearParameterTable()
{
    // Leaves g_tableDefined false, so the next reader defines the table again.
    Prm.fill(PRM_REC{});
    UnbindPrmEdits();
    g_tableDefined = false;
}

void DefineParameterTable()
{
    Prm.fill(PRM_REC{});
    UnbindPrmEdits();
    g_defining = true;
    // Binding is off, so the table can be defined before either window exists.
    g_bindEdits = false;
    (void)createParameters(); // the table itself cannot fail: a broken row is a test failure
    g_bindEdits = true;
    g_defining = false;
    // Set even after a failed row, so readers do not retry the definition on every read.
    g_tableDefined = true;
}

bool InitializeParameters(IKvsPrmEditOwner &systemEditor, IKvsPrmEditOwner &programSetup)
{
    Prm.fill(PRM_REC{});
    UnbindPrmEdits();
    g_systemEditor = &systemEditor;
    g_programSetup = &programSetup;
    g_defining = true;
    const bool ok = createParameters();
    g_defining = false;
    // After a failure readers will define the table again, unbound, on their next read.
    g_tableDefined = ok;

    // The windows are not kept: later definitions cannot bind to them.
    g_systemEditor = nullptr;
    g_programSetup = nullptr;
    if (!ok) {
        // Only reached when the halt returned: leave no half-bound store behind.
        UnbindPrmEdits();
    }
    return ok;
}

IKvsPrmEdit *PrmEdit(uint8_t n)
{
    return boundEdit(n);
}

float GetPrmValue(uint8_t n)
{
    // Reading through definedRecord means the first value read defines the table.
    return isParameter(n) ? definedRecord(n).Value_Index : 0.0F;
}

int64_t GetPrmValueRounded(uint8_t n)
{
    const double value = GetPrmValue(n);
    if (std::isnan(value)) {
        return 0;
    }
    // nearbyint follows the default rounding mode: to nearest, halves to even.
    const double rounded = std::nearbyint(value);
    constexpr double kLimit = 9.2e18; // inside the Int64 range
    if (rounded <= -kLimit) {
        return std::numeric_limits<int64_t>::min();
    }
    if (rounded >= kLimit) {
        return std::numeric_limits<int64_t>::max();
    }
    return static_cast<int64_t>(rounded);
}

void SetPrmValue(uint8_t n, bool Refresh, float Value)
{
    if (!isParameter(n)) {
        return;
    }
    // The value is stored as given; the limits are not applied here.
    definedRecord(n).Value_Index = Value;
    if (Refresh) {
        UpdatePrmEdit(n, Value);
    }
}

float GetPrmMinimum(uint8_t n)
{
    return isParameter(n) ? definedRecord(n).Range_Step[0] : 0.0F;
}

float GetPrmMaximum(uint8_t n)
{
    return isParameter(n) ? definedRecord(n).Range_Step[1] : 0.0F;
}

int32_t GetPrmMinimumTruncated(uint8_t n)
{
    return truncatedLimit(GetPrmMinimum(n));
}

int32_t GetPrmMaximumTruncated(uint8_t n)
{
    return truncatedLimit(GetPrmMaximum(n));
}

int GetPrmDecimals(uint8_t n)
{
    if (!isParameter(n)) {
        return 0;
    }
    const float scale = definedRecord(n).Range_Step[2];
    // Thresholds map the scale to decimals: 1 gives 0, 10 gives 1, 50 or 100 give 2, 1000 gives 3
    // and 5000 gives 4.
    if (scale <= 1.0F) {
        return 0;
    }
    if (scale <= 10.0F) {
        return 1;
    }
    if (scale <= 100.0F) {
        return 2;
    }
    if (scale <= 1000.0F) {
        return 3;
    }
    return 4;
}

QString FormatPrmValue(uint8_t n, uint8_t Flags, float Value)
{
    if (!isParameter(n)) {
        return QString();
    }
    return SingleToText(0, GetPrmDecimals(n), Flags, Value);
}

QString GetPrmValueText(uint8_t n)
{
    return FormatPrmValue(n, kLocaleForm, GetPrmValue(n));
}

QString GetPrmDefaultText(uint8_t n)
{
    return isParameter(n) ? definedRecord(n).Default_Value_Text : QString();
}

float GetPrmDefaultValue(uint8_t n)
{
    // Parsed back from the formatted default text, so the value carries only the decimals that
    // text shows.
    return isParameter(n) ? TextToSingle(definedRecord(n).Default_Value_Text, kLocaleForm, 0.0F) : 0.0F;
}

QString GetPrmTitle(uint8_t n)
{
    return isParameter(n) ? definedRecord(n).Title : QString();
}

void SetPrmEditText(uint8_t n, const QString &Text)
{
    if (IKvsPrmEdit *edit = boundEdit(n)) {
        edit->setText(Text);
    }
}

void UpdatePrmEdit(uint8_t n, float Value)
{
    SetPrmEditText(n, FormatPrmValue(n, kLocaleForm, Value));
}

void RefreshPrmEdit(uint8_t n)
{
    UpdatePrmEdit(n, GetPrmValue(n));
}

void ShowPrmDefaultText(uint8_t n)
{
    SetPrmEditText(n, GetPrmDefaultText(n));
}

float ReadPrmEdit(uint8_t n, float Default)
{
    const IKvsPrmEdit *edit = boundEdit(n);
    // A text that is not a number yields the caller's Default, as TextToSingle is given it.
    return edit != nullptr ? TextToSingle(edit->text(), kLocaleForm, Default) : Default;
}

double ReadPrmEditDouble(uint8_t n, double Default)
{
    const IKvsPrmEdit *edit = boundEdit(n);
    return edit != nullptr ? TextToDouble(edit->text(), kLocaleForm, Default) : Default;
}

int32_t ReadPrmEditInteger(uint8_t n, int32_t Default)
{
    const IKvsPrmEdit *edit = boundEdit(n);
    return edit != nullptr ? TextToInteger(edit->text(), Default, kLocaleForm) : Default;
}

QString ReadPrmEditText(uint8_t n, const QString &Default)
{
    const IKvsPrmEdit *edit = boundEdit(n);
    return edit != nullptr ? edit->text() : Default;
}

void PrmEditAsLabel(uint8_t n)
{
    // The edit moves down only when showAsLabel succeeded; a failed switch leaves its position
    // alone.
    IKvsPrmEdit *edit = boundEdit(n);
    // The label look sits 4 pixels lower than the edit's text to line up with the labels beside it.
    if (edit != nullptr && edit->showAsLabel()) {
        edit->moveDown(4);
    }
}

void LoadPrmEditFromFlowProfile(uint8_t n, int32_t Profile)
{
    if (Profile < 1 || Profile > kFlowProfileCount) {
        return;
    }
    const auto profile = static_cast<size_t>(Profile) - 1;
    // The slot is n minus the run's start: n = 20 reads time share 4 (0-based) of the profile.
    // Other numbers, or a profile outside the range, change nothing.
    if (n >= 16 && n <= 25) {
        UpdatePrmEdit(n, FlowTimeProfiles[profile][static_cast<size_t>(n) - 16]);
    } else if (n >= 26 && n <= 35) {
        UpdatePrmEdit(n, FlowPercentProfiles[profile][static_cast<size_t>(n) - 26]);
    }
}
