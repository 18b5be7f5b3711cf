#pragma once

#include <memory>

#include <QDialog>

#include "KvsForms.h" // SetupDone, SelectedAppType: the choice this dialog leaves

namespace Ui {
class TAppSel2;
}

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
