// The two-pass project file loader.

#include "FileQ7.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Default.h"
#include "KvsCodepage.h"
#include "KvsEnergy.h"
#include "KvsEnergyFeatures.h"
#include "KvsEnergyFormulas.h"
#include "KvsEnergyProject.h"
#include "KvsMessages.h"
#include "KvsShared.h"
#include "KvsUnitConversion.h"
#include "VarQ7.h"

namespace {

IFileQ7ProgramSetup *g_programSetup = nullptr;

using Curve = std::array<float, fileq7::kListSize>;

// Options of the file bound for the program setup, each with its own given flag.
struct ProjectFileStaging
{
    int32_t carbonMode = 0;
    bool carbonModeGiven = false;
    QString carbonTitle;
    bool carbonTitleGiven = false;
    std::array<float, 4> carbonFactors{}; // CFP01, CFP02, CFP03, CFPC1
    std::array<bool, 4> carbonFactorGiven{};
    QString custom1Title;
    QString custom2Title;
    bool custom1Selected = false;
    bool custom1SelectedGiven = false;
    bool custom2Selected = false;
    bool custom2SelectedGiven = false;
    // Curves by the parameter family they load: 42 outlet damper, 52 inlet vane, 62 throttling
    // valve, 72 custom 1, 82 custom 2.
    std::array<Curve, 5> curves{};
    std::array<bool, 5> curveGiven{};
    float driveEfficiency = 0.0F; // percent
    bool driveEfficiencyGiven = false;
};

constexpr uint8_t kCurveFirstParameter[5] = {42, 52, 62, 72, 82};
constexpr uint8_t kFeatureFullWeeksAsFullYear = 28;

uint16_t low16(int32_t v)
{
    return static_cast<uint16_t>(static_cast<uint32_t>(v) & 0xFFFFU);
}

// A number of the file as a Single; one beyond a Single's range becomes the largest Single of its
// sign (a plain conversion would be undefined).
float toSingle(double value)
{
    constexpr double kLargest = std::numeric_limits<float>::max();
    return static_cast<float>(std::clamp(value, -kLargest, kLargest));
}

bool featuresEnabled(std::initializer_list<uint8_t> features)
{
    for (const uint8_t f : features) {
        if (!IsFeatureEnabled(f))
            return false;
    }
    return true;
}

} // namespace

bool fileq7::keyApplied(uint8_t code)
{
    if (code < kFirstKeyCode || code > kLastKeyCode)
        return false;
    // Features that gate each key (0: always applied; -1: checked only, never applied).
    static constexpr std::array<int, kKeyCount> kGate = {
        0,  1,  -1, -1, 3,  0,  0,  10, 0,  40, // APP ATP ASC ASD BYR CAT INC DME SPR PRS
        16, 17, 13, 14, 15, 0,  0,  19, 24, 20, // MHR FTC FPL DTC FLW CHU MEF MEL MFL MNR
        0,  21, 22, 25, 0,  0,  0,  0,  0,  0,  // MHP MPR MRM MVL NSY DPW HPD HPY HSL WPY
        40, 41, 42, 43, 44, 45, 46, 45, 0,  0}; // ART DCH DMR URB URI UMR UMI URP UNM URT
    const int gate = kGate[static_cast<size_t>(code - kFirstKeyCode)];
    if (gate < 0 || (gate > 0 && !IsFeatureEnabled(static_cast<uint8_t>(gate))))
        return false;
    return code != 84 || featuresEnabled({45, 47, 48});
}

CustomerInfo_Rec ClearedCustomerInfo()
{
    CustomerInfo_Rec record;
    record.Project_Type = -1;
    record.Utility_IncentiveRebateInterval = 1;
    record.Utility_MotorPowerRebateInterval = 1;
    return record;
}

namespace {

void ClearCustomerInfo()
{
    CustomerInfo = ClearedCustomerInfo();
}

void showMessage(TKvsMessageKind kind, const QString &text)
{
    (void)ShowMessageBox(kind, text);
}

// Cuts the next line off the text from position pos: CR LF, LF or a lone CR end a line, and a
// line end at the very end of the text does not start another line. False at the end.
bool nextLine(const QString &text, qsizetype &pos, QStringView &line)
{
    const qsizetype size = text.size();
    if (pos >= size)
        return false;
    qsizetype end = pos;
    while (end < size && text.at(end) != u'\n' && text.at(end) != u'\r')
        ++end;
    line = QStringView(text).mid(pos, end - pos);
    pos = end;
    if (pos < size) {
        const bool crLf = text.at(pos) == u'\r' && pos + 1 < size && text.at(pos + 1) == u'\n';
        pos += crLf ? 2 : 1;
    }
    return true;
}

// The motor power of a file, which always holds hp. In a kW project the user typed kW with few
// decimals: take the kW with the fewest decimals that gives this very hp, so that the kW comes
// back as typed instead of drifting by a rounding on every save. In an hp project the kW is the
// hp's own conversion, also when the hp was already held.
void setMotorPowerFromHp(TKvsEnergySystem &s, float hp, bool powerInKw)
{
    if (powerInKw && std::isfinite(hp) && hp >= 0.0F) {
        const double kw = HpToKw(hp);
        for (int decimals = 0; decimals <= 4; ++decimals) {
            const double scale = std::pow(10.0, decimals);
            const float candidate = toSingle(std::round(kw * scale) / scale);
            s.SetMtr_Kw(candidate);
            if (s.Mtr_Hp() == hp && s.Mtr_Kw() == candidate)
                return;
        }
    }
    if (s.Mtr_Hp() == hp)
        s.SetMtr_Hp(hp == 0.0F ? 1.0F : 0.0F); // an unchanged hp would keep a kW of another unit
    s.SetMtr_Hp(hp);
}

class ProjectFileLoader
{
public:
    explicit ProjectFileLoader(uint16_t pass) : m_pass(pass), m_parser(m_limits) {}
    // Start of the pass, before the file is opened: a file that cannot be read still leaves the
    // project record and the buffer cleared.
    void start();
    [[nodiscard]] bool run(const QString &text);

private:
    void ShowLoadError(const QString &fieldTitle);
    void ResetLoadBuffer() { ResetSystem(LoadBufferSystem); }
    void onSectionLine();
    void applyKey(uint8_t code);
    void applyProjectValue(uint8_t code);
    void applyMotorPowerHp(float hp);
    [[nodiscard]] Curve curveFromSlots() const;
    [[nodiscard]] bool pushIntoProgramSetup();
    [[nodiscard]] bool copyBufferToSystem(int index);
    void supplyMissingOperatingTime();
    void settleProjectLevelValues();

    uint16_t m_pass;
    FileQ7Limits m_limits = FileQ7Limits::fromParameterStore();
    FileQ7LineParser m_parser;
    FileQ7LegacyFlags m_legacy;
    ProjectFileStaging m_staging;
    bool StopRequested = false;
    QString LineText; // "Line " and the number of the line being read, made when a message needs it
    qsizetype m_lineNumber = 0;
    int32_t ItemCount = 0;
    int32_t AppliedFieldCount = 0;
    bool CurrencyModeGiven = false;
    bool DimensionModeGiven = false;
    bool PowerUnitGiven = false;
    bool m_legacySectionSeen = false; // APPLICATION, INFO or DATA PELLWICK
    bool m_sectionSeen = false;       // any section line
};

void ProjectFileLoader::ShowLoadError(const QString &fieldTitle)
{
    LineText = QStringLiteral("Line ") + QString::number(m_lineNumber);
    showMessage(TKvsMessageKind::Error, fieldTitle + QStringLiteral(" Error: ") + LineText + u'.');
    StopRequested = true;
}

void ProjectFileLoader::supplyMissingOperatingTime()
{
    // Older files carry no days, hours per day or weeks, and a cut-off item may miss them too:
    // the reset 0 lies outside their limits, so a save would write what no reader accepts. The
    // hours the item gave stay as they were: hours-per-year mode with those hours (0 when a factor
    // was missing, which parameter 37 admits), and the missing factors take their defaults.
    TKvsEnergySystem &s = *LoadBufferSystem;
    auto outside = [this](uint16_t value, int parameter) {
        return value < m_limits.minimumTruncated.at(parameter) ||
               value > m_limits.maximumTruncated.at(parameter);
    };
    const bool days = outside(s.Days_PerWeek(), 2);
    const bool hours = outside(s.Hours_PerDay(), 1);
    const bool weeks = outside(s.Weeks_PerYear(), 3);
    if (!days && !hours && !weeks)
        return;
    if (s.HoursSelect() != 1) {
        const int32_t given = energyformulas::computeOperatingHoursPerYear(
            {.useHoursPerYear = false,
             .hoursPerYear = s.Hours_PerYear(),
             .hoursPerDay = s.Hours_PerDay(),
             .daysPerWeek = s.Days_PerWeek(),
             .weeksPerYear = s.Weeks_PerYear(),
             .countFullWeeksAsFullYear = IsFeatureEnabled(kFeatureFullWeeksAsFullYear)});
        const int32_t low = m_limits.minimumTruncated.at(37);
        const int32_t high = m_limits.maximumTruncated.at(37);
        s.SetHours_PerYear(low16(std::clamp(given, low, high)));
        s.SetHoursSelect(1);
    }
    if (days)
        s.SetDays_PerWeek(low16(m_limits.defaultTruncated.at(2)));
    if (hours)
        s.SetHours_PerDay(low16(m_limits.defaultTruncated.at(1)));
    if (weeks)
        s.SetWeeks_PerYear(low16(m_limits.defaultTruncated.at(3)));
}

bool ProjectFileLoader::copyBufferToSystem(int index)
{
    TKvsEnergySystemAnalysis *system = ProjectAnalysis->GetSystemAnalysis(index);
    bool success = false;
    if (system != nullptr)
        system->Clone(success, LoadBufferSystem);
    return success;
}

void ProjectFileLoader::start()
{
    ClearCustomerInfo();
    m_staging = ProjectFileStaging{};
    m_staging.custom1Title = Custom1Title;
    m_staging.custom2Title = Custom2Title;
    ResetLoadBuffer();
    m_parser.reset();
}

bool ProjectFileLoader::run(const QString &text)
{
    using namespace fileq7;
    // Line by line through the text, without a list of all lines: a file of nothing but line
    // ends would otherwise cost many times its size.
    qsizetype pos = 0;
    QStringView line;
    for (qsizetype number = 1; nextLine(text, pos, line); ++number) {
        m_lineNumber = number;
        if (line.size() > kMaximumLineLength) {
            ShowLoadError(QStringLiteral("Line Length"));
            return false;
        }
        const uint8_t code = m_parser.ParseProjectLine(line, m_legacy);
        if (code == kSectionLine) {
            onSectionLine();
        } else if (code >= kFirstErrorCode && code <= kLastErrorCode) {
            ShowLoadError(fieldTitle(code));
        } else if (code >= kFirstKeyCode && code <= kLastKeyCode) {
            applyKey(code);
        } else if (code >= kFirstProjectCode && code <= kLastProjectCode) {
            applyProjectValue(code);
        }
        if (StopRequested)
            return false;
    }

    if (m_parser.InsideItem) {
        showMessage(TKvsMessageKind::Confirmation, QStringLiteral("Error: Item not closed."));
        return false;
    }

    // Which generation of the format this was, and what the older ones lack.
    if (CurrencyModeGiven && DimensionModeGiven && PowerUnitGiven) {
        // the current generation: complete
    } else if (CurrencyModeGiven && PowerUnitGiven && !DimensionModeGiven) {
        // One system, held in P-lines and sections outside any item.
        ItemCount = 1;
        supplyMissingOperatingTime();
        if (m_pass == 1) {
            CustomerInfo.Project_Type = 0;
            UseMetricUnits = false;
            if (!copyBufferToSystem(1)) {
                ShowLoadError(QStringLiteral("Item Information"));
                return false;
            }
        }
    } else if (!CurrencyModeGiven && !DimensionModeGiven && !PowerUnitGiven &&
               (m_legacy.any() || m_legacySectionSeen || ItemCount > 0)) {
        CurrencyMode = 1;
        UseMetricUnits = false;
        ProjectAnalysis->SetPower_Kw_Selected(false);
    } else if (!m_sectionSeen) {
        // Nothing in it says it is a project: opening it as an empty project would let a later
        // save overwrite a file that never was one.
        showMessage(TKvsMessageKind::Error, QStringLiteral("Error: Not a project file."));
        return false;
    } else {
        // Project sections, but in a combination no generation of the format writes (a currency
        // mode this program does not know, dimension units without a power unit).
        showMessage(TKvsMessageKind::Error, QStringLiteral("Error: Unknown project file format."));
        return false;
    }

    // Files of the oldest generation carry no project type: more than one system makes a
    // multi-system project where the product offers them, anything else a single-system one.
    // Left at "none", the windows would cap the project at one system and drop the others.
    if (CustomerInfo.Project_Type != 0 && CustomerInfo.Project_Type != 1)
        CustomerInfo.Project_Type = (ItemCount > 1 && m_limits.multiSystemProjectsEnabled) ? 1 : 0;

    if (m_pass == 0)
        return true;
    return pushIntoProgramSetup();
}

void ProjectFileLoader::onSectionLine()
{
    using namespace fileq7;
    const uint8_t section = m_parser.SectionCode;
    m_sectionSeen = true;
    if (section == 2 || section == 22 || section == 29) // APPLICATION, DATA PELLWICK, INFO
        m_legacySectionSeen = true;
    if (section == kSectionSystemItemStart) {
        AppliedFieldCount = 0;
        ResetLoadBuffer();
    } else if (section == kSectionSystemItemEnd) {
        ++ItemCount;
        if (ItemCount > kMaximumSystems) {
            showMessage(TKvsMessageKind::Error,
                        QStringLiteral("Error: The file holds more than %1 systems.").arg(kMaximumSystems));
            StopRequested = true;
        } else if (AppliedFieldCount > kMaximumAppliedFields) {
            ShowLoadError(QStringLiteral("Item Information"));
        } else {
            supplyMissingOperatingTime();
            if (m_pass == 1 && !copyBufferToSystem(ItemCount))
                ShowLoadError(QStringLiteral("Item Information"));
        }
    }
}

void ProjectFileLoader::applyMotorPowerHp(float hp)
{
    setMotorPowerFromHp(*LoadBufferSystem, hp, ProjectAnalysis->Power_Kw_Selected());
}

void ProjectFileLoader::applyKey(uint8_t code)
{
    TKvsEnergySystem &s = *LoadBufferSystem;
    const auto x = toSingle(m_parser.ValueNumber);
    const int32_t v = m_parser.ValueInteger;
    if (!fileq7::keyApplied(code))
        return;
    ++AppliedFieldCount;

    switch (code) {
    case 47:
        s.SetApplication_Description(m_parser.ValueText);
        break;
    case 48: {
        // A type this product does not offer is refused, not loaded.
        static const std::array<uint8_t, 3> kTypeFeature = {12, 32, 6};
        if (v < 0 || v > 2 || !IsFeatureEnabled(kTypeFeature[static_cast<size_t>(v)])) {
            ShowLoadError(fileq7::fieldTitle(2));
            return;
        }
        s.SetApplication_Type(v);
        break;
    }
    case 51:
        s.SetBypass_Required(low16(v));
        break;
    case 52:
        s.SetCatalog_Number(m_parser.ValueText);
        break;
    case 53:
        s.SetInstallation_Cost(x);
        break;
    case 54:
        s.SetDrive_MotorEfficiency(x);
        break;
    case 55:
        s.SetDrive_Sell_Price(x);
        break;
    case 56:
        for (int p = 1; p <= fileq7::kListSize; ++p)
            s.SetPeak_Select(p, m_parser.FlagSlots[static_cast<size_t>(p - 1)] != 0);
        break;
    case 57:
        s.SetHead(x);
        break;
    case 58:
        for (int p = 1; p <= fileq7::kListSize; ++p)
            s.SetFlow_Percent(p, low16(m_parser.IntegerSlots[static_cast<size_t>(p - 1)]));
        break;
    case 59:
        for (int p = 1; p <= fileq7::kListSize; ++p)
            s.SetFlow_PercentLabel(p, m_parser.LabelSlots[static_cast<size_t>(p - 1)]);
        break;
    case 60:
        for (int p = 1; p <= fileq7::kListSize; ++p)
            s.SetFlow_Time(p, low16(m_parser.IntegerSlots[static_cast<size_t>(p - 1)]));
        break;
    case 61:
        s.SetFlow_Control(v);
        s.SetFlow_IsAcrossTheLine(v == 4);
        break;
    case 62:
        CustomerInfo.Kw_Kva = v;
        s.SetKw_Kva(v);
        break;
    case 63:
        s.SetMtr_Eff(x);
        // Files without a drive motor efficiency take the motor's own.
        if (IsFeatureEnabled(10) && s.Drive_MotorEfficiency() == 0.0F)
            s.SetDrive_MotorEfficiency(x);
        break;
    case 64:
        s.SetMotor_EfficiencyLostPerRewind(x);
        break;
    case 65:
        s.SetFla(x);
        break;
    case 66:
        s.SetMotor_NumberOfTimesRewound(x);
        break;
    case 67:
        applyMotorPowerHp(x);
        break;
    case 68:
        s.SetMotor_Price(x);
        break;
    case 69:
        s.SetMotor_Rpm(v);
        break;
    case 70:
        s.SetVoltage(v);
        break;
    case 71:
        s.SetSystems(low16(v));
        break;
    case 72:
        s.SetDays_PerWeek(low16(v));
        break;
    case 73:
        s.SetHours_PerDay(low16(v));
        break;
    case 74:
        s.SetHours_PerYear(low16(v));
        break;
    case 75:
        s.SetHoursSelect(low16(v));
        break;
    case 76:
        s.SetWeeks_PerYear(low16(v));
        break;
    case 77:
        CustomerInfo.Alternate_Rate = x;
        s.SetAlternate_Rate(x);
        break;
    case 78:
        CustomerInfo.Demand_Charge = x;
        s.SetDemand_Charge(x);
        break;
    case 79:
        CustomerInfo.Demand_Rebate = x;
        s.SetDemand_Rebate(x);
        break;
    case 80:
        CustomerInfo.Utility_Rebate = x;
        break;
    case 81:
        CustomerInfo.Utility_IncentiveRebateInterval = low16(v);
        break;
    case 82:
        CustomerInfo.Utility_MotorPowerRebate = x;
        s.SetUtility_MotorPowerRebate(x);
        break;
    case 83:
        CustomerInfo.Utility_MotorPowerRebateInterval = low16(v);
        s.SetUtility_MotorPowerRebateInterval(low16(v));
        break;
    case 84:
        CustomerInfo.Utility_MotorPowerRebatePer = v;
        s.SetUtility_MotorPowerRebatePer(v);
        break;
    case 85:
        CustomerInfo.Utility_Name = m_parser.ValueText;
        s.SetUtility_Name(m_parser.ValueText);
        break;
    case 86:
        CustomerInfo.Utility_Rate = x;
        s.SetUtility_Rate(x);
        break;
    default:
        break;
    }
}

Curve ProjectFileLoader::curveFromSlots() const
{
    Curve curve{};
    for (size_t i = 0; i < curve.size(); ++i)
        curve[i] = toSingle(TextToExtended(m_parser.CurveSlots[i], kNumberInvariant, 0.0));
    return curve;
}

void ProjectFileLoader::applyProjectValue(uint8_t code)
{
    const QString &line = m_parser.OriginalLineText;
    const auto x = toSingle(m_parser.ValueNumber);
    ProjectFileStaging &st = m_staging;
    auto stageCurve = [&](size_t family) {
        st.curves[family] = curveFromSlots();
        st.curveGiven[family] = true;
    };
    auto stageFactor = [&](size_t which) {
        st.carbonFactors[which] = x;
        st.carbonFactorGiven[which] = true;
    };

    switch (code) {
    case 87:
        CustomerInfo.Address = line;
        break;
    case 88:
    case 89:
    case 90:
    case 91:
        st.carbonMode = code - 88;
        st.carbonModeGiven = true;
        break;
    case 92:
        st.carbonTitle = line;
        st.carbonTitleGiven = true;
        break;
    case 93:
    case 94:
    case 95:
    case 96:
        stageFactor(static_cast<size_t>(code - 93));
        break;
    case 97:
        CustomerInfo.City = line;
        break;
    case 98:
        CustomerInfo.Company = line;
        break;
    case 99:
        CustomerInfo.Contact = line;
        break;
    case 100:
        CustomerInfo.Country = line;
        break;
    case 101:
    case 102:
    case 103:
    case 104:
        CurrencyMode = code - 101;
        CurrencyModeGiven = true;
        break;
    case 105:
        stageCurve(3);
        break;
    case 106:
    case 107:
        st.custom1Selected = code == 107;
        st.custom1SelectedGiven = true;
        break;
    case 108:
        st.custom1Title = line;
        break;
    case 109:
        stageCurve(4);
        break;
    case 110:
    case 111:
        st.custom2Selected = code == 111;
        st.custom2SelectedGiven = true;
        break;
    case 112:
        st.custom2Title = line;
        break;
    case 113:
        CustomCurrency = line;
        break;
    case 114:
    case 115:
        UseMetricUnits = code == 115;
        DimensionModeGiven = true;
        break;
    case 116:
        st.driveEfficiency = x;
        st.driveEfficiencyGiven = true;
        break;
    case 117:
        CustomerInfo.E_Mail = line;
        break;
    case 118:
        CustomerInfo.Fax_Num = line;
        break;
    case 119:
        stageCurve(1);
        break;
    case 120:
        stageCurve(0);
        break;
    case 121:
    case 122:
        ProjectAnalysis->SetPower_Kw_Selected(code == 122);
        PowerUnitGiven = true;
        break;
    case 123:
        CustomerInfo.Project = line;
        break;
    case 124:
        CustomerInfo.Project_Type = m_parser.ValueInteger;
        break;
    case 125:
        CustomerInfo.State = line;
        break;
    case 126:
        CustomerInfo.Tel_Num = line;
        break;
    case 127:
        CustomerInfo.Tel_Area = line;
        break;
    case 128:
        stageCurve(2);
        break;
    case 129:
        CustomerInfo.Title = line;
        break;
    case 130:
        CustomerInfo.Zip = line;
        break;
    default:
        break;
    }
}

void ProjectFileLoader::settleProjectLevelValues()
{
    // The rates, the demand charge, the utility's name and kW/kVA are the project's: the editor
    // shows one value and every saved item carries it. Items of a file that disagree (edited by
    // hand) would otherwise keep values no save can write; every system takes the project's,
    // which is the last item's, as the project record holds it.
    for (int32_t i = 1; i <= ItemCount; ++i) {
        TKvsEnergySystemAnalysis *system = ProjectAnalysis->GetSystemAnalysis(i);
        if (system == nullptr)
            continue;
        system->SetAlternate_Rate(CustomerInfo.Alternate_Rate);
        system->SetDemand_Charge(CustomerInfo.Demand_Charge);
        system->SetUtility_Rate(CustomerInfo.Utility_Rate);
        system->SetUtility_Name(CustomerInfo.Utility_Name);
        system->SetKw_Kva(CustomerInfo.Kw_Kva);
    }
    // The power unit is the file's last: a motor power read under another unit earlier in the
    // file holds the kW that unit gave, which a save and a new opening would not give back.
    for (int32_t i = 1; i <= ItemCount; ++i) {
        if (TKvsEnergySystemAnalysis *system = ProjectAnalysis->GetSystemAnalysis(i))
            setMotorPowerFromHp(*system, system->Mtr_Hp(), ProjectAnalysis->Power_Kw_Selected());
    }
    // The project record's copies of per-system values are those of the last system, as a save
    // and a new opening leave them; lines of an item that was started again never count.
    if (const TKvsEnergySystemAnalysis *last =
            ItemCount >= 1 ? ProjectAnalysis->GetSystemAnalysis(ItemCount) : nullptr) {
        CustomerInfo.Demand_Rebate = last->Demand_Rebate();
        CustomerInfo.Utility_MotorPowerRebate = last->Utility_MotorPowerRebate();
        CustomerInfo.Utility_MotorPowerRebateInterval = last->Utility_MotorPowerRebateInterval();
        CustomerInfo.Utility_MotorPowerRebatePer = last->Utility_MotorPowerRebatePer();
    } else {
        // Without systems the file carries none of the values its items hold (a save writes no
        // item): values of lines outside any item are not kept.
        const CustomerInfo_Rec cleared = ClearedCustomerInfo();
        CustomerInfo.Alternate_Rate = cleared.Alternate_Rate;
        CustomerInfo.Demand_Charge = cleared.Demand_Charge;
        CustomerInfo.Demand_Rebate = cleared.Demand_Rebate;
        CustomerInfo.Kw_Kva = cleared.Kw_Kva;
        CustomerInfo.Utility_IncentiveRebateInterval = cleared.Utility_IncentiveRebateInterval;
        CustomerInfo.Utility_MotorPowerRebate = cleared.Utility_MotorPowerRebate;
        CustomerInfo.Utility_MotorPowerRebateInterval = cleared.Utility_MotorPowerRebateInterval;
        CustomerInfo.Utility_MotorPowerRebatePer = cleared.Utility_MotorPowerRebatePer;
        CustomerInfo.Utility_Name = cleared.Utility_Name;
        CustomerInfo.Utility_Rate = cleared.Utility_Rate;
        CustomerInfo.Utility_Rebate = cleared.Utility_Rebate;
    }
}

bool ProjectFileLoader::pushIntoProgramSetup()
{
    const ProjectFileStaging &st = m_staging;
    if (IFileQ7ProgramSetup *setup = g_programSetup) {
        // Curves, by family: the feature of the method and the efficiency setup (35).
        static const std::array<std::initializer_list<uint8_t>, 5> kCurveFeatures = {
            {{29, 35}, {18, 35}, {39, 35}, {7, 35}, {7, 35}}};
        static const std::array<size_t, 5> kCurveOrder = {3, 4, 1, 0, 2}; // custom 1, 2, vane, damper, valve
        for (const size_t family : kCurveOrder) {
            if (!st.curveGiven[family] || !featuresEnabled(kCurveFeatures[family]))
                continue;
            for (size_t i = 0; i < fileq7::kListSize; ++i)
                setup->setParameterEdit(kCurveFirstParameter[family] + static_cast<int>(i),
                                        st.curves[family][i]);
        }
        if (st.driveEfficiencyGiven && featuresEnabled({8, 35}))
            setup->setParameterEdit(11, st.driveEfficiency);
        setup->setCustomTitles(st.custom1Title, st.custom2Title);
        if (st.custom1SelectedGiven)
            setup->setCustomSelected(1, st.custom1Selected);
        if (st.custom2SelectedGiven)
            setup->setCustomSelected(2, st.custom2Selected);
        setup->setPowerUnitKw(ProjectAnalysis->Power_Kw_Selected());
        setup->setMetricUnits(UseMetricUnits);
        setup->setCurrencyMode(CurrencyMode);
        setup->setCustomCurrency(CustomCurrency);
        if (st.carbonModeGiven)
            setup->setCarbonMode(st.carbonMode);
        if (st.carbonTitleGiven)
            setup->setCarbonTitle(st.carbonTitle);
        // CFPC1 first, then CFP01 .. CFP03: parameters 38, 39, 40, 41.
        static const std::array<std::pair<size_t, int>, 4> kFactors = {{{3, 38}, {0, 39}, {1, 40}, {2, 41}}};
        for (const auto &[which, parameter] : kFactors) {
            if (st.carbonFactorGiven[which])
                setup->setParameterEdit(parameter, st.carbonFactors[which]);
        }
        setup->saveOptions();
    }

    settleProjectLevelValues();
    SystemCount = ItemCount;
    bool success = false;
    TKvsEnergyProjectAnalysisSettings settings{};
    TKvsEnergyProjectAnalysis::Clear(success, settings);
    if (!success) {
        SystemCount = 0;
        return false;
    }
    for (int32_t i = 1; i <= SystemCount; ++i) {
        settings.SystemIndex = i;
        ProjectAnalysis->Initialize(success, settings);
        if (!success) {
            SystemCount = 0;
            return false;
        }
    }
    return true;
}

} // namespace

void SetProjectFileProgramSetup(IFileQ7ProgramSetup *setup)
{
    g_programSetup = setup;
}

FileQ7Limits FileQ7Limits::fromParameterStore()
{
    FileQ7Limits limits;
    for (uint8_t n = 1; n <= kParameterCount; ++n) {
        limits.maximum.at(n) = GetPrmMaximum(n);
        limits.minimumTruncated.at(n) = GetPrmMinimumTruncated(n);
        limits.maximumTruncated.at(n) = GetPrmMaximumTruncated(n);
    }
    for (uint8_t n = 1; n <= kParameterCount; ++n)
        limits.defaultTruncated.at(n) = static_cast<int32_t>(std::trunc(GetPrmDefaultValue(n)));
    limits.motorPowerMaximumHpOfKwLimit = static_cast<float>(KwToHp(GetPrmMaximum(8)));
    limits.multiSystemProjectsEnabled = IsFeatureEnabled(26);
    return limits;
}

namespace {

bool loadStartedPass(ProjectFileLoader &loader, const QByteArray &data)
{
    if (data.size() > fileq7::kMaximumFileBytes) {
        showMessage(TKvsMessageKind::Error,
                    QStringLiteral("Error: The file is too large for a project file."));
        return false;
    }
    return loader.run(decodeWindows1252(data));
}

} // namespace

bool LoadProjectData(const QByteArray &Data, uint16_t Pass)
{
    ProjectFileLoader loader(Pass);
    loader.start();
    return loadStartedPass(loader, Data);
}

bool ReadProjectFile(const QString &FileName, QByteArray &Data)
{
    Data.clear();
    // Opened without waiting (a FIFO would block until a writer comes) and judged on the open
    // file itself, so that a path swapped after a check cannot slip a device or a pipe in.
    const QByteArray path = QFile::encodeName(FileName);
    const int fd =
        path.isEmpty() ? -1 : ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        (void)ShowFileError(1);
        return false;
    }
    struct stat info
    {
    };
    bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    if (ok && info.st_size > fileq7::kMaximumFileBytes) {
        ::close(fd);
        showMessage(TKvsMessageKind::Error,
                    QStringLiteral("Error: The file is too large for a project file."));
        return false;
    }
    if (ok) {
        // Read at its real size; one byte more tells a file that grew meanwhile beyond the bound.
        const qsizetype capacity = static_cast<qsizetype>(info.st_size) + 1;
        Data.resize(capacity);
        qsizetype filled = 0;
        while (ok && filled < capacity) {
            const ssize_t got = ::read(fd, Data.data() + filled, static_cast<size_t>(capacity - filled));
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0)
                ok = false;
            else if (got == 0)
                break;
            else
                filled += got;
        }
        Data.truncate(filled);
    }
    ok = ::close(fd) == 0 && ok;
    if (!ok) {
        Data.clear();
        (void)ShowFileError(1);
        return false;
    }
    return true;
}

bool LoadProjectFile(const QString &FileName, uint16_t Pass)
{
    ProjectFileLoader loader(Pass);
    loader.start();
    QByteArray data;
    if (!ReadProjectFile(FileName, data))
        return false;
    return loadStartedPass(loader, data);
}

bool OpenProjectFile(const QString &FileName, const std::function<void()> &BetweenPasses)
{
    QByteArray data;
    if (!ReadProjectFile(FileName, data) || !LoadProjectData(data, 0))
        return false;
    if (BetweenPasses)
        BetweenPasses();
    return LoadProjectData(data, 1);
}
