// The report of an opened project, previewed from step 5 as the user does it, prints every text
// within its box: over generated projects in three locales and currencies, and at the longest
// values the fields take (the largest amounts, either sign, three of the widest characters as
// currency, names as long as a project file keeps them). Each text is laid out by the report's
// own routine on every device the report is written to; a text that does not fit is reported with
// its object, text, box and the size it needs.

#include <QFontMetricsF>
#include <QRegularExpression>

#include "GeneratedProject.h"
#include "NamedCase.h"
#include "KvsCodepage.h"
#include "PathsFixture.h"
#include "ReportOutputUi.h"
#include "report/ReportTestSupport.h"
#include "report/ReportTextCheck.h"

namespace {

using testsupport::PrintTo;

// The project file with every line of key set to value.
QString withKey(QString text, const QString &key, const QString &value)
{
    static const QString lineEnd = QStringLiteral("\r\n");
    return text.replace(
        QRegularExpression(lineEnd + QRegularExpression::escape(key) + QStringLiteral("=[^\r]*")),
        lineEnd + key + u'=' + value);
}

// The project file with the line below [section] set to value.
QString withSection(QString text, const QString &section, const QString &value)
{
    const QString head = QStringLiteral("\r\n[") + section + QStringLiteral("]\r\n");
    const qsizetype start = text.indexOf(head);
    if (start < 0) {
        ADD_FAILURE() << "no section " << section.toStdString();
        return text;
    }
    const qsizetype from = start + head.size();
    return text.replace(from, text.indexOf(QStringLiteral("\r\n"), from) - from, value);
}

// Sets key=value pairs ("[SECTION]=value" for a section) on a project file.
QString withValues(QString text, const QStringList &values)
{
    for (const QString &pair : values) {
        const QString key = pair.section(u'=', 0, 0);
        const QString value = pair.section(u'=', 1);
        text = key.startsWith(u'[') ? withSection(text, key.mid(1, key.size() - 2), value)
                                    : withKey(text, key, value);
    }
    return text;
}

QString describe(const std::vector<ReportTextProblem> &problems)
{
    QStringList lines;
    for (const ReportTextProblem &problem : problems) {
        lines << problem.describe();
    }
    return lines.join(u'\n');
}

// The widest of the characters a name may hold (a project file keeps Windows-1252; "=", "[" and
// "]" are its syntax), in the report's font.
QChar widestNameCharacter()
{
    installReportFontSubstitutes();
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(11);
    const QFontMetricsF metrics(font);
    QChar widest = u'W';
    for (int byte = 0x21; byte <= 0xFF; ++byte) {
        const QString c = decodeWindows1252(QByteArray(1, static_cast<char>(byte)));
        if (c.size() != 1 || !c.at(0).isPrint() || QStringLiteral("=[]").contains(c)) {
            continue;
        }
        if (metrics.horizontalAdvance(c) > metrics.horizontalAdvance(widest)) {
            widest = c.at(0);
        }
    }
    return widest;
}

class ReportTextPath : public pathstest::ProgramTest
{
protected:
    void SetUp() override
    {
        m_locale = QLocale();
        ProgramTest::SetUp();
    }
    void TearDown() override
    {
        ProgramTest::TearDown();
        QLocale::setDefault(m_locale);
    }

    // The program started again in locale, as a user of that locale starts it.
    void startIn(const QLocale &locale)
    {
        endProgram();
        uitest::useLocale(locale);
        QLocale::setDefault(locale);
        startProgram();
    }

    // The reports of the project file as the preview of step 5 shows them, one for each layout
    // asked for: the one-page report (true) or the full report (false).
    std::vector<ReportPreparedReport> previews(const QString &projectText,
                                               std::initializer_list<bool> onePage)
    {
        const QString file = writeFile(QStringLiteral("report.VLMProj"), projectText);
        KeptPreviews kept;
        ReportOutputUi *previous = setReportOutputUi(&kept);
        inEditor([&] {
            goToStep(5);
            for (const bool one : onePage) {
                pressSpace(child<QAbstractButton>(one ? "Page_R1" : "Page_R2"));
                QTest::mouseClick(child<QWidget>("Url"), Qt::LeftButton);
            }
            QTest::keyClick(FanForm, Qt::Key_Escape);
        });
        openWithKeys(file);
        setReportOutputUi(previous);
        EXPECT_EQ(kept.previews.size(), onePage.size());
        return kept.previews;
    }

    // With VLM_REPORT_DUMP naming a folder, the report as PDF there, for a look at its pages.
    static void keepForALook(const ReportPreparedReport &report, const QString &name)
    {
        if (!qEnvironmentVariableIsSet("VLM_REPORT_DUMP")) {
            return;
        }
        QFile file(QDir(qEnvironmentVariable("VLM_REPORT_DUMP")).filePath(name + QStringLiteral(".pdf")));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly) && writeReportPdf(report, file)) << name.toStdString();
    }

private:
    QLocale m_locale;
};

// ---- generated projects ----

struct GeneratedCase
{
    const char *name;
    QLocale locale;
    const char *currencyMode; // 0 euro, 1 dollar, 2 pound, 3 the custom one
    const char *customCurrency;
};

class GeneratedProjectText : public ReportTextPath, public ::testing::WithParamInterface<GeneratedCase>
{
};

// Projects made from seeds (names with markup characters, rebates per system or per power, once or
// every year, every flow control) print each text within its box at its designed size.
TEST_P(GeneratedProjectText, EveryTextFitsItsBoxAtItsOwnSize)
{
    const GeneratedCase &c = GetParam();
    startIn(c.locale);
    for (const uint32_t seed : {11U, 12U, 13U, 14U}) {
        SCOPED_TRACE(seed);
        const generatedproject::Project project =
            generatedproject::makeProject(seed, 1 + static_cast<int>(seed % 4));
        const QString text = withValues(
            project.text, {QStringLiteral("[CURRENCY MODE]=") + QLatin1String(c.currencyMode),
                           QStringLiteral("[CUSTOM CURRENCY]=") + QLatin1String(c.customCurrency)});
        for (const ReportPreparedReport &report : previews(text, {false, true})) {
            ASSERT_FALSE(report.pages.empty());
            keepForALook(
                report,
                QStringLiteral("%1-%2-%3").arg(QLatin1String(c.name)).arg(seed).arg(report.pages.size()));
            const std::vector<ReportTextProblem> problems = reportTextProblems(report, true);
            EXPECT_TRUE(problems.empty()) << describe(problems).toStdString();
        }
        restartProgram(); // the next project opens into a fresh program
    }
}

INSTANTIATE_TEST_SUITE_P(
    LocalesAndCurrencies, GeneratedProjectText,
    ::testing::Values(
        GeneratedCase{"en_US_Dollar", QLocale(QLocale::English, QLocale::UnitedStates), "1", "-"},
        GeneratedCase{"en_US_Pound", QLocale(QLocale::English, QLocale::UnitedStates), "2", "-"},
        GeneratedCase{"de_DE_Franc", QLocale(QLocale::German, QLocale::Germany), "3", "CHF"},
        GeneratedCase{"de_DE_Euro", QLocale(QLocale::German, QLocale::Germany), "0", "-"},
        GeneratedCase{"fr_FR_Real", QLocale(QLocale::French, QLocale::France), "3", "R$"},
        GeneratedCase{"fr_FR_Krona", QLocale(QLocale::French, QLocale::France), "3", "kr"}),
    [](const ::testing::TestParamInfo<GeneratedCase> &info) { return std::string(info.param.name); });

// ---- the longest values ----

// The inputs that make a system's amounts largest: 5,000 HP at half efficiency running all year,
// 100 identical systems, a rate of 10 per kWh, the largest prices and rebates. The drive gains
// most against a motor running across the line; it loses most at full flow with the lowest drive
// efficiency against a present method that costs nothing extra.
const QStringList kLargest{
    QStringLiteral("MHP=5000.0"),  QStringLiteral("MEF=50.0"),      QStringLiteral("NSY=100"),
    QStringLiteral("HPD=24"),      QStringLiteral("DPW=7"),         QStringLiteral("WPY=52"),
    QStringLiteral("HPY=8760"),    QStringLiteral("URT=10.0000"),   QStringLiteral("ART=10.0000"),
    QStringLiteral("SPR=1000000"), QStringLiteral("INC=1000000"),   QStringLiteral("MPR=1000000"),
    QStringLiteral("MFL=2000.0"),  QStringLiteral("MRM=3600"),      QStringLiteral("MHR=1000.0"),
    QStringLiteral("DCH=100.00"),  QStringLiteral("DMR=100.00"),    QStringLiteral("URB=99998.9"),
    QStringLiteral("UMR=99998.9"), QStringLiteral("[CFPC1]=2.000"), QStringLiteral("[CFP01]=2.000")};
const QStringList kGain{QStringLiteral("FLW=4"), QStringLiteral("FTC=100,90,80,70,60,50,40,30,20,10;"),
                        QStringLiteral("DTC=0,0,0,0,0,0,0,0,0,100;"),
                        QStringLiteral("[DRIVE EFFICIENCY]=100.0")};
const QStringList kLoss{QStringLiteral("FLW=2"), QStringLiteral("FTC=100,90,80,70,60,50,40,30,20,10;"),
                        QStringLiteral("DTC=100,0,0,0,0,0,0,0,0,0;"),
                        QStringLiteral("[DRIVE EFFICIENCY]=50.0"), QStringLiteral("DME=0.5")};

struct LongestCase
{
    const char *name;
    QLocale locale;
    bool gain;
    const char *power;     // HP or kW
    const char *dimension; // 0 English, 1 metric units
    const char *rebates;   // per power (0) or per system (1), and every year (0) or once (1)
    const char *applicationType;
    int systems;
    bool onePage;
};

class LongestValuesText : public ReportTextPath, public ::testing::WithParamInterface<LongestCase>
{
};

TEST_P(LongestValuesText, NothingIsCutAndOnlyNamesAndTheirTablesPrintSmaller)
{
    const LongestCase &c = GetParam();
    const QChar w = widestNameCharacter();
    const QString name(fileq7::kMaximumTextLength, w);
    // The program setup's report texts: at most 240 characters, in one line or in 24. (A memo of
    // more lines than its box has pixels cannot be printed whole at any size: 121 one-character
    // lines would be cut.)
    uitest::seed(QStringLiteral("USER"), QStringLiteral("CPINFO"), QString(240, w));
    uitest::seed(QStringLiteral("USER"), QStringLiteral("PREP"), (QString(9, w) + u'\n').repeated(24));
    startIn(c.locale);

    QStringList values = kLargest + (c.gain ? kGain : kLoss);
    const QString rebates = QString::fromLatin1(c.rebates);
    values << QStringLiteral("[POWER]=") + QLatin1String(c.power)
           << QStringLiteral("[DIMENSION MODE]=") + QLatin1String(c.dimension)
           << QStringLiteral("ATP=") + QLatin1String(c.applicationType)
           << QStringLiteral("URP=") + rebates.at(0) << QStringLiteral("UMI=") + rebates.at(1)
           << QStringLiteral("URI=") + rebates.at(1)
           << QStringLiteral("HSL=") + rebates.at(1)
           // Three of the widest characters as the currency, the longest titles the setup takes.
           << QStringLiteral("[CURRENCY MODE]=3") << QStringLiteral("[CUSTOM CURRENCY]=") + QString(3, w)
           << QStringLiteral("[CARBON FOOTPRINT MODE]=3")
           << QStringLiteral("[CARBON FOOTPRINT TITLE]=") + QString(12, w)
           << QStringLiteral("[CUSTOM1 TITLE]=") + QString(25, w)
           << QStringLiteral("[CUSTOM2 TITLE]=") + QString(25, w);
    for (const char *text : {"APP", "CAT", "UNM"}) {
        values << QLatin1String(text) + u'=' + name;
    }
    for (const char *section :
         {"PROJECT", "CONTACT", "COMPANY", "TITLE", "ADDRESS", "CITY", "STATE", "COUNTRY"}) {
        values << QStringLiteral("[%1]=").arg(QLatin1String(section)) + name;
    }
    const QString text = withValues(generatedproject::makeProject(7, c.systems).text, values);
    const std::vector<ReportPreparedReport> reports = previews(text, {c.onePage});
    ASSERT_EQ(reports.size(), 1U);
    const ReportPreparedReport &report = reports.front();
    ASSERT_FALSE(report.pages.empty());

    // Names are as long as the user types them; their boxes hold what a page has room for, and a
    // longer name prints smaller. The amounts of the payback table, in six columns across the page,
    // print smaller together when the largest of them do not fit.
    QStringList mayShrink{QStringLiteral("Memo101"),
                          QStringLiteral("Memo301"),
                          QStringLiteral("Memo401"),
                          QStringLiteral("Memo501"),
                          QStringLiteral("System_ID01"),
                          QStringLiteral("Project_Name_Field"),
                          QStringLiteral("Summary_Page_Utility_Label"),
                          QStringLiteral("Customer_Info_Field"),
                          QStringLiteral("Company_Info_Field"),
                          QStringLiteral("PrepBy_Info_Field")};
    for (const ReportPage &page : energyReportTemplate().pages) {
        for (const ReportObject &object : page.objects) {
            if (!object.fitGroup.isEmpty()) {
                mayShrink << object.name;
            }
        }
    }
    const std::vector<ReportTextProblem> problems = reportTextProblems(report, true, mayShrink);
    EXPECT_TRUE(problems.empty()) << describe(problems).toStdString();
    keepForALook(report, QString::fromLatin1(c.name));
    // The long names were there to be fitted, and were.
    const ReportDrawItem *title = report.pages.front().find(c.onePage ? QStringLiteral("Project_Name_Field")
                                                                      : QStringLiteral("Memo101"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text, name);
}

const QLocale kEnglish(QLocale::English, QLocale::UnitedStates);
const QLocale kGerman(QLocale::German, QLocale::Germany);
const QLocale kFrench(QLocale::French, QLocale::France);

INSTANTIATE_TEST_SUITE_P(
    Cases, LongestValuesText,
    ::testing::Values(LongestCase{"en_US_GainFanHp", kEnglish, true, "HP", "0", "00", "0", 1, false},
                      LongestCase{"en_US_LossPumpKwMetric", kEnglish, false, "kW", "1", "11", "1", 1, false},
                      LongestCase{"en_US_ProjectGain", kEnglish, true, "kW", "0", "00", "0", 250, true},
                      LongestCase{"de_DE_GainPumpKw", kGerman, true, "kW", "1", "01", "1", 1, false},
                      LongestCase{"de_DE_LossFanHp", kGerman, false, "HP", "0", "10", "0", 1, false},
                      LongestCase{"de_DE_ProjectLoss", kGerman, false, "HP", "1", "11", "1", 250, true},
                      LongestCase{"fr_FR_GainFanKw", kFrench, true, "kW", "0", "11", "0", 1, false},
                      LongestCase{"fr_FR_LossPumpHp", kFrench, false, "HP", "1", "00", "1", 1, false},
                      LongestCase{"fr_FR_ProjectGain", kFrench, true, "HP", "0", "10", "0", 250, true}),
    [](const ::testing::TestParamInfo<LongestCase> &info) { return std::string(info.param.name); });

} // namespace
