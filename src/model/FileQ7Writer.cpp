// The project file writer.

#include "FileQ7.h"

#include <algorithm>
#include <cmath>

#include <QDate>
#include <QSaveFile>

#include "Default.h"
#include "KvsCodepage.h"
#include "KvsEnergy.h"
#include "KvsEnergyProject.h"
#include "KvsSaveFile.h"
#include "KvsShared.h"
#include "VarQ7.h"

namespace {

const IFileQ7EditorSource *g_editorSource = nullptr;

constexpr int kMostDecimals = 15;

// A line break would end the value's line early; nothing else in a text changes the file's
// structure, so every other character is written as typed.
bool isLineBreak(QChar c)
{
    return c == u'\r' || c == u'\n';
}

// A text that stands alone on its line and would read as a section line ("[ZIP]", "  [zip] ").
bool readsAsSectionLine(const QString &text)
{
    QStringView trimmed(text);
    while (!trimmed.isEmpty() && trimmed.front() == u' ')
        trimmed = trimmed.mid(1);
    while (!trimmed.isEmpty() && trimmed.back() == u' ')
        trimmed.chop(1);
    if (trimmed.size() < 3 || trimmed.front() != u'[' || trimmed.back() != u']')
        return false;
    const QStringView name = trimmed.mid(1, trimmed.size() - 2);
    for (uint8_t code = 1; code <= fileq7::kSectionCount; ++code) {
        if (name.compare(fileq7::sectionName(code), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// Text values go into the file as held, except for line breaks, which become blanks. A text
// longer than any edit allows is cut, so that the reader's bounds on lines and file size never
// refuse what was written.
QString fileText(const QString &value)
{
    QString text = value.left(fileq7::kMaximumTextLength);
    for (QChar &c : text) {
        if (isLineBreak(c))
            c = u' ';
    }
    return text;
}

// The value of a section, alone on its line: one that would read as a section line loses its
// brackets, so that the section it names is not entered.
QString sectionText(const QString &value)
{
    QString text = fileText(value);
    if (readsAsSectionLine(text)) {
        for (QChar &c : text) {
            if (c == u'[' || c == u']')
                c = u' ';
        }
    }
    return text;
}

// A duty-point label is also one element of a ","-separated, ";"-closed list.
QString labelText(const QString &label)
{
    QString text = fileText(label);
    for (QChar &c : text) {
        if (c == u',' || c == u';')
            c = u' ';
    }
    return text;
}

// A parameter value with the parameter's decimals; when those decimals would change the value
// (a kW motor power held as hp, say), with as many more as it takes to read the same Single back.
QString parameterText(uint8_t n, float value)
{
    const int decimals = GetPrmDecimals(n);
    QString text = SingleToText(0, decimals, kNumberInvariant, value);
    if (!std::isfinite(value) || TextToSingle(text, kNumberInvariant, 0.0F) == value)
        return text;
    for (int more = decimals + 1; more <= kMostDecimals; ++more) {
        const QString exact = SingleToText(0, more, kNumberInvariant, value);
        if (TextToSingle(exact, kNumberInvariant, 0.0F) == value)
            return exact;
    }
    return text;
}

class ProjectTextWriter
{
public:
    QString text;

    void WriteProjectLine(const QString &line)
    {
        text += line;
        text += QLatin1String("\r\n");
    }
    void WriteBlankLine() { text += QLatin1String("\r\n"); }

    // Kind 0: "NAME=value"; 1: "NAME=value;"; 2: "[NAME]" and the value on the next line;
    // 3: "[NAME]", a blank line, the value, a blank line. An empty value writes nothing for
    // kinds 0 and 1, the section line alone for 2, and the section line and one blank line for 3.
    void WriteProjectEntry(int kind, const QString &name, const QString &value)
    {
        if (name.isEmpty())
            return;
        switch (kind) {
        case 0:
        case 1:
            if (!value.isEmpty())
                WriteProjectLine(name + u'=' + value + (kind == 1 ? QStringLiteral(";") : QString()));
            break;
        case 2:
            WriteProjectLine(u'[' + name + u']');
            if (!value.isEmpty())
                WriteProjectLine(value);
            break;
        case 3:
            WriteProjectLine(u'[' + name + u']');
            WriteBlankLine();
            if (!value.isEmpty()) {
                WriteProjectLine(value);
                WriteBlankLine();
            }
            break;
        default:
            break;
        }
    }
    void WriteIntegerEntry(int kind, const QString &name, int32_t value)
    {
        WriteProjectEntry(kind, name, IntegerToText(value, 0, kNumberInvariant));
    }
    void WriteWordEntry(int kind, const QString &name, uint16_t value)
    {
        WriteProjectEntry(kind, name, WordToText(value, 0, kNumberInvariant));
    }
    void WriteParameterValueEntry(int kind, const QString &name, uint8_t n, float value)
    {
        WriteProjectEntry(kind, name, parameterText(n, value));
    }
    void WriteChoiceEntry(int kind, const QString &name, bool condition, const QString &trueText,
                          const QString &falseText)
    {
        WriteProjectEntry(kind, name, condition ? trueText : falseText);
    }
    void WriteFlagEntry(int kind, const QString &name, bool value)
    {
        WriteChoiceEntry(kind, name, value, QStringLiteral("1"), QStringLiteral("0"));
    }
    void WriteTextEntry(int kind, const QString &name, const QString &value)
    {
        WriteProjectEntry(kind, name, kind == 2 ? sectionText(value) : fileText(value));
    }
    // The ten parameters n..n+9 (a curve from 100 % flow down to 10 %), always a section.
    void WriteParameterListEntry(const QString &name, uint8_t n)
    {
        QStringList values;
        for (uint8_t i = 0; i < fileq7::kListSize; ++i)
            values.append(
                parameterText(static_cast<uint8_t>(n + i), GetPrmValue(static_cast<uint8_t>(n + i))));
        WriteProjectEntry(2, name, values.join(u','));
    }

    void writeSystem(const TKvsEnergySystem &s, const FileQ7EditorFields &editor);
};

void ProjectTextWriter::writeSystem(const TKvsEnergySystem &s, const FileQ7EditorFields &editor)
{
    QStringList peaks;
    QStringList flows;
    QStringList labels;
    QStringList times;
    for (int point = 1; point <= fileq7::kListSize; ++point) {
        peaks.append(s.Peak_Select(point) ? QStringLiteral("1") : QStringLiteral("0"));
        flows.append(WordToText(s.Flow_Percent(point), 0, kNumberInvariant));
        labels.append(labelText(s.Flow_PercentLabel(point)));
        times.append(WordToText(s.Flow_Time(point), 0, kNumberInvariant));
    }

    WriteProjectEntry(2, QStringLiteral("SYSTEM ITEM START"), QString());
    WriteTextEntry(0, QStringLiteral("APP"), s.Application_Description());
    WriteIntegerEntry(0, QStringLiteral("ATP"), s.Application_Type());
    WriteFlagEntry(0, QStringLiteral("ASC"), s.AutoSearchChanged());
    WriteFlagEntry(0, QStringLiteral("ASD"), s.AutoSearchDrive());
    WriteWordEntry(0, QStringLiteral("BYR"), s.Bypass_Required());
    WriteTextEntry(0, QStringLiteral("CAT"), s.Catalog_Number());
    WriteParameterValueEntry(0, QStringLiteral("INC"), 14, s.Installation_Cost());
    WriteParameterValueEntry(0, QStringLiteral("DME"), 93, s.Drive_MotorEfficiency());
    WriteParameterValueEntry(0, QStringLiteral("SPR"), 12, s.Drive_Sell_Price());
    WriteProjectEntry(1, QStringLiteral("PRS"), peaks.join(u','));
    WriteParameterValueEntry(0, QStringLiteral("MHR"), 36, s.Head());
    WriteProjectEntry(1, QStringLiteral("FTC"), flows.join(u','));
    WriteProjectEntry(1, QStringLiteral("FPL"), labels.join(u','));
    WriteProjectEntry(1, QStringLiteral("DTC"), times.join(u','));
    WriteIntegerEntry(0, QStringLiteral("FLW"), s.Flow_Control());
    WriteIntegerEntry(0, QStringLiteral("CHU"), editor.KvaKwIndex);
    WriteParameterValueEntry(0, QStringLiteral("MEF"), 10, s.Mtr_Eff());
    WriteParameterValueEntry(0, QStringLiteral("MEL"), 97, s.Motor_EfficiencyLostPerRewind());
    WriteParameterValueEntry(0, QStringLiteral("MFL"), 9, s.Fla());
    WriteParameterValueEntry(0, QStringLiteral("MNR"), 94, s.Motor_NumberOfTimesRewound());
    // Always horsepower, whatever the project's power unit.
    WriteParameterValueEntry(0, QStringLiteral("MHP"), 8, s.Mtr_Hp());
    WriteParameterValueEntry(0, QStringLiteral("MPR"), 95, s.Motor_Price());
    WriteParameterValueEntry(0, QStringLiteral("MRM"), 96, static_cast<float>(s.Motor_Rpm()));
    WriteIntegerEntry(0, QStringLiteral("MVL"), s.Voltage());
    WriteWordEntry(0, QStringLiteral("NSY"), s.Systems());
    WriteWordEntry(0, QStringLiteral("DPW"), s.Days_PerWeek());
    WriteWordEntry(0, QStringLiteral("HPD"), s.Hours_PerDay());
    WriteWordEntry(0, QStringLiteral("HPY"), s.Hours_PerYear());
    WriteWordEntry(0, QStringLiteral("HSL"), s.HoursSelect());
    WriteWordEntry(0, QStringLiteral("WPY"), s.Weeks_PerYear());
    // The project-wide utility values come from the editor's controls, the same in every item.
    WriteParameterValueEntry(0, QStringLiteral("ART"), 5, editor.AlternateRate);
    WriteParameterValueEntry(0, QStringLiteral("DCH"), 6, editor.DemandCharge);
    WriteParameterValueEntry(0, QStringLiteral("DMR"), 13, s.Demand_Rebate());
    WriteParameterValueEntry(0, QStringLiteral("URB"), 7, editor.UtilityRebate);
    WriteChoiceEntry(0, QStringLiteral("URI"), editor.Incentive02Checked, QStringLiteral("0"),
                     QStringLiteral("1"));
    WriteParameterValueEntry(0, QStringLiteral("UMR"), 92, s.Utility_MotorPowerRebate());
    WriteWordEntry(0, QStringLiteral("UMI"), s.Utility_MotorPowerRebateInterval());
    WriteIntegerEntry(0, QStringLiteral("URP"), s.Utility_MotorPowerRebatePer());
    WriteTextEntry(0, QStringLiteral("UNM"), editor.UtilityName);
    WriteParameterValueEntry(0, QStringLiteral("URT"), 4, editor.UtilityRate);
    WriteProjectEntry(3, QStringLiteral("SYSTEM ITEM END"), QString());
}

// The tree order when it names each defined system once; otherwise system 1 .. SystemCount.
std::vector<int> checkedOrder(const std::vector<int> &order, int count)
{
    std::vector<int> sorted(order.begin(),
                            order.begin() +
                                std::min<std::ptrdiff_t>(static_cast<std::ptrdiff_t>(order.size()), count));
    std::sort(sorted.begin(), sorted.end());
    bool valid = static_cast<int>(sorted.size()) == count;
    for (int i = 0; valid && i < count; ++i)
        valid = sorted[static_cast<size_t>(i)] == i + 1;
    if (valid)
        return {order.begin(), order.begin() + count};
    std::vector<int> plain(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        plain[static_cast<size_t>(i)] = i + 1;
    return plain;
}

} // namespace

void SetProjectFileEditorSource(const IFileQ7EditorSource *source)
{
    g_editorSource = source;
}

const IFileQ7EditorSource *ProjectFileEditorSource()
{
    return g_editorSource;
}

FileQ7EditorFields EditorFieldsFromCustomerInfo()
{
    const CustomerInfo_Rec &c = CustomerInfo;
    return {.ProjectName = c.Project,
            .ContactFor = c.Contact,
            .CompanyFor = c.Company,
            .TitleFor = c.Title,
            .AddressFor = c.Address,
            .CityFor = c.City,
            .StateFor = c.State,
            .ZipFor = c.Zip,
            .CountryFor = c.Country,
            .AreaCodeFor = c.Tel_Area,
            .TelFor = c.Tel_Num,
            .FaxFor = c.Fax_Num,
            .EmailFor = c.E_Mail,
            .KvaKwIndex = c.Kw_Kva,
            .Incentive02Checked = c.Utility_IncentiveRebateInterval == 0,
            .UtilityName = c.Utility_Name,
            .UtilityRate = c.Utility_Rate,
            .AlternateRate = c.Alternate_Rate,
            .DemandCharge = c.Demand_Charge,
            .UtilityRebate = c.Utility_Rebate};
}

QString BuildProjectFileText(const FileQ7EditorFields &fields, const std::vector<int> &order)
{
    ProjectTextWriter w;
    w.WriteProjectEntry(2, QStringLiteral("FILE INFO"), QString());
    w.WriteProjectLine(QStringLiteral("FILE TYPE  : VELMORA FILE 4.1.0.0"));
    w.WriteProjectLine(QStringLiteral("DATE       : ") +
                       NumberLocale().toString(QDate::currentDate(), QLocale::ShortFormat));

    const TKvsEnergyProjectAnalysis &project = *ProjectAnalysis;
    w.WriteTextEntry(2, QStringLiteral("PROJECT"), fields.ProjectName);
    w.WriteChoiceEntry(2, QStringLiteral("POWER"), project.Power_Kw_Selected(), QStringLiteral("KW"),
                       QStringLiteral("HP"));
    w.WriteIntegerEntry(2, QStringLiteral("CURRENCY MODE"), CurrencyMode);
    w.WriteTextEntry(2, QStringLiteral("CUSTOM CURRENCY"), CustomCurrency);
    w.WriteFlagEntry(2, QStringLiteral("DIMENSION MODE"), UseMetricUnits);
    w.WriteIntegerEntry(2, QStringLiteral("CARBON FOOTPRINT MODE"), project.Carbon_Foot_Print_Selection());
    w.WriteTextEntry(2, QStringLiteral("CARBON FOOTPRINT TITLE"), CarbonFootprintTitle);
    w.WriteParameterValueEntry(2, QStringLiteral("CFP01"), 39, GetPrmValue(39));
    w.WriteParameterValueEntry(2, QStringLiteral("CFP02"), 40, GetPrmValue(40));
    w.WriteParameterValueEntry(2, QStringLiteral("CFP03"), 41, GetPrmValue(41));
    w.WriteParameterValueEntry(2, QStringLiteral("CFPC1"), 38, GetPrmValue(38));
    w.WriteParameterValueEntry(2, QStringLiteral("DRIVE EFFICIENCY"), 11, GetPrmValue(11));
    w.WriteFlagEntry(2, QStringLiteral("PROJECT-TYPE"), ProjectType == 1);
    w.WriteTextEntry(2, QStringLiteral("CONTACT"), fields.ContactFor);
    w.WriteTextEntry(2, QStringLiteral("COMPANY"), fields.CompanyFor);
    w.WriteTextEntry(2, QStringLiteral("TITLE"), fields.TitleFor);
    w.WriteTextEntry(2, QStringLiteral("ADDRESS"), fields.AddressFor);
    w.WriteTextEntry(2, QStringLiteral("CITY"), fields.CityFor);
    w.WriteTextEntry(2, QStringLiteral("STATE"), fields.StateFor);
    w.WriteTextEntry(2, QStringLiteral("ZIP"), fields.ZipFor);
    w.WriteTextEntry(2, QStringLiteral("COUNTRY"), fields.CountryFor);
    w.WriteTextEntry(2, QStringLiteral("TEL-AREA"), fields.AreaCodeFor);
    w.WriteTextEntry(2, QStringLiteral("TELNUM"), fields.TelFor);
    w.WriteTextEntry(2, QStringLiteral("FAXNUM"), fields.FaxFor);
    w.WriteTextEntry(2, QStringLiteral("EMAIL"), fields.EmailFor);
    w.WriteFlagEntry(2, QStringLiteral("CUSTOM1 EFFICIENCY SELECTED"), Custom1Selected);
    w.WriteFlagEntry(2, QStringLiteral("CUSTOM2 EFFICIENCY SELECTED"), Custom2Selected);
    w.WriteTextEntry(2, QStringLiteral("CUSTOM1 TITLE"), Custom1Title);
    w.WriteTextEntry(2, QStringLiteral("CUSTOM2 TITLE"), Custom2Title);
    w.WriteParameterListEntry(QStringLiteral("OUTLET DAMPER EFFICIENCY"), 42);
    w.WriteParameterListEntry(QStringLiteral("INLET VANE EFFICIENCY"), 52);
    w.WriteParameterListEntry(QStringLiteral("THROTTLING VALVE EFFICIENCY"), 62);
    w.WriteParameterListEntry(QStringLiteral("CUSTOM1 EFFICIENCY"), 72);
    w.WriteParameterListEntry(QStringLiteral("CUSTOM2 EFFICIENCY"), 82);

    const int count = std::clamp(SystemCount, 0, fileq7::kMaximumSystems);
    for (const int index : checkedOrder(order, count)) {
        if (const TKvsEnergySystemAnalysis *system = project.GetSystemAnalysis(index))
            w.writeSystem(*system, fields);
    }
    return w.text;
}

QByteArray BuildProjectFileBytes(const FileQ7EditorFields &fields, const std::vector<int> &order)
{
    return encodeWindows1252(BuildProjectFileText(fields, order));
}

bool SaveProjectFile(const QString &FileName)
{
    FileQ7EditorFields fields;
    std::vector<int> order;
    if (g_editorSource != nullptr) {
        fields = g_editorSource->editorFields();
        order = g_editorSource->systemOrder();
    } else {
        fields = EditorFieldsFromCustomerInfo();
    }
    return SaveProjectFileBytes(FileName, BuildProjectFileBytes(fields, order));
}

bool SaveProjectFileBytes(const QString &FileName, const QByteArray &bytes)
{
    // Written beside the old file and renamed over it only when complete: a failed save leaves
    // the old project as it was. CommitSaveFile checks the flush on its own: a small project stays in the
    // device's buffer until the commit, and a commit alone does not report a failed flush.
    QSaveFile file(FileName);
    bool written = file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    written = written && CommitSaveFile(file);
    if (!written) {
        file.cancelWriting();
        (void)ShowFileError(1);
    }
    return written;
}
