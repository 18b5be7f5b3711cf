// Parameter edits of the system editor: reading an edit within its parameter's limits, the
// handlers that run when an edit is entered and left, and the key filters of the form's edits.

#include "Fan.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>

#include "FileQ7.h"
#include "KvsEnergyProject.h"
#include "KvsPrmEdit.h"
#include "KvsServices.h"
#include "KvsUiHelper.h"
#include "VarQ7.h"
#include "ui_FanStep1.h"
#include "ui_FanStep2.h"
#include "ui_FanStep3Proj.h"
#include "ui_FanStep3Syst.h"
#include "ui_FanStep4Over.h"

namespace {

constexpr const char *kValueOnEnter = "vlmValueOnEnter";
constexpr float kRebatePerPowerUnitMaximum = 250.0F; // money per hp or kW

// The parameters whose edits only get the plain range check when left.
bool isRangeChecked(int n)
{
    return (n >= 1 && n <= 7) || n == 11 || (n >= 13 && n <= 15) || n == 36 || n == 37;
}

bool isDutyCycleParameter(int n)
{
    return n >= 16 && n <= 35;
}

} // namespace

bool TFanForm::isParameterEdit(const QObject *object) const
{
    if (object == nullptr) {
        return false;
    }
    return std::find(m_prmEdits.begin() + 1, m_prmEdits.end(), object) != m_prmEdits.end();
}

void TFanForm::ReadEditInRange(bool &Success, QObject *Sender, float &Value)
{
    Success = false;
    Value = 0.0F;
    auto *edit = qobject_cast<QLineEdit *>(Sender);
    if (edit == nullptr) {
        return;
    }
    const auto n = static_cast<uint8_t>(controlTag(edit) & 0xFF);
    float maximum = GetPrmMaximum(n);
    const float minimum = GetPrmMinimum(n);
    if (n == 8 && ProjectAnalysis != nullptr && ProjectAnalysis->Power_Kw_Selected()) {
        maximum = static_cast<float>(HpToKw(maximum)); // the limit is kept in hp
    }
    if (n == 92) {
        const int per = ComboSelectedObject(m_step3Syst->cboStp3_EditSyst_UtilMotrPowrRebt_Unit, -1);
        const bool perSystem =
            m_step3Syst->cboStp3_EditSyst_UtilMotrPowrRebt_Unit->currentIndex() >= 0 && per != 0;
        if (!perSystem) {
            maximum = kRebatePerPowerUnitMaximum;
        }
    }
    float typed = 0.0F;
    if (CheckTypedNumber(edit->text()) == TypedNumber::Refused) {
        // The value the edit held when it was entered (or last left), not a number made up
        // from what the text happens to contain.
        const QVariant last = edit->property(kValueOnEnter);
        typed = last.isValid() ? last.toFloat() : 0.0F;
    } else {
        typed = TextToSingle(edit->text(), 0, 0.0F);
    }
    const float value = ClampWithBeep(typed, minimum, maximum);
    const QString text = FormatPrmValue(n, 0, value);
    if (edit->text() != text) {
        edit->setText(text);
    }
    edit->update();
    Value = value;
    Success = true;
}

void TFanForm::CheckRange(QObject *Sender)
{
    bool success = false;
    float value = 0.0F;
    ReadEditInRange(success, Sender, value);
}

float TFanForm::valueToStore(QLineEdit *edit)
{
    float value = 0.0F;
    if (programValue(edit, value)) {
        return value; // untouched: exactly what it was filled from, not its rounded text
    }
    if (isProgramText(edit) || !isParameterEdit(edit)) {
        return TextToSingle(edit != nullptr ? edit->text() : QString(), 0, 0.0F);
    }
    bool success = false;
    ReadEditInRange(success, edit, value);
    return TextToSingle(edit->text(), 0, 0.0F);
}

void TFanForm::leavePendingEdit()
{
    if (m_focusedPrmEdit != nullptr) {
        paramEditLeft(m_focusedPrmEdit);
    }
}

void TFanForm::paramEditEntered(QLineEdit *edit)
{
    const int n = controlTag(edit) & 0xFF;
    switch (n) {
    case 8:
        MotorPowerOnEnter = ReadPrmEdit(8, MotorPowerOnEnter);
        break;
    case 9:
    case 94:
    case 96:
    case 97:
        MotorFlaOnEnter = ReadPrmEdit(9, MotorFlaOnEnter);
        break;
    case 10:
    case 93:
        MotorEfficiencyOnEnter = ReadPrmEdit(10, MotorEfficiencyOnEnter);
        break;
    case 12:
    case 92:
    case 95:
        DrivePriceOnEnter = ReadPrmEdit(12, DrivePriceOnEnter);
        break;
    default:
        break;
    }
    // Each row compares the edit being left with its own value on entry, so that merely passing
    // through an edit changes nothing.
    edit->setProperty(kValueOnEnter, TextToSingle(edit->text(), 0, 0.0F));
    m_focusedPrmEdit = edit;
}

void TFanForm::paramEditLeft(QLineEdit *edit)
{
    if (edit == nullptr) {
        return;
    }
    const int n = controlTag(edit) & 0xFF;
    bool success = false;
    float value = 0.0F;
    ReadEditInRange(success, edit, value);
    if (!success || isRangeChecked(n)) {
        return;
    }
    if (isDutyCycleParameter(n)) {
        (void)IsDutyCycleValid();
        return;
    }
    const QVariant onEnter = edit->property(kValueOnEnter);
    const bool changed = !onEnter.isValid() || onEnter.toFloat() != value;
    edit->setProperty(kValueOnEnter, value);
    if (!changed) {
        return;
    }
    switch (n) {
    case 8:
        EditAutoSearchChanged = false;
        MotorPowerOnEnter = value;
        break;
    case 9:
    case 94:
    case 96:
    case 97:
        EditAutoSearchChanged = false;
        MotorPowerOnEnter = ReadPrmEdit(8, 0.0F);
        break;
    case 10:
    case 93:
    case 12:
    case 92:
    case 95:
        EditAutoSearchChanged = true;
        break;
    default:
        break;
    }
}

void TFanForm::cboRebateUnitChange()
{
    // The rebate is clamped at once to the maximum of the unit now chosen.
    QLineEdit *rebate = m_step3Syst->A192;
    if (!rebate->property(kValueOnEnter).isValid()) {
        rebate->setProperty(kValueOnEnter, TextToSingle(rebate->text(), 0, 0.0F));
    }
    paramEditLeft(rebate);
}

void TFanForm::installKeyFilters()
{
    const QString numberKeys = numberEditKeys(true);
    for (QLineEdit *edit : m_prmEdits) {
        if (edit != nullptr) {
            // The locale's separators may lie above Latin-1 (U+202F, U+2019): the text form keeps them.
            installKeyFilter(edit, KeyFilterMode::AllowOnly, numberKeys);
            takeTypedNumberMarks(edit);
            edit->installEventFilter(this);
            // Typed text is the user's: it is read and rounded as shown, not taken for the value
            // the program filled in.
            connect(edit, &QLineEdit::textEdited, this, [edit] { forgetProgramText(edit); });
        }
    }
    // Every text below goes into the project file, which keeps at most kMaximumTextLength
    // characters of a text: the edits stop there, so that what is saved is what the user sees.
    constexpr int textLength = fileq7::kMaximumTextLength;
    const TKvsByteSet fileSyntax = keySetOf(QStringLiteral("=[]"));
    for (QLineEdit *edit :
         {m_step1->ProjectName, m_step1->ContactFor, m_step1->TitleFor, m_step1->CompanyFor,
          m_step1->AddressFor, m_step1->CityFor, m_step1->StateFor, m_step1->CountryFor, m_step1->EmailFor,
          m_step2->UtilityName, m_step3Syst->SystemIndentification, m_step3Syst->CatNumber}) {
        installKeyFilter(edit, KeyFilterMode::Reject, fileSyntax, textLength);
    }
    if (m_step1->CityFor->isHidden()) {
        // The zip edit holds the whole city line.
        installKeyFilter(m_step1->ZipFor, KeyFilterMode::Reject, fileSyntax, textLength);
    } else {
        installKeyFilter(m_step1->ZipFor, KeyFilterMode::AllowOnly, keySetOf(QStringLiteral("0123456789")),
                         textLength);
    }
    // A duty-point label also never holds the list separators of the project file.
    const TKvsByteSet labelKeys = keySetOf(QStringLiteral("=[],;"));
    for (int i = 1; i <= 10; ++i) {
        if (QComboBox *combo = FlowPercentLabelCombo(i); combo != nullptr && combo->lineEdit() != nullptr) {
            installKeyFilter(combo->lineEdit(), KeyFilterMode::Reject, labelKeys, textLength);
        }
    }
    for (QComboBox *combo : {m_step3Syst->AppType, m_step3Syst->FanFlowControl, m_step3Syst->PumpFlowControl,
                             m_step3Syst->VoltageClass, m_step3Syst->cboStp3_EditSyst_UtilMotrPowrRebt_Unit,
                             m_step4Over->cboDefinedSystems}) {
        combo->installEventFilter(this);
    }
    // Telephone numbers take any key the project file can hold.
    for (QLineEdit *edit : {m_step1->AreaCodeFor, m_step1->TelFor, m_step1->FaxFor}) {
        installKeyFilter(edit, KeyFilterMode::Reject, TKvsByteSet(), textLength);
    }
    m_step1->ProjectName->installEventFilter(this);
}

bool TFanForm::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::FocusIn:
    case QEvent::FocusOut: {
        // Focus that goes to a popup or another window and comes back is no entering or leaving.
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason) {
            break;
        }
        auto *edit = qobject_cast<QLineEdit *>(watched);
        if (edit != nullptr && isParameterEdit(edit)) {
            if (event->type() == QEvent::FocusIn) {
                paramEditEntered(edit);
            } else {
                if (m_focusedPrmEdit == edit) {
                    m_focusedPrmEdit = nullptr;
                }
                paramEditLeft(edit);
            }
        } else if (edit == m_step1->ProjectName && event->type() == QEvent::FocusOut) {
            ProjectNameExit();
        }
        break;
    }
    case QEvent::KeyPress:
        // The fixed lists refuse Backspace.
        if (qobject_cast<QComboBox *>(watched) != nullptr &&
            static_cast<QKeyEvent *>(event)->key() == Qt::Key_Backspace) {
            return true;
        }
        break;
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}
