/*
 * Tests the drive information sheet and the data object behind it. The data tests cover converting
 * a catalogue row into the project's units and rounding it, the joined ratings text and the note
 * list. The sheet tests cover which panels, captions and drawing the shown sheet carries, and
 * printing through the printer box. DriveSheet saves the global catalogue, selected index, unit
 * flag, program path and number locale. It points the path at a temporary folder and the locale at
 * en_US, routes the kW and compatibility-mode sources to its own fields, and restores everything
 * in TearDown. Each test fills InverterCatalog and SelectedDriveIndex before building a
 * TDriveInformationData or a shown sheet, because that is where both take their row from.
 */
#include "DriveInfo.h"

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "FakePrinterDialogs.h"
#include "FakeServices.h"
#include "PrintCases.h"
#include "KvsEnergy.h"
#include "KvsPrinting.h"
#include "KvsUnitConversion.h"
#include "LayoutCheck.h"
#include "NamedCase.h"
#include "PrintSetup2.h"
#include "PrintedPage.h"
#include "VarQ7.h"
#include "editor/EditorFixture.h"

namespace {

using testsupport::PrintTo;
using enum TCheckStrDriveEntry;

// The catalogue, the selected row and the project's units for one test; everything is put back.
class DriveSheet : public ::testing::Test
{
protected:
    // Every global is saved before it is changed so TearDown can put it back. The source lambdas
    // capture this, so a test changes m_kw or m_mode instead of a global. The en_US locale keeps
    // the formatted numbers in the expectations independent of the machine.
    void SetUp() override
    {
        m_catalog = InverterCatalog;
        m_index = SelectedDriveIndex;
        m_metric = UseMetricUnits;
        m_programPath = ProgramPath;
        m_locale = NumberLocale();
        SetNumberLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        SetPowerKwSelectedSource([this] { return m_kw; });
        SetCompatibilityModeSource([this] { return m_mode; });
        // If the temporary folder could not be made, the ASSERT leaves SetUp before ProgramPath is
        // pointed at it; TearDown still restores the saved path.
        ASSERT_TRUE(m_programFolder.isValid());
        ProgramPath = m_programFolder.path();
        UseMetricUnits = false;
        // An empty catalogue with index -1 is the starting state; each test installs its own rows
        // and selection.
        InverterCatalog = Inv_Array{};
        SelectedDriveIndex = -1;
    }
    // The sources are cleared because their lambdas capture this and must not outlive the fixture;
    // the printer answer and program printer are reset so that no later test inherits them.
    void TearDown() override
    {
        m_sheet.reset();
        setPrinterBoxAnswer({});
        SetProgramPrinter(nullptr);
        SetPowerKwSelectedSource({});
        SetCompatibilityModeSource({});
        SetNumberLocale(m_locale);
        InverterCatalog = m_catalog;
        SelectedDriveIndex = m_index;
        UseMetricUnits = m_metric;
        ProgramPath = m_programPath;
    }

    // A catalogue of one row in millimetres, kilograms and horsepower, with every entry supported.
    static Inv_Array oneRowCatalog(const Inverter_Rec &row)
    {
        Inv_Array catalog;
        catalog.Drives = {row};
        catalog.Units_Dimensions = QStringLiteral("mm");
        catalog.Units_Weight = QStringLiteral("kg");
        catalog.Units_Power = QStringLiteral("hp");
        // Every entry from 0 to kCheckStrDriveEntryCount - 1 is included, so a test that needs
        // gaps excludes entries afterwards or clears SupportedEntries.
        for (int entry = 0; entry < kCheckStrDriveEntryCount; ++entry) {
            catalog.SupportedEntries.include(static_cast<TCheckStrDriveEntry>(entry));
        }
        return catalog;
    }

    // Replaces any earlier sheet, destroying it, so a test can change the catalogue, call this
    // again and compare heights. BuildUnits runs before show so the sheet is laid out from the row
    // selected at that moment.
    TDriveInformation &shownSheet()
    {
        m_sheet = std::make_unique<TDriveInformation>(nullptr);
        m_sheet->BuildUnits();
        m_sheet->show();
        return *m_sheet;
    }
    // Needs a sheet from shownSheet first. A missing child is reported with its name as a
    // non-fatal failure, and null is returned.
    template <typename T = QWidget> T *part(const char *name) const
    {
        auto *found = m_sheet->findChild<T *>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    // Uses isHidden rather than isVisible, so it reports the widget's own hidden flag even while a
    // parent is hidden.
    bool shown(const char *name) const { return !part(name)->isHidden(); }

    FakeServices m_services;
    // Read through the sources installed in SetUp: with m_kw true, power is shown in kW.
    bool m_kw = false;
    TKvsCompatibilityMode m_mode = TKvsCompatibilityMode::bcmKorvane;
    // ProgramPath points into this folder during each test, and drawing file names are resolved
    // against it.
    QTemporaryDir m_programFolder;
    std::unique_ptr<TDriveInformation> m_sheet;

private:
    // Values saved in SetUp and written back in TearDown.
    Inv_Array m_catalog;
    int32_t m_index = -1;
    bool m_metric = false;
    QString m_programPath;
    QLocale m_locale;
};

// ---- Units ----

TEST_F(DriveSheet, NoSelectedRowShowsNothing)
{
    InverterCatalog = oneRowCatalog({});
    TDriveInformation sheet(nullptr);
    for (const int32_t index : {-1, 1, 5, -2}) {
        SelectedDriveIndex = index; // 1 and 5 lie past the one row
        // For -1, -2 and the indexes past the only row, ShowDriveInfo returns false and leaves
        // both the data uninitialized and the sheet hidden.
        EXPECT_FALSE(sheet.ShowDriveInfo()) << index;
        EXPECT_FALSE(sheet.IsInitialized()) << index;
        EXPECT_FALSE(sheet.isVisible());
    }
}

// One conversion row: the project's unit flag, kW choice and mode, the catalogue's unit strings in
// whatever spelling, a catalogue row, and the values, unit labels and decimals expected after
// BuildUnits.
struct UnitsCase
{
    const char *name;
    bool metric;
    bool kw;
    TKvsCompatibilityMode mode;
    const char *catalogLength;
    const char *catalogWeight;
    const char *catalogPower;
    Inverter_Rec row;
    Inverter_Rec expected; // lengths, weight and power after conversion
    const char *lengthUnit;
    const char *weightUnit;
    const char *powerUnit;
    // Expected for both ResolutionL and ResolutionW: 2 in these rows when inches and pounds are
    // shown, 0 when millimetres and kilograms are.
    int32_t decimals;
};

class DriveUnits : public DriveSheet, public ::testing::WithParamInterface<UnitsCase>
{
};

// Runs without a window: BuildUnits reads the selected row, converts a copy of it and exposes the
// unit strings and resolutions through the data object.
TEST_P(DriveUnits, ConvertIntoTheProjectsUnitsAndRoundWhatTheyConvert)
{
    const UnitsCase &c = GetParam();
    UseMetricUnits = c.metric;
    m_kw = c.kw;
    m_mode = c.mode;
    InverterCatalog = oneRowCatalog(c.row);
    // The unit strings are overwritten after oneRowCatalog so each case can try another spelling,
    // such as MM, Kg, pound or kw.
    InverterCatalog.Units_Dimensions = QString::fromLatin1(c.catalogLength);
    InverterCatalog.Units_Weight = QString::fromLatin1(c.catalogWeight);
    InverterCatalog.Units_Power = QString::fromLatin1(c.catalogPower);
    SelectedDriveIndex = 0;
    TDriveInformationData data;
    data.BuildUnits();
    ASSERT_TRUE(data.IsInitialized());
    const Inverter_Rec &got = data.Information();
    EXPECT_FLOAT_EQ(got.Height1, c.expected.Height1);
    EXPECT_FLOAT_EQ(got.Height2, c.expected.Height2);
    EXPECT_FLOAT_EQ(got.Width1, c.expected.Width1);
    EXPECT_FLOAT_EQ(got.Width2, c.expected.Width2);
    EXPECT_FLOAT_EQ(got.Depth1, c.expected.Depth1);
    EXPECT_FLOAT_EQ(got.Depth2, c.expected.Depth2);
    EXPECT_FLOAT_EQ(got.Weight, c.expected.Weight);
    EXPECT_FLOAT_EQ(got.Motor_Power, c.expected.Motor_Power);
    EXPECT_EQ(data.Units_Dimensions(), QString::fromLatin1(c.lengthUnit));
    EXPECT_EQ(data.Units_Weight(), QString::fromLatin1(c.weightUnit));
    EXPECT_EQ(data.Units_Power(), QString::fromLatin1(c.powerUnit));
    EXPECT_EQ(data.ResolutionL(), c.decimals);
    EXPECT_EQ(data.ResolutionW(), c.decimals);
    // The catalogue itself keeps its own units.
    EXPECT_FLOAT_EQ(InverterCatalog.Drives.front().Height1, c.row.Height1);
}

// Short names for the two compatibility modes. For the same 61 hp, the expected power is 45 kW
// under the first and 46 kW under the second.
constexpr auto kKorvane = TKvsCompatibilityMode::bcmKorvane;
constexpr auto kDravell = TKvsCompatibilityMode::bcmDravell;

// The last lambda turns each case's name into its test name. Converted values are rounded to whole
// numbers, while values already in the project's units keep their fractions, as the two Unchanged
// cases show; 254 mm becomes exactly 10 in.
INSTANTIATE_TEST_SUITE_P(Dialogs, DriveUnits,
                         ::testing::Values(
                             // 12.4 mm = 0.488 in -> 0; 25.4 mm = 1 in; 63.5 mm = 2.5 in -> 2 (halves to
                             // even); 88.9 mm = 3.5 in -> 4; 10 kg = 22.046 lb -> 22.
                             UnitsCase{"MillimetresShownInInches",
                                       false,
                                       false,
                                       kKorvane,
                                       "mm",
                                       "kg",
                                       "hp",
                                       {.Depth1 = 63.5F,
                                        .Depth2 = 88.9F,
                                        .Height1 = 12.4F,
                                        .Height2 = 25.4F,
                                        .Weight = 10.0F,
                                        .Width1 = 254.0F,
                                        .Width2 = 0.0F},
                                       {.Depth1 = 2.0F,
                                        .Depth2 = 4.0F,
                                        .Height1 = 0.0F,
                                        .Height2 = 1.0F,
                                        .Weight = 22.0F,
                                        .Width1 = 10.0F,
                                        .Width2 = 0.0F},
                                       "\"",
                                       "lbs",
                                       "HP",
                                       2},
                             // 2 in = 50.8 mm -> 51; 0.5 in = 12.7 mm -> 13; 100 lb = 45.36 kg -> 45.
                             UnitsCase{"InchesShownInMillimetres",
                                       true,
                                       false,
                                       kKorvane,
                                       "inches",
                                       "lbs",
                                       "HP",
                                       {.Depth1 = 0.5F, .Height1 = 2.0F, .Weight = 100.0F},
                                       {.Depth1 = 13.0F, .Height1 = 51.0F, .Weight = 45.0F},
                                       "mm",
                                       "kg",
                                       "HP",
                                       0},
                             // Units that need no conversion keep their fractions.
                             UnitsCase{"SameUnitsUnchanged",
                                       true,
                                       false,
                                       kKorvane,
                                       "MM",
                                       "Kg",
                                       "hp",
                                       {.Height1 = 12.4F, .Motor_Power = 7.5F, .Weight = 7.25F},
                                       {.Height1 = 12.4F, .Motor_Power = 7.5F, .Weight = 7.25F},
                                       "mm",
                                       "kg",
                                       "HP",
                                       0},
                             UnitsCase{"EnglishUnitsUnchanged",
                                       false,
                                       true,
                                       kKorvane,
                                       "in",
                                       "pound",
                                       "kW",
                                       {.Height1 = 12.4F, .Motor_Power = 7.5F, .Weight = 7.25F},
                                       {.Height1 = 12.4F, .Motor_Power = 7.5F, .Weight = 7.25F},
                                       "\"",
                                       "lbs",
                                       "kW",
                                       2},
                             // 61 hp x 0.7457 = 45.49 -> 45 kW; with 0.746 it is 45.51 -> 46 kW.
                             UnitsCase{"HorsepowerShownInKilowatts",
                                       false,
                                       true,
                                       kKorvane,
                                       "mm",
                                       "kg",
                                       "hp",
                                       {.Motor_Power = 61.0F},
                                       {.Motor_Power = 45.0F},
                                       "\"",
                                       "lbs",
                                       "kW",
                                       2},
                             UnitsCase{"HorsepowerShownInKilowattsSecondVariant",
                                       false,
                                       true,
                                       kDravell,
                                       "mm",
                                       "kg",
                                       "HP",
                                       {.Motor_Power = 61.0F},
                                       {.Motor_Power = 46.0F},
                                       "\"",
                                       "lbs",
                                       "kW",
                                       2},
                             // 7.5 kW / 0.7457 = 10.06 -> 10 hp.
                             UnitsCase{"KilowattsShownInHorsepower",
                                       true,
                                       false,
                                       kKorvane,
                                       "mm",
                                       "kg",
                                       "kw",
                                       {.Motor_Power = 7.5F},
                                       {.Motor_Power = 10.0F},
                                       "mm",
                                       "kg",
                                       "HP",
                                       0}),
                         [](const auto &info) { return std::string(info.param.name); });

// ---- Ratings and notes ----

struct RatingCase
{
    const char *name;
    // Locale name given to QLocale; it changes the decimal and group separators in the expected
    // text.
    const char *locale;
    // Entries removed from SupportedEntries for this case; their parts disappear from the text.
    TCheckStrDriveEntries unsupported;
    // An empty frame is dropped even while its entry is supported, as EmptyFrameLeftOut shows.
    const char *nemaFrame;
    const char *expected;
};

class DriveRatings : public DriveSheet, public ::testing::WithParamInterface<RatingCase>
{
};

TEST_P(DriveRatings, JoinTheSupportedEntriesInTheirOrder)
{
    const RatingCase &c = GetParam();
    // Overrides the en_US locale from SetUp for this case only; TearDown restores the saved
    // locale.
    SetNumberLocale(QLocale(QString::fromLatin1(c.locale)));
    InverterCatalog = oneRowCatalog({.Drive_MotorEfficiency = 97.54F,
                                     .Motor_Fla = 14.0F,
                                     .Motor_Power = 10.0F,
                                     .Motor_Rpm = 1750.0F,
                                     .Motor_Voltage = 460.0F,
                                     .NemaFrame = QString::fromLatin1(c.nemaFrame)});
    // Removes each listed entry from the all-supported set that oneRowCatalog built.
    for (int entry = 0; entry < kCheckStrDriveEntryCount; ++entry) {
        if (c.unsupported.contains(static_cast<TCheckStrDriveEntry>(entry))) {
            InverterCatalog.SupportedEntries.exclude(static_cast<TCheckStrDriveEntry>(entry));
        }
    }
    TDriveInformationData data;
    QString text = QStringLiteral("old");
    // BuildInformation overwrites its argument: with no units built yet, "old" becomes an empty
    // string.
    data.BuildInformation(text);
    EXPECT_EQ(text, QString()) << "nothing before the units are built";
    // The index is set only after the first call, so that call also sees no selected row.
    SelectedDriveIndex = 0;
    data.BuildUnits();
    data.BuildInformation(text);
    EXPECT_EQ(text, QString::fromUtf8(c.expected));
}

// The expected texts join their parts with " / " in a fixed order: efficiency, current, power,
// speed, voltage, frame. 97.54 is shown as 97.5, 1750 gets a group separator and voltage has no
// decimals. With nothing supported the text is empty.
INSTANTIATE_TEST_SUITE_P(
    Dialogs, DriveRatings,
    ::testing::Values(
        RatingCase{
            "Every",
            "en_US",
            {},
            "215T",
            "Efficiency: 97.5% / Rated Current: 14.0 A / Power: 10.0 HP / RPM: 1,750 / Voltage: 460 V / "
            "NEMA Frame: 215T"},
        RatingCase{
            "CommaLocale",
            "de_DE",
            {},
            "215T",
            "Efficiency: 97,5% / Rated Current: 14,0 A / Power: 10,0 HP / RPM: 1.750 / Voltage: 460 V / "
            "NEMA Frame: 215T"},
        RatingCase{
            "NoSpeedSupported",
            "en_US",
            {cseMotor_Rpm},
            "215T",
            "Efficiency: 97.5% / Rated Current: 14.0 A / Power: 10.0 HP / Voltage: 460 V / NEMA Frame: 215T"},
        RatingCase{"EmptyFrameLeftOut",
                   "en_US",
                   {cseDrive_MotorEfficiency, cseMotor_Fla},
                   "",
                   "Power: 10.0 HP / RPM: 1,750 / Voltage: 460 V"},
        RatingCase{"NoneSupported",
                   "en_US",
                   {cseDrive_MotorEfficiency, cseMotor_Fla, cseMotor_Power, cseMotor_Rpm, cseMotor_Voltage,
                    cseNemaFrame},
                   "215T",
                   ""}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(DriveSheet, NotesAreTheSelectedOnesInNoteOrderOnePerLine)
{
    // SelectedNotes counts from 1 into Notes. Bit 1 picks "Needs a bypass." and bit 3 picks
    // "Filter included.". Bit 7 has no note and is skipped, and bit 3, though set first, still
    // comes after bit 1.
    Inverter_Rec row;
    row.SelectedNotes.set(3);
    row.SelectedNotes.set(1);
    row.SelectedNotes.set(7); // no such note
    InverterCatalog = oneRowCatalog(row);
    InverterCatalog.Notes = {QStringLiteral("Needs a bypass."), QStringLiteral("Wall mounting."),
                             QStringLiteral("Filter included.")};
    SelectedDriveIndex = 0;
    TDriveInformationData data;
    data.BuildUnits();
    QString text;
    data.BuildNotes(text);
    // Lines are joined with a newline, and there is none after the last.
    EXPECT_EQ(text, QStringLiteral("Needs a bypass.\nFilter included."));
}

// ---- The sheet ----

TEST_F(DriveSheet, ShowsALineForEveryDimensionAboveZeroAndHidesEmptyRows)
{
    // As in MillimetresShownInInches: Height2 25.4 mm is 1 in, Width1 254 mm is 10 in, and 10 kg
    // is 22 lb. A dimension that is 0 after rounding has its line hidden.
    InverterCatalog = oneRowCatalog({.CatalogNumber = QStringLiteral("VX-4410"),
                                     .Height1 = 12.4F, // 0 in after rounding: hidden
                                     .Height2 = 25.4F,
                                     .Weight = 10.0F,
                                     .Width1 = 254.0F});
    SelectedDriveIndex = 0;
    TDriveInformation &sheet = shownSheet();
    // pnlHgt1 hides because 12.4 mm rounds to 0 in, and pnlDpt1 because Depth1 is 0.
    EXPECT_FALSE(shown("pnlHgt1"));
    EXPECT_TRUE(shown("pnlWdt1"));
    EXPECT_FALSE(shown("pnlDpt1"));
    EXPECT_TRUE(shown("pnlWght"));
    // The group panels still show here; with every dimension at 0, HiddenPanelsTakeNoRoom expects
    // them hidden.
    EXPECT_TRUE(shown("pnlDim1"));
    EXPECT_TRUE(shown("pnlHgt2"));
    EXPECT_FALSE(shown("pnlXxxx")) << "the door line is never shown";
    EXPECT_TRUE(shown("pnlDim2"));
    // Values are shown with two decimals, matching resolution 2 for inches, followed by a space
    // and the unit.
    EXPECT_EQ(part<QLabel>("H1")->text(), QStringLiteral("1.00 \""));
    EXPECT_EQ(part<QLabel>("W")->text(), QStringLiteral("10.00 \""));
    EXPECT_EQ(part<QLabel>("Wg1")->text(), QStringLiteral("22.00 lbs"));
    EXPECT_TRUE(shown("pnlIden"));
    EXPECT_EQ(part<QLabel>("Drive_Id")->text(), QStringLiteral("VX-4410"));
    EXPECT_TRUE(shown("pnlInfo")) << "power, current... are supported, even at 0";
    EXPECT_FALSE(shown("pnlNote"));
    // With no DrawingFilename the picture is hidden and the placeholder label is shown with its
    // text.
    EXPECT_FALSE(shown("DriveImage"));
    EXPECT_TRUE(shown("No_Image_Label"));
    EXPECT_EQ(part<QLabel>("No_Image_Label")->text(), QStringLiteral("No Image Available"));
    // The expected width is fixed at 765 pixels.
    EXPECT_EQ(sheet.width(), 765);
    // checkLayout returns one text per layout problem; an empty list passes, and the texts are
    // joined into the failure message.
    const QStringList problems = testsupport::checkLayout(&sheet);
    EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
    // VLM_GRAB_DIR=folder keeps a picture of the window at the scale the test runs at.
    testsupport::keepPictureIfAsked(&sheet, QStringLiteral("driveinfo"));
}

TEST_F(DriveSheet, HiddenPanelsTakeNoRoom)
{
    // First sheet: dimensions above zero but no supported entries, to measure the height with the
    // dimension lines shown.
    InverterCatalog = oneRowCatalog({.Height1 = 100.0F, .Height2 = 100.0F});
    InverterCatalog.SupportedEntries = {};
    SelectedDriveIndex = 0;
    const int withDimensions = shownSheet().height();

    // Second sheet: nothing at all to show; shownSheet destroys the first sheet before building
    // this one.
    InverterCatalog = oneRowCatalog({});
    InverterCatalog.SupportedEntries = {};
    TDriveInformation &sheet = shownSheet();
    EXPECT_FALSE(shown("pnlDim1"));
    EXPECT_FALSE(shown("pnlDim2"));
    EXPECT_FALSE(shown("pnlIden"));
    EXPECT_FALSE(shown("pnlInfo"));
    // The height must drop by more than two lines' hint heights, so hidden panels give up their
    // room instead of leaving gaps.
    EXPECT_LT(sheet.height(), withDimensions - 2 * part("pnlHgt1")->sizeHint().height());
    // With every optional panel hidden, the sheet is exactly its text panel plus its button panel.
    EXPECT_EQ(sheet.height(), part("pnlText")->height() + part("pnlBtns")->height());
}

TEST_F(DriveSheet, ShowsTheDrawingFromTheProgramFolderAndGrowsByItsHeight)
{
    // A 200 x 120 drawing in a drawings subfolder of ProgramPath, plus a second image one level
    // above ProgramPath.
    QImage drawing(200, 120, QImage::Format_RGB32);
    drawing.fill(Qt::darkBlue);
    ASSERT_TRUE(QDir(ProgramPath).mkpath(QStringLiteral("drawings")));
    ASSERT_TRUE(drawing.save(QDir(ProgramPath).filePath(QStringLiteral("drawings/vx.png"))));
    QImage outside(20, 20, QImage::Format_RGB32);
    outside.fill(Qt::red);
    // The outside image goes into the temporary folder's parent, which QTemporaryDir does not
    // clean, so the test removes it at the end.
    ASSERT_TRUE(outside.save(QDir(ProgramPath).filePath(QStringLiteral("../outside-drawing.png"))));

    // The catalogue names the file with a backslash separator, and the sheet still finds it under
    // ProgramPath.
    InverterCatalog = oneRowCatalog({.DrawingFilename = QStringLiteral("drawings\\vx.png")});
    SelectedDriveIndex = 0;
    const int withDrawing = shownSheet().height();
    EXPECT_TRUE(shown("DriveImage"));
    EXPECT_FALSE(shown("No_Image_Label"));
    // The pixmap keeps the image's own size.
    EXPECT_EQ(part<QLabel>("DriveImage")->pixmap().size(), QSize(200, 120));

    // A missing file, a path that leads out of ProgramPath and an empty name each show the
    // placeholder, and each sheet is exactly 120 pixels, the drawing's height, shorter.
    for (const char *name : {"missing.png", "../outside-drawing.png", ""}) {
        InverterCatalog.Drives.front().DrawingFilename = QString::fromLatin1(name);
        const int without = shownSheet().height();
        EXPECT_FALSE(shown("DriveImage")) << name;
        EXPECT_TRUE(shown("No_Image_Label")) << name;
        EXPECT_EQ(without + 120, withDrawing) << name;
    }
    QFile::remove(QDir(ProgramPath).filePath(QStringLiteral("../outside-drawing.png")));
}

TEST_F(DriveSheet, CarriesItsCaptionsAndButtons)
{
    InverterCatalog = oneRowCatalog({});
    SelectedDriveIndex = 0;
    TDriveInformation &sheet = shownSheet();
    // Title and object name are checked as well as the buttons' texts and tips; the & marks Alt+P
    // for Print and Alt+C for Close.
    EXPECT_EQ(sheet.windowTitle(), QStringLiteral("Information"));
    EXPECT_EQ(sheet.objectName(), QStringLiteral("DriveInformation"));
    EXPECT_EQ(part<QPushButton>("PrintButton")->text(), QStringLiteral("&Print"));
    EXPECT_EQ(part<QPushButton>("PrintButton")->toolTip(), QStringLiteral("Print information"));
    EXPECT_EQ(part<QPushButton>("CtrlOK")->text(), QStringLiteral("&Close"));
    EXPECT_EQ(part<QPushButton>("CtrlOK")->toolTip(), QStringLiteral("Close information window"));
    const struct
    {
        const char *name, *caption;
    } captions[] = {{"lblIden", "Identification:"}, {"lblInfo", "Information:"}, {"lblH", "Height (H):"},
                    {"lblW", "Width (W):"},         {"lblD", "Depth (D):"},      {"lblWg1", "Weight:"},
                    {"lblH1", "Height (H1):"},      {"lblW1", "Width (W1):"},    {"lblD1", "Depth (D1):"},
                    {"lblF", "Door open (F):"},     {"lblNote", "Notes:"}};
    for (const auto &c : captions) {
        EXPECT_EQ(part<QLabel>(c.name)->text(), QString::fromLatin1(c.caption));
    }
    // Clicking CtrlOK hides the sheet.
    part<QPushButton>("CtrlOK")->click();
    EXPECT_FALSE(sheet.isVisible());
}

// Without a printer that prints (none installed, or a file that cannot be written) Print says so
// instead of doing nothing, and the sheet keeps its buttons; the printer is left as it was for the
// next print, which writes its own file.
TEST_F(DriveSheet, APrintThatFailsSaysSoAndLeavesThePrinterToTheNext)
{
    InverterCatalog = oneRowCatalog({.CatalogNumber = QStringLiteral("VX-4410")});
    SelectedDriveIndex = 0;
    shownSheet();
    QTemporaryDir dir;
    // Each print case carries a name, an output file and the message it should raise, empty when
    // the print should succeed; the third case's file must exist afterwards.
    const auto prints = testsupport::failedThenPrintedToAFile(dir.path(), QStringLiteral("sheet.pdf"));
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    SetProgramPrinter(&printer);
    // Answer 1 lets the print go ahead; 0 and -1 stop it, as
    // PrintsThroughThePrinterBoxWithoutItsButtons shows.
    setPrinterBoxAnswer([] { return 1; });
    for (const testsupport::PrintCase &print : prints) {
        SCOPED_TRACE(print.name);
        printer.setOutputFileName(print.file);
        ASSERT_EQ(printer.outputFileName(), print.file) << "the printer takes the next file";
        // Registers the one plain Ok message this case may raise, answered with Ok.
        if (!print.message.isEmpty()) {
            m_services.expectMessage(KvsMessageKind::Plain, print.message, KvsMessageButtons::Ok,
                                     KvsMessageAnswer::Ok);
        }
        // Counting messages before and after the click proves exactly one message for a failing
        // case and none for the one that prints.
        const qsizetype before = m_services.messages.size();
        part<QPushButton>("PrintButton")->click();
        EXPECT_EQ(m_services.messages.size(), before + (print.message.isEmpty() ? 0 : 1));
        // Both buttons must stay shown after every print, whether it failed or not.
        EXPECT_TRUE(shown("PrintButton"));
        EXPECT_TRUE(shown("CtrlOK"));
    }
    EXPECT_TRUE(QFile::exists(prints[2].file));
    // Cleared here because the local printer is destroyed when the test body ends, before TearDown
    // runs.
    SetProgramPrinter(nullptr);
}

TEST_F(DriveSheet, PrintsThroughThePrinterBoxWithoutItsButtons)
{
    InverterCatalog = oneRowCatalog({.CatalogNumber = QStringLiteral("VX-4410"), .Height1 = 300.0F});
    InverterCatalog.Notes = {QStringLiteral("Wall mounting.")};
    InverterCatalog.Drives.front().SelectedNotes.set(1);
    SelectedDriveIndex = 0;
    TDriveInformation &sheet = shownSheet();
    FakePrinterDialogs dialogs;
    QTemporaryDir dir;
    // High resolution and zero margins put the sheet at the page's top left, so its parts can be
    // found by scaling alone.
    QPrinter pdf(QPrinter::HighResolution);
    pdf.setOutputFormat(QPrinter::PdfFormat);
    pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
    SetProgramPrinter(&pdf);

    // Answers 0 and -1 cancel the print: no file appears under the name set for each.
    for (const int32_t answer : {0, -1}) {
        pdf.setOutputFileName(dir.filePath(QStringLiteral("no%1.pdf").arg(answer + 1)));
        setPrinterBoxAnswer([answer] { return answer; });
        part<QPushButton>("PrintButton")->click();
        EXPECT_FALSE(QFile::exists(pdf.outputFileName())) << answer;
    }

    pdf.setOutputFileName(dir.filePath(QStringLiteral("sheet.pdf")));
    setPrinterBoxAnswer([] { return 1; });
    part<QPushButton>("PrintButton")->click();
    // dialogs counts runs of the print dialog, and none may happen when the printer box has
    // answered.
    EXPECT_EQ(dialogs.printRuns, 0) << "the printer box asked already";
    EXPECT_TRUE(shown("PrintButton"));
    EXPECT_TRUE(shown("CtrlOK"));
    ASSERT_TRUE(QFile::exists(pdf.outputFileName()));

    // A null image means the page could not be rendered, which stops the test.
    const QImage page = renderPdfPage(pdf.outputFileName(), dir.filePath(QStringLiteral("page")));
    ASSERT_FALSE(page.isNull());
    // The sheet fills the page's width from its top: find its parts by scaling.
    const double scale = static_cast<double>(page.width()) / sheet.width();
    // Maps a widget's rectangle into sheet coordinates, then scales both corners and truncates
    // them to whole pixels.
    const auto onPage = [&](const QWidget *w) {
        const QRect r(w->mapTo(&sheet, QPoint(0, 0)), w->size());
        return QRect(QPoint(int(r.left() * scale), int(r.top() * scale)),
                     QPoint(int(r.right() * scale), int(r.bottom() * scale)));
    };
    // The text panel's area must carry more than 1% ink, and the buttons' area less than 0.1%.
    EXPECT_GT(inkShare(page, onPage(part("pnlText"))), 0.01);
    const QWidget *printButton = part("PrintButton");
    const QWidget *closeButton = part("CtrlOK");
    EXPECT_LT(inkShare(page, onPage(printButton).united(onPage(closeButton))), 0.001) << "no buttons printed";
    // A grab of the window shows ink in the same button area, so the blank page there comes from
    // leaving the buttons out and not from the measure.
    const QImage screen = sheet.grab().toImage();
    const QRect buttons = QRect(printButton->mapTo(&sheet, QPoint(0, 0)), printButton->size());
    EXPECT_GT(inkShare(screen, buttons), 0.01) << "while they show on the screen";
}

// ---- The editor's catalogue operations ----

class EditorCatalog : public testsupport::EditorTest
{
};

// With no catalogue loaded, FindMatchingDrive finds nothing. ApplyDriveValue, which in this test
// writes field 8 into the A108 edit, ignores 0 and negative values and writes positive ones.
TEST_F(EditorCatalog, FindsNothingAndAppliesOnlyGivenValues)
{
    EXPECT_FALSE(form().FindMatchingDrive());
    QLineEdit *motorPower = edit("A108");
    ASSERT_NE(motorPower, nullptr);
    motorPower->setText(QStringLiteral("40"));
    form().ApplyDriveValue(8, 0.0F); // not given by the catalogue
    EXPECT_EQ(motorPower->text(), QStringLiteral("40"));
    form().ApplyDriveValue(8, -3.0F);
    EXPECT_EQ(motorPower->text(), QStringLiteral("40"));
    form().ApplyDriveValue(8, 25.0F);
    // The text is parsed back with kNumberLocale, so the check does not depend on how many
    // decimals are written.
    EXPECT_DOUBLE_EQ(TextToDouble(motorPower->text(), kNumberLocale, -1.0), 25.0);
    // The dormant commands change nothing.
    const QString before = motorPower->text();
    form().FindCatalogNumber();
    form().AutoSearchDrive();
    form().UpdateMotorEstimates();
    form().ShowSelectedDriveInfo();
    form().ShowDriveInfoControls(true);
    form().AutoSearchClick();
    form().DriveDimInfoClick();
    EXPECT_EQ(motorPower->text(), before);
    EXPECT_FALSE(services().messages.size() > 0);
}

} // namespace
