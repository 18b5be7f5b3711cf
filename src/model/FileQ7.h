#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <vector>

#include <QByteArray>
#include <QString>

#include "KvsShared.h"

struct CustomerInfo_Rec;

// Project files: the writer, the line parser and the two-pass loader.
//
// A project file is 8-bit Windows-1252 text with CR LF line ends: a header, the project sections
// ("[NAME]" followed by one value line) and one item per system ("[SYSTEM ITEM START]", forty
// "KEY=value" lines, "[SYSTEM ITEM END]"). The reader also understands two older generations
// (a "QWD ENERGY FILE" header, the sections "APPLICATION", "INFO" and "DATA PELLWICK").

// ---- Line parser ---------------------------------------------------------------------------------

// Conversions switched on by the file-type line of the oldest generation.
struct FileQ7LegacyFlags
{
    bool reverseLists = false;            // duty-point lists run from point 10 down to point 1
    bool motorEfficiencyTimes100 = false; // motor efficiency stored as a fraction
    bool rebateKeySwap = false;           // URB/URI and UMR/UMI meant the other rebate
    void setAll(bool on) { reverseLists = motorEfficiencyTimes100 = rebateKeySwap = on; }
    [[nodiscard]] bool any() const { return reverseLists || motorEfficiencyTimes100 || rebateKeySwap; }
};

// The parameter limits and features the value checks need, taken once per pass so that a line
// costs no look-up in the parameter store. Indexed by parameter number 1..97 (index 0 unused).
struct FileQ7Limits
{
    static constexpr int kParameterCount = 97;
    std::array<float, kParameterCount + 1> maximum{};            // GetPrmMaximum
    std::array<int32_t, kParameterCount + 1> minimumTruncated{}; // GetPrmMinimumTruncated
    std::array<int32_t, kParameterCount + 1> maximumTruncated{}; // GetPrmMaximumTruncated
    std::array<int32_t, kParameterCount + 1> defaultTruncated{}; // GetPrmDefaultValue, whole
    // The motor power maximum (parameter 8) holds in the project's power unit, but the file
    // always carries horsepower: in a kW file the limit is the kW maximum converted to hp.
    float motorPowerMaximumHpOfKwLimit = 0.0F; // hp
    bool multiSystemProjectsEnabled = true;    // feature 26

    // The live parameter store and feature set.
    [[nodiscard]] static FileQ7Limits fromParameterStore();
};

namespace fileq7 {
// Result codes of ParseProjectLine.
inline constexpr uint8_t kIgnored = 0;
inline constexpr uint8_t kSectionLine = 1;
inline constexpr uint8_t kFirstErrorCode = 2;
inline constexpr uint8_t kLastErrorCode = 46;
inline constexpr uint8_t kFirstKeyCode = 47; // 47 + position of the key, 47 APP .. 86 URT
inline constexpr uint8_t kLastKeyCode = 86;
inline constexpr uint8_t kFirstProjectCode = 87;
inline constexpr uint8_t kLastProjectCode = 130;
inline constexpr int kKeyCount = 40;
inline constexpr int kSectionCount = 42;
inline constexpr int kListSize = 10;

// Section codes used by the loader.
inline constexpr uint8_t kSectionSystemItemEnd = 36;
inline constexpr uint8_t kSectionSystemItemStart = 37;

// The key names in file order ("APP", "ATP", ... "URT").
[[nodiscard]] QString keyName(int position);
// The section names in code order (code 1 "ADDRESS" .. 42 "ZIP").
[[nodiscard]] QString sectionName(uint8_t code);
// The field title an error code stands for ("Flow Time" for 17); empty outside 2..46.
[[nodiscard]] QString fieldTitle(uint8_t errorCode);
} // namespace fileq7

// Classifies one line of a project file and checks its value. Keeps the current section between
// calls; leaves the value of the code just returned in the slots below. Never fails: a refused
// value is an error code (2..46), an unknown line code 0.
class FileQ7LineParser
{
public:
    explicit FileQ7LineParser(const FileQ7Limits &limits) : m_limits(limits) {}

    // Start of a pass: no section, outside any item, no INFO line seen, hp until a POWER line.
    void reset();
    [[nodiscard]] uint8_t ParseProjectLine(const QString &line, FileQ7LegacyFlags &LegacyFlags);
    // The same on a view of the line (the loader's lines are views of the file's text).
    [[nodiscard]] uint8_t ParseProjectLine(QStringView line, FileQ7LegacyFlags &LegacyFlags);

    // Reader state.
    uint8_t SectionCode = 0;
    bool InsideItem = false;
    int32_t InfoLineCount = 0;

    // Value slots (1-based duty points stored at index 0..9).
    QString ValueText;
    double ValueNumber = 0.0;
    int32_t ValueInteger = 0;
    std::array<int32_t, fileq7::kListSize> IntegerSlots{};
    std::array<uint8_t, fileq7::kListSize> FlagSlots{};
    std::array<QString, fileq7::kListSize> LabelSlots;
    std::array<QString, fileq7::kListSize> CurveSlots;
    QString OriginalLineText;

private:
    [[nodiscard]] uint8_t parseKeyLine(QStringView trimmed, const FileQ7LegacyFlags &legacy);
    [[nodiscard]] uint8_t ParseCurveLine(QStringView text, uint8_t errorCode, uint8_t okCode);
    [[nodiscard]] uint8_t ParsePellwickLine(QStringView text);
    [[nodiscard]] uint8_t parseFileInfoLine(QStringView prepared, FileQ7LegacyFlags &legacy) const;
    [[nodiscard]] uint8_t parseInfoLine();
    // The checks of the integer and number keys (by key position), for key lines and P-lines.
    [[nodiscard]] uint8_t judgeInteger(int position, int32_t value);
    [[nodiscard]] uint8_t judgeNumber(int position, double value, bool motorEfficiencyTimes100);

    const FileQ7Limits &m_limits;
    bool m_powerInKw = false; // the file's POWER section said KW
};

// Splits a list value: drops the first Count characters, removes every ";", splits at "," and
// (with Trim) drops the blanks around each element; empty elements are kept.
[[nodiscard]] std::vector<QString> SplitKeyList(int Count, const QString &Text, bool Trim);

// ---- Seams to the windows ------------------------------------------------------------------------

// What the writer takes from the system editor's controls at the moment of saving.
struct FileQ7EditorFields
{
    QString ProjectName;
    QString ContactFor;
    QString CompanyFor;
    QString TitleFor;
    QString AddressFor;
    QString CityFor;
    QString StateFor;
    QString ZipFor;
    QString CountryFor;
    QString AreaCodeFor;
    QString TelFor;
    QString FaxFor;
    QString EmailFor;
    int32_t KvaKwIndex = 0;          // item index of the `KvaKw` combo: 0 kW, 1 kVA
    bool Incentive02Checked = false; // the "Yearly" incentive interval is chosen
    QString UtilityName;
    // The numbers in the edits of parameters 4, 5, 6 and 7 (ReadPrmEdit (n, 0)).
    float UtilityRate = 0.0F;   // money per kWh
    float AlternateRate = 0.0F; // money per kWh
    float DemandCharge = 0.0F;  // money per kW and month
    float UtilityRebate = 0.0F; // money
};

// The system editor implements this; without one the writer takes the project record.
class IFileQ7EditorSource
{
public:
    virtual ~IFileQ7EditorSource() = default;
    [[nodiscard]] virtual FileQ7EditorFields editorFields() const = 0;
    // System numbers in the order of the project tree (BuildSystemOrder); at least SystemCount.
    [[nodiscard]] virtual std::vector<int> systemOrder() const = 0;
};

// The program setup dialog implements this; the loader's second pass writes the file's options
// into its controls and then lets it save them into the globals and the project analysis.
// Currency mode 1 checks Cur002, 2 Cur003, 3 Cur004, any other Cur001; carbon mode 1 checks
// Cfp02, 2 Cfp03, 3 Cfp04, any other Cfp01. Parameter edits show the value in the user's locale
// with the parameter's decimals (UpdatePrmEdit).
class IFileQ7ProgramSetup
{
public:
    virtual ~IFileQ7ProgramSetup() = default;
    virtual void setParameterEdit(int prmNumber, float value) = 0;                  // UpdatePrmEdit
    virtual void setCustomTitles(const QString &title1, const QString &title2) = 0; // CustomTitle1/2
    virtual void setCustomSelected(int method, bool selected) = 0; // Cust1Select, Cust2Select
    virtual void setPowerUnitKw(bool kw) = 0;                      // Kw, Hp
    virtual void setMetricUnits(bool metric) = 0;                  // Metric, English
    virtual void setCurrencyMode(int32_t mode) = 0;                // Cur001 .. Cur004
    virtual void setCustomCurrency(const QString &text) = 0;       // CurrCustom
    virtual void setCarbonMode(int32_t mode) = 0;                  // Cfp01 .. Cfp04
    virtual void setCarbonTitle(const QString &title) = 0;         // CfpDes
    virtual void saveOptions() = 0;                                // Save_Opt
};

// Registration of the two windows (not owned; pass nullptr when a window goes away).
void SetProjectFileEditorSource(const IFileQ7EditorSource *source);
void SetProjectFileProgramSetup(IFileQ7ProgramSetup *setup);
// The registered editor (null when none is).
[[nodiscard]] const IFileQ7EditorSource *ProjectFileEditorSource();

// ---- Writer ----------------------------------------------------------------------------------------

// The editor's fields as the project record holds them (used when no editor is registered).
[[nodiscard]] FileQ7EditorFields EditorFieldsFromCustomerInfo();

// The whole file as text (CR LF line ends), before conversion to Windows-1252.
[[nodiscard]] QString BuildProjectFileText(const FileQ7EditorFields &fields, const std::vector<int> &order);

// The whole file in Windows-1252, as SaveProjectFile writes it.
[[nodiscard]] QByteArray BuildProjectFileBytes(const FileQ7EditorFields &fields,
                                               const std::vector<int> &order);

// Writes the project to FileName atomically: on any failure the old file stays as it was,
// "File Error." is shown and the result is false.
[[nodiscard]] bool SaveProjectFile(const QString &FileName);
// The same for a file already built (BuildProjectFileBytes, or a text built by
// BuildProjectFileText in Windows-1252).
[[nodiscard]] bool SaveProjectFileBytes(const QString &FileName, const QByteArray &bytes);

// ---- Loader ----------------------------------------------------------------------------------------

namespace fileq7 {
// Bounds that keep a hostile file from exhausting memory. The writer cuts every text to
// kMaximumTextLength characters, so that whatever it writes stays within them: 250 items of
// twelve such texts and forty short lines make about 3.2 MB, a list of ten labels about 10 KB.
inline constexpr qint64 kMaximumFileBytes = 16 * 1024 * 1024;
inline constexpr int kMaximumLineLength = 65536; // characters
inline constexpr int kMaximumTextLength = 1024;  // characters of one text value
inline constexpr int kMaximumSystems = 250;
inline constexpr int kMaximumAppliedFields = 40;

// True when the reader applies the key of code (47 APP .. 86 URT) under the features in force.
// A key it skips leaves what a reset system (ResetSystem) and a cleared project record hold.
[[nodiscard]] bool keyApplied(uint8_t code);
} // namespace fileq7

// The project record as every pass of the reader starts it.
[[nodiscard]] CustomerInfo_Rec ClearedCustomerInfo();

// Reads a project file whole into Data, once and at its real size. Anything but a regular file
// (a folder, a FIFO, a device, a socket) is refused at once without waiting; every refusal shows
// its message ("File Error.", or the size bound's) and answers False.
[[nodiscard]] bool ReadProjectFile(const QString &FileName, QByteArray &Data);

// Opening as the main window does it: the file is read once, pass 0 checks that copy and, when
// it passed, BetweenPasses runs (the caller sets OptionsFromProject there) and pass 1 loads the
// same copy. True when both passes succeeded.
[[nodiscard]] bool OpenProjectFile(const QString &FileName, const std::function<void()> &BetweenPasses);

// One pass over a project file: Pass 0 checks, Pass 1 loads. Each call reads the file again;
// opening a project reads it once (OpenProjectFile, or ReadProjectFile and LoadProjectData). True when the
// pass ended without an error; every refusal has shown its message.
[[nodiscard]] bool LoadProjectFile(const QString &FileName, uint16_t Pass);
// The same pass over bytes already read (the file's content).
[[nodiscard]] bool LoadProjectData(const QByteArray &Data, uint16_t Pass);

// ---- Drive catalogue -------------------------------------------------------------------------------
// A table of drive models (ratings, dimensions, weight, price, notes) that a data sheet shows one
// row of. Nothing fills it yet: it stays empty for the whole run.

// The entries a catalogue row can carry, in their stored order.
enum class TCheckStrDriveEntry : uint8_t {
    cseUnused = 0,
    cseBypassRequired = 1,
    cseCatalogNumber = 2,
    cseDepth1 = 3,
    cseDepth2 = 4,
    cseDrawingFilename = 5,
    cseDrive_MotorEfficiency = 6,
    cseDrive_Price = 7,
    cseHeight1 = 8,
    cseHeight2 = 9,
    cseMotor_Fla = 10,
    cseMotor_Power = 11,
    cseMotor_Rpm = 12,
    cseMotor_Voltage = 13,
    cseNemaFrame = 14,
    cseNote = 15,
    cseTitle = 16,
    cseWeight = 17,
    cseWidth1 = 18,
    cseWidth2 = 19
};
inline constexpr int kCheckStrDriveEntryCount = 20;

// A set of entries: bit n is the entry of ordinal n.
class TCheckStrDriveEntries
{
public:
    TCheckStrDriveEntries() = default;
    TCheckStrDriveEntries(std::initializer_list<TCheckStrDriveEntry> entries)
    {
        for (const TCheckStrDriveEntry entry : entries) {
            include(entry);
        }
    }
    void include(TCheckStrDriveEntry entry) { m_bits |= bitOf(entry); }
    void exclude(TCheckStrDriveEntry entry) { m_bits &= ~bitOf(entry); }
    [[nodiscard]] bool contains(TCheckStrDriveEntry entry) const { return (m_bits & bitOf(entry)) != 0; }
    [[nodiscard]] bool isEmpty() const { return m_bits == 0; }
    bool operator==(const TCheckStrDriveEntries &) const = default;

private:
    static uint32_t bitOf(TCheckStrDriveEntry entry) { return uint32_t{1} << static_cast<uint8_t>(entry); }
    uint32_t m_bits = 0;
};
using TCheckStrDriveEntryArray = std::vector<TCheckStrDriveEntry>;

enum class TCheckStrLookupComparison : uint8_t {
    cscEqual = 0,
    cscLessThan = 1,
    cscLessThan_Equal = 2,
    cscGreaterThan = 3,
    cscGreaterThan_Equal = 4
};

// One criterion of a drive search: the entry compared, and how.
struct TCheckStrLookupOrder
{
    TCheckStrLookupComparison Comparison = TCheckStrLookupComparison::cscEqual;
    TCheckStrDriveEntry Entry = TCheckStrDriveEntry::cseUnused;
};
using TCheckStrLookupOrderArray = std::vector<TCheckStrLookupOrder>;

// One catalogue row. Lengths, weight, power and price are in the catalogue's units.
struct Inverter_Rec
{
    bool BypassRequired = false;
    QString CatalogNumber{};
    float Depth1 = 0.0F;
    float Depth2 = 0.0F;
    QString DrawingFilename{};          // relative to the program folder
    float Drive_MotorEfficiency = 0.0F; // percent
    float Drive_Price = 0.0F;
    float Height1 = 0.0F;
    float Height2 = 0.0F;
    float Motor_Fla = 0.0F; // A
    float Motor_Power = 0.0F;
    float Motor_Rpm = 0.0F;
    float Motor_Voltage = 0.0F; // V
    QString NemaFrame{};
    TKvsByteSet SelectedNotes{}; // numbers (1-based) of the catalogue notes of this row
    QString Title{};
    float Weight = 0.0F;
    float Width1 = 0.0F;
    float Width2 = 0.0F;
};

// The catalogue.
struct Inv_Array
{
    std::vector<Inverter_Rec> Drives;
    TCheckStrLookupOrderArray LookupOrder;
    TKvsStringArray Notes; // note n is Notes[n - 1]
    TCheckStrDriveEntryArray PopulateOrder;
    TCheckStrDriveEntries SupportedEntries;
    QString Units_Currency;
    QString Units_Dimensions;
    QString Units_Power;
    QString Units_Weight;
    bool UseComparisonLookup = false;
};

// The program's drive catalogue (empty; rows are chosen through SelectedDriveIndex).
extern Inv_Array InverterCatalog;

// The row SelectedDriveIndex names, or null when it names none (-1, or outside the rows).
[[nodiscard]] const Inverter_Rec *SelectedCatalogDrive();
