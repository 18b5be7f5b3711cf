// The line classifier and value checks of project files.

#include "FileQ7.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string_view>

#include <QStringList>

#include "KvsShared.h"

namespace {

constexpr uint8_t kInvariant = 1; // bit 0 of the number helpers' flags: file form

// Field titles of the error codes 2..46; an empty title is a code nothing returns.
const std::array<const char *, 47> kFieldTitles = {
    "",                                 // 0
    "",                                 // 1
    "Application Type",                 // 2
    "Auto Search Changed",              // 3
    "Auto Search Drive",                // 4
    "Bypass Required",                  // 5
    "CFP Ratio",                        // 6
    "Custom 1 Efficiency",              // 7
    "Custom 2 Efficiency",              // 8
    "Data Pellwick",                    // 9
    "Drive Installation Cost",          // 10
    "Drive: Motor Efficiency",          // 11
    "Drive: Price",                     // 12
    "Is Peak",                          // 13
    "Minimum Head",                     // 14
    "Flow Percent",                     // 15
    "Flow Percent Label",               // 16
    "Flow Time",                        // 17
    "Flow Type",                        // 18
    "Motor Efficiency",                 // 19
    "Motor Efficiency Lost Per Rewind", // 20
    "Motor: FLA",                       // 21
    "Number of Times Rewound",          // 22
    "Motor: Power",                     // 23
    "Motor Price",                      // 24
    "Motor: RPM",                       // 25
    "Motor: Voltage",                   // 26
    "Number of Systems",                // 27
    "Inlet Vane Efficiency",            // 28
    "kW/kVA",                           // 29
    "Days per Week",                    // 30
    "Hours per Day",                    // 31
    "Hours per Year",                   // 32
    "Hours Selection",                  // 33
    "Weeks per Year",                   // 34
    "Outlet Damper Efficiency",         // 35
    "Project Type",                     // 36
    "Throttling Valve Efficiency",      // 37
    "Utility Alternate Rate",           // 38
    "Demand Charge",                    // 39
    "Demand Charge Rebate",             // 40
    "Incentive Rebate",                 // 41
    "Incentive Rebate Interval",        // 42
    "Motor Power Rebate",               // 43
    "Motor Power Rebate Interval",      // 44
    "Motor Power Rebate Per",           // 45
    "Utility Rate",                     // 46
};

// Section names in code order; code = index + 1.
const std::array<const char *, fileq7::kSectionCount> kSectionNames = {
    "ADDRESS",                     // 1
    "APPLICATION",                 // 2
    "CARBON FOOTPRINT MODE",       // 3
    "CARBON FOOTPRINT TITLE",      // 4
    "CARBON FOOTPRINT WEIGHT",     // 5
    "CFP01",                       // 6
    "CFP02",                       // 7
    "CFP03",                       // 8
    "CFPC1",                       // 9
    "CITY",                        // 10
    "COMPANY",                     // 11
    "CONTACT",                     // 12
    "COUNTRY",                     // 13
    "CURRENCY MODE",               // 14
    "CUSTOM1 EFFICIENCY",          // 15
    "CUSTOM1 EFFICIENCY SELECTED", // 16
    "CUSTOM1 TITLE",               // 17
    "CUSTOM2 EFFICIENCY",          // 18
    "CUSTOM2 EFFICIENCY SELECTED", // 19
    "CUSTOM2 TITLE",               // 20
    "CUSTOM CURRENCY",             // 21
    "DATA PELLWICK",               // 22
    "DIMENSION MODE",              // 23
    "DRIVE EFFICIENCY",            // 24
    "EMAIL",                       // 25
    "FAXNUM",                      // 26
    "FILE INFO",                   // 27
    "INCENTIVE",                   // 28
    "INFO",                        // 29
    "INLET VANE EFFICIENCY",       // 30
    "OUTLET DAMPER EFFICIENCY",    // 31
    "POWER",                       // 32
    "PROJECT",                     // 33
    "PROJECT-TYPE",                // 34
    "STATE",                       // 35
    "SYSTEM ITEM END",             // 36
    "SYSTEM ITEM START",           // 37
    "TELNUM",                      // 38
    "TEL-AREA",                    // 39
    "THROTTLING VALVE EFFICIENCY", // 40
    "TITLE",                       // 41
    "ZIP",                         // 42
};

enum class KeyCheck {
    Text,            // no check, the value in the case as written
    IntegerRange,    // an integer within [low, high]
    IntegerPrmRange, // an integer within the truncated limits of a parameter
    NumberUpToMax,   // a number not above a parameter's maximum
    FlagList,        // ten integers, each 0 or 1
    IntegerList,     // ten integers, each 0 .. a parameter's truncated maximum
    TextList,        // ten texts
};

struct KeyRule
{
    const char *key;
    KeyCheck check;
    uint8_t errorCode;
    int parameter; // for the parameter checks
    int32_t low;
    int32_t high;
};

// The forty keys in file order; the code of a key is 47 + its position.
const std::array<KeyRule, fileq7::kKeyCount> kKeyRules = {{
    {"APP", KeyCheck::Text, 0, 0, 0, 0},
    {"ATP", KeyCheck::IntegerRange, 2, 0, 0, 2},
    {"ASC", KeyCheck::IntegerRange, 3, 0, 0, 1},
    {"ASD", KeyCheck::IntegerRange, 4, 0, 0, 1},
    {"BYR", KeyCheck::IntegerRange, 5, 0, 0, 1},
    {"CAT", KeyCheck::Text, 0, 0, 0, 0},
    {"INC", KeyCheck::NumberUpToMax, 10, 14, 0, 0},
    {"DME", KeyCheck::NumberUpToMax, 11, 93, 0, 0},
    {"SPR", KeyCheck::NumberUpToMax, 12, 12, 0, 0},
    {"PRS", KeyCheck::FlagList, 13, 0, 0, 1},
    {"MHR", KeyCheck::NumberUpToMax, 14, 36, 0, 0},
    {"FTC", KeyCheck::IntegerList, 15, 26, 0, 0},
    {"FPL", KeyCheck::TextList, 16, 0, 0, 0},
    {"DTC", KeyCheck::IntegerList, 17, 16, 0, 0},
    {"FLW", KeyCheck::IntegerRange, 18, 0, 0, 4},
    {"CHU", KeyCheck::IntegerRange, 29, 0, 0, 1},
    {"MEF", KeyCheck::NumberUpToMax, 19, 10, 0, 0},
    {"MEL", KeyCheck::NumberUpToMax, 20, 97, 0, 0},
    {"MFL", KeyCheck::NumberUpToMax, 21, 9, 0, 0},
    {"MNR", KeyCheck::NumberUpToMax, 22, 94, 0, 0},
    {"MHP", KeyCheck::NumberUpToMax, 23, 8, 0, 0},
    {"MPR", KeyCheck::NumberUpToMax, 24, 95, 0, 0},
    {"MRM", KeyCheck::IntegerPrmRange, 25, 96, 0, 0},
    {"MVL", KeyCheck::IntegerRange, 26, 0, 0, 2},
    {"NSY", KeyCheck::IntegerRange, 27, 0, 0, 250},
    {"DPW", KeyCheck::IntegerPrmRange, 30, 2, 0, 0},
    {"HPD", KeyCheck::IntegerPrmRange, 31, 1, 0, 0},
    {"HPY", KeyCheck::IntegerPrmRange, 32, 37, 0, 0},
    {"HSL", KeyCheck::IntegerRange, 33, 0, 0, 1},
    {"WPY", KeyCheck::IntegerPrmRange, 34, 3, 0, 0},
    {"ART", KeyCheck::NumberUpToMax, 38, 5, 0, 0},
    {"DCH", KeyCheck::NumberUpToMax, 39, 6, 0, 0},
    {"DMR", KeyCheck::NumberUpToMax, 40, 13, 0, 0},
    {"URB", KeyCheck::NumberUpToMax, 41, 7, 0, 0},
    {"URI", KeyCheck::IntegerRange, 42, 0, 0, 1},
    {"UMR", KeyCheck::NumberUpToMax, 43, 92, 0, 0},
    {"UMI", KeyCheck::IntegerRange, 44, 0, 0, 1},
    {"URP", KeyCheck::IntegerRange, 45, 0, 0, 1},
    {"UNM", KeyCheck::Text, 0, 0, 0, 0},
    {"URT", KeyCheck::NumberUpToMax, 46, 4, 0, 0},
}};

constexpr int kMotorPowerPosition = 20;      // MHP
constexpr int kMotorEfficiencyPosition = 16; // MEF

constexpr uint8_t keyCode(int position)
{
    return static_cast<uint8_t>(fileq7::kFirstKeyCode + position);
}

char16_t upperAsciiChar(char16_t c)
{
    return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - (u'a' - u'A')) : c;
}

// Blanks (character 32 only) off both ends; tabs stay.
QStringView trimBlanks(QStringView s)
{
    qsizetype first = 0;
    qsizetype last = s.size();
    while (first < last && s[first] == u' ')
        ++first;
    while (last > first && s[last - 1] == u' ')
        --last;
    return s.mid(first, last - first);
}

// The text equals the upper-case Latin-1 name when only "a".."z" are taken as upper case.
bool equalsUpper(QStringView text, std::string_view name)
{
    if (text.size() != static_cast<qsizetype>(name.size()))
        return false;
    for (size_t i = 0; i < name.size(); ++i) {
        if (upperAsciiChar(text[static_cast<qsizetype>(i)].unicode()) !=
            static_cast<char16_t>(static_cast<unsigned char>(name[i])))
            return false;
    }
    return true;
}

// The code of a section name (upper-cased as above), 0 for none.
uint8_t sectionCode(QStringView name)
{
    static const std::array<std::string_view, fileq7::kSectionCount> names = [] {
        std::array<std::string_view, fileq7::kSectionCount> n{};
        for (size_t i = 0; i < n.size(); ++i)
            n[i] = kSectionNames[i];
        return n;
    }();
    for (size_t i = 0; i < names.size(); ++i) {
        if (equalsUpper(name, names[i]))
            return static_cast<uint8_t>(i + 1);
    }
    return 0;
}

// Key positions by their three letters, upper-cased; -1 for no key.
int keyPosition(QStringView key)
{
    static const std::array<int8_t, 26 * 26 * 26> table = [] {
        std::array<int8_t, 26 * 26 * 26> t{};
        t.fill(-1);
        for (size_t i = 0; i < kKeyRules.size(); ++i) {
            const char *k = kKeyRules[i].key;
            t[static_cast<size_t>(((k[0] - 'A') * 26 + (k[1] - 'A')) * 26 + (k[2] - 'A'))] =
                static_cast<int8_t>(i);
        }
        return t;
    }();
    int index = 0;
    for (qsizetype i = 0; i < 3; ++i) {
        const char16_t c = upperAsciiChar(key[i].unicode());
        if (c < u'A' || c > u'Z')
            return -1;
        index = index * 26 + (c - u'A');
    }
    return table[static_cast<size_t>(index)];
}

// Invariant readers: a text that is not wholly a number reads as 0, which is then checked.
double readNumber(QStringView text)
{
    return ReadInvariantNumber(text, 0.0);
}
int32_t readInteger(QStringView text)
{
    return ReadInvariantInteger(text, 0);
}

bool isNumberCharacter(QChar c)
{
    return (c >= u'0' && c <= u'9') || c == u'-' || c == u'.';
}
bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Calls element(index, text) for each ","-separated element of a list value, every ";" removed
// and the blanks around each element dropped; answers the number of elements.
template <typename Element> int forEachListElement(QStringView value, Element element)
{
    // Files close a list with ";" at its end: cut those off without a copy. A ";" anywhere else
    // is removed from a copy.
    while (!value.isEmpty() && value.back() == u';')
        value.chop(1);
    QString withoutSemicolons;
    if (std::find(value.begin(), value.end(), u';') != value.end()) {
        withoutSemicolons = value.toString();
        withoutSemicolons.remove(u';');
        value = withoutSemicolons;
    }
    int count = 0;
    qsizetype start = 0;
    for (;;) {
        qsizetype comma = start;
        while (comma < value.size() && value[comma] != u',')
            ++comma;
        const qsizetype end = comma;
        if (comma == value.size())
            comma = -1;
        element(count, trimBlanks(value.mid(start, end - start)));
        ++count;
        if (comma < 0)
            return count;
        start = comma + 1;
    }
}

} // namespace

// ---- Names and titles -----------------------------------------------------------------------------

QString fileq7::keyName(int position)
{
    if (position < 0 || position >= kKeyCount)
        return {};
    return QString::fromLatin1(kKeyRules[static_cast<size_t>(position)].key);
}

QString fileq7::sectionName(uint8_t code)
{
    if (code < 1 || code > kSectionCount)
        return {};
    return QString::fromLatin1(kSectionNames[code - 1U]);
}

QString fileq7::fieldTitle(uint8_t errorCode)
{
    if (errorCode < kFirstErrorCode || errorCode > kLastErrorCode)
        return {};
    return QString::fromLatin1(kFieldTitles[errorCode]);
}

std::vector<QString> SplitKeyList(int Count, const QString &Text, bool Trim)
{
    QString rest = Text.mid(std::max(Count, 0));
    rest.remove(u';');
    std::vector<QString> elements;
    for (const QString &element : rest.split(u',')) {
        elements.push_back(Trim ? trimBlanks(element).toString() : element);
    }
    return elements;
}

// ---- Parser ----------------------------------------------------------------------------------------

void FileQ7LineParser::reset()
{
    SectionCode = 0;
    InsideItem = false;
    InfoLineCount = 0;
    m_powerInKw = false;
}

uint8_t FileQ7LineParser::ParseProjectLine(const QString &line, FileQ7LegacyFlags &LegacyFlags)
{
    return ParseProjectLine(QStringView(line), LegacyFlags);
}

// The line is judged on views of it: the trimmed line, upper-cased where it is compared ("the
// prepared line"), without a copy unless a value is kept as text.
uint8_t FileQ7LineParser::ParseProjectLine(QStringView line, FileQ7LegacyFlags &LegacyFlags)
{
    using namespace fileq7;
    const QStringView prepared = trimBlanks(line);

    // Section lines are recognised in every state, also inside an item.
    if (prepared.size() >= 3 && prepared.front() == u'[' && prepared.back() == u']') {
        const uint8_t code = sectionCode(prepared.mid(1, prepared.size() - 2));
        if (code != 0) {
            SectionCode = code;
            if (code == kSectionSystemItemEnd)
                InsideItem = false;
            else if (code == kSectionSystemItemStart)
                InsideItem = true;
            return kSectionLine;
        }
    }

    const bool empty = prepared.isEmpty();
    // Text values are kept as read, untrimmed.
    auto text = [&](uint8_t code) {
        if (empty)
            return kIgnored;
        OriginalLineText = line.toString();
        return code;
    };
    auto oneOf = [&prepared](std::initializer_list<const char *> choices, uint8_t firstCode) -> uint8_t {
        uint8_t code = firstCode;
        for (const char *choice : choices) {
            if (equalsUpper(prepared, choice))
                return code;
            ++code;
        }
        return kIgnored;
    };
    auto carbonFactor = [&](uint8_t okCode) -> uint8_t {
        if (empty)
            return kIgnored;
        ValueNumber = readNumber(prepared);
        // The CO2 factors have no lower limit here; 3.0 is the file's own ceiling.
        return ValueNumber <= 3.0 ? okCode : uint8_t{6};
    };

    switch (SectionCode) {
    case 0:
        return kIgnored;
    case 1:
        return text(87);
    case 2: // APPLICATION: the legacy application type, delivered as an ATP key
        if (empty)
            return kIgnored;
        for (int32_t type = 0; type < 3; ++type) {
            static const std::array<const char *, 3> kNames = {"FAN", "PUMP", "COOLING TOWER"};
            if (equalsUpper(prepared, kNames[static_cast<size_t>(type)])) {
                ValueInteger = type;
                ValueText = QString::number(type);
                return keyCode(1);
            }
        }
        return 2;
    case 3:
        return oneOf({"0", "1", "2", "3"}, 88);
    case 4:
        return text(92);
    case 5:
        return kIgnored;
    case 6:
        return carbonFactor(93);
    case 7:
        return carbonFactor(94);
    case 8:
        return carbonFactor(95);
    case 9:
        return carbonFactor(96);
    case 10:
        return text(97);
    case 11:
        return text(98);
    case 12:
        return text(99);
    case 13:
        return text(100);
    case 14:
        return oneOf({"0", "1", "2", "3"}, 101);
    case 15:
        return ParseCurveLine(prepared, 7, 105);
    case 16:
        return oneOf({"0", "1"}, 106);
    case 17:
        return text(108);
    case 18:
        return ParseCurveLine(prepared, 8, 109);
    case 19:
        return oneOf({"0", "1"}, 110);
    case 20:
        return text(112);
    case 21:
        return text(113);
    case 22:
        return ParsePellwickLine(prepared);
    case 23:
        return oneOf({"0", "1"}, 114);
    case 24:
        if (empty)
            return kIgnored;
        ValueNumber = readNumber(prepared);
        return 116;
    case 25:
        return text(117);
    case 26:
        return text(118);
    case 27:
        return parseFileInfoLine(prepared, LegacyFlags);
    case 28:
        return kIgnored;
    case 29: {
        const uint8_t code = parseInfoLine();
        // A line of blanks counts but holds no text: a save could not write it back (a value
        // line of blanks is ignored when read).
        if (code != kIgnored)
            OriginalLineText = empty ? QString() : line.toString();
        return code;
    }
    case 30:
        return ParseCurveLine(prepared, 28, 119);
    case 31:
        return ParseCurveLine(prepared, 35, 120);
    case 32: {
        const uint8_t code = oneOf({"HP", "KW"}, 121);
        if (code != kIgnored)
            m_powerInKw = code == 122;
        return code;
    }
    case 33:
        return text(123);
    case 34: {
        if (empty)
            return kIgnored;
        const int32_t value = readInteger(prepared);
        if (!isDigit(prepared.front()) || value > 1 || (value == 1 && !m_limits.multiSystemProjectsEnabled))
            return 36;
        ValueInteger = value;
        return 124;
    }
    case 35:
        return text(125);
    case 36:
        return kIgnored;
    case 37:
        return parseKeyLine(prepared, LegacyFlags);
    case 38:
        return text(126);
    case 39:
        return text(127);
    case 40:
        return ParseCurveLine(prepared, 37, 128);
    case 41:
        return text(129);
    case 42:
        return text(130);
    default:
        return kIgnored;
    }
}

uint8_t FileQ7LineParser::parseFileInfoLine(QStringView prepared, FileQ7LegacyFlags &legacy) const
{
    // The first two non-empty parts between ":", trimmed of blanks.
    std::array<QStringView, 2> parts;
    size_t found = 0;
    for (const QStringView part : prepared.split(u':')) {
        const QStringView t = trimBlanks(part);
        if (!t.isEmpty() && found < parts.size())
            parts[found++] = t;
    }
    if (found == 2 && parts[0].compare(QLatin1String("FILE TYPE"), Qt::CaseInsensitive) == 0 &&
        parts[1].startsWith(QLatin1String("QWD ENERGY FILE"), Qt::CaseInsensitive)) {
        legacy.setAll(true);
    }
    return fileq7::kIgnored;
}

uint8_t FileQ7LineParser::parseInfoLine()
{
    // The legacy contact block: its first twelve lines by position, empty lines included.
    static const std::array<uint8_t, 12> kCodes = {99, 129, 98, 87, 130, 100, 126, 118, 117, 123, 108, 112};
    if (InfoLineCount >= 12)
        return fileq7::kIgnored;
    ++InfoLineCount;
    return kCodes[static_cast<size_t>(InfoLineCount - 1)];
}

uint8_t FileQ7LineParser::parseKeyLine(QStringView trimmed, const FileQ7LegacyFlags &legacy)
{
    using namespace fileq7;
    // A key line is three letters and "="; the keys differ in their letters, so the key of the
    // first three letters is the only one that matches.
    if (trimmed.size() < 4 || trimmed[3] != u'=')
        return kIgnored;
    int position = keyPosition(trimmed.left(3));
    if (position < 0)
        return kIgnored;
    if (legacy.rebateKeySwap) {
        // The oldest files stored the two rebates under each other's keys: URB/UMR and URI/UMI
        // trade places.
        static const std::array<std::pair<int, int>, 4> kSwaps = {{{33, 35}, {34, 36}, {35, 33}, {36, 34}}};
        for (const auto &[from, to] : kSwaps) {
            if (position == from) {
                position = to;
                break;
            }
        }
    }

    const KeyRule &rule = kKeyRules[static_cast<size_t>(position)];
    const uint8_t okCode = keyCode(position);
    const QStringView value = trimmed.mid(4);

    switch (rule.check) {
    case KeyCheck::Text:
        ValueText = value.toString(); // in the case as written
        return okCode;
    case KeyCheck::IntegerRange:
    case KeyCheck::IntegerPrmRange:
        if (value.isEmpty())
            return kIgnored;
        return judgeInteger(position, readInteger(value));
    case KeyCheck::NumberUpToMax:
        if (value.isEmpty())
            return kIgnored;
        return judgeNumber(position, readNumber(value), legacy.motorEfficiencyTimes100);
    case KeyCheck::FlagList:
    case KeyCheck::IntegerList:
    case KeyCheck::TextList: {
        // Labels keep the case they were written in; flags and numbers read alike in any case.
        bool valid = true;
        int32_t total = 0;
        const int count = forEachListElement(value, [&](int index, QStringView element) {
            if (index >= kListSize || !valid)
                return;
            const auto slot = static_cast<size_t>(index);
            if (rule.check == KeyCheck::TextList) {
                LabelSlots[slot] = element.toString();
                return;
            }
            const int32_t number = readInteger(element);
            if (rule.check == KeyCheck::FlagList) {
                valid = number >= 0 && number <= 1;
                FlagSlots[slot] = static_cast<uint8_t>(number);
            } else {
                // A Word slot: a negative number would wrap around to a huge percentage.
                valid = number >= 0 && number <= m_limits.maximumTruncated.at(rule.parameter);
                IntegerSlots[slot] = number;
                total += number;
            }
        });
        if (count != kListSize || !valid)
            return rule.errorCode;
        if (legacy.reverseLists) {
            std::reverse(IntegerSlots.begin(), IntegerSlots.end());
            std::reverse(FlagSlots.begin(), FlagSlots.end());
            std::reverse(LabelSlots.begin(), LabelSlots.end());
        }
        if (rule.errorCode == 17 && total > 100)
            return rule.errorCode;
        return okCode;
    }
    }
    return kIgnored;
}

uint8_t FileQ7LineParser::judgeInteger(int position, int32_t value)
{
    const KeyRule &rule = kKeyRules[static_cast<size_t>(position)];
    const bool fromParameter = rule.check == KeyCheck::IntegerPrmRange;
    const int32_t low = fromParameter ? m_limits.minimumTruncated.at(rule.parameter) : rule.low;
    const int32_t high = fromParameter ? m_limits.maximumTruncated.at(rule.parameter) : rule.high;
    ValueInteger = value;
    return (value >= low && value <= high) ? keyCode(position) : rule.errorCode;
}

uint8_t FileQ7LineParser::judgeNumber(int position, double value, bool motorEfficiencyTimes100)
{
    const KeyRule &rule = kKeyRules[static_cast<size_t>(position)];
    // Judged as the system will hold it: a legacy motor efficiency is a fraction of 1.
    if (position == kMotorEfficiencyPosition && motorEfficiencyTimes100)
        value *= 100.0;
    ValueNumber = value;
    bool withinLimit = value <= m_limits.maximum.at(rule.parameter);
    if (position == kMotorPowerPosition && m_powerInKw) {
        // The hp of a kW power is a Single written with the fewest digits that read back as
        // it, and that text may lie just above it: the kW maximum itself would be refused.
        // Compare the Single the system will hold.
        constexpr double kLargest = std::numeric_limits<float>::max();
        withinLimit = static_cast<float>(std::clamp(value, -kLargest, kLargest)) <=
                      m_limits.motorPowerMaximumHpOfKwLimit;
    }
    return withinLimit ? keyCode(position) : rule.errorCode;
}

uint8_t FileQ7LineParser::ParseCurveLine(QStringView text, uint8_t errorCode, uint8_t okCode)
{
    if (text.isEmpty())
        return fileq7::kIgnored;
    for (QString &slot : CurveSlots)
        slot.clear();
    int field = 1;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u',') {
            if (i == start || field + 1 > fileq7::kListSize)
                return errorCode;
            CurveSlots[static_cast<size_t>(field - 1)] = text.mid(start, i - start).toString();
            start = i + 1;
            ++field;
        } else if (!isNumberCharacter(c)) {
            return errorCode;
        }
    }
    if (field != fileq7::kListSize)
        return errorCode;
    CurveSlots[fileq7::kListSize - 1] = text.mid(start).toString(); // may be empty: read as 0
    return okCode;
}

uint8_t FileQ7LineParser::ParsePellwickLine(QStringView text)
{
    // "Pnnn=A1-dd=value;" of the oldest files: nnn selects the value, dd is not used.
    constexpr uint8_t kError = 9;
    if (text.isEmpty())
        return fileq7::kIgnored;
    if (text.size() < 13 || upperAsciiChar(text[0].unicode()) != u'P' || !isDigit(text[1]) ||
        !isDigit(text[2]) || !isDigit(text[3]) || text[4] != u'=' ||
        upperAsciiChar(text[5].unicode()) != u'A' || text[6] != u'1' || text[7] != u'-' ||
        !isDigit(text[8]) || !isDigit(text[9]) || text[10] != u'=')
        return kError;
    qsizetype end = text.indexOf(u';', 11);
    if (end < 0)
        end = text.size();
    const QStringView value = text.mid(11, end - 11);
    if (value.isEmpty() || !std::all_of(value.begin(), value.end(), isNumberCharacter))
        return kError;
    const int number =
        (text[1].unicode() - u'0') * 100 + (text[2].unicode() - u'0') * 10 + (text[3].unicode() - u'0');
    if (number == 0 || number > 78)
        return kError;

    // Each value is judged as the key it stands for would be in a current file, so that nothing
    // opens that could not be saved and opened again.
    auto integerKey = [&](int position) { return judgeInteger(position, readInteger(value)); };
    auto numberKey = [&](int position, double scale) {
        return judgeNumber(position, readNumber(value) * scale, false);
    };
    auto carbonFactor = [&](uint8_t okCode) -> uint8_t {
        ValueNumber = readNumber(value);
        return ValueNumber <= 3.0 ? okCode : uint8_t{6};
    };

    switch (number) {
    case 1:
        return integerKey(26); // HPD
    case 2:
        return integerKey(25); // DPW
    case 3:
        return integerKey(29); // WPY
    case 4:
        return numberKey(39, 0.01); // URT, stored in cents
    case 5:
        return numberKey(kMotorPowerPosition, 1.0); // MHP
    case 6:
        return numberKey(kMotorEfficiencyPosition, 1.0); // MEF
    case 7:
    case 20:
        ValueNumber = readNumber(value);
        return 116; // DRIVE EFFICIENCY, not checked in any generation
    case 8:
        return numberKey(35, 1.0); // UMR
    case 9:
        return numberKey(8, 1.0); // SPR
    case 71:
    case 72: {
        const uint8_t base = number == 71 ? 106 : 110;
        if (value == QLatin1String("0"))
            return base;
        if (value == QLatin1String("1"))
            return static_cast<uint8_t>(base + 1);
        return kError;
    }
    case 73:
        return integerKey(36); // UMI
    case 74:
        return carbonFactor(96); // CFPC1
    case 75:
        return fileq7::kIgnored;
    case 76:
        return carbonFactor(93); // CFP01
    case 77:
        return carbonFactor(94); // CFP02
    case 78:
        return carbonFactor(95); // CFP03
    default:
        break;
    }
    if (number >= 10 && number <= 19) {
        // Flow times of points 1..10, judged as a DTC list: each within parameter 16's limit, and
        // with the tenth line, which brings the group's code, all ten within 100 %.
        constexpr uint8_t kFlowTimeError = 17;
        const int32_t time = readInteger(value);
        if (time < 0 || time > m_limits.maximumTruncated.at(16))
            return kFlowTimeError;
        IntegerSlots[static_cast<size_t>(number - 10)] = time;
        ValueInteger = time;
        if (number != 19)
            return fileq7::kIgnored;
        int64_t total = 0;
        for (const int32_t slot : IntegerSlots)
            total += slot;
        return total > 100 ? kFlowTimeError : keyCode(13);
    }
    // 21..70: five curves of ten values, from 100 % flow down to 10 %.
    static const std::array<uint8_t, 5> kCurveCodes = {120, 119, 128, 105, 109};
    const int group = (number - 21) / 10;
    const int index = (number - 21) % 10;
    CurveSlots[static_cast<size_t>(index)] = value.toString();
    return index == 9 ? kCurveCodes[static_cast<size_t>(group)] : fileq7::kIgnored;
}
