// The project file writer.

#include "FileQ7.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <string_view>
#include <type_traits>

#include <QDate>
#include <QSaveFile>

#include "Default.h"
#include "FileQ7SaveCheck.h"
#include "KvsCodepage.h"
#include "KvsEnergy.h"
#include "KvsEnergyProject.h"
#include "KvsNumberText.h"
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

// What a character of a text becomes in the file (the text's length is cut before): a line
// break would end the value's line early.
char16_t fileChar(char16_t c)
{
    return c == u'\r' || c == u'\n' ? u' ' : c;
}

// A duty-point label is also one element of a ","-separated, ";"-closed list.
char16_t labelChar(char16_t c)
{
    return c == u',' || c == u';' ? u' ' : fileChar(c);
}

char16_t sameChar(char16_t c)
{
    return c;
}

// A parameter value with the parameter's decimals; when those decimals would change the value
// (a kW motor power held as hp, say), with as many more as it takes to read the same Single back.
std::size_t parameterText(char *out, uint8_t n, float value)
{
    return WriteSingleExactText(out, value, GetPrmDecimals(n), kMostDecimals);
}

// Where the writer puts the file: the Windows-1252 bytes for the disk (QByteArray), or the text
// itself (QString) for the check a save runs first. Sized once for a whole project and written
// through a pointer, so that no line, value or list makes a string of its own.
template <typename Container> class ProjectOutput
{
public:
    using Unit = std::conditional_t<std::is_same_v<Container, QByteArray>, char, char16_t>;

    explicit ProjectOutput(qsizetype expected) : m_data(expected, Qt::Uninitialized), m_units(units()) {}

    void ascii(std::string_view s)
    {
        Unit *out = room(static_cast<qsizetype>(s.size()));
        for (const char c : s)
            *out++ = static_cast<Unit>(c);
        m_size += static_cast<qsizetype>(s.size());
    }
    void ascii(char c)
    {
        *room(1) = static_cast<Unit>(c);
        ++m_size;
    }
    void lineEnd() { ascii("\r\n"); }

    // A text, each character through map. In the code page, a character outside Latin-1 and
    // what follows it take the path of encodeWindows1252, the one place that knows the code page.
    void text(QStringView s, char16_t (*map)(char16_t))
    {
        Unit *out = room(s.size());
        for (qsizetype i = 0; i < s.size(); ++i) {
            const char16_t c = map(s[i].unicode());
            if constexpr (std::is_same_v<Unit, char>) {
                if ((c >= 0x80 && c < 0xA0) || c > 0xFF) {
                    encodeRest(s.sliced(i), map);
                    return;
                }
            }
            *out++ = static_cast<Unit>(c);
            ++m_size;
        }
    }

    Container take()
    {
        m_data.truncate(m_size);
        return std::move(m_data);
    }

private:
    Unit *units() { return reinterpret_cast<Unit *>(m_data.data()); }
    Unit *room(qsizetype n)
    {
        if (m_size + n > m_data.size()) {
            m_data.resize(std::max(m_data.size() * 2, m_size + n));
            m_units = units();
        }
        return m_units + m_size;
    }
    // Everything before was one byte per character, so no pair of surrogates is split here.
    void encodeRest(QStringView s, char16_t (*map)(char16_t))
    {
        QString mapped(s.size(), Qt::Uninitialized);
        for (qsizetype i = 0; i < s.size(); ++i)
            mapped[i] = QChar(map(s[i].unicode()));
        const QByteArray bytes = encodeWindows1252(mapped);
        std::memcpy(room(bytes.size()), bytes.data(), static_cast<size_t>(bytes.size()));
        m_size += bytes.size();
    }

    Container m_data;
    Unit *m_units = nullptr;
    qsizetype m_size = 0;
};

// The keys in file order, and a key's code (47 APP .. 86 URT) found when compiling, so that a
// misspelt key does not build.
constexpr std::array<std::string_view, fileq7::kKeyCount> kKeyNames = {
    "APP", "ATP", "ASC", "ASD", "BYR", "CAT", "INC", "DME", "SPR", "PRS", "MHR", "FTC", "FPL", "DTC",
    "FLW", "CHU", "MEF", "MEL", "MFL", "MNR", "MHP", "MPR", "MRM", "MVL", "NSY", "DPW", "HPD", "HPY",
    "HSL", "WPY", "ART", "DCH", "DMR", "URB", "URI", "UMR", "UMI", "URP", "UNM", "URT"};

consteval uint8_t keyCode(std::string_view name)
{
    for (size_t position = 0; position < kKeyNames.size(); ++position) {
        if (kKeyNames[position] == name)
            return static_cast<uint8_t>(fileq7::kFirstKeyCode + position);
    }
    throw "not a key of a system item";
}

FileQ7EditorFields fieldsOf(const CustomerInfo_Rec &c)
{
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

// What reading the file back gives under the features in force: the value held for a key the
// reader applies, that of a reset system or of the cleared project record for a key it skips.
// The writer writes that, so that a file the program wrote opens and saves again to itself: a
// value no control shows (the hidden minimum head's default, say) is never written only to be
// dropped on the next reading.
class ReadBack
{
public:
    explicit ReadBack(const FileQ7EditorFields &fields)
        : m_held(fields), m_cleared(fieldsOf(ClearedCustomerInfo()))
    {
        ResetSystem(&m_reset);
        for (size_t position = 0; position < m_applied.size(); ++position)
            m_applied[position] = fileq7::keyApplied(static_cast<uint8_t>(fileq7::kFirstKeyCode + position));
    }

    [[nodiscard]] const TKvsEnergySystem &system(uint8_t code, const TKvsEnergySystem &held) const
    {
        return applied(code) ? held : m_reset;
    }
    [[nodiscard]] const FileQ7EditorFields &fields(uint8_t code) const
    {
        return applied(code) ? m_held : m_cleared;
    }

private:
    [[nodiscard]] bool applied(uint8_t code) const
    {
        return m_applied[static_cast<size_t>(code - fileq7::kFirstKeyCode)];
    }

    const FileQ7EditorFields &m_held;
    FileQ7EditorFields m_cleared;
    TKvsEnergySystem m_reset;
    std::array<bool, fileq7::kKeyCount> m_applied{};
};

// The file's lines. A section is "[NAME]" on its line and its value on the next (none when the
// value is empty); an entry of an item is "NAME=value" (nothing when a text is empty), a list
// "NAME=v1,...,v10;".
template <typename Container> class ProjectTextWriter
{
public:
    explicit ProjectTextWriter(int systems) : m_out(4096 + 768 * static_cast<qsizetype>(systems)) {}

    Container take() { return m_out.take(); }

    void WriteProjectLine(std::string_view line)
    {
        m_out.ascii(line);
        m_out.lineEnd();
    }
    void WriteProjectLine(std::string_view start, QStringView rest)
    {
        m_out.ascii(start);
        m_out.text(rest, sameChar);
        m_out.lineEnd();
    }
    void WriteSectionLine(std::string_view name)
    {
        m_out.ascii('[');
        m_out.ascii(name);
        m_out.ascii(']');
        m_out.lineEnd();
    }
    void WriteSection(std::string_view name, std::string_view value)
    {
        WriteSectionLine(name);
        WriteProjectLine(value);
    }
    void WriteIntegerSection(std::string_view name, int64_t value)
    {
        std::array<char, kInvariantNumberChars> digits;
        WriteSection(name, {digits.data(), WriteInvariantInteger(digits.data(), value)});
    }
    void WriteFlagSection(std::string_view name, bool value) { WriteSection(name, value ? "1" : "0"); }
    void WriteParameterSection(std::string_view name, uint8_t n)
    {
        std::array<char, kInvariantNumberChars> text;
        WriteSection(name, {text.data(), parameterText(text.data(), n, GetPrmValue(n))});
    }
    // A value that would read as a section line loses its brackets (sectionText).
    void WriteTextSection(std::string_view name, const QString &value)
    {
        WriteSectionLine(name);
        if (!value.isEmpty()) {
            m_out.text(sectionText(value), sameChar);
            m_out.lineEnd();
        }
    }
    // The ten parameters n..n+9 (a curve from 100 % flow down to 10 %).
    void WriteParameterListSection(std::string_view name, uint8_t n)
    {
        WriteSectionLine(name);
        std::array<char, kInvariantNumberChars> text;
        for (uint8_t i = 0; i < fileq7::kListSize; ++i) {
            if (i > 0)
                m_out.ascii(',');
            const auto parameter = static_cast<uint8_t>(n + i);
            m_out.ascii({text.data(), parameterText(text.data(), parameter, GetPrmValue(parameter))});
        }
        m_out.lineEnd();
    }

    void writeSystem(const TKvsEnergySystem &held, const ReadBack &readBack);

private:
    void WriteEntry(std::string_view name, std::string_view value)
    {
        m_out.ascii(name);
        m_out.ascii('=');
        m_out.ascii(value);
        m_out.lineEnd();
    }
    void WriteIntegerEntry(std::string_view name, int64_t value)
    {
        std::array<char, kInvariantNumberChars> digits;
        WriteEntry(name, {digits.data(), WriteInvariantInteger(digits.data(), value)});
    }
    void WriteFlagEntry(std::string_view name, bool value) { WriteEntry(name, value ? "1" : "0"); }
    void WriteParameterValueEntry(std::string_view name, uint8_t n, float value)
    {
        std::array<char, kInvariantNumberChars> text;
        WriteEntry(name, {text.data(), parameterText(text.data(), n, value)});
    }
    void WriteTextEntry(std::string_view name, const QString &value)
    {
        if (value.isEmpty())
            return;
        m_out.ascii(name);
        m_out.ascii('=');
        m_out.text(cut(value), fileChar);
        m_out.lineEnd();
    }
    // "NAME=v1,...,v10;" of the ten duty points' numbers.
    template <typename Value> void WriteListEntry(std::string_view name, Value value)
    {
        m_out.ascii(name);
        m_out.ascii('=');
        std::array<char, kInvariantNumberChars> digits;
        for (int point = 1; point <= fileq7::kListSize; ++point) {
            if (point > 1)
                m_out.ascii(',');
            m_out.ascii({digits.data(), WriteInvariantInteger(digits.data(), value(point))});
        }
        m_out.ascii(';');
        m_out.lineEnd();
    }
    // A text longer than any edit allows is cut, so that the reader's bounds on lines and file
    // size never refuse what was written.
    static QStringView cut(const QString &value)
    {
        return QStringView(value).first(std::min<qsizetype>(value.size(), fileq7::kMaximumTextLength));
    }

    ProjectOutput<Container> m_out;
};

template <typename Container>
void ProjectTextWriter<Container>::writeSystem(const TKvsEnergySystem &held, const ReadBack &readBack)
{
    // Each key's value as a reading of the file gives it back.
    const auto s = [&](uint8_t code) -> const TKvsEnergySystem & { return readBack.system(code, held); };
    const auto editor = [&](uint8_t code) -> const FileQ7EditorFields & { return readBack.fields(code); };
    WriteSectionLine("SYSTEM ITEM START");
    WriteTextEntry("APP", s(keyCode("APP")).Application_Description());
    WriteIntegerEntry("ATP", s(keyCode("ATP")).Application_Type());
    WriteFlagEntry("ASC", s(keyCode("ASC")).AutoSearchChanged());
    WriteFlagEntry("ASD", s(keyCode("ASD")).AutoSearchDrive());
    WriteIntegerEntry("BYR", s(keyCode("BYR")).Bypass_Required());
    WriteTextEntry("CAT", s(keyCode("CAT")).Catalog_Number());
    WriteParameterValueEntry("INC", 14, s(keyCode("INC")).Installation_Cost());
    WriteParameterValueEntry("DME", 93, s(keyCode("DME")).Drive_MotorEfficiency());
    WriteParameterValueEntry("SPR", 12, s(keyCode("SPR")).Drive_Sell_Price());
    const TKvsEnergySystem &peaks = s(keyCode("PRS"));
    WriteListEntry("PRS", [&](int point) { return peaks.Peak_Select(point) ? 1 : 0; });
    WriteParameterValueEntry("MHR", 36, s(keyCode("MHR")).Head());
    const TKvsEnergySystem &percents = s(keyCode("FTC"));
    WriteListEntry("FTC", [&](int point) { return percents.Flow_Percent(point); });
    const TKvsEnergySystem &labels = s(keyCode("FPL"));
    m_out.ascii("FPL=");
    for (int point = 1; point <= fileq7::kListSize; ++point) {
        if (point > 1)
            m_out.ascii(',');
        m_out.text(cut(labels.Flow_PercentLabel(point)), labelChar);
    }
    m_out.ascii(';');
    m_out.lineEnd();
    const TKvsEnergySystem &times = s(keyCode("DTC"));
    WriteListEntry("DTC", [&](int point) { return times.Flow_Time(point); });
    WriteIntegerEntry("FLW", s(keyCode("FLW")).Flow_Control());
    WriteIntegerEntry("CHU", editor(keyCode("CHU")).KvaKwIndex);
    WriteParameterValueEntry("MEF", 10, s(keyCode("MEF")).Mtr_Eff());
    WriteParameterValueEntry("MEL", 97, s(keyCode("MEL")).Motor_EfficiencyLostPerRewind());
    WriteParameterValueEntry("MFL", 9, s(keyCode("MFL")).Fla());
    WriteParameterValueEntry("MNR", 94, s(keyCode("MNR")).Motor_NumberOfTimesRewound());
    // Always horsepower, whatever the project's power unit.
    WriteParameterValueEntry("MHP", 8, s(keyCode("MHP")).Mtr_Hp());
    WriteParameterValueEntry("MPR", 95, s(keyCode("MPR")).Motor_Price());
    WriteParameterValueEntry("MRM", 96, static_cast<float>(s(keyCode("MRM")).Motor_Rpm()));
    WriteIntegerEntry("MVL", s(keyCode("MVL")).Voltage());
    WriteIntegerEntry("NSY", s(keyCode("NSY")).Systems());
    WriteIntegerEntry("DPW", s(keyCode("DPW")).Days_PerWeek());
    WriteIntegerEntry("HPD", s(keyCode("HPD")).Hours_PerDay());
    WriteIntegerEntry("HPY", s(keyCode("HPY")).Hours_PerYear());
    WriteIntegerEntry("HSL", s(keyCode("HSL")).HoursSelect());
    WriteIntegerEntry("WPY", s(keyCode("WPY")).Weeks_PerYear());
    // The project-wide utility values come from the editor's controls, the same in every item.
    WriteParameterValueEntry("ART", 5, editor(keyCode("ART")).AlternateRate);
    WriteParameterValueEntry("DCH", 6, editor(keyCode("DCH")).DemandCharge);
    WriteParameterValueEntry("DMR", 13, s(keyCode("DMR")).Demand_Rebate());
    WriteParameterValueEntry("URB", 7, editor(keyCode("URB")).UtilityRebate);
    WriteEntry("URI", editor(keyCode("URI")).Incentive02Checked ? "0" : "1");
    WriteParameterValueEntry("UMR", 92, s(keyCode("UMR")).Utility_MotorPowerRebate());
    WriteIntegerEntry("UMI", s(keyCode("UMI")).Utility_MotorPowerRebateInterval());
    WriteIntegerEntry("URP", s(keyCode("URP")).Utility_MotorPowerRebatePer());
    WriteTextEntry("UNM", editor(keyCode("UNM")).UtilityName);
    WriteParameterValueEntry("URT", 4, editor(keyCode("URT")).UtilityRate);
    // The item's end line and a blank line.
    WriteSectionLine("SYSTEM ITEM END");
    m_out.lineEnd();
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

template <typename Container>
Container buildProjectFile(const FileQ7EditorFields &fields, const std::vector<int> &order)
{
    const int count = std::clamp(SystemCount, 0, fileq7::kMaximumSystems);
    ProjectTextWriter<Container> w(count);
    w.WriteSectionLine("FILE INFO");
    w.WriteProjectLine("FILE TYPE  : VELMORA FILE 4.1.0.0");
    w.WriteProjectLine("DATE       : ", NumberLocale().toString(QDate::currentDate(), QLocale::ShortFormat));

    const TKvsEnergyProjectAnalysis &project = *ProjectAnalysis;
    w.WriteTextSection("PROJECT", fields.ProjectName);
    w.WriteSection("POWER", project.Power_Kw_Selected() ? "KW" : "HP");
    w.WriteIntegerSection("CURRENCY MODE", CurrencyMode);
    w.WriteTextSection("CUSTOM CURRENCY", CustomCurrency);
    w.WriteFlagSection("DIMENSION MODE", UseMetricUnits);
    w.WriteIntegerSection("CARBON FOOTPRINT MODE", project.Carbon_Foot_Print_Selection());
    w.WriteTextSection("CARBON FOOTPRINT TITLE", CarbonFootprintTitle);
    w.WriteParameterSection("CFP01", 39);
    w.WriteParameterSection("CFP02", 40);
    w.WriteParameterSection("CFP03", 41);
    w.WriteParameterSection("CFPC1", 38);
    w.WriteParameterSection("DRIVE EFFICIENCY", 11);
    w.WriteFlagSection("PROJECT-TYPE", ProjectType == 1);
    w.WriteTextSection("CONTACT", fields.ContactFor);
    w.WriteTextSection("COMPANY", fields.CompanyFor);
    w.WriteTextSection("TITLE", fields.TitleFor);
    w.WriteTextSection("ADDRESS", fields.AddressFor);
    w.WriteTextSection("CITY", fields.CityFor);
    w.WriteTextSection("STATE", fields.StateFor);
    w.WriteTextSection("ZIP", fields.ZipFor);
    w.WriteTextSection("COUNTRY", fields.CountryFor);
    w.WriteTextSection("TEL-AREA", fields.AreaCodeFor);
    w.WriteTextSection("TELNUM", fields.TelFor);
    w.WriteTextSection("FAXNUM", fields.FaxFor);
    w.WriteTextSection("EMAIL", fields.EmailFor);
    w.WriteFlagSection("CUSTOM1 EFFICIENCY SELECTED", Custom1Selected);
    w.WriteFlagSection("CUSTOM2 EFFICIENCY SELECTED", Custom2Selected);
    w.WriteTextSection("CUSTOM1 TITLE", Custom1Title);
    w.WriteTextSection("CUSTOM2 TITLE", Custom2Title);
    w.WriteParameterListSection("OUTLET DAMPER EFFICIENCY", 42);
    w.WriteParameterListSection("INLET VANE EFFICIENCY", 52);
    w.WriteParameterListSection("THROTTLING VALVE EFFICIENCY", 62);
    w.WriteParameterListSection("CUSTOM1 EFFICIENCY", 72);
    w.WriteParameterListSection("CUSTOM2 EFFICIENCY", 82);

    const ReadBack readBack(fields);
    for (const int index : checkedOrder(order, count)) {
        if (const TKvsEnergySystemAnalysis *system = project.GetSystemAnalysis(index))
            w.writeSystem(*system, readBack);
    }
    return w.take();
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
    return fieldsOf(CustomerInfo);
}

QString BuildProjectFileText(const FileQ7EditorFields &fields, const std::vector<int> &order)
{
    return buildProjectFile<QString>(fields, order);
}

QByteArray BuildProjectFileBytes(const FileQ7EditorFields &fields, const std::vector<int> &order)
{
    return buildProjectFile<QByteArray>(fields, order);
}

namespace {

// The file as a save writes it now: the registered editor's fields and tree order, or the
// project record's when no editor is registered.
template <typename Container> Container buildProjectFileToSave()
{
    if (g_editorSource != nullptr)
        return buildProjectFile<Container>(g_editorSource->editorFields(), g_editorSource->systemOrder());
    return buildProjectFile<Container>(EditorFieldsFromCustomerInfo(), {});
}

} // namespace

QString ProjectFileTextToSave()
{
    return buildProjectFileToSave<QString>();
}

bool SaveProjectFile(const QString &FileName)
{
    return SaveProjectFileBytes(FileName, buildProjectFileToSave<QByteArray>());
}

bool SaveProjectFileBytes(const QString &FileName, const QByteArray &bytes)
{
    // Written beside the old file and renamed over it only when complete: a failed save leaves
    // the old project as it was. CommitSaveFile checks the flush on its own: a small project stays in the
    // device's buffer until the commit, and a commit alone does not report a failed flush.
    QSaveFile file(FileName);
    QString reason;
    errno = 0;
    bool written = file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    if (!written) {
        reason = SaveFileErrorText(file, errno);
    }
    written = written && CommitSaveFile(file, &reason);
    if (!written) {
        file.cancelWriting();
        (void)ShowFileError(1, FileName, reason);
    }
    return written;
}
