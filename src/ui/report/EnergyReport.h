#pragma once

// The energy report of the system editor: its data set (one record per system in tree order), the
// value handler that answers the template's variables from the editor's controls, the before-print
// filling of memos and pictures, the page layout options, and the outputs (preview, print, export,
// e-mail) behind one dispatcher. The editor is reached through IEnergyReportEditor; its labels,
// edits and boxes are read by objectName.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include <QPicture>
#include <QString>

#include "ReportEngine.h"

class QWidget;

// What the report needs from the system editor.
class IEnergyReportEditor
{
public:
    IEnergyReportEditor() = default;
    virtual ~IEnergyReportEditor() = default;
    IEnergyReportEditor(const IEnergyReportEditor &) = delete;
    IEnergyReportEditor &operator=(const IEnergyReportEditor &) = delete;
    IEnergyReportEditor(IEnergyReportEditor &&) = delete;
    IEnergyReportEditor &operator=(IEnergyReportEditor &&) = delete;

    // The window whose controls (labels, edits, boxes, step-5 options) the report reads by name.
    [[nodiscard]] virtual QWidget *reportControls() = 0;
    // The stored system into the editor; the edits filled; the system recalculated and shown.
    virtual void Transfer_Record_To_System(int32_t SystemIndex) = 0;
    virtual void Set_Fields(int Mode) = 0;
    virtual void Calculate_Single_System(int32_t SystemIndex, int Mode) = 0;
    // The editor's inputs into system SystemIndex (only when they differ).
    virtual void Update_Record_System(int32_t SystemIndex) = 0;
    // SystemOrder in tree order.
    virtual void BuildSystemOrder() = 0;
    // The editor's chart of that objectName recorded as a drawing at the size of the report's
    // picture boxes; a null picture when the editor has no such chart.
    [[nodiscard]] virtual QPicture chartPicture(const QString &chartName) = 0;
    // The program setup's report texts and logo.
    [[nodiscard]] virtual QString companyInfo() = 0;
    [[nodiscard]] virtual QString preparedBy() = 0;
    [[nodiscard]] virtual QString companyLogoFile() = 0;
    // Locks (True) or unlocks the editor's report commands, step changes and close.
    virtual void setReportRunning(bool running) = 0;
};

// Output modes of RunReportAction.
enum : uint8_t { kReportEmail = 0, kReportExport = 1, kReportPrint = 2, kReportPreview = 3 };

extern const std::array<const char *, 5> ReportPageNames;
extern int32_t ReportSystem;        // system last loaded by the value handler; -1 none
extern int32_t ReportRecordCounter; // systems loaded in the current run
extern bool RtfExportRunning;

// The report template as the program holds it (page options set by SetReportPageOptions stay).
[[nodiscard]] ReportTemplate &EnergyReport();

// The mail sender: receives the PDF path as the one attachment. Until one is registered, e-mail
// makes the PDF and stops there.
void setReportMailSender(std::function<void(const QString &attachment)> sender);

// Where the company logo file comes from (the logo settings register it); until then the report
// prints no logo.
void setReportCompanyLogoSource(std::function<QString()> source);
[[nodiscard]] QString ReportCompanyLogoFile();

// The chart picture file of chart n (1..7) in the temporary folder.
[[nodiscard]] QString ReportChartFileName(int n);

class ReportControls;

// One run's callbacks: data set, values, before-print filling and the page layout.
class TEnergyReportData final : public ReportCallbacks
{
public:
    explicit TEnergyReportData(IEnergyReportEditor &editor);
    ~TEnergyReportData() override;

    void first() override;
    void decidePages(ReportTemplate &run) override;
    [[nodiscard]] int recordCount() override;
    [[nodiscard]] QString value(const QString &name, int record) override;
    void beforePrint(ReportObject &object, int record) override;

    // The data set's events and the value handler.
    void ArrayDsFirst();
    void ArrayDsCheckEof(bool &Eof) const;
    void EnergyReportGetValue(const QString &VarName, QString &Value, int Record);
    // The before-print work for one object.
    void PrepareReportObject(ReportObject *Obj);
    void ApplyObjectVisibility(ReportObject &Obj) const;
    void FillSummaryMemos(ReportObject &Memo) const;
    void FillReportPictures(ReportObject &Picture);
    void SaveChartsAsMetafiles();

private:
    [[nodiscard]] QString ruleValue(const QString &name) const;
    // Records chart n (1..7) of the editor and writes it as its chart file; False on failure.
    [[nodiscard]] bool saveChart(int n);
    // Fills the picture of that name with chart n as last saved; hidden when it was not saved.
    void LoadChartIfName(ReportObject &Picture, const QString &Name, int n) const;

    IEnergyReportEditor &m_editor;
    std::unique_ptr<ReportControls> m_controls; // the editor's controls, indexed by name
    // The charts as last written into their files, null when not written: the pages replay these
    // drawings instead of reading the files back.
    std::array<ReportPicture, 7> m_charts;
};

// Every variable name the value handler knows, in its families.
[[nodiscard]] const QStringList &EnergyReportVariableNames();

// Hides the pages the layout options leave out (it never shows one); in the one-page report the
// data set is made to end after one record.
void ApplyReportLayout(ReportTemplate &report, QWidget *controls);
void SetReportPageVisible(ReportTemplate &report, int Index, bool Visible);
// Keeps at least one of the two report sections chosen.
void CheckReportSections(QWidget *controls, QObject *Sender);
void SetReportPageOptions(const QString &PageName);

void RunReportAction(IEnergyReportEditor &editor, uint8_t Mode);
void GetReportFileBaseName(QString &Name);
// Writes the report as PDF into the temporary folder; True only when the whole file was written.
[[nodiscard]] bool CreateReportPdf(IEnergyReportEditor &editor);
void EmailReport(IEnergyReportEditor &editor);
void ExportReport(IEnergyReportEditor &editor);
void PrintOrPreviewReport(IEnergyReportEditor &editor, bool Preview);

// The report prepared for the editor's current options (no dialogs, nothing written); progress
// follows it page by page and may stop it.
[[nodiscard]] ReportPreparedReport PrepareEnergyReport(IEnergyReportEditor &editor,
                                                       const ReportProgress &progress = {});
