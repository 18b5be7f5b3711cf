#pragma once

#include <memory>

#include <QDialog>

namespace Ui {
class TAppSel2;
}

// The choice of the new-project chooser, consumed by the system editor's show handler.
// SetupDone: a choice was made since the editor last consumed one (the editor sets it back).
extern bool SetupDone;
// Application type of a single-system project: 0 fan, 1 pump, 2 cooling tower; -1 multi-system.
extern int SelectedAppType;

// The new-project chooser: a single-system project of one application type, or a multi-system
// project. One instance, APPSEL2, shown modally by New Project.
class TAppSel2 final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TAppSel2)

public:
    explicit TAppSel2(QWidget *parent);
    ~TAppSel2() override;

    void SetUpSingleSystemProject(bool &Success);
    void SetUpMultiSystemProject(bool &Success);

    void BitBtn1Click();
    void BitBtn2Click();
    void ESCCANCELClick();
    void HelpButtonClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormCreate();
    void FormShow();

    std::unique_ptr<Ui::TAppSel2> m_ui;
};
