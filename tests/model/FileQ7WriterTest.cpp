// The project file writer: the bytes it writes and how a failed save ends.

#include <QDir>

#include <QFileInfo>

#include "FileQ7Test.h"
#include "FileSizeLimit.h"
#include "KvsCodepage.h"

namespace {

using testsupport::PrintTo;

using fileq7test::FakeEditor;
using fileq7test::ProjectFileTest;

class ProjectWriter : public ProjectFileTest
{
protected:
    explicit ProjectWriter(const TKvsFeatureSet &features = fileq7test::featureSetAfterStart())
        : ProjectFileTest(features)
    {
    }
    QList<QByteArray> saveAndReadLines(const QString &name = QStringLiteral("out.VLMProj"))
    {
        const QString path = tempPath(name);
        EXPECT_TRUE(SaveProjectFile(path));
        return fileq7test::crlfLines(fileq7test::readBytes(path));
    }
    static qsizetype indexOf(const QList<QByteArray> &lines, const QByteArray &line)
    {
        return lines.indexOf(line + '\r');
    }
    FakeEditor editor;
};

// ---- A project read and written again is the same file, in any locale ---------------------------

struct LocaleCase
{
    const char *name;
    QLocale::Language language;
    QLocale::Territory territory;
};

class RewrittenFixture : public ProjectWriter, public ::testing::WithParamInterface<LocaleCase>
{
};

TEST_P(RewrittenFixture, MatchesTheFileItWasReadFromExceptForTheDate)
{
    const QString fixture = fileq7test::fixturePath(QStringLiteral("current-three-systems.VLMProj"));
    ASSERT_TRUE(open(fixture));
    // The user's decimal comma and grouping never reach the file.
    SetNumberLocale(QLocale(GetParam().language, GetParam().territory));
    const QList<QByteArray> expected = fileq7test::crlfLines(fileq7test::readBytes(fixture));
    const QList<QByteArray> written = saveAndReadLines();
    ASSERT_EQ(written.size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i) {
        if (i == 2) {
            EXPECT_TRUE(written[i].startsWith("DATE       : ")) << written[i].toStdString();
            continue;
        }
        ASSERT_EQ(written[i], expected[i]) << "first difference on line " << i + 1;
    }
}

INSTANTIATE_TEST_SUITE_P(Locales, RewrittenFixture,
                         ::testing::Values(LocaleCase{"English", QLocale::English, QLocale::UnitedStates},
                                           LocaleCase{"German", QLocale::German, QLocale::Germany},
                                           LocaleCase{"French", QLocale::French, QLocale::France}),
                         [](const auto &info) { return std::string(info.param.name); });

// ---- Layout -------------------------------------------------------------------------------------

TEST_F(ProjectWriter, ProjectWithoutSystemsEndsWithTheLastCurve)
{
    SystemCount = 0;
    const QList<QByteArray> lines = saveAndReadLines();
    // Every line ends with CR LF, so the split leaves one empty piece after the last line end.
    ASSERT_GE(lines.size(), 3);
    EXPECT_EQ(lines.last(), QByteArray());
    EXPECT_EQ(lines[lines.size() - 3], "[CUSTOM2 EFFICIENCY]\r");
    // Parameters 82..91 start as 1.0, written with 4 decimals.
    EXPECT_EQ(lines[lines.size() - 2],
              "1.0000,1.0000,1.0000,1.0000,1.0000,1.0000,1.0000,1.0000,1.0000,1.0000\r");
    EXPECT_EQ(lines[0], "[FILE INFO]\r");
    EXPECT_EQ(lines[1], "FILE TYPE  : VELMORA FILE 4.1.0.0\r");
}

TEST_F(ProjectWriter, ItemsFollowTheTreeOrder)
{
    SystemCount = 2;
    ProjectType = 1;
    system(1).SetApplication_Description(QStringLiteral("first"));
    system(2).SetApplication_Description(QStringLiteral("second"));
    editor.order = {2, 1};
    SetProjectFileEditorSource(&editor);
    const QList<QByteArray> lines = saveAndReadLines();
    ASSERT_GE(indexOf(lines, "APP=second"), 0);
    EXPECT_LT(indexOf(lines, "APP=second"), indexOf(lines, "APP=first"));
}

TEST_F(ProjectWriter, AnOrderThatMissesASystemFallsBackToNumberOrder)
{
    SystemCount = 2;
    system(1).SetApplication_Description(QStringLiteral("first"));
    system(2).SetApplication_Description(QStringLiteral("second"));
    editor.order = {2, 2};
    SetProjectFileEditorSource(&editor);
    const QList<QByteArray> lines = saveAndReadLines();
    ASSERT_GE(indexOf(lines, "APP=first"), 0);
    EXPECT_LT(indexOf(lines, "APP=first"), indexOf(lines, "APP=second"));
}

// Every key applied on reading: the values written are the ones held.
class ProjectWriterEveryFeature : public ProjectWriter
{
protected:
    ProjectWriterEveryFeature() : ProjectWriter(fileq7test::everyFeatureOn()) {}
};

TEST_F(ProjectWriterEveryFeature, ProjectLevelValuesComeFromTheEditorInEveryItem)
{
    SystemCount = 2;
    editor.order = {1, 2};
    editor.fields.KvaKwIndex = 1;
    editor.fields.Incentive02Checked = true; // yearly
    editor.fields.UtilityName = QStringLiteral("Grid Co");
    editor.fields.UtilityRate = 0.125F;
    editor.fields.AlternateRate = 0.2F;
    editor.fields.DemandCharge = 12.5F;
    editor.fields.UtilityRebate = 1749.5F;
    SetProjectFileEditorSource(&editor);
    const QList<QByteArray> lines = saveAndReadLines();
    // Decimals of parameters 4 (3), 5 (3), 6 (2) and 7 (1), padded with zeros.
    for (const QByteArray &line :
         {QByteArray("CHU=1"), QByteArray("URI=0"), QByteArray("UNM=Grid Co"), QByteArray("URT=0.125"),
          QByteArray("ART=0.200"), QByteArray("DCH=12.50"), QByteArray("URB=1749.5")}) {
        EXPECT_EQ(lines.count(line + '\r'), 2) << line.toStdString();
    }
}

// ---- A key the reader skips is written as a reading gives it back ------------------------------

// One system holding a value apart from the reset one in every key the reader may skip, and editor
// fields apart from the cleared record's; each key line as written with the features after start
// (the reader skips the key there, so the value of a reset system or of the cleared record) and
// with every feature on (only ASC and ASD, which no reading applies, still give way).
TEST_F(ProjectWriter, AKeyTheReaderSkipsIsWrittenAsAReadingGivesItBack)
{
    SystemCount = 1;
    TKvsEnergySystemAnalysis &s = system(1);
    fileq7test::setTypicalOperation(s);
    s.SetAutoSearchChanged(true);
    s.SetAutoSearchDrive(true);
    s.SetBypass_Required(1);
    s.SetDrive_MotorEfficiency(0.9F);
    s.SetHead(10.0F); // parameter 36's default, which the hidden edit gives every new system
    s.SetFlow_PercentLabel(2, QStringLiteral("Night"));
    s.SetMotor_EfficiencyLostPerRewind(2.0F);
    s.SetFla(31.5F);
    s.SetMotor_NumberOfTimesRewound(3.0F);
    s.SetMotor_Price(750.0F);
    s.SetMotor_Rpm(1780);
    s.SetVoltage(2);
    s.SetDemand_Rebate(4.25F);
    s.SetUtility_MotorPowerRebate(25.0F);
    editor.order = {1};
    editor.fields.DemandCharge = 12.5F;
    editor.fields.Incentive02Checked = true;
    editor.fields.AlternateRate = 0.2F;
    editor.fields.UtilityRebate = 1500.0F;
    SetProjectFileEditorSource(&editor);
    const QList<QByteArray> afterStart = saveAndReadLines();
    QList<QByteArray> everyFeature;
    {
        const KvsFeatureSetOverride scope(fileq7test::everyFeatureOn());
        everyFeature = saveAndReadLines();
    }

    struct Row
    {
        const char *afterStart;
        const char *everyFeature;
    };
    // Decimals as the parameters give them (36, 93, 9 and 92: 1; 6 and 13: 2; 94 to 97: 0); the
    // reset system and the cleared record hold 0, empty labels and a one-time incentive.
    const std::array<Row, 18> rows{{{"ASC=0", "ASC=0"},
                                    {"ASD=0", "ASD=0"},
                                    {"BYR=0", "BYR=1"},
                                    {"DME=0.0", "DME=0.9"},
                                    {"MHR=0.0", "MHR=10.0"},
                                    {"FPL=,,,,,,,,,;", "FPL=,Night,,,,,,,,;"},
                                    {"MEL=0", "MEL=2"},
                                    {"MFL=0.0", "MFL=31.5"},
                                    {"MNR=0", "MNR=3"},
                                    {"MPR=0", "MPR=750"},
                                    {"MRM=0", "MRM=1780"},
                                    {"MVL=0", "MVL=2"},
                                    {"DCH=0.00", "DCH=12.50"},
                                    {"DMR=0.00", "DMR=4.25"},
                                    {"URI=1", "URI=0"},
                                    // Applied with both sets: the value held.
                                    {"ART=0.200", "ART=0.200"},
                                    {"URB=1500.0", "URB=1500.0"},
                                    {"UMR=25.0", "UMR=25.0"}}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.everyFeature);
        EXPECT_GE(indexOf(afterStart, row.afterStart), 0);
        EXPECT_GE(indexOf(everyFeature, row.everyFeature), 0);
    }
}

// ---- Texts: only what would break the file's structure is blanked -------------------------------

struct TextCase
{
    const char *name;
    QString contact;
    QString label;
    QByteArray contactLine;
    QByteArray labelLine;
};

class WrittenText : public ProjectWriter, public ::testing::WithParamInterface<TextCase>
{
protected:
    // Labels are read only where the product offers them (feature 13).
    WrittenText() : ProjectWriter(fileq7test::everyFeatureOn()) {}
};

TEST_P(WrittenText, KeepsAllButWhatBreaksTheFormatAndReadsBackAsWritten)
{
    const TextCase &c = GetParam();
    SystemCount = 1;
    fileq7test::setTypicalOperation(system(1));
    editor.order = {1};
    editor.fields.ContactFor = c.contact;
    system(1).SetFlow_PercentLabel(1, c.label);
    SetProjectFileEditorSource(&editor);
    const QList<QByteArray> lines = saveAndReadLines();
    const qsizetype contact = indexOf(lines, "[CONTACT]");
    ASSERT_GE(contact, 0);
    EXPECT_EQ(lines[contact + 1], c.contactLine + '\r');
    EXPECT_GE(indexOf(lines, "FPL=" + c.labelLine + ",,,,,,,,,;"), 0);

    // What was written is what comes back (a label loses the blanks around it, as any list element).
    ASSERT_TRUE(open(tempPath(QStringLiteral("out.VLMProj")))) << messages.texts.join(u'|').toStdString();
    EXPECT_EQ(encodeWindows1252(CustomerInfo.Contact), c.contactLine);
    EXPECT_EQ(encodeWindows1252(system(1).Flow_PercentLabel(1)), c.labelLine.trimmed());
}

INSTANTIATE_TEST_SUITE_P(
    Table, WrittenText,
    ::testing::Values(
        // Brackets and equals signs break nothing in a value line or a list element.
        TextCase{"Brackets", QStringLiteral("Pump [north]"), QStringLiteral("[x]"), "Pump [north]", "[x]"},
        TextCase{"EqualsSign", QStringLiteral("a=b"), QStringLiteral("50%=half"), "a=b", "50%=half"},
        TextCase{"BracketedNonSection", QStringLiteral("[NORTH]"), QStringLiteral("[ZIP]"), "[NORTH]",
                 "[ZIP]"},
        // A value alone on its line that reads as a section line, in any case and with blanks.
        TextCase{"SectionName", QStringLiteral("[ZIP]"), QStringLiteral("a"), " ZIP ", "a"},
        TextCase{"SectionNameLowerCaseWithBlanks", QStringLiteral(" [system item end] "), QStringLiteral("a"),
                 "  system item end  ", "a"},
        TextCase{"LineBreaks", QStringLiteral("two\r\nlines"), QStringLiteral("a\nb"), "two  lines", "a b"},
        // Separators of the label list; elsewhere they stay.
        TextCase{"ListSeparators", QStringLiteral("Smith, John; Jr."), QStringLiteral("low,slow;"),
                 "Smith, John; Jr.", "low slow "},
        // Not in Windows-1252: a question mark, as the code page writes it.
        TextCase{"OutsideTheCodePage", QStringLiteral("\u0141ukasz \u20ac"), QStringLiteral("\u2192"),
                 "?ukasz \x80", "?"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(ProjectWriter, OverlongTextIsCutToWhatTheReaderTakes)
{
    SystemCount = 1;
    fileq7test::setTypicalOperation(system(1));
    editor.order = {1};
    editor.fields.ContactFor = QString(2000, u'c');
    system(1).SetApplication_Description(QString(1500, u'a'));
    SetProjectFileEditorSource(&editor);
    const QString path = tempPath(QStringLiteral("long.VLMProj"));
    ASSERT_TRUE(SaveProjectFile(path));
    ASSERT_TRUE(open(path)) << messages.texts.join(u'|').toStdString();
    EXPECT_EQ(CustomerInfo.Contact, QString(1024, u'c'));
    EXPECT_EQ(system(1).Application_Description(), QString(1024, u'a'));
}

// ---- Motor power of a kW project -----------------------------------------------------------------

struct KwCase
{
    const char *name;
    float kw;
    QByteArray mhpLine; // hp with as many decimals as it takes to read the same Single back
};

class KwMotorPower : public ProjectWriter, public ::testing::WithParamInterface<KwCase>
{
};

TEST_P(KwMotorPower, ComesBackAsTypedAndTheFileStaysTheSame)
{
    const KwCase &c = GetParam();
    ProjectAnalysis->SetPower_Kw_Selected(true);
    SystemCount = 1;
    fileq7test::setTypicalOperation(system(1));
    system(1).SetMtr_Kw(c.kw);
    const QList<QByteArray> first = saveAndReadLines(QStringLiteral("first.VLMProj"));
    EXPECT_GE(indexOf(first, c.mhpLine), 0) << c.name;

    ASSERT_TRUE(open(tempPath(QStringLiteral("first.VLMProj")))) << messages.texts.join(u'|').toStdString();
    EXPECT_EQ(system(1).Mtr_Kw(), c.kw) << c.name;
    const QList<QByteArray> second = saveAndReadLines(QStringLiteral("second.VLMProj"));
    EXPECT_GE(indexOf(second, c.mhpLine), 0) << c.name;
}

// hp = kW / 0.7457 rounded to a Single, then the fewest decimals that read back as that Single
// (worked out with float32 rounding outside the program): 7.5 kW is 10.057663917... hp, written
// 10.057664; 4999.9 kW is 6704.975097... hp, above the hp limit of 5000 but within that of a kW
// project (5000 / 0.7457 = 6705.1 hp); 0.2 kW is 0.268204361... hp. 5000 kW, the edit's maximum,
// is 6705.109293... hp, the Single 6705.109375 (13732064 / 2048); its shortest text 6705.1094 lies
// above that Single, and still the limit (the same Single) must let it pass.
INSTANTIATE_TEST_SUITE_P(Table, KwMotorPower,
                         ::testing::Values(KwCase{"SevenAndAHalf", 7.5F, "MHP=10.057664"},
                                           KwCase{"LargestKw", 4999.9F, "MHP=6704.975"},
                                           KwCase{"EditMaximum", 5000.0F, "MHP=6705.1094"},
                                           KwCase{"Smallest", 0.2F, "MHP=0.26820436"}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(ProjectWriter, ValuesTheDecimalsWouldChangeGetTheDecimalsTheyNeed)
{
    SystemCount = 1;
    system(1).SetMtr_Hp(40.0F);
    // Parameter 12 (drive price) has no decimals: 1749.5 would come back as 1750.
    system(1).SetDrive_Sell_Price(1749.5F);
    const QList<QByteArray> lines = saveAndReadLines();
    EXPECT_GE(indexOf(lines, "MHP=40.0"), 0);
    EXPECT_GE(indexOf(lines, "SPR=1749.5"), 0);
}

// ---- Failures ----------------------------------------------------------------------------------

// "File Error.", then the file's path and the system's reason.
QString fileError(const QString &path, const char *reason)
{
    return QStringLiteral("File Error.\n\n") + path + u'\n' + QLatin1String(reason);
}

TEST_F(ProjectWriter, MissingFolderFailsWithFileErrorPathAndReason)
{
    const QString path = tempPath(QStringLiteral("no-such-folder/p.VLMProj"));
    EXPECT_FALSE(SaveProjectFile(path));
    EXPECT_EQ(messages.texts, QStringList{fileError(path, "No such file or directory")});
}

TEST_F(ProjectWriter, AFileInPlaceOfTheFolderFailsWithNotAFolder)
{
    const QString file = tempPath(QStringLiteral("plain-file"));
    {
        QFile taken(file);
        ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
    }
    const QString path = file + QStringLiteral("/p.VLMProj");
    EXPECT_FALSE(SaveProjectFile(path));
    EXPECT_EQ(messages.texts, QStringList{fileError(path, "Not a directory")});
}

TEST_F(ProjectWriter, FailedSaveLeavesWhatWasThereAlone)
{
    const QString folder = tempPath(QStringLiteral("taken.VLMProj"));
    ASSERT_TRUE(QDir().mkdir(folder));
    EXPECT_FALSE(SaveProjectFile(folder));
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_EQ(messages.texts, QStringList{fileError(folder, "Filename refers to a directory")});
}

// A full disk or a quota, as a file size limit: it binds every user, root too. The save runs in a
// child process so that the limit stays there; SIGXFSZ is ignored so that the write fails with an
// error instead of ending the process.
struct SizeLimitCase
{
    const char *name;
    int systems;     // the small project stays in the device's buffer until the commit
    rlim_t maxBytes; // the largest file the child may write
};

class SaveUnderSizeLimit : public ProjectWriter, public ::testing::WithParamInterface<SizeLimitCase>
{
};

TEST_P(SaveUnderSizeLimit, FailsWithFileErrorAndLeavesTheOldFileByteForByte)
{
    const SizeLimitCase &c = GetParam();
    const QString path = tempPath(QStringLiteral("p.VLMProj"));
    const QByteArray old = "the old project\r\n";
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(old), old.size());
    }
    SystemCount = c.systems;
    for (int i = 1; i <= c.systems; ++i)
        fileq7test::setTypicalOperation(system(i));
    // Make sure the project is larger than what the limit lets through.
    ASSERT_GT(static_cast<rlim_t>(
                  encodeWindows1252(BuildProjectFileText(EditorFieldsFromCustomerInfo(), {})).size()),
              c.maxBytes);

    const int exitCode = filesizelimit::runUnderFileSizeLimit(c.maxBytes, [&] {
        const bool saved = SaveProjectFile(path);
        // EFBIG is what a size limit gives where a full disk gives ENOSPC.
        const bool shown = messages.texts == QStringList{fileError(path, "File too large")};
        return (saved ? 1 : 0) | (shown ? 2 : 0);
    });
    EXPECT_EQ(exitCode, 2) << "1: reported success, 2: showed File Error. with path and reason, 99: no limit";
    EXPECT_EQ(fileq7test::readBytes(path), old);
    // No half-written file is left beside it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("p.VLMProj")});
}

INSTANTIATE_TEST_SUITE_P(Table, SaveUnderSizeLimit,
                         ::testing::Values(SizeLimitCase{"SmallProject", 0, 512},
                                           SizeLimitCase{"LargeProject", 250, 64 * 1024}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(ProjectWriter, ReplacesALongerFileWhole)
{
    const QString path = tempPath(QStringLiteral("p.VLMProj"));
    SystemCount = 3;
    ASSERT_TRUE(SaveProjectFile(path));
    const qint64 longer = QFileInfo(path).size();
    SystemCount = 0;
    ASSERT_TRUE(SaveProjectFile(path));
    EXPECT_LT(QFileInfo(path).size(), longer);
    EXPECT_TRUE(fileq7test::readBytes(path).endsWith("1.0000\r\n"));
    EXPECT_TRUE(messages.texts.isEmpty());
}

} // namespace
