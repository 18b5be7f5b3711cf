// The duty cycle of the system page: its check, the default profile of each application type,
// and the inputs that the application type shows.

#include "Fan.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>

#include "KvsChart.h"
#include "KvsEnergyFeatures.h"
#include "KvsEnergyUiHelper.h"
#include "KvsNamedChild.h"
#include "KvsServices.h"
#include "KvsShared.h"
#include "KvsUiHelper.h"
#include "VarQ7.h"
#include "ui_Fan.h"
#include "ui_FanGraphs.h"
#include "ui_FanStep3Syst.h"

namespace {

const QColor kDutyOkColour(21, 180, 255);
const QColor kDutyWrongColour(255, 0, 0);

void setSeriesColour(TKvsChartSeries *series, const QColor &colour)
{
    if (series != nullptr) {
        series->setColor(colour);
    }
}

} // namespace

void TFanForm::orderDutyCycleTabs()
{
    // The form's order goes down the flow and time columns first; a user reads (and types) a
    // duty point as one row: its flow, its time, its label and its alternate-rate box. After the
    // last row Tab goes on to what followed the columns before.
    QWidget *last = m_chkPeakSelect[10];
    QWidget *after = last->nextInFocusChain();
    const auto inDutyCycle = [this](const QWidget *w) {
        return m_step3Syst->pnlStp3_EditSyst_DutyCyclCols->isAncestorOf(w);
    };
    while (after != last && (inDutyCycle(after) || !(after->focusPolicy() & Qt::TabFocus))) {
        after = after->nextInFocusChain();
    }
    QWidget *previous = nullptr;
    for (int i = 1; i <= 10; ++i) {
        QWidget *const row[] = {findNamedChild<QLineEdit>(this, QStringLiteral("A%1").arg(125 + i)),
                                findNamedChild<QLineEdit>(this, QStringLiteral("A%1").arg(115 + i)),
                                m_ccbStp3_EditSyst_FlowPercLabl[i], m_chkPeakSelect[i]};
        for (QWidget *w : row) {
            if (previous != nullptr && w != nullptr) {
                setTabOrder(previous, w);
            }
            previous = w != nullptr ? w : previous;
        }
    }
    if (previous != nullptr && after != last) {
        setTabOrder(previous, after);
    }
}

bool TFanForm::ValidateDutyCycle(bool Silent)
{
    bool failed = false;
    QString duplicate;
    std::array<int32_t, 10> flow{};
    std::array<int32_t, 10> time{};
    for (int i = 1; i <= 10; ++i) {
        flow[i - 1] = ReadPrmEditInteger(static_cast<uint8_t>(25 + i), 0);
        time[i - 1] = ReadPrmEditInteger(static_cast<uint8_t>(15 + i), 0);
    }
    // Two points at one flow are one point, unless one of them is billed at the other rate.
    for (int i = 1; i <= 10 && !failed; ++i) {
        if (flow[i - 1] <= 0) {
            continue;
        }
        for (int j = 1; j <= 10; ++j) {
            if (j != i && flow[j - 1] == flow[i - 1] &&
                m_chkPeakSelect[i]->isChecked() == m_chkPeakSelect[j]->isChecked()) {
                if (!Silent) {
                    showMessageBox(KvsMessageKind::Error,
                                   QStringLiteral("Duplicate Flow Percentage entered.\nPlease re-enter Flow "
                                                  "Percentages or click Restore button."));
                }
                failed = true;
                duplicate = QStringLiteral("Duplicate");
                break;
            }
        }
    }
    m_step3Syst->DuplicateLabel->setText(duplicate);

    int32_t total = 0;
    for (const int32_t t : time) {
        total += t;
    }
    const QString totalText = IntegerToText(total, 0, 0) + QStringLiteral("%");
    QPalette palette = m_step3Syst->TotalDutyCycle->palette();
    if (total != 100) {
        if (!Silent && !failed) {
            showMessageBox(
                KvsMessageKind::Error,
                QStringLiteral("Total Duty Cycle Percentages should equal 100%.\nPercentages entered "
                               "currently equal: ") +
                    totalText);
        }
        failed = true;
        palette.setColor(QPalette::WindowText, kDutyWrongColour);
        setSeriesColour(Series(QStringLiteral("DutySeries1")), kDutyWrongColour);
    } else {
        palette.setColor(QPalette::WindowText, QColor(Qt::black));
        setSeriesColour(Series(QStringLiteral("DutySeries1")), kDutyOkColour);
    }
    m_step3Syst->TotalDutyCycle->setText(totalText);
    m_step3Syst->TotalDutyCycle->setPalette(palette);

    if (IsFeatureEnabled(11)) {
        std::array<float, 10> flowPct{};
        std::array<float, 10> timePct{};
        for (size_t i = 0; i < 10; ++i) {
            flowPct[i] = static_cast<float>(flow[i]);
            timePct[i] = static_cast<float>(time[i]);
        }
        drawDutyChart(flowPct, timePct);
    }
    return !failed;
}

bool TFanForm::IsDutyCycleValid()
{
    return ValidateDutyCycle(true);
}

void TFanForm::RestoreDutyCycleDefaults()
{
    int profile = 0;
    switch (ComboSelectedObject(m_step3Syst->AppType, -1)) {
    case 0:
        profile = 1;
        break;
    case 1:
        profile = 2;
        break;
    case 2:
        profile = 3;
        break;
    default:
        return;
    }
    for (int i = 1; i <= 10; ++i) {
        QComboBox *label = m_ccbStp3_EditSyst_FlowPercLabl[i];
        label->setCurrentIndex(DefaultFlowPercentLabels[static_cast<size_t>(i - 1)]);
        label->setEditText(QString());
        LoadPrmEditFromFlowProfile(static_cast<uint8_t>(25 + i), profile);
        LoadPrmEditFromFlowProfile(static_cast<uint8_t>(15 + i), profile);
    }
    (void)IsDutyCycleValid();
}

void TFanForm::Set_Application_Type(int ApplicationType)
{
    (void)ComboSelectObject(m_step3Syst->AppType, ApplicationType);
    ApplyApplicationTypeUi();
}

void TFanForm::ApplyApplicationTypeUi()
{
    const int type = ComboSelectedObject(m_step3Syst->AppType, -1);
    if (type >= 0 && type <= 2) {
        m_uiHelper->SetApplicationMode(static_cast<uint8_t>(type + 2));
    }
    // One "Flow Control:" label stands before the fan's and the pump's list: its Alt+letter
    // leads to the one shown.
    if (QComboBox *flowControl = GetFlowControlCombo(type)) {
        m_step3Syst->FlowControlLabel->setBuddy(flowControl);
    }
}

void TFanForm::AppTypeChange()
{
    appTypeChanged(false);
}

void TFanForm::appTypeChanged(bool byUser)
{
    ApplyApplicationTypeUi();
    // Only a change the user made on the system page brings the default duty cycle of the type.
    if (EditorShown && m_ui->PageControl1->currentWidget() == m_ui->Step3 &&
        m_ui->pnlStp3_EditSyst->isVisibleTo(m_ui->Step3) && (byUser || m_step3Syst->AppType->hasFocus())) {
        RestoreDutyCycleDefaults();
    }
}

void TFanForm::DutyCycleButtonClick()
{
    if (ProjectType != 0 || !ValidateDutyCycle(false)) {
        return;
    }
    ApplyProjectInfo();
    m_uiHelper->ShowSystemGraph(m_graphs->tasGrph_Syst_DutyCycl);
}
