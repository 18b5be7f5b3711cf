// What the user typed is what is saved: generated projects opened through the main window, a
// change typed into every input of steps 1 to 3 (of some systems), saved through each save path
// in turn, the program started afresh and the file opened again. The file holds every typed
// value, the editor shows it again, and every result label is what it was before the save.

#include <array>
#include <map>
#include <optional>
#include <ostream>
#include <vector>

#include <QClipboard>

#include "GeneratedProject.h"
#include "PathsFixture.h"

namespace {

using namespace prmnumber;
using generatedproject::Generator;
using pathstest::kSaveActive;
using pathstest::kSaved;
using pathstest::ProgramTest;

// Each value is one way the checked file gets written. The two Step5 paths save inside the editor
// in the test body, so `save` only returns their file name; RecoveryCopy's file is whatever name
// `TAboutBox::writeRecoveryCopy` returns.
enum class SavePath {
    SaveKey,       // F2 on the main window
    SaveAsKey,     // F3 on the main window
    Step5Save,     // the editor's step-5 "Save"
    Step5SaveAs,   // the editor's step-5 "Save as..."
    NewQuestion,   // Ctrl+N, "Save active project?" answered Yes
    OpenQuestion,  // Ctrl+O, the same question
    CloseQuestion, // File, Close Project, the same question
    ExitQuestion,  // Alt+X, the same question
    RecoveryCopy,  // the copy written when the program meets an exception
};

// How the user leaves the editor before a command of the main window.
enum class Leave { Escape, CloseBox, CloseButton };

// One instantiation. `seed` feeds `makeProject` and, times 7919, the value generator. `systems` is
// the project's system count, `typedSystems` holds the 1-based indexes of the pages typed into,
// `path` is how the file is saved and `leave` is how the editor is left first.
struct TypedCase
{
    const char *name;
    uint32_t seed;
    int systems;
    std::vector<int> typedSystems;
    SavePath path;
    Leave leave;
};

// Googletest prints parameters with this in failure messages; only the name, seed and system count
// are shown, not the typed systems, path or leave.
void PrintTo(const TypedCase &c, std::ostream *os)
{
    *os << c.name << ", seed " << c.seed << ", " << c.systems << " systems";
}

// The file as sections (name: value line) and items (key: value), items in file order.
struct FileContent
{
    // Maps a section name to the single line after its header, or to an empty string when the next
    // line is another header or there is none. A repeated header keeps the later value.
    std::map<QString, QString> sections;
    // One map per "[SYSTEM ITEM START]" in file order, so system i (1-based) is `items[i - 1]`, as
    // the checks below index it.
    std::vector<std::map<QString, QString>> items;
};

// Decodes the bytes as Windows-1252 and splits on CRLF. Bracketed lines switch the current
// section. Inside an item, a line counts only if its fourth character is '=', e.g. "APP=Fan 1"
// gives key "APP" and value "Fan 1"; longer or shorter keys are ignored.
FileContent readFile(const QByteArray &data)
{
    FileContent content;
    const QStringList lines = decodeWindows1252(data).split(QStringLiteral("\r\n"));
    QString section;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString &line = lines[i];
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            section = line.mid(1, line.size() - 2);
            // Every item header opens a fresh map, even if the previous item had no keys, so the
            // item count equals the header count.
            if (section == u"SYSTEM ITEM START") {
                content.items.emplace_back();
            } else if (i + 1 < lines.size() &&
                       !(lines[i + 1].startsWith(u'[') && lines[i + 1].endsWith(u']'))) {
                // A section value is only the first line after the header; a value spread over
                // more lines keeps just that line.
                content.sections[section] = lines[i + 1];
            } else {
                content.sections[section] = QString();
            }
        } else if (section == u"SYSTEM ITEM START" && line.size() > 3 && line.at(3) == u'=') {
            // `mid(4)` skips the key and its '=', so a value that itself holds '=' stays whole.
            // `back()` always exists here because this section name was set only by a header that
            // emplaced an item.
            content.items.back()[line.left(3)] = line.mid(4);
        }
    }
    return content;
}

// One control's state as the user sees it.
QString shown(const QString &name)
{
    // Looks the name up on the editor form and tries QLineEdit, then QComboBox, then
    // QAbstractButton. A name that is not found gives "<missing>", so a vanished control still
    // shows up as a mismatch when states are compared.
    QWidget *w = FanForm->findChild<QWidget *>(name);
    if (auto *line = qobject_cast<QLineEdit *>(w)) {
        return line->text();
    }
    if (auto *combo = qobject_cast<QComboBox *>(w)) {
        return combo->currentText();
    }
    if (auto *button = qobject_cast<QAbstractButton *>(w)) {
        return button->isChecked() ? QStringLiteral("checked") : QStringLiteral("unchecked");
    }
    return QStringLiteral("<missing>");
}

// What the user typed: the controls touched and what the file must hold for them.
struct Typed
{
    // The parameter edits actually typed by `typeParameter`, in order; `typeSystemPage` reads the
    // last entry to learn whether an edit was typed.
    QStringList controls;                                 // in the order typed
    // Section name to the exact text typed; each must equal the file's line under that section.
    std::map<QString, QString> sections;                  // project sections
    // Checked on every item from 1 to `systems`, because values typed once on step 2 must reach
    // each system.
    std::map<QString, QString> projectKeys;               // keys every item carries alike
    // Keyed by the 1-based system index; only typed systems get an entry.
    std::map<int, std::map<QString, QString>> systemKeys; // per system index
    // Entries of the form "control: shown state", split again after the restart to reread the same
    // controls.
    std::map<int, QStringList> pageShown;                 // the system page as shown after typing
    // Taken by `resultLabels` after all typing and before the save; compared slot by slot after
    // reopening.
    std::map<int, QStringList> labels;                    // every result label before the save
    QStringList stepsShown;                               // steps 1 and 2 as shown after typing
    // Controls of steps 1 and 2 whose shown state is compared after reopening; filled in typing
    // order.
    QStringList stepControls;
};

// Parameterised fixture over TypedCase. Its static helpers record into a Typed what is typed,
// `save` writes the file, and the test reads back both the file and the editor.
class TypedProject : public ProgramTest, public ::testing::WithParamInterface<TypedCase>
{
protected:
    // A new value of parameter n in its usual span, not the one shown now.
    static float newValue(Generator &g, uint8_t n, double low, double high)
    {
        // The candidate is formatted as it would be shown (mode 0) and compared with the current
        // text, so the change is visible. It draws up to 20 times, then accepts a 21st draw even
        // if it formats the same.
        const QString before = GetPrmValueText(n);
        for (int attempt = 0; attempt < 20; ++attempt) {
            const float v = g.valueIn(n, low, high);
            if (FormatPrmValue(n, 0, v) != before) {
                return v;
            }
        }
        return g.valueIn(n, low, high);
    }

    // Types value into parameter n's edit (plain digits, as a user types) and notes the file text.
    static void typeParameter(Typed &t, std::map<QString, QString> &keys, const char *key, uint8_t n,
                              float value)
    {
        // Parameter n's edit is named "A" followed by 100 + n, e.g. parameter 4 is "A104". If the
        // edit is unusable, nothing is recorded, so callers see no new entry in `t.controls`.
        QLineEdit *e = edit(QStringLiteral("A%1").arg(100 + n));
        if (!usable(e)) {
            return;
        }
        // The value is typed with the parameter's own decimals, e.g. 0.1234 with 2 decimals
        // becomes "0.12". The file form (mode 1) is recorded separately because it may differ from
        // what is typed.
        typeInto(e, QString::number(value, 'f', GetPrmDecimals(n)));
        keys[QLatin1String(key)] = FormatPrmValue(n, 1, value);
        t.controls << e->objectName();
    }

    // Records the typed text for its section and the control for the after-restart comparison; an
    // unusable edit is skipped without a record.
    static void typeText(Typed &t, const char *name, const QString &text, const char *section)
    {
        QLineEdit *e = edit(QLatin1String(name));
        if (!usable(e)) {
            return;
        }
        typeInto(e, text);
        t.sections[QLatin1String(section)] = text;
        t.stepControls << e->objectName();
    }

    static void typeSteps1And2(Generator &g, Typed &t)
    {
        goToStep(1);
        // These texts hold '&', '<', '>', umlauts and the euro sign, all of which the Windows-1252
        // file must keep and give back.
        typeText(t, "ProjectName", QStringLiteral("Typed & <Plant> \u00fc \u20ac"), "PROJECT");
        typeText(t, "ContactFor", QStringLiteral("J\u00fcrgen <Boss> & Co"), "CONTACT");
        typeText(t, "TitleFor", QStringLiteral("Head of > Energy"), "TITLE");
        typeText(t, "CompanyFor", QStringLiteral("M\u00fcller & S\u00f6hne \u20ac"), "COMPANY");
        typeText(t, "AddressFor", QStringLiteral("7 Long Lane"), "ADDRESS");
        typeText(t, "CityFor", QStringLiteral("K\u00f6ln"), "CITY");
        typeText(t, "StateFor", QStringLiteral("NW"), "STATE");
        // A five-digit ZIP from the generator, so it depends on the case's seed.
        typeText(t, "ZipFor", QString::number(g.pick(10000, 99999)), "ZIP");
        typeText(t, "CountryFor", QStringLiteral("Deutschland"), "COUNTRY");
        typeText(t, "AreaCodeFor", QStringLiteral("0221"), "TEL-AREA");
        typeText(t, "TelFor", QStringLiteral("555 12 34"), "TELNUM");
        typeText(t, "FaxFor", QStringLiteral("555 12 35"), "FAXNUM");
        typeText(t, "EmailFor", QStringLiteral("j@example.com"), "EMAIL");

        goToStep(2);
        QLineEdit *utility = edit(QStringLiteral("UtilityName"));
        typeInto(utility, QStringLiteral("Power & <Light> \u20ac"));
        // The file expectation is read back from the edit after typing rather than taken from the
        // typed string, so it is whatever the edit kept.
        t.projectKeys[QStringLiteral("UNM")] = utility->text();
        t.stepControls << utility->objectName();
        typeParameter(t, t.projectKeys, "URT", 4, newValue(g, 4, 0.05, 0.4));
        typeParameter(t, t.projectKeys, "ART", 5, newValue(g, 5, 0.05, 0.4));
        typeParameter(t, t.projectKeys, "DCH", 6, newValue(g, 6, 0.0, 20.0));
        typeParameter(t, t.projectKeys, "URB", 7, newValue(g, 7, 0.0, 9000.0));
        // All four rate edits are compared after the restart even when `typeParameter` skipped one
        // as unusable.
        for (const char *n : {"A104", "A105", "A106", "A107"}) {
            t.stepControls << QLatin1String(n);
        }
        auto *one = child<QRadioButton>("Incentive01");
        auto *yearly = child<QRadioButton>("Incentive02");
        if (usable(one)) {
            // Pressing whichever radio is not checked flips the choice. URI is expected as "0" for
            // yearly and "1" for one-time.
            pressSpace(one->isChecked() ? static_cast<QAbstractButton *>(yearly) : one);
            t.projectKeys[QStringLiteral("URI")] =
                yearly->isChecked() ? QStringLiteral("0") : QStringLiteral("1");
            t.stepControls << one->objectName();
        }
        auto *kvaKw = child<QComboBox>("KvaKw");
        if (usable(kvaKw)) {
            // `1 - index` flips between entries 0 and 1; CHU records the index that resulted.
            chooseByKeys(kvaKw, 1 - kvaKw->currentIndex());
            t.projectKeys[QStringLiteral("CHU")] = QString::number(kvaKw->currentIndex());
            t.stepControls << kvaKw->objectName();
        }
        // Captured only once all of steps 1 and 2 are typed, in `stepControls` order, to match the
        // order of the reread after the restart.
        for (const QString &name : t.stepControls) {
            t.stepsShown << shown(name);
        }
    }

    // A change typed into every input of the system page that is shown.
    static void typeSystemPage(Generator &g, Typed &t, int index, bool mayChangeType)
    {
        // `systemKeys[index]` is created on first use. `controls` is local and lists only this
        // page's touched controls, whose states become `pageShown[index]`.
        std::map<QString, QString> &keys = t.systemKeys[index];
        QStringList controls;
        const auto note = [&controls](const QWidget *w) { controls << w->objectName(); };

        auto *appType = child<QComboBox>("AppType");
        // The type is changed only when the caller allows it (single-system projects, in the test
        // body) and there are at least two types. ATP records the item data, not the index.
        if (mayChangeType && usable(appType) && appType->count() > 1) {
            chooseByKeys(appType, appType->currentIndex() == 0 ? 1 : 0);
            keys[QStringLiteral("ATP")] = QString::number(appType->currentData().toInt());
            note(appType);
        }
        // Read after any change: type 0 selects the fan flow combo, and only type 1 types the
        // minimum head below.
        const int type = appType->currentData().toInt();
        QLineEdit *name = edit(QStringLiteral("SystemIndentification"));
        // The system name is always typed, from the generator plus " typed", with no usability
        // check.
        const QString typedName = g.name(index) + QStringLiteral(" typed");
        typeInto(name, typedName);
        keys[QStringLiteral("APP")] = typedName;
        note(name);
        if (QLineEdit *cat = edit(QStringLiteral("CatNumber")); usable(cat)) {
            typeInto(cat, QStringLiteral("CAT-%1 & <x>").arg(index));
            keys[QStringLiteral("CAT")] = cat->text();
            note(cat);
        }
        auto *flow = child<QComboBox>(type == 0 ? "FanFlowControl" : "PumpFlowControl");
        if (usable(flow) && flow->count() > 1) {
            // Steps to the next entry, wrapping around, e.g. with 3 entries index 2 goes to 0. FLW
            // records the entry's data value.
            chooseByKeys(flow, (flow->currentIndex() + 1) % flow->count());
            keys[QStringLiteral("FLW")] = QString::number(flow->currentData().toInt());
            note(flow);
        }
        auto *voltage = child<QComboBox>("VoltageClass");
        if (usable(voltage)) {
            // Unlike the flow combo, MVL records the combo index itself.
            chooseByKeys(voltage, (voltage->currentIndex() + 1) % voltage->count());
            keys[QStringLiteral("MVL")] = QString::number(voltage->currentIndex());
            note(voltage);
        }
        auto *bypass = child<QCheckBox>("Bypass_Option");
        if (usable(bypass)) {
            // Toggles the check box; BYR records the state after the press.
            pressSpace(bypass);
            keys[QStringLiteral("BYR")] = bypass->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
            note(bypass);
        }
        auto *unit = child<QComboBox>("cboStp3_EditSyst_UtilMotrPowrRebt_Unit");
        if (usable(unit) && unit->count() > 1) {
            // Flips between entries 0 and 1; URP records the new entry's data.
            chooseByKeys(unit, 1 - unit->currentIndex());
            keys[QStringLiteral("URP")] = QString::number(unit->currentData().toInt());
            note(unit);
        }
        auto *oneTime = child<QRadioButton>("rdoStp3_EditSyst_UtilMotrPowrRebtIntr_OneTime");
        auto *yearly = child<QRadioButton>("rdoStp3_EditSyst_UtilMotrPowrRebtIntr_Yrly");
        if (usable(oneTime)) {
            // Flips the rebate interval; UMI is "1" when one-time ends up checked.
            pressSpace(oneTime->isChecked() ? static_cast<QAbstractButton *>(yearly) : oneTime);
            keys[QStringLiteral("UMI")] = oneTime->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
            note(oneTime);
        }

        // Comparing the size of `t.controls` before and after tells whether `typeParameter` typed
        // the edit; only then is its name added to this page's controls.
        const auto parameter = [&](const char *key, uint8_t n, double low, double high) {
            const int before = static_cast<int>(t.controls.size());
            typeParameter(t, keys, key, n, newValue(g, n, low, high));
            if (t.controls.size() > before) {
                controls << t.controls.back();
            }
        };
        parameter("MHP", kMotorPower, 5, 300);
        parameter("MFL", kMotorFla, 5, 300);
        parameter("MEF", kMotorEfficiency, 85, 97);
        parameter("DME", kDriveMotorEfficiency, 85, 97);
        parameter("MNR", kTimesRewound, 0, 4);
        parameter("MRM", kMotorRpm, 900, 3600);
        parameter("MEL", kLostPerRewind, 0, 2);
        parameter("MPR", kMotorPrice, 100, 9000);
        parameter("SPR", kDrivePrice, 1000, 40000);
        parameter("INC", kInstallationCost, 0, 5000);
        parameter("DMR", kDemandRebate, 0, 20);
        parameter("UMR", kMotorPowerRebate, 0, 100);
        parameter("NSY", kSystems, 1, 5);
        if (type == 1) {
            parameter("MHR", kMinimumHead, 0, 40);
        }

        // Hours: the other way of giving them, then its edits.
        auto *perDay = child<QRadioButton>("YearSelect1");
        auto *perYear = child<QRadioButton>("YearSelect2");
        pressSpace(perDay->isChecked() ? static_cast<QAbstractButton *>(perYear) : perDay);
        keys[QStringLiteral("HSL")] = perYear->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
        note(perDay);
        if (perYear->isChecked()) {
            parameter("HPY", kHoursPerYear, 500, 8760);
        } else {
            parameter("HPD", kHoursPerDay, 1, 24);
            parameter("DPW", kDaysPerWeek, 1, 7);
            parameter("WPY", kWeeksPerYear, 1, 52);
        }

        // The duty cycle: new flows and times, two labels, two peak marks.
        const std::array<int, 10> percents = g.flowPercents();
        const std::array<int, 10> times = g.flowTimes();
        QStringList ftc;
        QStringList dtc;
        bool dutyTyped = true;
        for (int i = 0; i < 10; ++i) {
            QLineEdit *percent = edit(QStringLiteral("A%1").arg(126 + i));
            QLineEdit *time = edit(QStringLiteral("A%1").arg(116 + i));
            dutyTyped = dutyTyped && usable(percent) && usable(time);
        }
        if (dutyTyped) {
            for (int i = 0; i < 10; ++i) {
                QLineEdit *percent = edit(QStringLiteral("A%1").arg(126 + i));
                typeInto(percent, QString::number(percents.at(static_cast<size_t>(i))));
                note(percent);
            }
            for (int i = 0; i < 10; ++i) {
                QLineEdit *time = edit(QStringLiteral("A%1").arg(116 + i));
                typeInto(time, QString::number(times.at(static_cast<size_t>(i))));
                note(time);
            }
            // Stored as ten comma-joined numbers ended by ';', the form the file's duty-cycle keys
            // take.
            keys[QStringLiteral("FTC")] = generatedproject::joined(percents) + u';';
            keys[QStringLiteral("DTC")] = generatedproject::joined(times) + u';';
        }
        QStringList labels;
        QStringList peaks;
        // All ten labels and peaks are read, but only labels 2 and 7 are typed (when their combo
        // is editable). Peak names run from Peak100 for i = 1 down to Peak10 for i = 10, so i = 1
        // and 4 toggle Peak100 and Peak70.
        for (int i = 1; i <= 10; ++i) {
            auto *label =
                child<QComboBox>(QStringLiteral("ccbStp3_EditSyst_FlowPercLabl%1").arg(i).toLatin1());
            if ((i == 2 || i == 7) && usable(label) && label->lineEdit() != nullptr) {
                typeInto(label->lineEdit(), QStringLiteral("Shift %1 & <b>").arg(i));
                note(label);
            }
            labels << label->currentText();
            auto *peak = child<QCheckBox>(QStringLiteral("Peak%1").arg(110 - 10 * i).toLatin1());
            if ((i == 1 || i == 4) && usable(peak)) {
                pressSpace(peak);
                note(peak);
            }
            peaks << (peak->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
        }
        // Ten comma-joined values ended by ';', taken after the typing, so untouched slots keep
        // their generated values.
        keys[QStringLiteral("FPL")] = labels.join(u',') + u';';
        keys[QStringLiteral("PRS")] = peaks.join(u',') + u';';

        // Each entry is "name: state"; the reread splits at the first ": " to recover the name.
        QStringList state;
        for (const QString &control : controls) {
            state << control + QStringLiteral(": ") + shown(control);
        }
        t.pageShown[index] = state;
    }

    // The editor shows system index's page: single-system on step 3, else from the tree.
    static void openSystemPage(int index, bool multiSystem)
    {
        // Single-system projects show the page on step 3 directly; multi-system projects need the
        // system chosen from the tree.
        goToStep(3);
        if (multiSystem) {
            editSystemFromTree(index);
        }
    }

    static void leaveEditor(Leave how)
    {
        switch (how) {
        case Leave::Escape:
            QTest::keyClick(FanForm, Qt::Key_Escape);
            break;
        case Leave::CloseBox:
            FanForm->close();
            break;
        case Leave::CloseButton:
            // The close button sits on step 5, so the editor moves there before it is clicked.
            goToStep(5);
            click(child<QPushButton>("CloseButton"));
            break;
        }
    }

    // Saves through path; the name of the file written.
    QString save(SavePath path, const QString &opened)
    {
        // `this->` is needed because the parameter `path` hides the fixture's member function.
        const QString saveAs = this->path(QStringLiteral("saved as.VLMProj"));
        switch (path) {
        case SavePath::Step5Save:
        case SavePath::Step5SaveAs:
            // Saved from inside the editor, before it is left (see typeAll).
            return path == SavePath::Step5Save ? opened : saveAs;
        case SavePath::SaveKey:
            // Expectations are queued before the key press so that each message box is answered in
            // order. The question paths queue "save active?" Yes, then "saved" Ok.
            services->expectMessage(kSaved, KvsMessageAnswer::Ok);
            pressOnMainWindow(Qt::Key_F2);
            return opened;
        case SavePath::SaveAsKey:
            services->fileAnswers.push_back(saveAs);
            services->expectMessage(kSaved, KvsMessageAnswer::Ok);
            pressOnMainWindow(Qt::Key_F3);
            return saveAs;
        case SavePath::NewQuestion:
            services->expectMessage(kSaveActive, KvsMessageAnswer::Yes);
            services->expectMessage(kSaved, KvsMessageAnswer::Ok);
            pressOnMainWindow(Qt::Key_N, Qt::ControlModifier);
            EXPECT_EQ(modalShown.size(), 1); // the chooser, cancelled
            return opened;
        case SavePath::OpenQuestion:
            services->expectMessage(kSaveActive, KvsMessageAnswer::Yes);
            services->expectMessage(kSaved, KvsMessageAnswer::Ok);
            // The editor is queued to close at once; opening the same file then asks the save
            // question, which saves before the reopen.
            inEditor([] { QTest::keyClick(FanForm, Qt::Key_Escape); });
            openWithKeys(opened);
            return opened;
        case SavePath::CloseQuestion:
            services->expectMessage(kSaveActive, KvsMessageAnswer::Yes);
            services->expectMessage(kSaved, KvsMessageAnswer::Ok);
            activate(Form1);
            // The main window is activated first, then the menu action is triggered directly.
            Form1->findChild<QAction *>(QStringLiteral("CloseProject"))->trigger();
            return opened;
        case SavePath::ExitQuestion:
            services->expectMessage(kSaveActive, KvsMessageAnswer::Yes);
            services->expectMessage(kSaved, KvsMessageAnswer::Ok);
            pressOnMainWindow(Qt::Key_X, Qt::AltModifier);
            // Alt+X ends the program after saving, so the main window must be hidden.
            EXPECT_FALSE(Form1->isVisible());
            return opened;
        case SavePath::RecoveryCopy:
            return TAboutBox::writeRecoveryCopy();
        }
        // Reached only for a value outside the enum; the empty name then fails the assertion in
        // the test.
        return {};
    }
};

TEST_P(TypedProject, KeepsWhatWasTypedThroughSaveAndReopen)
{
    const TypedCase &c = GetParam();
    const generatedproject::Project project = generatedproject::makeProject(c.seed, c.systems);
    const QString opened = writeFile(QStringLiteral("typed.VLMProj"), project.text);
    // For example, seed 101 gives 799819. This generator is a stream separate from the one
    // `makeProject` was given.
    Generator g(c.seed * 7919U);
    Typed t;

    // The steps are set up before `openWithKeys` opens the file; the editor showing exactly once
    // is then asserted through `editorShows`.
    inEditor([&] {
        typeSteps1And2(g, t);
        for (const int index : c.typedSystems) {
            openSystemPage(index, project.multiSystem);
            // Only single-system projects may change the application type.
            typeSystemPage(g, t, index, !project.multiSystem);
            if (project.multiSystem) {
                // On multi-system projects, bibUpdateSystem commits the page to the tree; a single
                // system goes on with Continue.
                click(child<QPushButton>("bibUpdateSystem"));
            } else {
                click(child<QPushButton>("Continue"));
            }
        }
        // Labels are read after every typed system is committed, so they reflect the whole project
        // before the save.
        for (const int index : c.typedSystems) {
            t.labels[index] = resultLabels(index);
        }
        // Step-5 saves run inside the editor before it is left; `save` then only names the file.
        if (c.path == SavePath::Step5Save) {
            goToStep(5);
            services->expectMessage(kSaved, KvsMessageAnswer::Ok);
            click(child<QPushButton>("BitBtn15"));
        } else if (c.path == SavePath::Step5SaveAs) {
            goToStep(5);
            services->fileAnswers.push_back(path(QStringLiteral("saved as.VLMProj")));
            services->expectMessage(kSaved, KvsMessageAnswer::Ok);
            click(child<QPushButton>("SaveButton"));
        }
        leaveEditor(c.leave);
    });
    openWithKeys(opened);
    ASSERT_EQ(editorShows, 1);
    const QString saved = save(c.path, opened);
    ASSERT_FALSE(saved.isEmpty());

    // Everything the program offers was typed: the 13 texts of step 1; on step 2 the utility
    // name, rate, alternate rate and incentive (the program's feature set hides the demand charge,
    // the incentive interval and kW/kVA); a whole system page.
    EXPECT_EQ(t.sections.size(), 13U);
    // "At least", so a feature set offering more keys still passes.
    EXPECT_GE(t.projectKeys.size(), 4U);
    for (const int index : c.typedSystems) {
        // A whole page gives at least 16 keys even when some optional controls are hidden.
        EXPECT_GE(t.systemKeys[index].size(), 16U) << index;
    }

    // The file holds every typed value.
    const FileContent file = readFile(bytes(saved));
    for (const auto &[section, value] : t.sections) {
        EXPECT_EQ(file.sections.count(section) ? file.sections.at(section) : QStringLiteral("<none>"), value)
            << section.toStdString();
    }
    // No system may be added or lost by the save.
    ASSERT_EQ(static_cast<int>(file.items.size()), c.systems);
    // ASSERT stops at the first mismatch, so a project-wide key missing from 250 items reports
    // once.
    for (int index = 1; index <= c.systems; ++index) {
        const auto &item = file.items.at(static_cast<size_t>(index - 1));
        for (const auto &[key, value] : t.projectKeys) {
            ASSERT_EQ(item.count(key) ? item.at(key) : QStringLiteral("<none>"), value)
                << "system " << index << " " << key.toStdString();
        }
    }
    // System indexes are 1-based, hence `index - 1`.
    for (const auto &[index, keys] : t.systemKeys) {
        const auto &item = file.items.at(static_cast<size_t>(index - 1));
        for (const auto &[key, value] : keys) {
            EXPECT_EQ(item.count(key) ? item.at(key) : QStringLiteral("<none>"), value)
                << "system " << index << " " << key.toStdString();
        }
    }

    // Afresh: the editor shows it all again, and the same results.
    restartProgram();
    // Reset so that the assertion after the reopen counts this opening only.
    editorShows = 0;
    QStringList stepsShown;
    std::map<int, QStringList> pageShown;
    std::map<int, QStringList> labels;
    // Starts true, so the expectation fails if the lambda never ran.
    bool modifiedWhileLooking = true;
    inEditor([&] {
        goToStep(1);
        for (const QString &name : t.stepControls) {
            stepsShown << shown(name);
        }
        for (const int index : c.typedSystems) {
            openSystemPage(index, project.multiSystem);
            QStringList state;
            // Rereads exactly the controls recorded before the save, in the same order.
            for (const QString &entry : t.pageShown[index]) {
                const QString control = entry.section(QStringLiteral(": "), 0, 0);
                state << control + QStringLiteral(": ") + shown(control);
            }
            pageShown[index] = state;
            if (project.multiSystem) {
                click(child<QPushButton>("BitBtn11"));
            }
        }
        for (const int index : c.typedSystems) {
            labels[index] = resultLabels(index);
        }
        // Only looking around must not mark the project modified; it is checked again after the
        // editor has closed.
        modifiedWhileLooking = ProjectModified;
        QTest::keyClick(FanForm, Qt::Key_Escape);
    });
    // Opens the file actually written, which differs from `opened` for the save-as paths.
    openWithKeys(saved);
    ASSERT_EQ(editorShows, 1);
    EXPECT_EQ(stepsShown, t.stepsShown);
    for (const int index : c.typedSystems) {
        EXPECT_EQ(pageShown[index], t.pageShown[index]) << "system " << index;
        const QStringList &want = t.labels[index];
        const QStringList &got = labels[index];
        ASSERT_EQ(got.size(), want.size());
        for (qsizetype slot = 0; slot < want.size(); ++slot) {
            // `ReportLabelNames` names the slot that differs in the failure message.
            EXPECT_EQ(got[slot], want[slot])
                << "system " << index << ", "
                << ReportLabelNames(static_cast<int>(slot)).join(u'/').toStdString();
        }
    }
    EXPECT_FALSE(modifiedWhileLooking);
    EXPECT_FALSE(ProjectModified);
}

// Seeds 101..109: each save path once, over single-system, three-system and 250-system projects.
INSTANTIATE_TEST_SUITE_P(
    SavePaths, TypedProject,
    ::testing::Values(TypedCase{"SaveKey", 101, 1, {1}, SavePath::SaveKey, Leave::Escape},
                      TypedCase{"SaveAsKey", 102, 3, {1, 3}, SavePath::SaveAsKey, Leave::CloseBox},
                      TypedCase{"Step5Save", 103, 250, {2, 200}, SavePath::Step5Save, Leave::Escape},
                      TypedCase{"Step5SaveAs", 104, 1, {1}, SavePath::Step5SaveAs, Leave::CloseBox},
                      TypedCase{"NewQuestion", 105, 3, {2}, SavePath::NewQuestion, Leave::CloseButton},
                      TypedCase{"OpenQuestion", 106, 250, {1, 250}, SavePath::OpenQuestion, Leave::CloseBox},
                      TypedCase{"CloseQuestion", 107, 1, {1}, SavePath::CloseQuestion, Leave::CloseButton},
                      TypedCase{"ExitQuestion", 108, 3, {1, 2, 3}, SavePath::ExitQuestion, Leave::Escape},
                      TypedCase{"RecoveryCopy", 109, 1, {1}, SavePath::RecoveryCopy, Leave::Escape}),
    [](const auto &info) { return std::string(info.param.name); });

// ---- Texts as long as the project file keeps ----

// A text of length characters made of words with the characters the file must keep, or of
// digits.
QString textOfLength(const QString &start, bool digits, qsizetype length)
{
    QString text = start;
    while (text.size() < length) {
        text += digits ? QStringLiteral("0123456789") : QStringLiteral(" M\u00fcller & <S\u00f6hne> \u20ac");
    }
    text.truncate(length);
    // The text is made not to end in a space by turning a final space into 'x'.
    if (text.endsWith(u' ')) {
        text[text.size() - 1] = u'x';
    }
    return text;
}

// One field a user types. Exactly one of `section` and `key` is set, or neither for the duty-point
// label combos, whose texts are checked together under FPL.
struct LongestTextField
{
    const char *control; // an edit, or a combo whose edit takes the text
    int step;
    const char *section; // where the file holds it: a project section, or
    const char *key;     // a key of the system's item
};

// `texts` must equal both the number of fields pasted into and the number of beeps.
struct LongestTextsCase
{
    const char *name;
    bool everyFeature; // else the program's feature set
    qsizetype texts;   // the texts the editor then offers
};

void PrintTo(const LongestTextsCase &c, std::ostream *os)
{
    *os << c.name;
}

class LongestTexts : public ProgramTest, public ::testing::WithParamInterface<LongestTextsCase>
{
protected:
    // A combo yields its line edit (null if the combo is not editable); anything else is cast to
    // QLineEdit, giving null when the widget is neither.
    static QLineEdit *textEdit(const char *control)
    {
        auto *w = FanForm->findChild<QWidget *>(QLatin1String(control));
        if (auto *combo = qobject_cast<QComboBox *>(w)) {
            return combo->lineEdit();
        }
        return qobject_cast<QLineEdit *>(w);
    }

    // The user pastes text over the edit's whole text.
    static void pasteInto(QLineEdit *e, const QString &text)
    {
        // Events are processed so focus lands before `selectAll`; the paste then replaces the
        // whole text, and Tab leaves the edit so it takes the value.
        e->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        e->selectAll();
        QApplication::clipboard()->setText(text);
        QTest::keyClick(e, Qt::Key_V, Qt::ControlModifier);
        QTest::keyClick(e, Qt::Key_Tab);
    }
};

// Every text a user may give, at the longest the project file keeps, is saved and shown again
// whole: what is saved is what the user saw.
TEST_P(LongestTexts, AreSavedAndShownAgainWhole)
{
    const LongestTextsCase &c = GetParam();
    // Emplaced only for EveryFeature and held to the end of the test; the program is restarted
    // after it is set so that it starts under it.
    std::optional<KvsFeatureSetOverride> features;
    if (c.everyFeature) {
        features.emplace(TKvsFeatureSet());
        restartProgram();
    }
    const generatedproject::Project project = generatedproject::makeProject(110, 1);
    const QString opened = writeFile(QStringLiteral("longest.VLMProj"), project.text);
    std::vector<LongestTextField> fields = {{"ProjectName", 1, "PROJECT", nullptr},
                                            {"ContactFor", 1, "CONTACT", nullptr},
                                            {"TitleFor", 1, "TITLE", nullptr},
                                            {"CompanyFor", 1, "COMPANY", nullptr},
                                            {"AddressFor", 1, "ADDRESS", nullptr},
                                            {"CityFor", 1, "CITY", nullptr},
                                            {"StateFor", 1, "STATE", nullptr},
                                            {"ZipFor", 1, "ZIP", nullptr},
                                            {"CountryFor", 1, "COUNTRY", nullptr},
                                            {"AreaCodeFor", 1, "TEL-AREA", nullptr},
                                            {"TelFor", 1, "TELNUM", nullptr},
                                            {"FaxFor", 1, "FAXNUM", nullptr},
                                            {"EmailFor", 1, "EMAIL", nullptr},
                                            {"UtilityName", 2, nullptr, "UNM"},
                                            {"SystemIndentification", 3, nullptr, "APP"},
                                            {"CatNumber", 3, nullptr, "CAT"}};
    // The ten duty-point label combos of step 3.
    std::vector<QByteArray> labelCombos;
    // `fields` stores `constData()` pointers into these byte arrays, so `labelCombos` must outlive
    // `fields`.
    for (int i = 1; i <= 10; ++i) {
        labelCombos.push_back("ccbStp3_EditSyst_FlowPercLabl" + QByteArray::number(i));
    }
    for (const QByteArray &combo : labelCombos) {
        fields.push_back({combo.constData(), 3, nullptr, nullptr});
    }
    std::map<QString, QString> texts;
    for (const LongestTextField &f : fields) {
        const QString name = QLatin1String(f.control);
        // The ZIP takes digits only; the other texts start with their control's name, so each text
        // is distinct.
        texts[name] = name == u"ZipFor" ? textOfLength(QString(), true, fileq7::kMaximumTextLength)
                                        : textOfLength(name, false, fileq7::kMaximumTextLength);
    }

    QStringList pasted;
    std::map<QString, QString> shown; // when the project is saved
    int beepsBefore = 0;
    inEditor([&] {
        // Beeps are counted from the moment the editor shows, leaving out any earlier ones.
        beepsBefore = services->beeps;
        for (int step = 1; step <= 3; ++step) {
            goToStep(step);
            for (const LongestTextField &f : fields) {
                // Only fields of the current step are tried. Unusable ones are skipped and never
                // enter `pasted`, which keeps the counts below right.
                QLineEdit *e = f.step == step ? textEdit(f.control) : nullptr;
                if (!usable(e)) {
                    continue;
                }
                const QString name = QLatin1String(f.control);
                pasteInto(e, texts[name]);
                // Then 1,100 characters: refused, the edit keeps what the file can hold.
                pasteInto(e, textOfLength(QString(), name == u"ZipFor", 1100));
                EXPECT_EQ(e->text(), texts[name]) << f.control;
                shown[name] = e->text();
                pasted << name;
            }
        }
        click(child<QPushButton>("Continue"));
        QTest::keyClick(FanForm, Qt::Key_Escape);
    });
    openWithKeys(opened);
    ASSERT_EQ(editorShows, 1);
    // Exactly one beep per field pasted into, so no other action may beep.
    EXPECT_EQ(services->beeps - beepsBefore, c.texts); // one for each refused paste
    EXPECT_EQ(pasted.size(), c.texts) << pasted.join(u' ').toStdString();
    services->expectMessage(kSaved, KvsMessageAnswer::Ok);
    // F2 saves back into `opened`, which is then read.
    pressOnMainWindow(Qt::Key_F2);

    const FileContent file = readFile(bytes(opened));
    // The project was made with one system, so the item keys are all on the first item.
    ASSERT_EQ(file.items.size(), 1U);
    const auto &item = file.items.front();
    // The file holds what the user saw.
    QStringList labels;
    for (const LongestTextField &f : fields) {
        const QString name = QLatin1String(f.control);
        if (!pasted.contains(name)) {
            continue;
        }
        if (f.section != nullptr) {
            const QString section = QLatin1String(f.section);
            EXPECT_EQ(file.sections.count(section) ? file.sections.at(section) : QString(), shown[name])
                << f.control;
        } else if (f.key != nullptr) {
            const QString key = QLatin1String(f.key);
            EXPECT_EQ(item.count(key) ? item.at(key) : QString(), shown[name]) << f.control;
        } else {
            // Labels are gathered in field order 1 to 10, the order FPL lists them in.
            labels << shown[name];
        }
    }
    if (!labels.isEmpty()) {
        // Either all ten label combos were offered or none were.
        ASSERT_EQ(labels.size(), static_cast<qsizetype>(labelCombos.size()));
        EXPECT_EQ(item.count(QStringLiteral("FPL")) ? item.at(QStringLiteral("FPL")) : QString(),
                  labels.join(u',') + u';');
    }

    // Afresh: the editor shows every text whole again.
    restartProgram();
    // Reset so the count after the reopen is of this opening alone.
    editorShows = 0;
    std::map<QString, QString> shownAgain;
    inEditor([&] {
        for (int step = 1; step <= 3; ++step) {
            goToStep(step);
            for (const LongestTextField &f : fields) {
                if (f.step == step && pasted.contains(QLatin1String(f.control))) {
                    // Only pasted fields are read; they were usable before the save, and so is
                    // their edit now.
                    shownAgain[QLatin1String(f.control)] = textEdit(f.control)->text();
                }
            }
        }
        QTest::keyClick(FanForm, Qt::Key_Escape);
    });
    openWithKeys(opened);
    ASSERT_EQ(editorShows, 1);
    // Every pasted text must come back whole as it was shown at the save.
    for (const QString &name : pasted) {
        EXPECT_EQ(shownAgain[name], shown[name]) << name.toStdString();
    }
}

// The program's feature set hides the catalogue number and the duty-point labels.
INSTANTIATE_TEST_SUITE_P(Features, LongestTexts,
                         ::testing::Values(LongestTextsCase{"ProgramFeatures", false, 15},
                                           LongestTextsCase{"EveryFeature", true, 26}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
