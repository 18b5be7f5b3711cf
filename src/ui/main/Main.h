#pragma once

#include <functional>
#include <memory>

#include <QMainWindow>
#include <QPointer>
#include <QString>

class QAction;
class QDialog;
class QLabel;
class QTimer;
class TLink;
class TReg;
class THelp;

namespace Ui {
class TForm1;
}

// The main window: the project's life cycle (new, open, save, close, exit), the menus and
// toolbar, the status bar, the four most recent project files and the commands that open the
// other windows. One instance, Form1; the system editor calls its save, status and help commands.
class TForm1 final : public QMainWindow
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TForm1)

public:
    explicit TForm1(QWidget *parent);
    ~TForm1() override;

    // ---- Project commands ----
    void NewProjectClick();
    void ActiveProjectClick();
    void StatusPanel3Click() { ActiveProjectClick(); }
    void OpenfilebuttonClick();
    // Save and Save As answer whether the project was written (the editor's buttons ignore it).
    bool btnSaveClick();
    bool SaveAsClick();
    void CloseProjectClick();
    void QuitClick();

    // False means the user cancelled (or the save he asked for was not written).
    [[nodiscard]] bool ConfirmSaveActiveProject();
    // False means the project stays open.
    [[nodiscard]] bool CloseActiveProject();
    // True when the project was loaded and the editor was shown.
    bool OpenProject(const QString &FileName, bool AddToHistory);
    void SetProjectFolder(const QString &FileName);

    // ---- Menus, status bar, recent files ----
    // Runs once, when the window is first shown (tests may call it before show()).
    void FormShow();
    void Update_Status();
    void GetHelp(const QString &Topic);
    void AddToFileHistory(const QString &Path);
    void UpdateFileHistoryMenu();
    void ShowFileHistoryItem(int Index, const QString &Path);
    void IncrementReportNumber();
    void HISClick(int Index); // HIS1 .. HIS4
    void ProgramSetupClick();
    void Formular2Click();     // Formulas (English Units)
    void dxBarButton16Click(); // Formulas (Metric Units)
    void BtnCalcClick();
    void Contents1Click();
    void btnHomePageClick();
    void CheckUpdateButton9Click();
    void About1Click();
    void SplashTimerTimer();
    // Handlers no menu item or button is bound to.
    void ProjectInfoClick();
    void DummyLinkClick();
    bool OpenDocument(const QString &Name);

    // The folder the open and save dialogs start in.
    [[nodiscard]] QString initialFolder() const { return m_initialFolder; }

    // Showing the system editor is a modal loop of its own; tests replace it with a function
    // that stands for the user's session in the editor. An empty function restores the editor.
    void setEditorRunner(std::function<void()> runner) { m_editorRunner = std::move(runner); }
    // Likewise for the other modal windows this one shows (chooser, setup, calculators, about
    // box): the function runs the dialog and answers its result. Empty: QDialog::exec.
    void setModalRunner(std::function<int(QDialog &)> runner) { m_modalRunner = std::move(runner); }

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createActions();
    // The save question and what the program keeps when it ends (the last project folder); False
    // when the user cancelled. The window's close asks it, and so does an update before it
    // restarts the program, which then ends without closing the window (and asking again).
    [[nodiscard]] bool confirmProgramEnd();
    // The start-up update check's answer, in the status bar's update panel.
    void showUpdateAvailable(bool found);
    void showEditor();
    int runModal(QDialog &dialog);
    void reloadProgramOptions();
    // OpenProject's reading of the file into the program, up to the recent-file list; False when
    // the file was refused.
    [[nodiscard]] bool loadProjectFile(const QString &FileName, bool AddToHistory);
    // One warning naming the systems of the project just opened whose flow control step 3 does
    // not list.
    void warnOfUnlistedFlowControls();
    [[nodiscard]] bool saveProjectAs();
    // Writes the project to FileName after checking that it opens again; true when written.
    [[nodiscard]] bool writeProject(const QString &FileName);
    void showNoProjectMessage();
    // An open project with systems to save; otherwise says why not and returns false.
    [[nodiscard]] bool projectCanBeSaved();
    [[nodiscard]] QString editorProjectName() const;

    std::unique_ptr<Ui::TForm1> m_ui;
    TReg *REGIST = nullptr;
    THelp *hlpHelp = nullptr;
    QTimer *SplashTimer = nullptr;
    QLabel *StatusPanel1 = nullptr;
    QLabel *StatusPanel2 = nullptr;
    QLabel *StatusPanel3 = nullptr;
    QLabel *STATUSPANEL4 = nullptr;
    TLink *Calculator = nullptr;
    TLink *DocumentLink = nullptr;
    TLink *DummyLink = nullptr;
    TLink *FeedbackLink1 = nullptr;
    QString m_initialFolder;
    bool m_formShown = false;
    std::function<void()> m_editorRunner;
    std::function<int(QDialog &)> m_modalRunner;
};
