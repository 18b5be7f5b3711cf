/*
 * Turns the open project into the energy report and sends it to the printer, the preview, an
 * exported file or an e-mail. TEnergyReportData feeds the report engine: when a record names a new
 * system, it loads that system into the editor, recalculates it and writes its charts. It then
 * answers each report variable from a table of rules that read the editor's controls through a
 * name index built once per run. RunReportAction is the entry point: it checks for a project with
 * systems, blocks a second output, resets the record globals, builds the system order and
 * dispatches to one output. The outputs signal trouble by throwing ReportOutputFailed or
 * ReportOutputCancelled, which it turns into a message or into silence.
 */
#include "EnergyReport.h"

#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QSaveFile>
#include <QSvgRenderer>
#include <QTextEdit>
#include <QUrl>

#include "Default.h"
#include "KvsEnergy.h"
#include "KvsEnergyFeatures.h"
#include "KvsEnergyProject.h"
#include "KvsNamedChild.h"
#include "KvsPrinting.h"
#include "KvsSaveFile.h"
#include "KvsServices.h"
#include "KvsShared.h"
#include "ReportOutputUi.h"
#include "ReportPainter.h"
#include "ReportScript.h"
#include "ReportWriters.h"
#include "VarQ7.h"

// Index 0 is Page1: SetReportPageVisible and ApplyReportLayout address pages by their position in
// this array, and SetReportPageOptions accepts only these five names.
const std::array<const char *, 5> ReportPageNames{"Page1", "Page2", "Page3", "Page4", "Page5"};
// The system whose values the editor holds for the report; -1 means none has been loaded yet in
// this run, so the first value asked for always loads one.
int32_t ReportSystem = -1;
// Counts the systems loaded during a run; ArrayDsCheckEof reports the end once it equals
// SystemCount, and the one-page layout sets it to SystemCount at once.
int32_t ReportRecordCounter = 0;
// Raised only while an RTF export runs (by RtfRunning); ApplyObjectVisibility hides Frame1 while
// it is set.
bool RtfExportRunning = false;

namespace {

// Both are empty until set through setReportMailSender and setReportCompanyLogoSource; an empty
// sender means a written PDF is not mailed, and an empty logo source gives no logo file.
std::function<void(const QString &)> mailSender;
std::function<QString()> logoSource;

// An output that failed: the dispatcher shows its error message, followed by the file's path and
// the reason when a file could not be written.
class ReportOutputFailed final : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
    // The path and reason are shown on their own lines under the error message; the inherited
    // constructor leaves the path empty, which makes RunReportAction show the message alone.
    ReportOutputFailed(const QString &path, const QString &reason)
        : std::runtime_error("a report file could not be written"), m_path(path), m_reason(reason)
    {
    }
    [[nodiscard]] QString path() const { return m_path; }
    [[nodiscard]] QString reason() const { return m_reason; }

private:
    QString m_path;
    QString m_reason;
};

// A run the user cancelled in its progress window: it ends without a message, and every file it
// was writing is dropped.
class ReportOutputCancelled
{
};

// Null root gives null, so lookups on a missing control tree fall through to empty texts and
// unchecked boxes.
QWidget *child(QWidget *root, const QString &name)
{
    return root == nullptr ? nullptr : findNamedChild<QWidget>(root, name);
}

// The text or caption of a control, whatever its kind; empty when it is missing.
QString widgetText(QWidget *widget)
{
    // A null widget fails every cast and ends in the empty string; buttons cover check boxes,
    // radio buttons and push buttons alike.
    if (auto *label = qobject_cast<QLabel *>(widget)) {
        return label->text();
    }
    if (auto *edit = qobject_cast<QLineEdit *>(widget)) {
        return edit->text();
    }
    if (auto *plain = qobject_cast<QPlainTextEdit *>(widget)) {
        return plain->toPlainText();
    }
    if (auto *rich = qobject_cast<QTextEdit *>(widget)) {
        return rich->toPlainText();
    }
    if (auto *button = qobject_cast<QAbstractButton *>(widget)) {
        return button->text();
    }
    if (auto *combo = qobject_cast<QComboBox *>(widget)) {
        return combo->currentText();
    }
    return {};
}

} // namespace

// The editor's controls by name. The editor has thousands of widgets and a report asks for
// hundreds of thousands of values: the names are indexed once per run instead of searching the
// widget tree for each.
class ReportControls
{
public:
    // The index is built lazily on the first lookup, so an object that is never asked costs
    // nothing; the widget tree must not change during its lifetime, since the index is never
    // rebuilt.
    explicit ReportControls(QWidget *root) : m_root(root) {}

    [[nodiscard]] QWidget *find(const QString &name) const
    {
        // The flag is set before the scan, so a null root is indexed once as empty and not scanned
        // again.
        if (!m_indexed) {
            m_indexed = true;
            if (m_root != nullptr) {
                for (QWidget *widget : m_root->findChildren<QWidget *>()) {
                    const QString objectName = widget->objectName();
                    // The first widget found under a name keeps it; later widgets with the same
                    // name are never returned. Unnamed widgets are skipped.
                    if (!objectName.isEmpty() && !m_index.contains(objectName)) {
                        m_index.insert(objectName, widget);
                    }
                }
            }
        }
        // Lookup is case-sensitive and answers null for a name not in the index.
        return m_index.value(name);
    }
    [[nodiscard]] QString text(const QString &name) const { return widgetText(find(name)); }
    // False when the control is missing or is not a button.
    [[nodiscard]] bool checked(const QString &name) const
    {
        auto *button = qobject_cast<QAbstractButton *>(find(name));
        return button != nullptr && button->isChecked();
    }

private:
    QWidget *m_root;
    mutable QHash<QString, QWidget *> m_index;
    mutable bool m_indexed = false;
};

namespace {

// Counts G1 to G6 that are checked; the count decides how many chart pages ApplyReportLayout
// keeps.
int checkedChartBoxes(const ReportControls &controls)
{
    int n = 0;
    for (int i = 1; i <= 6; ++i) {
        n += controls.checked(QStringLiteral("G%1").arg(i)) ? 1 : 0;
    }
    return n;
}

QString prmText(uint8_t n)
{
    // Reads the numbered edit text with an empty default.
    return ReadPrmEditText(n, QString());
}

TKvsEnergySystemAnalysis *reportedSystem()
{
    // Answers the analysis of the system last loaded by EnergyReportGetValue.
    return ProjectAnalysis == nullptr ? nullptr : ProjectAnalysis->GetSystemAnalysis(ReportSystem);
}

// Hours per year of the reported system, as the model counts them (8736 as 8760 where the
// product says so), so that the duty-cycle rows add up to the total.
int32_t reportedOperatingHours()
{
    const TKvsEnergySystemAnalysis *system = reportedSystem();
    return system == nullptr ? 0 : system->OperatingTimePerYear();
}

using Rule = std::function<QString(const ReportControls &controls)>;

// Keys are stored lowercased and ruleValue lowercases the asked name, so report variables match
// whatever their case; a name added twice keeps only its later rule.
QHash<QString, Rule> buildRules()
{
    QHash<QString, Rule> rules;
    // Every rule gets the run's ReportControls, so the index is built once and shared by all rules
    // of a run.
    const auto add = [&](const QString &name, Rule rule) { rules.insert(name.toLower(), std::move(rule)); };
    const auto fromControl = [&](const QString &name, const QString &control) {
        add(name, [control](const ReportControls &controls) { return controls.text(control); });
    };

    // 1. Identification.
    fromControl(QStringLiteral("Application_Field01"), QStringLiteral("SystemType"));
    // Application_Name and Application_Name2 to Application_Name6 all show the same SystemIdLabel
    // caption.
    fromControl(QStringLiteral("Application_Name"), QStringLiteral("SystemIdLabel"));
    for (int i = 2; i <= 6; ++i) {
        fromControl(QStringLiteral("Application_Name%1").arg(i), QStringLiteral("SystemIdLabel"));
    }
    fromControl(QStringLiteral("System_Id01"), QStringLiteral("SystemIdLabel"));
    fromControl(QStringLiteral("System_Id02"), QStringLiteral("SystemType"));
    fromControl(QStringLiteral("System_Id03"), QStringLiteral("FlowType"));
    fromControl(QStringLiteral("Co2Label"), QStringLiteral("Co2LabelMain"));
    fromControl(QStringLiteral("WeightLabel"), QStringLiteral("WeightLabelMain"));

    // 2. System data captions and values.
    for (const char *x : {"CataNumb", "DrivInstCost", "DrivMotrEffc", "DrivPric", "MotrEffc",
                          "MotrEffcLostPerRwnd", "MotrFla", "MotrNumbOfTimeRwnd", "MotrPowr", "MotrPric",
                          "MotrRpm", "MotrVltg", "NumbOfSyst", "UtilAltrRate", "UtilDmndChrg",
                          "UtilDmndChrgRebt", "UtilInctRebt", "UtilMotrPowrRebt", "UtilRate"}) {
        const QString name = QString::fromLatin1(x);
        // Each name gives two variables: for example MotrRpm maps Label_MotrRpm to
        // lblStp3_ProjMgmt_MotrRpm and Field_MotrRpm to lblStp3_ProjMgmt_MotrRpm_Valu.
        fromControl(QStringLiteral("Label_") + name, QStringLiteral("lblStp3_ProjMgmt_") + name);
        fromControl(QStringLiteral("Field_") + name,
                    QStringLiteral("lblStp3_ProjMgmt_") + name + QStringLiteral("_Valu"));
    }
    fromControl(QStringLiteral("Label_DrivData"), QStringLiteral("lblStp3_EditSyst_DrivData"));
    fromControl(QStringLiteral("Label_DrivSele"), QStringLiteral("lblStp3_EditSyst_DrivSele"));
    fromControl(QStringLiteral("Label_PresentSystem"), QStringLiteral("lblStp4_Over_CrbnFtpr_FlowCtrl"));
    fromControl(QStringLiteral("Label_DriveSystem"), QStringLiteral("lblStp4_Over_CrbnFtpr_VariSpedDriv"));

    // 3. Minimum head: pumps only.
    const auto isPump = [] {
        const TKvsEnergySystemAnalysis *system = reportedSystem();
        // Application types 0 and 2 get empty texts for both minimum-head variables; no loaded
        // system does too.
        return system != nullptr && system->Application_Type() != 0 && system->Application_Type() != 2;
    };
    add(QStringLiteral("Label_FlowMiniHead"), [isPump](const ReportControls &controls) {
        return isPump() ? controls.text(QStringLiteral("lblStp3_ProjMgmt_FlowMiniHead")) : QString();
    });
    add(QStringLiteral("Field_FlowMiniHead"), [isPump](const ReportControls &controls) {
        return isPump() ? controls.text(QStringLiteral("lblStp3_ProjMgmt_FlowMiniHead_Valu")) : QString();
    });

    // 4. Flow-percent labels.
    fromControl(QStringLiteral("FlowPercentLabel"), QStringLiteral("lblStp3_ProjMgmt_FlowPercLabl"));
    for (int i = 1; i <= 10; ++i) {
        fromControl(QStringLiteral("FlowPercentLabel%1_Value").arg(i),
                    QStringLiteral("lblStp3_ProjMgmt_FlowPercLabl%1_Valu").arg(i));
    }

    // 5. Duty-cycle rows, named by their nominal flow.
    for (int k = 1; k <= 10; ++k) {
        // k runs 1 to 10, giving flows 100, 90 down to 10; for example k = 1 defines
        // Field_Rate100, Field_Flow100, Field_TimeFlow100 and Field_TimeHFlow100.
        const int flow = 110 - 10 * k;
        add(QStringLiteral("Field_Rate%1").arg(flow), [flow](const ReportControls &controls) {
            // A checked Peak box for that flow gives "A", an unchecked or missing one "B".
            return controls.checked(QStringLiteral("Peak%1").arg(flow)) ? QStringLiteral("A")
                                                                        : QStringLiteral("B");
        });
        add(QStringLiteral("Field_Flow%1").arg(flow), [k](const ReportControls &) {
            // k = 1 reads text 26 and k = 10 text 35; the time rule below reads 16 to 25 in the
            // same way.
            return prmText(static_cast<uint8_t>(25 + k)) + QStringLiteral(" %");
        });
        add(QStringLiteral("Field_TimeFlow%1").arg(flow), [k](const ReportControls &) {
            return prmText(static_cast<uint8_t>(15 + k)) + QStringLiteral(" %");
        });
        add(QStringLiteral("Field_TimeHFlow%1").arg(flow), [k](const ReportControls &) {
            const TKvsEnergySystemAnalysis *system = reportedSystem();
            if (system == nullptr) {
                return QString();
            }
            // The row's percentage of the yearly hours: for example Flow_Time 25 with 8760 hours
            // gives 2190.
            const auto hours = static_cast<float>(system->Flow_Time(k) / 100.0 * reportedOperatingHours());
            return SingleToText(0, 0, 0, hours);
        });
    }

    // 6. Hours of operation.
    const auto byHours = [](const std::function<QString(const ReportControls &)> &perYear,
                            const std::function<QString(const ReportControls &)> &perDay) -> Rule {
        return [perYear, perDay](const ReportControls &controls) {
            const TKvsEnergySystemAnalysis *system = reportedSystem();
            // HoursSelect 1 chooses the yearly texts; any other value, or no loaded system,
            // chooses the daily ones.
            return system != nullptr && system->HoursSelect() == 1 ? perYear(controls) : perDay(controls);
        };
    };
    const auto fixed = [](const QString &text) { return [text](const ReportControls &) { return text; }; };
    const auto caption = [](const QString &control) {
        return [control](const ReportControls &controls) { return controls.text(control); };
    };
    const auto prmWith = [](uint8_t n, const QString &unit) {
        return [n, unit](const ReportControls &) { return prmText(n) + QStringLiteral(" ") + unit; };
    };
    add(QStringLiteral("Field_Operation01"),
        byHours(prmWith(37, QStringLiteral("Hours")), prmWith(1, QStringLiteral("Hours"))));
    // In the yearly mode the days and weeks rows show a single space.
    add(QStringLiteral("Field_Operation02"),
        byHours(fixed(QStringLiteral(" ")), prmWith(2, QStringLiteral("Days"))));
    add(QStringLiteral("Field_Operation03"),
        byHours(fixed(QStringLiteral(" ")), prmWith(3, QStringLiteral("Weeks"))));
    add(QStringLiteral("Field_Opr_Label1"), caption(QStringLiteral("lblStp3_ProjMgmt_HorsPerDayOrYear")));
    add(QStringLiteral("Field_Opr_Label2"),
        byHours(fixed(QStringLiteral(" ")), caption(QStringLiteral("lblStp3_ProjMgmt_DaysPerWeek"))));
    add(QStringLiteral("Field_Opr_Label3"),
        byHours(fixed(QStringLiteral(" ")), caption(QStringLiteral("lblStp3_ProjMgmt_WeekPerYear"))));
    add(QStringLiteral("Field_TotalHours"),
        byHours(prmWith(37, QStringLiteral("Hours")), [](const ReportControls &) {
            // The daily mode shows the model's yearly total, not the product of the day, week and
            // year texts.
            return IntegerToText(reportedOperatingHours(), 0, 0) + QStringLiteral(" Hours/Year");
        }));
    add(QStringLiteral("Field_TotHours_Label"), fixed(QStringLiteral("Total Hours:")));

    // 7. Operating information and estimated savings.
    const std::array<std::pair<const char *, const char *>, 21> savings{{
        {"Field_Savings01", "Opr_Hours"},
        {"Field_SavingsTotal01", "Tot_Opr_Hours"},
        {"Field_Savings02", "Present_Kw"},
        {"Field_SavingsTotal02", "Tot_Present_Kw"},
        {"Field_Savings03", "Kw_System"},
        {"Field_SavingsTotal03", "Tot_Kw_System"},
        {"Field_SavingsTotal", "Kw_Saved"},
        {"Field_SavingsTotalTotal", "Tot_Kw_Saved"},
        {"Field_EstimationSingle01", "Energy_Saved"},
        {"Field_EstimationTotal01", "Tot_Energy_Saved"},
        {"Field_EstimationSingle02", "Demand_Saved"},
        {"Field_EstimationTotal02", "Tot_Demand_Saved"},
        {"Field_EstimationSingle03", "Tot_Single"},
        {"Field_EstimationTotal03", "Tot_Multi"},
        {"Field_Single_Cfp01", "Present_Co2"},
        {"Field_Total_Cfp01", "Tot_Present_Co2"},
        {"Field_Single_Cfp02", "Co2_System"},
        {"Field_Total_Cfp02", "Tot_Co2_System"},
        {"Field_Single_Cfp03", "Co2_Saved"},
        {"Field_Total_Cfp03", "Tot_Co2_Saved"},
        {"Field_SimplePaybackTime", "PaybackLabel02"},
    }};
    // Each report field shows the text of the control paired with it.
    for (const auto &[name, control] : savings) {
        fromControl(QString::fromLatin1(name), QString::fromLatin1(control));
    }

    // 8. Payback analysis.
    fromControl(QStringLiteral("Field_TotalPaybackY101"), QStringLiteral("Tot_Equipment_Cost"));
    fromControl(QStringLiteral("Field_TotalPaybackYT01"), QStringLiteral("Tot_Equipment_Cost_5Years"));
    fromControl(QStringLiteral("Field_TotalPaybackY102"), QStringLiteral("Tot_Install_Cost"));
    fromControl(QStringLiteral("Field_TotalPaybackYT02"), QStringLiteral("Tot_Install_Cost_5Years"));
    fromControl(QStringLiteral("Field_TotalPaybackY103"), QStringLiteral("Tot_Util_Rebate"));
    for (int year = 2; year <= 5; ++year) {
        add(QStringLiteral("Field_TotalPaybackY") + QString::number(year) + QStringLiteral("03"),
            [year](const ReportControls &controls) {
                // Years 2 to 5 of the rebate row show their yearly rebate only while the yearly
                // rebate option is checked; otherwise they stay empty. Year 1 always shows
                // Tot_Util_Rebate.
                return controls.checked(QStringLiteral("rdoStp3_EditSyst_UtilMotrPowrRebtIntr_Yrly"))
                           ? controls.text(QStringLiteral("Tot_Util_Rebate_Year%1").arg(year))
                           : QString();
            });
    }
    fromControl(QStringLiteral("Field_TotalPaybackYT03"), QStringLiteral("Tot_Util_Rebate_5Years"));
    for (int year = 1; year <= 5; ++year) {
        // For year 3 this defines Field_TotalPaybackY304 from Tot_Energy_Saved_Year3,
        // Field_TotalPaybackTotal03 from Net_Cash_Flow_Year3 and Field_SavdUtilDmndChrg_Yer3.
        fromControl(QStringLiteral("Field_TotalPaybackY") + QString::number(year) + QStringLiteral("04"),
                    QStringLiteral("Tot_Energy_Saved_Year%1").arg(year));
        fromControl(QStringLiteral("Field_TotalPaybackTotal0%1").arg(year),
                    QStringLiteral("Net_Cash_Flow_Year%1").arg(year));
        fromControl(QStringLiteral("Field_SavdUtilDmndChrg_Yer%1").arg(year),
                    QStringLiteral("lblStp4_SystCalc_PaybAnly_SavdUtilDmndChrg_Yer%1").arg(year));
    }
    fromControl(QStringLiteral("Field_TotalPaybackYT04"), QStringLiteral("Tot_Energy_Saved_After_5Years"));
    fromControl(QStringLiteral("Field_TotalPaybackTTotal01"), QStringLiteral("Net_Cash_Flow_Total_5Year"));
    fromControl(QStringLiteral("Field_SavdUtilDmndChrg_Totl"),
                QStringLiteral("lblStp4_SystCalc_PaybAnly_SavdUtilDmndChrg_Totl"));

    // 9. Payback per year of the final step.
    for (const char *name : {"PaybPerYear_Expn_FlowCtrl_Year1", "PaybPerYear_ExpnTotl_FlowCtrl_5YearSum",
                             "PaybPerYear_ExpnTotl_FlowCtrl_Year1"}) {
        fromControl(QString::fromLatin1(name), QStringLiteral("lblStp5_") + QString::fromLatin1(name));
    }
    return rules;
}

const QHash<QString, Rule> &rules()
{
    // Built once, on first use, and shared by every run afterwards.
    static const QHash<QString, Rule> table = buildRules();
    return table;
}

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Without a QString made for each name: every memo of every page is held against these tables.
bool sameName(const QString &a, const char *b)
{
    // Compares case-insensitively against a Latin-1 name.
    return a.compare(QLatin1StringView(b), Qt::CaseInsensitive) == 0;
}

void SetMemoIfName(ReportObject &Memo, const QString &Name, const QString &Text, bool Show)
{
    // Only the memo of that name is touched; the caller may pass the memo's own name to force the
    // match.
    if (!sameName(Memo.name, Name)) {
        return;
    }
    // The text is cleared even when it is not shown, so a hidden memo prints empty instead of
    // keeping its template text.
    Memo.text.clear();
    Memo.literalText = true;
    if (Show) {
        Memo.text = Text;
    }
}

void SetVisibleIfName(ReportObject &Obj, const QString &Name, bool Visible)
{
    // Any other object keeps its visibility.
    if (sameName(Obj.name, Name)) {
        Obj.visible = Visible;
    }
}

bool isReadablePicture(const QByteArray &data)
{
    if (data.isEmpty()) {
        return false;
    }
    // SVG is tried first, then every raster format QImage can read.
    if (QSvgRenderer(data).isValid()) {
        return true;
    }
    QImage image;
    return image.loadFromData(data);
}

void LoadPictureIfName(ReportObject &Picture, const QString &Name, const QString &FileName)
{
    if (!sameName(Picture.name, Name)) {
        return;
    }
    // Hidden and cleared before any check, so a missing, unopenable or unreadable file leaves the
    // picture hidden instead of showing an earlier logo.
    Picture.visible = false;
    Picture.pictureData.clear();
    Picture.picture.reset();
    if (FileName.isEmpty() || !QFileInfo::exists(FileName)) {
        return;
    }
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly)) {
        return;
    }
    const QByteArray data = file.readAll();
    if (isReadablePicture(data)) {
        Picture.pictureData = data;
        Picture.visible = true;
    }
}

// Writes a chart's drawing as a chart file in Qt's picture format (vectors, text as text). A
// scratch file of this run: no need to sync it to disk (a report writes 1500 of them for 250
// systems). A file cut short is removed.
bool writeChartFile(QPicture picture, const QString &path)
{
    QFile file(path);
    // The picture is taken by value; a failed open stops before save is tried.
    bool written = file.open(QIODevice::WriteOnly | QIODevice::Truncate) && picture.save(&file);
    file.close();
    // Checked after close, so an error raised while the buffer is flushed also counts as a
    // failure.
    written = written && file.error() == QFileDevice::NoError;
    if (!written) {
        QFile::remove(path);
    }
    return written;
}

// Chart n is drawn from the editor chart at index n - 1: 1 is PaybackChart1, 5 is Co2Chart, 7 is
// PaybackChart2.
constexpr std::array<const char *, 7> kChartNames{
    "PaybackChart1", "DutyChart3", "PowerChart1", "PowerChart2", "Co2Chart", "SaveChart", "PaybackChart2"};

// Locks the editor while an output runs, whatever way the output ends.
class RunningGuard
{
public:
    // The destructor clears the flag on every way out, exceptions included.
    explicit RunningGuard(IEnergyReportEditor &editor) : m_editor(editor) { m_editor.setReportRunning(true); }
    ~RunningGuard() { m_editor.setReportRunning(false); }
    RunningGuard(const RunningGuard &) = delete;
    RunningGuard &operator=(const RunningGuard &) = delete;
    RunningGuard(RunningGuard &&) = delete;
    RunningGuard &operator=(RunningGuard &&) = delete;

private:
    IEnergyReportEditor &m_editor;
};

// Shows a step-5 wait label while the report is prepared.
class WaitLabel
{
public:
    // A label that is missing or not a QLabel makes this do nothing.
    WaitLabel(QWidget *controls, const QString &name) : m_label(qobject_cast<QLabel *>(child(controls, name)))
    {
        if (m_label != nullptr) {
            m_label->setVisible(true);
            // Lets the label repaint before the preparation blocks the event loop; user input is
            // held back meanwhile.
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
    }
    ~WaitLabel()
    {
        if (m_label != nullptr) {
            m_label->setVisible(false);
        }
    }
    WaitLabel(const WaitLabel &) = delete;
    WaitLabel &operator=(const WaitLabel &) = delete;
    WaitLabel(WaitLabel &&) = delete;
    WaitLabel &operator=(WaitLabel &&) = delete;

private:
    QLabel *m_label;
};

// Dialogs and progress windows of an output open over the editor's report controls.
QWidget *dialogParent(IEnergyReportEditor &editor)
{
    return editor.reportControls();
}

// The progress window of an output (from the output seam) while it lasts: the page being made,
// and in the same window the page being written when the output writes what it made.
class OutputProgress
{
public:
    // prepares: the run makes the report under this window; writes: the text of the writing stage
    // ("Writing page %1 of %2..."), empty when the run writes nothing under it.
    OutputProgress(IEnergyReportEditor &editor, bool prepares, QString writes)
        : m_ui(reportOutputUi().startProgress(dialogParent(editor))), m_prepares(prepares),
          m_writes(std::move(writes))
    {
    }
    // The callbacks hold the object.
    OutputProgress(const OutputProgress &) = delete;
    OutputProgress &operator=(const OutputProgress &) = delete;
    OutputProgress(OutputProgress &&) = delete;
    OutputProgress &operator=(OutputProgress &&) = delete;
    ~OutputProgress() = default;

    // The callback holds this, so it may only run while this object lives.
    [[nodiscard]] ReportProgress callback()
    {
        return [this](ReportStage stage, int page, int total) {
            const bool writing = stage == ReportStage::Writing;
            // stages counts the phases shown in this one window, prepares and writes each adding
            // one.
            const int stages = (m_prepares ? 1 : 0) + (m_writes.isEmpty() ? 0 : 1);
            // Writing follows a full preparation, so its steps start after total: with both
            // phases, preparing page 3 of 10 shows 2 of 20 done, writing page 3 shows 12 of 20.
            const int done = (writing && m_prepares ? total : 0) + page - 1;
            const QString text = writing ? m_writes : QStringLiteral("Preparing page %1 of %2...");
            // A refused advance (the user cancelled) is remembered, so every later call also
            // answers false and the run stops; without a window nothing can cancel.
            if (m_ui != nullptr && !m_ui->advance(text.arg(page).arg(total), done, stages * total)) {
                m_cancelled = true;
            }
            return !m_cancelled;
        };
    }
    [[nodiscard]] bool cancelled() const { return m_cancelled; }
    // The window goes (before a dialog or a message of the output).
    void finish() { m_ui.reset(); }

private:
    std::unique_ptr<ReportProgressUi> m_ui;
    bool m_prepares;
    QString m_writes;
    bool m_cancelled = false;
};

// Text of the writing phase; pdf and export use it together with preparation in one window.
const QString kWritingPage = QStringLiteral("Writing page %1 of %2...");

ReportPreparedReport prepareWithWaitLabel(IEnergyReportEditor &editor, const QString &waitLabel,
                                          const ReportProgress &progress)
{
    // The label shows for exactly the preparation and is hidden again when this returns.
    const WaitLabel wait(editor.reportControls(), waitLabel);
    return PrepareEnergyReport(editor, progress);
}

void sayNoSection()
{
    showMessageBox(KvsMessageKind::Information,
                   QStringLiteral("At least one report section has to be selected."));
}

// The file the user chose for base + extension; empty when cancelled.
QString askExportFile(IEnergyReportEditor &editor, const QString &base, const QString &extension,
                      const QString &filter)
{
    KvsFileQuestion question;
    question.title = QStringLiteral("Save As");
    // Beside the project's file; a project never saved starts where Save As does.
    const QFileInfo project(CurrentFileName);
    // A saved project whose folder still exists opens the dialog in that folder; otherwise in the
    // default document folder.
    question.directory = !CurrentFileName.isEmpty() && project.absoluteDir().exists()
                             ? project.absolutePath()
                             : defaultDocumentFolder();
    question.fileName = base + u'.' + extension;
    question.nameFilters = {filter};
    question.selectedFilter = filter;
    question.confirmOverwrite = true;
    QString path = Services().askSaveFileName(dialogParent(editor), question);
    // Only a name with no suffix gets the extension: "Plant" becomes "Plant.pdf", "Plant.txt"
    // stays as typed.
    if (!path.isEmpty() && QFileInfo(path).suffix().isEmpty()) {
        path += u'.' + extension; // the default extension
    }
    return path;
}

// A write that did not succeed: a cancelled run ends quietly, a failed one with its reason.
[[noreturn]] void cancelledOrFailed(const OutputProgress &progress, const QString &path, const QString &error)
{
    // A cancelled run ends without a message, since RunReportAction catches ReportOutputCancelled
    // silently.
    if (progress.cancelled()) {
        throw ReportOutputCancelled();
    }
    throw ReportOutputFailed(path, error);
}

// The report written to path by one of the writers that stream to a device (PDF, RTF, HTML);
// error gets the reason of a failure. A run that progress stopped answers False as well.
using ReportStreamWriter = bool (*)(const ReportPreparedReport &, QIODevice &, const ReportProgress &);

bool writeStreamed(ReportStreamWriter write, const ReportPreparedReport &report, const QString &path,
                   QString &error, const ReportProgress &progress)
{
    // The file is written through writeReportFile, which reports its failure reason into error.
    return writeReportFile(
        path, [&](QIODevice &device) { return write(report, device, progress); }, &error);
}

bool writePdfFile(const ReportPreparedReport &report, const QString &path, QString &error,
                  const ReportProgress &progress)
{
    // A failure that has a reason from writing the file keeps that reason.
    if (writeStreamed(writeReportPdf, report, path, error, progress)) {
        return true;
    }
    // The PDF writer gives no reason of its own.
    if (error.isEmpty()) {
        error = QStringLiteral("The PDF could not be made.");
    }
    return false;
}

// Scoped raise of RtfExportRunning; ExportReport holds it in an optional so it is cleared on every
// way out.
class RtfRunning
{
public:
    RtfRunning() { RtfExportRunning = true; }
    ~RtfRunning() { RtfExportRunning = false; }
    RtfRunning(const RtfRunning &) = delete;
    RtfRunning &operator=(const RtfRunning &) = delete;
    RtfRunning(RtfRunning &&) = delete;
    RtfRunning &operator=(RtfRunning &&) = delete;
};

} // namespace

ReportTemplate &EnergyReport()
{
    // One template for the program's life; page options set through SetReportPageOptions stay on
    // it for later runs.
    static ReportTemplate report = energyReportTemplate();
    return report;
}

void setReportMailSender(std::function<void(const QString &)> sender)
{
    mailSender = std::move(sender);
}

void setReportCompanyLogoSource(std::function<QString()> source)
{
    logoSource = std::move(source);
}

QString ReportCompanyLogoFile()
{
    // Empty when no source is set.
    return logoSource ? logoSource() : QString();
}

QString ReportChartFileName(int n)
{
    // The chart's file in the temporary folder: n = 3 gives 003VMQ.WMF there.
    return QDir(TempFolder).filePath(QStringLiteral("00%1VMQ.WMF").arg(n));
}

const QStringList &EnergyReportVariableNames()
{
    // Built once from the rule table; the names are the lowercased keys, sorted.
    static const QStringList names = [] {
        QStringList all;
        for (auto it = rules().cbegin(); it != rules().cend(); ++it) {
            all.append(it.key());
        }
        all.sort();
        return all;
    }();
    return names;
}

// Each data object has its own control index and chart cache, so PrepareEnergyReport starts every
// run from fresh ones.
TEnergyReportData::TEnergyReportData(IEnergyReportEditor &editor)
    : m_editor(editor), m_controls(std::make_unique<ReportControls>(editor.reportControls()))
{
}

TEnergyReportData::~TEnergyReportData() = default;

void TEnergyReportData::first()
{
    ArrayDsFirst();
}

void TEnergyReportData::decidePages(ReportTemplate &run)
{
    ApplyReportLayout(run, m_editor.reportControls());
}

int TEnergyReportData::recordCount()
{
    // By index: the one-page report prints one record, the full report one per system.
    return m_controls->checked(QStringLiteral("Page_R1")) ? std::min(1, SystemCount) : SystemCount;
}

QString TEnergyReportData::value(const QString &name, int record)
{
    QString result;
    // Goes through EnergyReportGetValue, so asking for a value may load a new system first.
    EnergyReportGetValue(name, result, record);
    return result;
}

void TEnergyReportData::beforePrint(ReportObject &object, int record)
{
    (void)record;
    PrepareReportObject(&object);
}

// Puts the run back before its first system, so the next value always loads one.
void TEnergyReportData::ArrayDsFirst()
{
    ReportRecordCounter = 0;
    ReportSystem = -1;
}

void TEnergyReportData::ArrayDsCheckEof(bool &Eof) const
{
    Eof = SystemCount == ReportRecordCounter;
}

void TEnergyReportData::EnergyReportGetValue(const QString &VarName, QString &Value, int Record)
{
    Value.clear();
    // Lets pending events other than user input run, since a report asks for very many values in
    // one call chain.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // The record is clamped into the order array, so an out-of-range record reads the first or
    // last slot; SystemOrder gives the system number for that slot.
    const int slot = std::clamp(Record, 0, kSystemCountMaximum - 1);
    const int32_t s = SystemOrder[static_cast<std::size_t>(slot)];
    // Only a change of system loads and recalculates; every other variable of the same record
    // reuses what the editor already holds.
    if (s != ReportSystem) {
        ReportSystem = s;
        m_editor.Transfer_Record_To_System(s);
        m_editor.Set_Fields(2);
        m_editor.Calculate_Single_System(s, 0);
        // The charts are written after the calculation, so they show the system just loaded.
        SaveChartsAsMetafiles();
        ++ReportRecordCounter;
    }
    Value = ruleValue(VarName);
}

QString TEnergyReportData::ruleValue(const QString &name) const
{
    const auto it = rules().constFind(name.toLower());
    // An unknown variable gives an empty string.
    return it == rules().cend() ? QString() : (*it)(*m_controls);
}

void TEnergyReportData::PrepareReportObject(ReportObject *Obj)
{
    // As in EnergyReportGetValue, this keeps non-input events running while objects are prepared
    // one by one.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    if (Obj == nullptr) {
        return;
    }
    ApplyObjectVisibility(*Obj);
    if (Obj->kind == ReportObjectKind::Memo) {
        FillSummaryMemos(*Obj);
    } else if (Obj->kind == ReportObjectKind::Picture) {
        FillReportPictures(*Obj);
    }
}

void TEnergyReportData::ApplyObjectVisibility(ReportObject &Obj) const
{
    // Frame1 is left out of RTF exports; Shape2 and To_Field show only with the welcome message.
    SetVisibleIfName(Obj, QStringLiteral("Frame1"), !RtfExportRunning);
    SetVisibleIfName(Obj, QStringLiteral("Shape2"), ShowWelcomeMessage);
    SetVisibleIfName(Obj, QStringLiteral("To_Field"), ShowWelcomeMessage);
}

void TEnergyReportData::FillSummaryMemos(ReportObject &Memo) const
{
    const ReportControls &controls = *m_controls;
    const auto label = [&controls](const char *name) { return controls.text(QString::fromLatin1(name)); };
    const auto cost = [&label] { return label("lblStp5_PaybPerYear_ExpnTotl_FlowCtrl_5YearSum_Proj"); };
    using Text = std::function<QString()>;
    // Each entry reads its label only when called, so a memo reads only its own text.
    const auto of = [&label](const char *name) -> Text { return [&label, name] { return label(name); }; };
    // Texts are read only for the memo that matches.
    const std::array<std::pair<const char *, Text>, 27> always{{
        {"Co2Label", of("Co2LabelMain")},
        {"Company_Info_Field", [this] { return m_editor.companyInfo(); }},
        {"fmvPge1_UtilAltrRate_Valu", of("lblStp3_ProjMgmt_UtilAltrRate_Valu")},
        {"fmvPge1_UtilDmndChrg_Valu", of("lblStp3_ProjMgmt_UtilDmndChrg_Valu")},
        {"fmvPge1_UtilInctRebt_Valu", of("lblStp3_ProjMgmt_UtilInctRebt_Valu")},
        {"fmvPge1_UtilRate_Valu", of("lblStp3_ProjMgmt_UtilRate_Valu")},
        {"fmvSummary_EquipmentCost", of("Tot_Equipment_Cost3")},
        {"fmvSummary_ExpensesTotal", cost},
        {"fmvSummary_InstallationCost", of("Tot_Install_Cost3")},
        {"fmvSummary_TotalProjectRebates", of("Tot_Util_Rebate3")},
        {"PrepBy_Info_Field", [this] { return m_editor.preparedBy(); }},
        {"Project_Name_Field", of("ProjectName")},
        {"Project_No_Field", of("ProjectName")},
        {"Summary_Page_Demand_Charge_Label",
         [] { return CurrencySymbol + QStringLiteral(" ") + prmText(6); }},
        {"Summary_Page_Demand_Savings_Per_Year_Label", of("Tot_Demand_Saved3")},
        {"Summary_Page_Drive_System_Co2_Label", of("Tot_Co2_System3")},
        {"Summary_Page_Drive_System_Label", of("Tot_Kw_System3")},
        {"Summary_Page_Energy_Saved_Co2_Label", of("Tot_Co2_Saved3")},
        {"Summary_Page_Energy_Saved_Label", of("Tot_Kw_Saved3")},
        {"Summary_Page_Energy_Saved_Per_Year_Label", of("Tot_Energy_Saved3")},
        {"Summary_Page_Present_System_Co2_Label", of("Tot_Present_Co23")},
        {"Summary_Page_Present_System_Label", of("Tot_Present_Kw3")},
        {"Summary_Page_Simple_Payback_Label", of("PaybackLabel023")},
        {"Summary_Page_Total_Project_Cost_Label", cost},
        {"Summary_Page_Total_Project_Cost_Label2", cost},
        {"Summary_Page_Utility_Label", of("UtilityName")},
        {"Summary_Page_Yearly_Savings_Label", of("Tot_Multi3")},
    }};
    // Several entries can share a memo name only in table order, and each match overwrites the
    // text before it.
    for (const auto &[name, text] : always) {
        if (sameName(Memo.name, name)) {
            SetMemoIfName(Memo, Memo.name, text(), true);
        }
    }
    if (sameName(Memo.name, QStringLiteral("Customer_Info_Field"))) {
        // The customer memo is emptied, not filled, when the welcome message is off.
        SetMemoIfName(Memo, Memo.name, label("PrepForMemo"), ShowWelcomeMessage);
    }
    if (sameName(Memo.name, QStringLiteral("Summury_Page_Utility_Incentive_Label"))) {
        SetMemoIfName(Memo, Memo.name,
                      prmText(92) + QStringLiteral(" ") + label("cboStp3_EditSyst_UtilMotrPowrRebt_Unit"),
                      SystemCount == 1);
    }
    if (sameName(Memo.name, QStringLiteral("WeightLabel"))) {
        SetMemoIfName(Memo, Memo.name, label("WeightLabelMain"), true);
    }

    if (sameName(Memo.name, QStringLiteral("fmvPge1_UtilInctRebt_Value"))) {
        QString text = QStringLiteral("%1 %2; ").arg(CurrencySymbol, prmText(7));
        // Without a project analysis the interval counts as 0.
        const uint16_t interval =
            ProjectAnalysis == nullptr ? 0 : ProjectAnalysis->Utility_IncentiveRebateInterval();
        // Interval 0 appends Incentive02 and 1 appends Incentive01; any other value leaves the
        // text ending in the currency, the value and "; ".
        if (interval == 0) {
            text += label("Incentive02");
        } else if (interval == 1) {
            text += label("Incentive01");
        }
        // Set directly, not through SetMemoIfName, so the text is written whatever the interval.
        Memo.text = text;
        Memo.literalText = true;
    }
    // The utility label shows only for a project of one system.
    SetVisibleIfName(Memo, QStringLiteral("Utility_Label_Main"), SystemCount == 1);
}

void TEnergyReportData::FillReportPictures(ReportObject &Picture)
{
    // Each call matches at most the objects named here; any other picture is left as it is.
    LoadPictureIfName(Picture, QStringLiteral("Company_Logo_Field"), m_editor.companyLogoFile());
    LoadChartIfName(Picture, QStringLiteral("Summary_Page_Total_Payback_Chart"), 1);
    if (sameName(Picture.name, QStringLiteral("fpvSummary_PaybackPerYear"))) {
        (void)saveChart(7);
        LoadChartIfName(Picture, Picture.name, 7);
    }
    int n = 0;
    // Energy pictures are numbered by checked box: with G2 and G5 checked, Energy_Picture1 shows
    // chart 2 and Energy_Picture2 chart 5, and later pictures keep their template state.
    for (int i = 1; i <= 6; ++i) {
        if (m_controls->checked(QStringLiteral("G%1").arg(i))) {
            ++n;
            LoadChartIfName(Picture, QStringLiteral("Energy_Picture%1").arg(n), i);
        }
    }
}

bool TEnergyReportData::saveChart(int n)
{
    const auto slot = static_cast<std::size_t>(n - 1);
    const QString file = ReportChartFileName(n);
    // The old chart and file go first, so a failed write leaves this chart missing rather than
    // showing an earlier system's drawing.
    m_charts.at(slot).reset();
    QFile::remove(file);
    const QPicture picture = m_editor.chartPicture(QString::fromLatin1(kChartNames.at(slot)));
    // A null picture from the editor counts as a failure, as does a file that could not be
    // written.
    if (picture.isNull() || !writeChartFile(picture, file)) {
        return false;
    }
    // The cached recording shares the picture with every report object that shows it.
    m_charts.at(slot) = std::make_shared<const ReportRecording>(picture);
    return true;
}

void TEnergyReportData::LoadChartIfName(ReportObject &Picture, const QString &Name, int n) const
{
    if (!sameName(Picture.name, Name)) {
        return;
    }
    Picture.pictureData.clear();
    // A missing chart leaves the picture null and hidden.
    Picture.picture = m_charts.at(static_cast<std::size_t>(n - 1));
    Picture.visible = Picture.picture != nullptr;
}

void TEnergyReportData::SaveChartsAsMetafiles()
{
    // A system's pictures never show another system's charts: the old files go first, and the
    // first chart that cannot be written leaves the rest missing (their pictures stay hidden).
    for (int i = 1; i <= 6; ++i) {
        m_charts.at(static_cast<std::size_t>(i - 1)).reset();
        QFile::remove(ReportChartFileName(i));
    }
    // Chart 7 is not written here; the order decides which charts are lost after a failure: if
    // chart 2 fails, charts 1, 3, 4 and 6 are missing too.
    for (const int i : {5, 2, 1, 3, 4, 6}) {
        if (!saveChart(i)) {
            return;
        }
    }
}

void SetReportPageVisible(ReportTemplate &report, int Index, bool Visible)
{
    // An index outside 0 to 4 is ignored, and so is a page the template does not have.
    if (Index < 0 || Index >= static_cast<int>(ReportPageNames.size())) {
        return;
    }
    if (ReportPage *page =
            report.findPage(QString::fromLatin1(ReportPageNames[static_cast<std::size_t>(Index)]))) {
        page->visible = Visible;
    }
}

void ApplyReportLayout(ReportTemplate &report, QWidget *controlsRoot)
{
    const ReportControls controls(controlsRoot);
    // The one-page report shows only Page1 and raises the record counter to SystemCount so the
    // data reports its end.
    if (controls.checked(QStringLiteral("Page_R1"))) {
        ReportRecordCounter = SystemCount;
        for (int i = 1; i <= 4; ++i) {
            SetReportPageVisible(report, i, false);
        }
        return;
    }
    SetReportPageVisible(report, 0, false);
    const bool systemData = controls.checked(QStringLiteral("Page_R2b"));
    const bool charts = controls.checked(QStringLiteral("Page_R2c"));
    // Page2 is hidden only when charts are asked for without system data; with neither asked, it
    // stays as it is.
    if (!systemData && charts) {
        SetReportPageVisible(report, 1, false);
    }
    // Chart pages follow the number of checked chart boxes: none or unchecked charts hide Page3 to
    // Page5, 1 or 2 boxes hide Page4 and Page5, 3 or 4 hide Page5, 5 or 6 keep all three.
    const int n = checkedChartBoxes(controls);
    if (n < 1 || !charts) {
        SetReportPageVisible(report, 2, false);
        SetReportPageVisible(report, 3, false);
        SetReportPageVisible(report, 4, false);
    } else if (n < 5) {
        SetReportPageVisible(report, 4, false);
        if (n < 3) {
            SetReportPageVisible(report, 3, false);
        }
    }
}

void CheckReportSections(QWidget *controlsRoot, QObject *Sender)
{
    const ReportControls controls(controlsRoot);
    // With at least one section checked there is nothing to correct.
    if (controls.checked(QStringLiteral("Page_R2b")) || controls.checked(QStringLiteral("Page_R2c"))) {
        return;
    }
    auto *systemData = qobject_cast<QAbstractButton *>(controls.find(QStringLiteral("Page_R2b")));
    auto *charts = qobject_cast<QAbstractButton *>(controls.find(QStringLiteral("Page_R2c")));
    // The section the user did not just click is checked again: unchecking Page_R2b checks
    // Page_R2c; a sender that is neither button checks Page_R2b.
    QAbstractButton *partner = Sender == systemData ? charts : systemData;
    if (partner != nullptr) {
        partner->setChecked(true);
    }
    showMessageBox(KvsMessageKind::Information,
                   QStringLiteral("At least one report section has to be selected."));
}

void SetReportPageOptions(const QString &PageName)
{
    bool isReportPage = false;
    for (const char *name : ReportPageNames) {
        // Matches one of the five page names, case-insensitively; any other name is ignored.
        isReportPage = isReportPage || sameName(PageName, name);
    }
    if (!isReportPage) {
        return;
    }
    if (ReportPage *page = EnergyReport().findPage(PageName)) {
        page->backPictureVisible = true;
        page->backPicturePrintable = true;
    }
}

ReportPreparedReport PrepareEnergyReport(IEnergyReportEditor &editor, const ReportProgress &progress)
{
    // A new data object per call: the control index and the chart cache start empty for each
    // preparation.
    TEnergyReportData data(editor);
    ReportPrepareOptions options;
    options.layoutScript = RunEnergyReportLayoutScript;
    options.progress = progress;
    return prepareReport(EnergyReport(), data, options);
}

void GetReportFileBaseName(QString &Name)
{
    if (CurrentFileName.isEmpty()) {
        // A project never saved takes this name.
        Name = QStringLiteral("Energy Project");
        return;
    }
    // Cuts at the last slash, backslash or colon: "C:\Data\Plant A.VLMProj" gives "Plant A"; a
    // name without a dot is kept whole.
    const qsizetype slash = std::max({CurrentFileName.lastIndexOf(u'/'), CurrentFileName.lastIndexOf(u'\\'),
                                      CurrentFileName.lastIndexOf(u':')});
    Name = CurrentFileName.mid(slash + 1);
    const qsizetype dot = Name.lastIndexOf(u'.');
    if (dot >= 0) {
        Name.truncate(dot);
    }
}

namespace {

enum class PdfResult { Written, NoPages, Failed, Cancelled };

// error gets the reason of a failure.
PdfResult createReportPdfFile(IEnergyReportEditor &editor, QString &error)
{
    QString base;
    GetReportFileBaseName(base);
    // The PDF goes to the temporary folder under the project's base name.
    const QString path = QDir(TempFolder).filePath(base + QStringLiteral(".pdf"));
    // Set before preparing, so EmailReport can name the file in its failure message even when
    // writing failed.
    MailAttachmentPath = path;
    OutputProgress progress(editor, true, kWritingPage);
    const ReportPreparedReport report =
        prepareWithWaitLabel(editor, QStringLiteral("WaitLabel04"), progress.callback());
    // A cancel during preparation ends before anything is written.
    if (report.stopped) {
        return PdfResult::Cancelled;
    }
    // No pages means no section was selected.
    if (report.pages.empty()) {
        return PdfResult::NoPages;
    }
    if (writePdfFile(report, path, error, progress.callback())) {
        return PdfResult::Written;
    }
    // A write the progress window stopped counts as cancelled, not as a failure.
    return progress.cancelled() ? PdfResult::Cancelled : PdfResult::Failed;
}

} // namespace

bool CreateReportPdf(IEnergyReportEditor &editor)
{
    QString error;
    const PdfResult result = createReportPdfFile(editor, error);
    // Only the no-section case is told here; a failed or cancelled PDF just answers false.
    if (result == PdfResult::NoPages) {
        sayNoSection();
    }
    return result == PdfResult::Written;
}

void EmailReport(IEnergyReportEditor &editor)
{
    QString error;
    switch (createReportPdfFile(editor, error)) {
    case PdfResult::NoPages:
        sayNoSection();
        return;
    case PdfResult::Cancelled:
        return;
    case PdfResult::Failed:
        // Turned into the error message with the attachment's path and the reason by
        // RunReportAction.
        throw ReportOutputFailed(MailAttachmentPath, error);
    case PdfResult::Written:
        // Without a sender the PDF is made but not mailed.
        if (mailSender) {
            mailSender(MailAttachmentPath);
        }
        return;
    }
}

void ExportReport(IEnergyReportEditor &editor)
{
    // Emplaced before the save dialog, so Frame1 is hidden for the whole RTF preparation and
    // writing.
    std::optional<RtfRunning> rtfGuard; // reset on every way out
    QString base;
    GetReportFileBaseName(base);
    auto *selection =
        qobject_cast<QComboBox *>(child(editor.reportControls(), QStringLiteral("ExportSelection")));
    const int index = selection == nullptr ? -1 : selection->currentIndex();
    struct Format
    {
        QString extension;
        QString filter;
    };
    const std::array<Format, 7> formats{{
        {QStringLiteral("pdf"), QStringLiteral("Adobe PDF Files (*.pdf)")},
        {QStringLiteral("rtf"), QStringLiteral("Rich Text Files (*.rtf)")},
        {QStringLiteral("html"), QStringLiteral("HTML Files (*.html *.htm)")},
        {QStringLiteral("gif"), QStringLiteral("GIF Images (*.gif)")},
        {QStringLiteral("bmp"), QStringLiteral("BMP Images (*.bmp)")},
        {QStringLiteral("jpg"), QStringLiteral("JPEG Images (*.jpg *.jpeg)")},
        {QStringLiteral("tif"), QStringLiteral("TIFF Images (*.tif *.tiff)")},
    }};
    // A missing combo box or an index outside the seven formats exports nothing, silently.
    if (index < 0 || index >= static_cast<int>(formats.size())) {
        return;
    }
    if (index == 1) {
        rtfGuard.emplace();
    }
    const Format &format = formats[static_cast<std::size_t>(index)];
    const QString path = askExportFile(editor, base, format.extension, format.filter);
    if (path.isEmpty()) {
        return; // cancelled
    }
    OutputProgress progress(editor, true, kWritingPage);
    const ReportPreparedReport report = PrepareEnergyReport(editor, progress.callback());
    // A cancel during preparation ends without a message.
    if (report.stopped) {
        return;
    }
    if (report.pages.empty()) {
        // The progress window goes before the message, which would otherwise open under it.
        progress.finish();
        sayNoSection();
        return;
    }
    QString error;
    bool written = false;
    switch (index) {
    case 0:
        written = writePdfFile(report, path, error, progress.callback());
        break;
    case 1:
        written = writeStreamed(writeReportRtf, report, path, error, progress.callback());
        break;
    case 2:
        written = writeStreamed(writeReportHtml, report, path, error, progress.callback());
        break;
    default: {
        constexpr std::array<ReportImageFormat, 4> images{ReportImageFormat::Gif, ReportImageFormat::Bmp,
                                                          ReportImageFormat::Jpeg, ReportImageFormat::Tiff};
        // Indexes 3 to 6 give GIF, BMP, JPEG and TIFF, in the order of the format list above.
        written = writeReportImages(report, path, images[static_cast<std::size_t>(index - 3)], 150, nullptr,
                                    &error, progress.callback());
        break;
    }
    }
    progress.finish();
    if (!written) {
        // Throws, so nothing below runs after a failed or cancelled write.
        cancelledOrFailed(progress, path, error);
    }
    // Only a written RTF file is opened afterwards, with the system's default handler for it.
    if (index == 1) {
        (void)Services().openUrl(QUrl::fromLocalFile(path));
    }
}

void PrintOrPreviewReport(IEnergyReportEditor &editor, bool Preview)
{
    // This window shows the preparation only; printing opens its own window later.
    OutputProgress preparing(editor, true, QString());
    const ReportPreparedReport report =
        prepareWithWaitLabel(editor, Preview ? QStringLiteral("WaitLabel01") : QStringLiteral("WaitLabel02"),
                             preparing.callback());
    // Closed before any preview, printer dialog or message of this output.
    preparing.finish();
    if (report.stopped) {
        return;
    }
    if (report.pages.empty()) {
        sayNoSection();
        return;
    }
    if (Preview) {
        reportOutputUi().showPreview(report, dialogParent(editor));
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    // Cancelling the printer dialog ends the output without printing.
    if (!reportOutputUi().askPrinter(printer, dialogParent(editor))) {
        return;
    }
    OutputProgress printing(editor, false, QStringLiteral("Printing page %1 of %2..."));
    const KvsPrintResult printed = printReportPages(report, printer, printing.callback());
    printing.finish();
    // Told as the preview's Print tells it, with the file and the reason.
    sayPrintFailure(printed);
}

void RunReportAction(IEnergyReportEditor &editor, uint8_t Mode)
{
    // Both checks come before the running guard, so their messages show without locking the
    // editor.
    if (!ProjectActive) {
        showMessageBox(KvsMessageKind::Plain, QStringLiteral("There is currently no active project, click on "
                                                             "New under the File menu to start a project."));
        return;
    }
    if (SystemCount < 1) {
        showMessageBox(KvsMessageKind::Plain, QStringLiteral("Project does not contain any systems."));
        return;
    }
    // A second output cannot start while one runs (the window stays responsive meanwhile).
    static bool outputRunning = false;
    // Pending events run during an output, so a second request can reach this; it is ignored while
    // the first lasts.
    if (outputRunning) {
        return;
    }
    outputRunning = true;
    const RunningGuard running(editor);
    // Clears the flag on every way out, exceptions included; declared after the editor guard, so
    // it is released first.
    const std::unique_ptr<bool, void (*)(bool *)> releaseOutput(&outputRunning,
                                                                [](bool *flag) { *flag = false; });
    // When feature 34 is disabled, every system 1 to SystemCount is recalculated first (with its
    // record updated when ProjectType is 0), and Page1 and Page2 get their back picture shown and
    // printable.
    if (IsFeatureDisabled(34)) {
        for (int32_t i = 1; i <= SystemCount; ++i) {
            if (ProjectType == 0) {
                editor.Update_Record_System(i);
            }
            editor.Calculate_Single_System(i, 0);
        }
        SetReportPageOptions(QStringLiteral("Page1"));
        SetReportPageOptions(QStringLiteral("Page2"));
    }
    QString tail;
    switch (Mode) {
    case kReportEmail:
        tail = QStringLiteral("while e-mailing.");
        break;
    case kReportExport:
        tail = QStringLiteral("while exporting the active report.");
        break;
    case kReportPrint:
        tail = QStringLiteral("while printing.");
        break;
    case kReportPreview:
        tail = QStringLiteral("during print preview.");
        break;
    default:
        break;
    }
    // An unknown mode gets no tail and runs no output.
    const QString message = QStringLiteral("An error has occurred ") + tail;
    // Every output starts before its first system, with the order built for this run.
    ReportRecordCounter = 0;
    ReportSystem = -1;
    editor.BuildSystemOrder();
    // Saved so that anything changing the display name during the output is undone below.
    const QString title = QGuiApplication::applicationDisplayName();
    try {
        switch (Mode) {
        case kReportEmail:
            EmailReport(editor);
            break;
        case kReportExport:
            ExportReport(editor);
            break;
        case kReportPrint:
            PrintOrPreviewReport(editor, false);
            break;
        case kReportPreview:
            PrintOrPreviewReport(editor, true);
            break;
        default:
            break;
        }
    } catch (const ReportOutputCancelled &) {
        // cancelled in the progress window: nothing to say
    } catch (const ReportOutputFailed &failed) {
        // A failure with a file shows the message, a blank line, the native path and the reason;
        // one without shows the message alone.
        showMessageBox(KvsMessageKind::Plain,
                       failed.path().isEmpty()
                           ? message
                           : QStringLiteral("%1\n\n%2\n%3")
                                 .arg(message, QDir::toNativeSeparators(failed.path()), failed.reason()));
    } catch (...) {
        // Any other exception of an output gets the plain error message for its mode.
        showMessageBox(KvsMessageKind::Plain, message);
    }
    if (QGuiApplication::applicationDisplayName() != title) {
        QGuiApplication::setApplicationDisplayName(title);
    }
}
