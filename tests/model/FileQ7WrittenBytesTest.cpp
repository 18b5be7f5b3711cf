// The writer's bytes, compared byte for byte with files it wrote before (tests/fixtures/written):
// the fixtures opened and saved again, and generated projects whose numbers and texts are the
// awkward ones (many decimals, tiny and huge values, negative zero, values the decimals would
// change, NaN and infinities, characters outside the code page, texts that look like sections).
// Only the date line may differ: it is today's date.
//
// To write the files anew (only when the format is meant to change), run this test with
// VLM_WRITTEN_GOLDEN_OUT set to a folder; every case then writes its bytes there and is skipped.

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include <QDir>
#include <QFile>

#include "FileQ7Test.h"
#include "KvsCodepage.h"

namespace {

using testsupport::PrintTo;

using fileq7test::FakeEditor;
using fileq7test::ProjectFileTest;

// splitmix64: the same numbers on every platform and library (unlike the standard distributions).
class Random
{
public:
    explicit Random(uint64_t seed) : m_state(seed) {}
    uint64_t next()
    {
        uint64_t z = (m_state += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    uint32_t below(uint32_t n) { return static_cast<uint32_t>(next() % n); }

private:
    uint64_t m_state;
};

// Values whose text is hard to get right: ties of the decimals (1.005, 2.675), values a Single
// cannot hold exactly (0.1, 0.095), values the decimals would change (1749.5 with none), tiny and
// huge magnitudes that need many digits, subnormals, negative zero, NaN and infinities.
const std::array<float, 32> kAwkwardFloats = {
    0.0F,
    -0.0F,
    0.1F,
    0.095F,
    1.005F,
    2.675F,
    1.0F / 3.0F,
    2.0F / 3.0F,
    1749.5F,
    0.05F,
    0.5F,
    999.9999F,
    99.995F,
    123456.789F,
    16777217.0F,
    3.0e9F,
    1.0e20F,
    1.0e-7F,
    1.0e-10F,
    4.9999e-5F,
    1.0e-30F,
    std::numeric_limits<float>::min(),
    std::numeric_limits<float>::denorm_min(),
    std::numeric_limits<float>::max(),
    std::numeric_limits<float>::epsilon(),
    -1.005F,
    -0.004F,
    -1.0e-30F,
    -3.4e38F,
    std::numeric_limits<float>::quiet_NaN(),
    std::numeric_limits<float>::infinity(),
    -std::numeric_limits<float>::infinity(),
};

float awkwardFloat(Random &random)
{
    switch (random.below(5)) {
    case 0:
        return kAwkwardFloats[random.below(kAwkwardFloats.size())];
    case 1: // any bit pattern: every magnitude and sign, NaNs among them
        return std::bit_cast<float>(static_cast<uint32_t>(random.next()));
    case 2: { // a decimal with up to 7 places, often just off a tie of fewer places
        const auto units = static_cast<double>(random.below(100000000));
        return static_cast<float>(units / std::pow(10.0, random.below(8)));
    }
    case 3: // an ordinary value with an unrounded Single's digits
        return static_cast<float>(random.below(1 << 24)) / static_cast<float>(1 << random.below(24));
    default: // a whole number
        return static_cast<float>(random.below(100000));
    }
}

// For the fields that keep only values of zero and more.
float awkwardMagnitude(Random &random)
{
    return std::fabs(awkwardFloat(random));
}

const std::array<QString, 12> kAwkwardTexts = {
    QStringLiteral("Pump [north], stage 1; spare"),
    QStringLiteral("line\r\nbreak and\rmore\n"),
    QStringLiteral("  [system item start] "),
    QStringLiteral("[ZIP]"),
    QStringLiteral("a=b"),
    QString::fromUtf8("Caf\u00e9 \u20ac12 \u2013 \u201cquoted\u201d \u0160koda \u0178"),
    QString::fromUtf8("\u4e2d\u6587 \u0100 \u2603"),
    QString::fromUtf8("emoji \U0001F600 end"),
    QString(QChar(0xD800)) + QStringLiteral("lone") + QChar(0xDC00),
    QString(QChar(0x0080)) + QChar(0x0081) + QChar(0x009F) + QChar(0x00A0) + QChar(0x00FF),
    QString(1030, u'x'),
    QString(1023, u'y') + QString::fromUtf8("\U0001F600"), // the cut falls inside the pair
};

QString awkwardText(Random &random)
{
    return random.below(3) == 0 ? kAwkwardTexts[random.below(kAwkwardTexts.size())]
                                : QStringLiteral("Text %1").arg(random.below(1000));
}

// Every number and text the writer takes from the project: parameters, the editor's fields,
// every system's values, in a shuffled tree order.
void makeAwkwardProject(FakeEditor &editor, int systems, uint64_t seed, bool awkwardTexts)
{
    Random random(seed);
    const auto text = [&](const QString &plain) { return awkwardTexts ? awkwardText(random) : plain; };

    SystemCount = systems;
    ProjectType = systems > 1 ? 1 : 0;
    CurrencyMode = static_cast<int32_t>(random.below(4));
    CustomCurrency = text(QStringLiteral("CHF"));
    UseMetricUnits = random.below(2) == 1;
    CarbonFootprintTitle = text(QStringLiteral("CO2"));
    Custom1Selected = true;
    Custom2Title = text(QStringLiteral("Second"));
    ProjectAnalysis->SetPower_Kw_Selected(random.below(2) == 1);
    ProjectAnalysis->SetCarbon_Foot_Print_Selection(static_cast<int32_t>(random.below(3)));
    SetPrmValue(11, false, awkwardFloat(random));
    for (uint8_t n = 38; n <= 91; ++n)
        SetPrmValue(n, false, awkwardFloat(random));

    editor.fields.ProjectName = text(QStringLiteral("Plant"));
    editor.fields.ContactFor = text(QStringLiteral("Contact"));
    editor.fields.CompanyFor = text(QString());
    editor.fields.ZipFor = text(QStringLiteral("12345"));
    editor.fields.EmailFor = text(QStringLiteral("a@b.example"));
    editor.fields.KvaKwIndex = static_cast<int32_t>(random.next());
    editor.fields.Incentive02Checked = random.below(2) == 1;
    editor.fields.UtilityName = text(QStringLiteral("Grid Co"));
    editor.fields.UtilityRate = awkwardFloat(random);
    editor.fields.AlternateRate = awkwardFloat(random);
    editor.fields.DemandCharge = awkwardFloat(random);
    editor.fields.UtilityRebate = awkwardFloat(random);

    editor.order.clear();
    for (int i = 1; i <= systems; ++i)
        editor.order.push_back(i);
    for (int i = systems - 1; i > 0; --i)
        std::swap(editor.order[static_cast<size_t>(i)],
                  editor.order[random.below(static_cast<uint32_t>(i + 1))]);

    for (int i = 1; i <= systems; ++i) {
        TKvsEnergySystemAnalysis &s = *ProjectAnalysis->GetSystemAnalysis(i);
        s.SetApplication_Description(text(QStringLiteral("System %1").arg(i)));
        s.SetApplication_Type(static_cast<int32_t>(random.below(3)));
        s.SetAutoSearchChanged(random.below(2) == 1);
        s.SetAutoSearchDrive(random.below(2) == 1);
        s.SetBypass_Required(static_cast<uint16_t>(random.next()));
        s.SetCatalog_Number(text(QStringLiteral("CAT-%1").arg(i)));
        s.SetInstallation_Cost(awkwardMagnitude(random));
        s.SetDrive_MotorEfficiency(awkwardMagnitude(random));
        s.SetDrive_Sell_Price(awkwardMagnitude(random));
        s.SetHead(awkwardFloat(random)); // kept as given, negative or NaN alike
        s.SetFlow_Control(static_cast<int32_t>(random.below(5)));
        s.SetMtr_Eff(awkwardMagnitude(random));
        s.SetMotor_EfficiencyLostPerRewind(awkwardMagnitude(random));
        s.SetFla(awkwardFloat(random));
        s.SetMotor_NumberOfTimesRewound(awkwardMagnitude(random));
        s.SetMtr_Hp(awkwardMagnitude(random));
        s.SetMotor_Price(awkwardMagnitude(random));
        s.SetMotor_Rpm(static_cast<int32_t>(random.next()));
        s.SetVoltage(static_cast<int32_t>(random.next()));
        s.SetSystems(static_cast<uint16_t>(random.next()));
        s.SetDays_PerWeek(static_cast<uint16_t>(random.below(8)));
        s.SetHours_PerDay(static_cast<uint16_t>(random.below(25)));
        s.SetHours_PerYear(static_cast<uint16_t>(random.below(8761)));
        s.SetHoursSelect(static_cast<uint16_t>(random.below(2)));
        s.SetWeeks_PerYear(static_cast<uint16_t>(random.below(53)));
        s.SetDemand_Rebate(awkwardMagnitude(random));
        s.SetUtility_MotorPowerRebate(awkwardMagnitude(random));
        s.SetUtility_MotorPowerRebateInterval(static_cast<uint16_t>(random.below(2)));
        s.SetUtility_MotorPowerRebatePer(static_cast<int32_t>(random.next()));
        for (int point = 1; point <= 10; ++point) {
            s.SetPeak_Select(point, random.below(2) == 1);
            s.SetFlow_Percent(point, static_cast<uint16_t>(random.next()));
            s.SetFlow_PercentLabel(point, text(QStringLiteral("P%1").arg(point)));
            s.SetFlow_Time(point, static_cast<uint16_t>(random.below(101)));
        }
    }
}

struct WrittenCase
{
    const char *name;
    // A fixture to open and save, or nothing for a generated project.
    const char *fixture;
    int systems;
    uint64_t seed;
    bool awkwardTexts;
};

// Today's date stands where the file had the date it was written.
QByteArray withoutDate(QByteArray bytes)
{
    const QByteArray prefix = "\r\nDATE       : ";
    const qsizetype start = bytes.indexOf(prefix);
    if (start >= 0) {
        const qsizetype end = bytes.indexOf("\r\n", start + prefix.size());
        bytes.replace(start + prefix.size(), end - start - prefix.size(), "<date>");
    }
    return bytes;
}

// The line and column of the first byte that differs, for a readable failure.
std::string firstDifference(const QByteArray &expected, const QByteArray &actual)
{
    qsizetype i = 0;
    while (i < expected.size() && i < actual.size() && expected[i] == actual[i])
        ++i;
    if (i == expected.size() && i == actual.size())
        return {};
    const qsizetype lineStart = expected.lastIndexOf('\n', i - 1) + 1;
    const int line = static_cast<int>(expected.left(i).count('\n')) + 1;
    return "first difference on line " + std::to_string(line) + ", expected \"" +
           expected.mid(lineStart, expected.indexOf('\r', lineStart) - lineStart).toStdString() +
           "\", written \"" +
           actual.mid(lineStart, actual.indexOf('\r', lineStart) - lineStart).toStdString() + "\"";
}

class WrittenBytes : public ProjectFileTest, public ::testing::WithParamInterface<WrittenCase>
{
protected:
    // Labels and the other feature-gated values load from the fixtures only with every feature on.
    WrittenBytes() : ProjectFileTest(fileq7test::everyFeatureOn()) {}

    // The project of the case, ready to save.
    void prepare()
    {
        const WrittenCase &c = GetParam();
        if (c.fixture != nullptr) {
            ASSERT_TRUE(open(fileq7test::fixturePath(QString::fromLatin1(c.fixture))))
                << messages.texts.join(u'|').toStdString();
        } else {
            makeAwkwardProject(editor, c.systems, c.seed, c.awkwardTexts);
            SetProjectFileEditorSource(&editor);
        }
    }
    static QString goldenPath(const char *name, const char *extension)
    {
        return QStringLiteral(VLM_FIXTURES_DIR "/written/") + QLatin1String(name) + QLatin1String(extension);
    }
    // When asked to, writes the bytes as the case's golden file instead of comparing.
    static bool regenerate(const char *name, const char *extension, const QByteArray &bytes)
    {
        const QByteArray folder = qgetenv("VLM_WRITTEN_GOLDEN_OUT");
        if (folder.isEmpty())
            return false;
        QFile out(
            QDir(QString::fromLocal8Bit(folder)).filePath(QLatin1String(name) + QLatin1String(extension)));
        EXPECT_TRUE(out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size());
        return true;
    }

    FakeEditor editor;
};

TEST_P(WrittenBytes, SavedFileIsTheGoldenFileByteForByte)
{
    ASSERT_NO_FATAL_FAILURE(prepare());
    const QString path = tempPath(QStringLiteral("out.VLMProj"));
    ASSERT_TRUE(SaveProjectFile(path));
    const QByteArray written = fileq7test::readBytes(path);
    if (regenerate(GetParam().name, ".VLMProj", written))
        GTEST_SKIP() << "golden file written";
    const QByteArray golden = fileq7test::readBytes(goldenPath(GetParam().name, ".VLMProj"));
    ASSERT_FALSE(golden.isEmpty());
    EXPECT_EQ(firstDifference(withoutDate(golden), withoutDate(written)), "");
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join(u'|').toStdString();
}

// The text the save check reads holds the characters as typed, and in the code page it is the
// file the save writes. Where a text holds characters outside the code page, the golden text
// (UTF-8) is beside the golden file; elsewhere the text is the golden file's characters.
TEST_P(WrittenBytes, TextBeforeTheCodePageIsTheGoldenTextCharacterForCharacter)
{
    ASSERT_NO_FATAL_FAILURE(prepare());
    const QString text = BuildProjectFileText(
        ProjectFileEditorSource() != nullptr ? editor.fields : EditorFieldsFromCustomerInfo(),
        ProjectFileEditorSource() != nullptr ? editor.order : std::vector<int>{});
    if (GetParam().awkwardTexts && regenerate(GetParam().name, ".txt", text.toUtf8()))
        GTEST_SKIP() << "golden text written";
    const QByteArray goldenFile = fileq7test::readBytes(goldenPath(GetParam().name, ".VLMProj"));
    ASSERT_FALSE(goldenFile.isEmpty());
    EXPECT_EQ(firstDifference(withoutDate(goldenFile), withoutDate(encodeWindows1252(text))), "");
    const QByteArray goldenText = GetParam().awkwardTexts
                                      ? fileq7test::readBytes(goldenPath(GetParam().name, ".txt"))
                                      : decodeWindows1252(goldenFile).toUtf8();
    ASSERT_FALSE(goldenText.isEmpty());
    EXPECT_EQ(firstDifference(withoutDate(goldenText), withoutDate(text.toUtf8())), "");
}

INSTANTIATE_TEST_SUITE_P(
    Table, WrittenBytes,
    ::testing::Values(WrittenCase{"current-three-systems", "current-three-systems.VLMProj", 0, 0, false},
                      WrittenCase{"legacy-qwd-two-systems", "legacy-qwd-two-systems.VLM", 0, 0, false},
                      WrittenCase{"single-system-pellwick", "single-system-pellwick.VLM", 0, 0, false},
                      WrittenCase{"awkward-numbers-250", nullptr, 250, 20261214, false},
                      WrittenCase{"awkward-texts-40", nullptr, 40, 7, true},
                      WrittenCase{"no-systems", nullptr, 0, 99, true}),
    [](const auto &info) {
        std::string name = info.param.name;
        std::replace(name.begin(), name.end(), '-', '_');
        return name;
    });

} // namespace
