#include "CLogo.h"

#include <exception>

#include <QFileInfo>
#include <QImageReader>
#include <QKeyEvent>
#include <QPixmap>
#include <QPushButton>

#include "KvsServices.h"
#include "KvsUiHelper.h"
#include "ui_CLogo.h"

QString CompanyLogoFile;
bool CompanyLogoLoaded = false;
bool CompanyLogoAccepted = false;
QString CompanyLogoFileOnShow;

namespace {

constexpr int kPreviewHeightPx = 100;

const QString &invalidPictureText()
{
    static const QString text = QStringLiteral("Invalid graphic format, company logo not loaded.");
    return text;
}

} // namespace

TCLg::TCLg(QWidget *parent) : QDialog(parent), m_ui(std::make_unique<Ui::TCLg>())
{
    m_ui->setupUi(this);
    // A title bar without border icons: the dialog is left through OK or Cancel.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    connect(m_ui->SpeedButton1, &QPushButton::clicked, this, &TCLg::SpeedButton1Click);
    connect(m_ui->SpeedButton2, &QPushButton::clicked, this, &TCLg::SpeedButton2Click);
    connect(m_ui->SpeedButton3, &QPushButton::clicked, this, &TCLg::SpeedButton3Click);
}

TCLg::~TCLg() = default;

QStringList TCLg::pictureNameFilters()
{
    // The "All" line names icons, so it also matches them; PNG and GIF files are read as well,
    // so they are offered too.
    return nameFiltersFromFilterText(QStringLiteral(
        "All "
        "(*.jpg;*.jpeg;*.bmp;*.ico;*.png;*.gif;*.emf;*.wmf)|*.jpg;*.jpeg;*.bmp;*.ico;*.png;*.gif;*.emf;*.wmf|"
        "JPEG Image File (*.jpg)|*.jpg|JPEG Image File (*.jpeg)|*.jpeg|Bitmaps (*.bmp)|*.bmp|"
        "PNG Image File (*.png)|*.png|GIF Image File (*.gif)|*.gif|Enhanced Metafiles (*.emf)|*.emf|"
        "Metafiles (*.wmf)|*.wmf"));
}

void TCLg::setPreviewHeight(int height)
{
    m_ui->LG1->setFixedHeight(height);
}

bool TCLg::loadPreview(const QString &path)
{
    QImageReader reader(path);
    // A picture is read whole into memory: Qt's allocation limit refuses absurd sizes.
    const QImage image = reader.read();
    if (image.isNull()) {
        return false;
    }
    m_ui->LG1->setPixmap(QPixmap::fromImage(image));
    setPreviewHeight(kPreviewHeightPx);
    return true;
}

void TCLg::showEvent(QShowEvent *event)
{
    FormShow();
    QDialog::showEvent(event);
}

void TCLg::FormShow()
{
    CompanyLogoLoaded = false;
    m_ui->LG1->setVisible(true);
    setWindowTitle(QStringLiteral("Company Logo"));
    m_ui->LG1->clear();
    if (!CompanyLogoFile.isEmpty() && QFileInfo(CompanyLogoFile).isFile()) {
        if (loadPreview(CompanyLogoFile)) {
            CompanyLogoLoaded = true;
        } else {
            setPreviewHeight(0);
            showMessageBox(KvsMessageKind::Warning, invalidPictureText());
        }
    } else {
        setPreviewHeight(0);
    }
    CompanyLogoFileOnShow = CompanyLogoFile;
    CompanyLogoAccepted = false;
}

void TCLg::SpeedButton1Click()
{
    if (CompanyLogoLoaded) {
        CompanyLogoAccepted = true;
    } else {
        // Nothing accepted: the report keeps the logo it had.
        CompanyLogoFile = CompanyLogoFileOnShow;
    }
    done(CompanyLogoAccepted ? QDialog::Accepted : QDialog::Rejected);
}

void TCLg::SpeedButton2Click()
{
    CompanyLogoFile = CompanyLogoFileOnShow;
    done(QDialog::Rejected);
}

void TCLg::SpeedButton3Click()
{
    try {
        KvsFileQuestion question;
        question.title = QStringLiteral("Open");
        question.directory = QFileInfo(CompanyLogoFile).absolutePath();
        question.nameFilters = pictureNameFilters();
        const QString chosen = Services().askOpenFileName(this, question);
        if (chosen.isEmpty()) {
            return;
        }
        CompanyLogoFile = chosen;
        if (loadPreview(chosen)) {
            CompanyLogoLoaded = true;
        } else {
            CompanyLogoLoaded = false;
            showMessageBox(KvsMessageKind::Warning, invalidPictureText());
        }
    } catch (const std::exception &) {
        // A failure past the dialog leaves the logo as it is, without a message.
    }
}

void TCLg::keyPressEvent(QKeyEvent *event)
{
    // No cancel key: Esc does nothing here.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TCLg::reject()
{
    // Only a close request from the window manager gets here (Esc is taken above): it cancels.
    SpeedButton2Click();
}
