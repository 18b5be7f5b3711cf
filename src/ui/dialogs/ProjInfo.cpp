/*
 * Fills the summary's labels each time the program shows the dialog, taking their texts from
 * controls of the editor window found by object name, and prints the dialog's image. editorText
 * reads a control's text property. SetLabelFromEdit and SetProjectTotalLabel then choose between
 * that text, fixed texts and defaults, using the global SystemCount and ProjectType. The editor is
 * FanForm unless a test installs another source.
 */
#include "ProjInfo.h"

#include <QLabel>
#include <QLayout>
#include <QPalette>
#include <QPushButton>
#include <QShowEvent>
#include <QVariant>

#include "Fan.h"
#include "KvsForms.h"
#include "KvsNamedChild.h"
#include "KvsPrinting.h"
#include "KvsServices.h"
#include "KvsUiHelper.h"
#include "PrintSetup2.h"
#include "VarQ7.h"
#include "ui_ProjInfo.h"

namespace {

std::function<QWidget *()> &editorSource()
{
    static std::function<QWidget *()> source;
    return source;
}

QWidget *editorWindow()
{
    if (const auto &source = editorSource()) {
        // An installed source is used even when it answers null, and then every lookup misses.
        return source();
    }
    return FanForm;
}

const QString kNotDefined = QStringLiteral("<Not Defined>");
const QString kNotAvailable = QStringLiteral("<NA>");

} // namespace

TProjectInfo::TProjectInfo(QWidget *parent) : QDialog(parent), m_ui(std::make_unique<Ui::ProjInfo>())
{
    m_ui->setupUi(this);
    // White background: the palette's window colour is only painted with autoFillBackground on.
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setAutoFillBackground(true);

    connect(m_ui->PrintProj, &QPushButton::clicked, this, &TProjectInfo::PrintProjClick);
    connect(m_ui->HelpButton, &QPushButton::clicked, this, &TProjectInfo::HelpButtonClick);
    connect(m_ui->CloseButton, &QPushButton::clicked, this, &TProjectInfo::CloseButtonClick);
    FixSizeWhenFirstShown(this, QSize(699, 524));
}

TProjectInfo::~TProjectInfo() = default;

void TProjectInfo::setEditorSource(std::function<QWidget *()> source)
{
    editorSource() = std::move(source);
}

void TProjectInfo::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous()) {
        FormShow();
    }
}

std::optional<QString> TProjectInfo::editorText(const QString &name) const
{
    const QWidget *editor = editorWindow();
    if (editor == nullptr) {
        return std::nullopt;
    }
    const QWidget *control = findNamedChild<QWidget>(editor, name);
    if (control == nullptr) {
        return std::nullopt;
    }
    // Any control with a text property counts, labels and line edits alike. A control without that
    // property gives nothing, as a missing control does.
    const QVariant text = control->property("text");
    return text.isValid() ? std::optional<QString>(text.toString()) : std::nullopt;
}

void TProjectInfo::SetLabelFromEdit(QLabel *Label, const QString &EditName, const QString &Default)
{
    // A missing edit and a blank one are treated alike: '  ACME ' shows 'ACME', and '   ' shows
    // the default.
    const QString text = editorText(EditName).value_or(QString()).trimmed();
    Label->setText(text.isEmpty() ? Default : text);
}

void TProjectInfo::SetProjectTotalLabel(QLabel *Label, const QString &SingleText, const QString &MultiText,
                                        const QString &Default)
{
    QString text = Default;
    // A ProjectType other than 0 or 1 keeps Default even when there are systems.
    if (SystemCount > 0) {
        if (ProjectType == 0) {
            text = SingleText;
        } else if (ProjectType == 1) {
            text = MultiText;
        }
    }
    Label->setText(text);
}

void TProjectInfo::FormShow()
{
    SetLabelFromEdit(m_ui->Field01, QStringLiteral("ProjectName"), QStringLiteral("<No Name>"));
    SetLabelFromEdit(m_ui->Field02, QStringLiteral("ContactFor"), kNotDefined);
    SetLabelFromEdit(m_ui->Field03, QStringLiteral("TitleFor"), kNotDefined);
    SetLabelFromEdit(m_ui->Field04, QStringLiteral("CompanyFor"), kNotDefined);

    // A result label the editor lacks shows the default as well.
    const auto total = [this](QLabel *label, const char *single, const char *multi, const QString &none) {
        // Both names are looked up before the project type picks one, so each lookup already
        // carries its own fallback to the label's default.
        SetProjectTotalLabel(label, editorText(QString::fromLatin1(single)).value_or(none),
                             editorText(QString::fromLatin1(multi)).value_or(none), none);
    };
    // Both names are the same, so the label copies the editor's label of that name in either
    // project type and is emptied when there are no systems.
    total(m_ui->Co2LabelMain, "Co2LabelMain", "Co2LabelMain", QString());
    // With systems in a single-system project, Drive01 shows the text of Tot_Kw_System; in a
    // multi-system project, that of Tot_Kw_System3; with no systems, it shows <NA>.
    total(m_ui->Drive01, "Tot_Kw_System", "Tot_Kw_System3", kNotAvailable);
    total(m_ui->Drive01_Co2, "Tot_Co2_System", "Tot_Co2_System3", kNotAvailable);
    // Fixed captions, shown once there are systems and blank otherwise.
    SetProjectTotalLabel(m_ui->lblFlowCtrl, QStringLiteral("Present System"),
                         QStringLiteral("Present System"), QString());
    SetProjectTotalLabel(m_ui->lblVariSpedDriv, QStringLiteral("VFD System"), QStringLiteral("VFD System"),
                         QString());
    total(m_ui->Payback01, "PaybackLabel02", "PaybackLabel023", kNotAvailable);
    total(m_ui->Present01, "Tot_Present_Kw", "Tot_Present_Kw3", kNotAvailable);
    total(m_ui->Present01_Co2, "Tot_Present_Co2", "Tot_Present_Co23", kNotAvailable);
    total(m_ui->Save01, "Tot_Kw_Saved", "Tot_Kw_Saved3", kNotAvailable);
    total(m_ui->Save01_Co2, "Tot_Co2_Saved", "Tot_Co2_Saved3", kNotAvailable);
    // Also shows <Not Defined> when ProjectType is neither 0 nor 1.
    SetProjectTotalLabel(m_ui->System_Type, QStringLiteral("Single System Project"),
                         QStringLiteral("Multi System Project"), kNotDefined);
    total(m_ui->WeightLabelMain, "WeightLabelMain", "WeightLabelMain", QString());

    m_ui->System_Defined->setText(QString::number(SystemCount));
}

void TProjectInfo::PrintProjClick()
{
    QPrinter &printer = EditorPrinter();
    // The window's image is printed only when executePrint answers True.
    if (PrinterDialogs().executePrint(printer, this)) {
        (void)PrintWindowImageOrSay(this, printer);
    }
}

void TProjectInfo::HelpButtonClick()
{
    Services().showHelp(QStringLiteral("Project_Information"));
}

void TProjectInfo::CloseButtonClick()
{
    close();
}
