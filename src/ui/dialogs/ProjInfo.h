#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QDialog>

class QLabel;
namespace Ui {
class ProjInfo;
}

// A one-page summary of the active project: its contact data and its energy, CO2 and payback
// totals, copied from the system editor's edits and result labels each time it is shown.
class TProjectInfo final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TProjectInfo)

public:
    explicit TProjectInfo(QWidget *parent);
    ~TProjectInfo() override;

    void FormShow();
    void PrintProjClick();
    void HelpButtonClick();
    void CloseButtonClick();

    // Where the editor's edits and labels are looked up by name: the system editor (FanForm)
    // unless replaced; an empty function restores it. For tests.
    static void setEditorSource(std::function<QWidget *()> source);

protected:
    void showEvent(QShowEvent *event) override;

private:
    // The label shows the edit's text without surrounding blanks, or Default when that is empty
    // or there is no such edit.
    void SetLabelFromEdit(QLabel *Label, const QString &EditName, const QString &Default);
    // Default without systems; else SingleText for a single-system project, MultiText for a
    // multi-system one.
    void SetProjectTotalLabel(QLabel *Label, const QString &SingleText, const QString &MultiText,
                              const QString &Default);
    // The text of the editor's control of that name; nothing when there is none.
    [[nodiscard]] std::optional<QString> editorText(const QString &name) const;

    std::unique_ptr<Ui::ProjInfo> m_ui;
};
