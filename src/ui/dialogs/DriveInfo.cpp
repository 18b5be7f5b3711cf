/*
 * Copies the catalog drive row that is selected, converts its lengths, weight and power to the
 * units the program shows, and presents them in a fixed-size sheet with dimension lines, a
 * drawing, ratings, notes and a print button. TDriveInformationData holds the converted copy:
 * BuildUnits must succeed before BuildInformation and BuildNotes return any text, and it reads the
 * shared InverterCatalog and the unit settings. TDriveInformation::ShowDriveInfo runs BuildUnits
 * and then shows the dialog modally. Each non-spontaneous show runs FormShow, which fills and
 * hides panels from that copy and then fits the window's height.
 */
#include "DriveInfo.h"

#include <cmath>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QLayout>
#include <QPixmap>
#include <QPushButton>
#include <QShowEvent>

#include "KvsEnergy.h"
#include "KvsNamedChild.h"
#include "KvsPrinting.h"
#include "KvsShared.h"
#include "KvsUnitConversion.h"
#include "PrintSetup2.h"
#include "VarQ7.h"
#include "ui_DriveInfo.h"

namespace {

// A converted value is stored as a whole number, halves to the even neighbour.
float roundConverted(double value)
{
    // Lengths stay whole numbers even when inches are shown with two decimals, so a converted
    // length always ends in .00.
    return static_cast<float>(std::nearbyint(value));
}

template <typename Convert> void convertLengths(Inverter_Rec &row, Convert convert)
{
    // The six lengths are converted in place on the copy; weight and power are converted
    // separately by the caller.
    for (float *length : {&row.Depth1, &row.Depth2, &row.Height1, &row.Height2, &row.Width1, &row.Width2}) {
        *length = roundConverted(convert(*length));
    }
}

QString numberText(float value, int32_t decimals)
{
    return SingleToText(0, decimals, kNumberLocale, value);
}

} // namespace

// ---- The data ----

void TDriveInformationData::BuildUnits()
{
    // Reset first, so a failed call leaves earlier data unused and the Build methods return empty
    // text.
    m_blnInitialized = false;
    const Inverter_Rec *selected = SelectedCatalogDrive();
    // With no selected drive the data stays uninitialized, and ShowDriveInfo returns false without
    // showing anything.
    if (selected == nullptr) {
        return;
    }
    // The row is copied, so the conversions below never alter the catalog's own row.
    m_inrInformation = *selected;
    Inverter_Rec &row = m_inrInformation;

    // A value is converted and rounded only when the catalog's unit differs from the one shown. A
    // value already in the shown unit keeps its fraction. Metric lengths and weights are shown
    // with 0 decimals, inches and pounds with 2.
    if (UseMetricUnits) {
        m_resolutionL = 0;
        m_resolutionW = 0;
        m_strUnits_Dimensions = QStringLiteral("mm");
        if (IsUnitInch(InverterCatalog.Units_Dimensions)) {
            convertLengths(row, InchesToMillimeters);
        }
        m_strUnits_Weight = QStringLiteral("kg");
        if (IsUnitPound(InverterCatalog.Units_Weight)) {
            row.Weight = roundConverted(PoundsToKilograms(row.Weight));
        }
    } else {
        m_resolutionL = 2;
        m_resolutionW = 2;
        m_strUnits_Dimensions = QStringLiteral("\"");
        if (IsUnitMillimeter(InverterCatalog.Units_Dimensions)) {
            convertLengths(row, MillimetersToInches);
        }
        m_strUnits_Weight = QStringLiteral("lbs");
        if (IsUnitKilogram(InverterCatalog.Units_Weight)) {
            row.Weight = roundConverted(KilogramsToPounds(row.Weight));
        }
    }

    // Power units follow their own setting, independent of the metric choice above.
    if (PowerKwSelected()) {
        m_strUnits_Power = QStringLiteral("kW");
        if (IsUnitHorsepower(InverterCatalog.Units_Power)) {
            row.Motor_Power = roundConverted(HpToKw(row.Motor_Power));
        }
    } else {
        m_strUnits_Power = QStringLiteral("HP");
        if (IsUnitKilowatt(InverterCatalog.Units_Power)) {
            row.Motor_Power = roundConverted(KwToHp(row.Motor_Power));
        }
    }
    m_blnInitialized = true;
}

void TDriveInformationData::BuildInformation(QString &Text) const
{
    Text.clear();
    if (!m_blnInitialized) {
        return;
    }
    const Inverter_Rec &row = m_inrInformation;
    struct Rating
    {
        TCheckStrDriveEntry entry;
        const char *caption;
        QString value;
        QString unit;
    };
    using enum TCheckStrDriveEntry;
    // In the entries' order.
    const Rating ratings[] = {
        {cseDrive_MotorEfficiency, "Efficiency", numberText(row.Drive_MotorEfficiency, 1),
         QStringLiteral("%")},
        {cseMotor_Fla, "Rated Current", numberText(row.Motor_Fla, 1), QStringLiteral(" A")},
        {cseMotor_Power, "Power", numberText(row.Motor_Power, 1), u' ' + m_strUnits_Power},
        {cseMotor_Rpm, "RPM", numberText(row.Motor_Rpm, 0), QString()},
        {cseMotor_Voltage, "Voltage", numberText(row.Motor_Voltage, 0), QStringLiteral(" V")},
        {cseNemaFrame, "NEMA Frame", row.NemaFrame, QString()},
    };
    for (const Rating &rating : ratings) {
        // A rating appears only when the catalog supports its entry and its value text is not
        // empty. The ratings are joined with " / " in the table's order.
        if (InverterCatalog.SupportedEntries.contains(rating.entry) && !rating.value.isEmpty()) {
            AppendWithSeparator(
                Text, QString::fromLatin1(rating.caption) + QStringLiteral(": ") + rating.value + rating.unit,
                QStringLiteral(" / "));
        }
    }
}

void TDriveInformationData::BuildNotes(QString &Text) const
{
    Text.clear();
    if (!m_blnInitialized) {
        return;
    }
    const TKvsStringArray &notes = InverterCatalog.Notes;
    // Note numbers start at 1: the note at index 0 is tested by bit 1, so bit 0 is never
    // consulted. The size check keeps test within range, and notes numbered beyond it are never
    // shown.
    for (qsizetype index = 0; index < notes.size(); ++index) {
        const auto number = static_cast<std::size_t>(index + 1);
        if (number < m_inrInformation.SelectedNotes.size() && m_inrInformation.SelectedNotes.test(number)) {
            AppendWithSeparator(Text, notes.at(index), QStringLiteral("\n"));
        }
    }
}

// ---- The window ----

TDriveInformation::TDriveInformation(QWidget *parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::DriveInfo>())
{
    m_ui->setupUi(this);
    // Title bar with system menu, minimize and close buttons, but no maximize button, since
    // fitHeight fixes the size.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    connect(m_ui->PrintButton, &QPushButton::clicked, this, &TDriveInformation::PrintButtonClick);
    connect(m_ui->CtrlOK, &QPushButton::clicked, this, &TDriveInformation::CtrlOKClick);
    // Its height follows what it shows: fitted at each show (FormShow), not at the program's start.
}

TDriveInformation::~TDriveInformation() = default;

bool TDriveInformation::ShowDriveInfo()
{
    m_data.BuildUnits();
    if (!m_data.IsInitialized()) {
        return false;
    }
    // The dialog's result is ignored; true only reports that the sheet was shown.
    exec();
    return true;
}

void TDriveInformation::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous shows, such as a restore after minimizing, keep the panels and size as they are.
    if (!event->spontaneous()) {
        FormShow();
    }
}

void TDriveInformation::showDimension(QWidget *Panel, const char *ValueName, float Value, int32_t Decimals,
                                      const QString &Unit)
{
    // A zero or negative value hides its line. A label missing from the panel leaves the text
    // unset, but the visibility is still applied.
    Panel->setVisible(Value > 0.0F);
    if (auto *label = findNamedChild<QLabel>(Panel, QString::fromLatin1(ValueName))) {
        label->setText(numberText(Value, Decimals) + u' ' + Unit);
    }
}

bool TDriveInformation::loadDrawing()
{
    // The drawing lies in the program folder: a name that would lead out of it loads nothing.
    const QString name = m_data.Information().DrawingFilename;
    // Backslashes become slashes before cleaning, so "..\\x.bmp" is refused as "../x.bmp", while
    // "img/../a.bmp" cleans to "a.bmp" and is accepted.
    const QString cleaned = QDir::cleanPath(QString(name).replace(u'\\', u'/'));
    if (name.isEmpty() || QDir::isAbsolutePath(cleaned) || cleaned == QStringLiteral("..") ||
        cleaned.startsWith(QStringLiteral("../"))) {
        return false;
    }
    // A relative name is resolved against ProgramPath.
    const QFileInfo file(QDir(ProgramPath), cleaned);
    if (!file.isFile()) {
        return false;
    }
    QImageReader reader(file.filePath());
    const QImage image = reader.read();
    if (image.isNull()) {
        return false;
    }
    // A drawing wider than the sheet is shown at the sheet's width.
    QPixmap picture = QPixmap::fromImage(image);
    // width() is the dialog's width at this point, which is before fitHeight sets the size for
    // this showing.
    if (picture.width() > width()) {
        picture = picture.scaledToWidth(width(), Qt::SmoothTransformation);
    }
    m_ui->DriveImage->setPixmap(picture);
    return true;
}

void TDriveInformation::FormShow()
{
    const Inverter_Rec &row = m_data.Information();
    const int32_t decimalsL = m_data.ResolutionL();
    const QString &lengthUnit = m_data.Units_Dimensions();
    // 1. Dimension lines: a line is shown only for a value above 0; the door never.
    showDimension(m_ui->pnlDpt1, "D", row.Depth1, decimalsL, lengthUnit);
    showDimension(m_ui->pnlDpt2, "D1", row.Depth2, decimalsL, lengthUnit);
    showDimension(m_ui->pnlHgt1, "H", row.Height1, decimalsL, lengthUnit);
    showDimension(m_ui->pnlHgt2, "H1", row.Height2, decimalsL, lengthUnit);
    // Passing 0 keeps this line always hidden, so pnlDim2 depends only on its other three lines.
    showDimension(m_ui->pnlXxxx, "F", 0.0F, decimalsL, lengthUnit);
    showDimension(m_ui->pnlWdt1, "W", row.Width1, decimalsL, lengthUnit);
    showDimension(m_ui->pnlWdt2, "W1", row.Width2, decimalsL, lengthUnit);
    showDimension(m_ui->pnlWght, "Wg1", row.Weight, m_data.ResolutionW(), m_data.Units_Weight());

    // 2. The drawing, or the note that there is none.
    const bool drawing = loadDrawing();
    if (!drawing) {
        m_ui->DriveImage->clear();
    }
    m_ui->DriveImage->setVisible(drawing);
    m_ui->No_Image_Label->setVisible(!drawing);

    // 3. to 5. Identification, ratings and notes, each only with a text.
    m_ui->pnlIden->setVisible(!row.CatalogNumber.isEmpty());
    m_ui->Drive_Id->setText(row.CatalogNumber);
    QString text;
    m_data.BuildInformation(text);
    m_ui->pnlInfo->setVisible(!text.isEmpty());
    m_ui->RatingLabel->setText(text);
    // The same string is reused; BuildNotes clears it before building.
    m_data.BuildNotes(text);
    m_ui->pnlNote->setVisible(!text.isEmpty());
    m_ui->lblNote_Valu->setText(text);

    // 6. A dimension row with no line shown is hidden; the layouts close up hidden lines.
    m_ui->pnlDim1->setVisible(!m_ui->pnlHgt1->isHidden() || !m_ui->pnlWdt1->isHidden() ||
                              !m_ui->pnlDpt1->isHidden() || !m_ui->pnlWght->isHidden());
    m_ui->pnlDim2->setVisible(!m_ui->pnlHgt2->isHidden() || !m_ui->pnlWdt2->isHidden() ||
                              !m_ui->pnlDpt2->isHidden() || !m_ui->pnlXxxx->isHidden());

    // 7. and 8. The window as high as what it shows.
    fitHeight();
}

void TDriveInformation::fitHeight()
{
    // The sheet is 765 pixels wide, or wider when the layout's minimum needs more.
    constexpr int kSheetWidth = 765;
    // Texts just set have asked their panels for new sizes: answer those requests first.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    // Dropping cached sizes keeps panels hidden during this showing out of the height.
    layout()->invalidate();
    const int sheetWidth = std::max(kSheetWidth, layout()->minimumSize().width());
    layout()->activate();
    // Layouts with wrapping labels are measured at the chosen width; other layouts use their size
    // hint.
    const int height = layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(sheetWidth)
                                                     : layout()->totalSizeHint().height();
    // A fixed size: the user cannot resize the sheet, and each show recomputes it.
    setFixedSize(sheetWidth, height);
}

void TDriveInformation::PrintButtonClick()
{
    // A result of 0 or below from the printer box ends here without printing.
    if (ExecutePrinterBox(this) <= 0) {
        return;
    }
    // The sheet is printed as it looks, without its buttons.
    m_ui->PrintButton->hide();
    m_ui->CtrlOK->hide();
    (void)PrintWindowImageOrSay(this, EditorPrinter());
    m_ui->PrintButton->show();
    m_ui->CtrlOK->show();
}

void TDriveInformation::CtrlOKClick()
{
    // Closing the window ends the exec started by ShowDriveInfo.
    close();
}
