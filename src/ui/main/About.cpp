/*
 * The about dialog shows the program title, version and web link, and creating it makes it the
 * owner of the application-wide exception handler. handleApplicationException forwards each
 * exception to that owner's AppExceptionHandler, or logs and exits when no box exists. The handler
 * blocks re-entry with a flag and writes a recovery copy of a modified project while messages go
 * to a silent service. It then halts through the services with a single message.
 */
#include "About.h"

#include "ui_About.h"

#include <cstdlib>

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QStandardPaths>

#include "FileQ7.h"
#include "KvsMessages.h"
#include "KvsServices.h"
#include "Main.h"
#include "MainConstants.h"
#include "VarQ7.h"

namespace {

// A QPointer becomes null when its dialog is destroyed, so handleApplicationException never calls
// through a deleted box.
QPointer<TAboutBox> g_exceptionHandlerOwner;
// Set while AppExceptionHandler runs, so a second exception raised while the error box is up
// returns at once.
bool g_handlingException = false;

// Swallows the model's messages while the recovery copy is written: the one box the user sees
// is the exception's.
class SilentMessages final : public IKvsMessageService
{
public:
    // Returns the default button, so every question the save asks is answered with its default and
    // nothing is shown.
    TKvsMessageAnswer showMessage(TKvsMessageKind, const QString &, TKvsMessageButtons buttons,
                                  TKvsMessageAnswer defaultButton) override
    {
        (void)buttons;
        return defaultButton;
    }
    void halt(const QString &) override {}
};

} // namespace

TAboutBox::TAboutBox(QWidget *parent) : QDialog(parent), m_ui(std::make_unique<Ui::TAboutBox>())
{
    m_ui->setupUi(this);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    m_ui->Image1->setPicture(QStringLiteral(":/main/pictures/about.svg"));
    connect(m_ui->CloseButton, &QPushButton::clicked, this, &TAboutBox::CloseButtonClick);
    FormCreate();
}

TAboutBox::~TAboutBox()
{
    // Clears the owner only when this box is the owner, so destroying an older box leaves a newer
    // owner in place.
    if (g_exceptionHandlerOwner == this) {
        g_exceptionHandlerOwner = nullptr;
    }
}

void TAboutBox::FormCreate()
{
    // Each newly created box takes over the handler; the last one created owns it.
    g_exceptionHandlerOwner = this;
    setWindowTitle(QStringLiteral("About %1").arg(kApplicationTitle));
    m_ui->URL->setText(kMakerWebAddress);
    m_ui->URL->SetURL(kMakerWebAddress);
    m_ui->URL->SetHoverColor(QColor(Qt::red));
    m_ui->Version->setText(QStringLiteral("Version %1").arg(kProgramVersion));
}

void TAboutBox::CloseButtonClick()
{
    reject();
}

QString TAboutBox::writeRecoveryCopy()
{
    // Nothing to keep: no project, no unsaved changes, or no analysis.
    if (!ProjectActive || !ProjectModified || ProjectAnalysis == nullptr) {
        return QString();
    }
    const QString folder =
        QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/Recovered");
    if (!QDir().mkpath(folder)) {
        return QString();
    }
    (void)QFile::setPermissions(folder,
                                QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    // completeBaseName drops only the last extension: "Plant.a.b" gives "Plant.a".
    const QString base =
        CurrentFileName.isEmpty() ? kDefaultProjectName : QFileInfo(CurrentFileName).completeBaseName();
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh-mm-ss"));
    // A new file every time, created private before anything is written into it: the save keeps
    // the permissions of the file it replaces.
    for (int attempt = 1; attempt <= 100; ++attempt) {
        // Attempt 1 has no suffix and attempt 2 adds " (2)", so two copies in the same second get
        // distinct names.
        const QString suffix = attempt == 1 ? QString() : QStringLiteral(" (%1)").arg(attempt);
        const QString path =
            QStringLiteral("%1/%2 recovered %3%4.%5").arg(folder, base, stamp, suffix, kProjectExtension);
        QFile file(path);
        // NewOnly fails when the path exists, which sends the loop on to the next suffix; any
        // other open failure gives an empty result.
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly,
                       QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
            if (QFileInfo::exists(path)) {
                continue;
            }
            return QString();
        }
        // The file is closed while still empty, so SaveProjectFile writes into a file that already
        // has owner-only permissions.
        file.close();
        SilentMessages silent;
        IKvsMessageService *previous = &MessageService();
        SetMessageService(&silent);
        const bool written = SaveProjectFile(path);
        // The previous service is restored before the halt, so the exception's box goes through
        // the real services.
        SetMessageService(previous);
        if (!written) {
            (void)QFile::remove(path);
            return QString();
        }
        return path;
    }
    // All 100 names for this second already exist, so nothing is written.
    return QString();
}

void TAboutBox::AppExceptionHandler(const QString &message)
{
    if (g_handlingException) {
        return;
    }
    g_handlingException = true;
    QString text = QStringLiteral("Exception Error: %1; Program Aborted.").arg(message);
    const QString recovered = writeRecoveryCopy();
    if (!recovered.isEmpty()) {
        text += QStringLiteral("\nThe unsaved project was written to %1")
                    .arg(QDir::toNativeSeparators(recovered));
    }
    Services().halt(text);
    // Only a test's services come back from halt.
    g_handlingException = false;
}

void handleApplicationException(const QString &message)
{
    if (g_exceptionHandlerOwner != nullptr) {
        g_exceptionHandlerOwner->AppExceptionHandler(message);
        return;
    }
    // With no box there is no recovery copy; the project's changes are lost.
    qCritical("Exception Error: %s; Program Aborted.", qUtf8Printable(message));
    std::exit(EXIT_FAILURE);
}
