/*
 * Provides the process-wide services object and the desktop implementation behind it. Services()
 * hands out the replacement that setServices put in g_services, or else a function-local
 * KvsDesktopServices, so callers never hold a null reference. A message box maps the service enums
 * to a QMessageBox icon, caption and standard buttons, and maps the clicked button back to an
 * answer. A bridge converts the model's message enums to the window ones and back. Once
 * connectModelMessages registers it, model messages and halts end in the same Services() call as
 * the windows' own.
 */
#include "KvsServices.h"

#include <cstdlib>
#include <utility>

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>
#include <QProcess>
#include <QStandardPaths>
#include <QWidget>

#include "KvsMessages.h"

namespace {

// Function-local static: it is built on the first call, so Services() works even before any other
// setup has run.
KvsDesktopServices &desktopServices()
{
    static KvsDesktopServices services;
    return services;
}

// Not owned. Null means the desktop services are in use, which is also how setServices reports
// them to its caller.
KvsServices *g_services = nullptr;

// Empty until setHelpHandler registers one, so showHelp can test it before calling.
std::function<void(const QString &)> &helpHandler()
{
    static std::function<void(const QString &)> handler;
    return handler;
}

// A value outside the listed cases (for example a cast integer) falls back to Ok.
QMessageBox::StandardButton standardButtonOf(KvsMessageAnswer answer)
{
    switch (answer) {
    case KvsMessageAnswer::Ok:
        return QMessageBox::Ok;
    case KvsMessageAnswer::Cancel:
        return QMessageBox::Cancel;
    case KvsMessageAnswer::Yes:
        return QMessageBox::Yes;
    case KvsMessageAnswer::No:
        return QMessageBox::No;
    case KvsMessageAnswer::Abort:
        return QMessageBox::Abort;
    }
    return QMessageBox::Ok;
}

// Each set becomes the OR of its standard buttons. For example, YesNoAbort gives Yes | No | Abort.
QMessageBox::StandardButtons standardButtonsOf(KvsMessageButtons buttons)
{
    switch (buttons) {
    case KvsMessageButtons::Ok:
        return QMessageBox::Ok;
    case KvsMessageButtons::OkCancel:
        return QMessageBox::Ok | QMessageBox::Cancel;
    case KvsMessageButtons::YesNo:
        return QMessageBox::Yes | QMessageBox::No;
    case KvsMessageButtons::YesCancel:
        return QMessageBox::Yes | QMessageBox::Cancel;
    case KvsMessageButtons::YesNoCancel:
        return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case KvsMessageButtons::YesNoAbort:
        return QMessageBox::Yes | QMessageBox::No | QMessageBox::Abort;
    }
    return QMessageBox::Ok;
}

// Confirmation uses Qt's Question icon and Error uses the Critical icon. Plain has none.
QMessageBox::Icon iconOf(KvsMessageKind kind)
{
    switch (kind) {
    case KvsMessageKind::Plain:
        return QMessageBox::NoIcon;
    case KvsMessageKind::Information:
        return QMessageBox::Information;
    case KvsMessageKind::Confirmation:
        return QMessageBox::Question;
    case KvsMessageKind::Warning:
        return QMessageBox::Warning;
    case KvsMessageKind::Error:
        return QMessageBox::Critical;
    }
    return QMessageBox::NoIcon;
}

// Empty until setApplicationTitle is called. applicationTitle then falls back to the display name.
QString &storedApplicationTitle()
{
    static QString title;
    return title;
}

// Only Plain boxes carry the application title. Every other kind gets a fixed English caption.
QString captionOf(KvsMessageKind kind)
{
    switch (kind) {
    case KvsMessageKind::Plain:
        return applicationTitle();
    case KvsMessageKind::Information:
        return QStringLiteral("Information");
    case KvsMessageKind::Confirmation:
        return QStringLiteral("Confirm");
    case KvsMessageKind::Warning:
        return QStringLiteral("Warning");
    case KvsMessageKind::Error:
        return QStringLiteral("Error");
    }
    return QString();
}

// Tests whether the answer's button belongs to the set. For example, YesNo with Cancel tests
// Yes|No for the Cancel bit, which is false.
bool setContains(KvsMessageButtons buttons, KvsMessageAnswer answer)
{
    return standardButtonsOf(buttons).testFlag(standardButtonOf(answer));
}

// Forwards the model's messages to the window services.
class ModelMessageBridge final : public IKvsMessageService
{
public:
    // Looks up Services() at each call, so a fake installed after connectModelMessages still
    // receives model messages.
    TKvsMessageAnswer showMessage(TKvsMessageKind kind, const QString &text, TKvsMessageButtons buttons,
                                  TKvsMessageAnswer defaultButton) override
    {
        return toModel(Services().showMessage(toUi(kind), text, toUi(buttons), toUi(defaultButton)));
    }

    // With the desktop services this call does not return, because their halt exits the process.
    void halt(const QString &text) override { Services().halt(text); }

private:
    // Any kind not listed becomes Plain, which gives a box without an icon, captioned with the
    // application title.
    static KvsMessageKind toUi(TKvsMessageKind kind)
    {
        switch (kind) {
        case TKvsMessageKind::Information:
            return KvsMessageKind::Information;
        case TKvsMessageKind::Confirmation:
            return KvsMessageKind::Confirmation;
        case TKvsMessageKind::Warning:
            return KvsMessageKind::Warning;
        case TKvsMessageKind::Error:
            return KvsMessageKind::Error;
        }
        return KvsMessageKind::Plain;
    }

    // The model's sets name no YesCancel or YesNoAbort. An unlisted value falls back to a plain Ok
    // box.
    static KvsMessageButtons toUi(TKvsMessageButtons buttons)
    {
        switch (buttons) {
        case TKvsMessageButtons::Ok:
            return KvsMessageButtons::Ok;
        case TKvsMessageButtons::OkCancel:
            return KvsMessageButtons::OkCancel;
        case TKvsMessageButtons::YesNo:
            return KvsMessageButtons::YesNo;
        case TKvsMessageButtons::YesNoCancel:
            return KvsMessageButtons::YesNoCancel;
        }
        return KvsMessageButtons::Ok;
    }

    // An unlisted value makes Ok the default. buildMessageBox still checks the result against the
    // set.
    static KvsMessageAnswer toUi(TKvsMessageAnswer answer)
    {
        switch (answer) {
        case TKvsMessageAnswer::Ok:
            return KvsMessageAnswer::Ok;
        case TKvsMessageAnswer::Cancel:
            return KvsMessageAnswer::Cancel;
        case TKvsMessageAnswer::Yes:
            return KvsMessageAnswer::Yes;
        case TKvsMessageAnswer::No:
            return KvsMessageAnswer::No;
        }
        return KvsMessageAnswer::Ok;
    }

    // The model's button sets hold no Abort button, so an Abort cannot come back; should it,
    // it means "do not go on", as Cancel does.
    static TKvsMessageAnswer toModel(KvsMessageAnswer answer)
    {
        switch (answer) {
        case KvsMessageAnswer::Ok:
            return TKvsMessageAnswer::Ok;
        case KvsMessageAnswer::Cancel:
        case KvsMessageAnswer::Abort:
            return TKvsMessageAnswer::Cancel;
        case KvsMessageAnswer::Yes:
            return TKvsMessageAnswer::Yes;
        case KvsMessageAnswer::No:
            return TKvsMessageAnswer::No;
        }
        // An answer outside the listed cases is also reported to the model as Cancel.
        return TKvsMessageAnswer::Cancel;
    }
};

// One bridge for the whole process. Its address is handed to SetMessageService, and being static
// it outlives that registration.
ModelMessageBridge &modelMessageBridge()
{
    static ModelMessageBridge bridge;
    return bridge;
}

} // namespace

KvsServices &Services()
{
    // Never null: with no replacement installed, the desktop services answer.
    return g_services != nullptr ? *g_services : desktopServices();
}

KvsServices *setServices(KvsServices *services)
{
    // std::exchange returns the old pointer, which is null when the desktop services were in use.
    return std::exchange(g_services, services);
}

void connectModelMessages()
{
    // Hands the model the static bridge, so model messages go through Services() from now on.
    SetMessageService(&modelMessageBridge());
}

void disconnectModelMessages()
{
    // A null service here is what returns the model to its built-in handling.
    SetMessageService(nullptr);
}

// The first button of each set. For example, YesNoCancel gives Yes and OkCancel gives Ok.
KvsMessageAnswer defaultAnswerOf(KvsMessageButtons buttons)
{
    switch (buttons) {
    case KvsMessageButtons::Ok:
    case KvsMessageButtons::OkCancel:
        return KvsMessageAnswer::Ok;
    case KvsMessageButtons::YesNo:
    case KvsMessageButtons::YesCancel:
    case KvsMessageButtons::YesNoCancel:
    case KvsMessageButtons::YesNoAbort:
        return KvsMessageAnswer::Yes;
    }
    return KvsMessageAnswer::Ok;
}

KvsMessageAnswer showMessageBox(KvsMessageKind kind, const QString &text, KvsMessageButtons buttons,
                                std::optional<KvsMessageAnswer> defaultButton)
{
    // Without a default the set's first button is used. For example, YesNo with nullopt defaults
    // to Yes.
    return Services().showMessage(kind, text, buttons, defaultButton.value_or(defaultAnswerOf(buttons)));
}

// ---- Desktop services ----

std::unique_ptr<QMessageBox> KvsDesktopServices::buildMessageBox(KvsMessageKind kind, const QString &text,
                                                                 KvsMessageButtons buttons,
                                                                 KvsMessageAnswer defaultButton,
                                                                 QWidget *parent)
{
    // The text is left empty here and set only after the format is made plain.
    auto box = std::make_unique<QMessageBox>(iconOf(kind), captionOf(kind), QString(),
                                             standardButtonsOf(buttons), parent);
    // Messages quote file names and field texts: never let them render as markup.
    box->setTextFormat(Qt::PlainText);
    box->setText(text);
    // A default that is not in the set falls back to the set's first button, so the box always has
    // a default of its own. For example, No with OkCancel falls back to Ok.
    const KvsMessageAnswer chosenDefault =
        setContains(buttons, defaultButton) ? defaultButton : defaultAnswerOf(buttons);
    box->setDefaultButton(standardButtonOf(chosenDefault));
    return box;
}

KvsMessageAnswer KvsDesktopServices::answerOfButton(int standardButton)
{
    // Cancel, and every code not listed (including what exec returns when the box is closed
    // through its escape button), answers Cancel.
    switch (standardButton) {
    case QMessageBox::Ok:
        return KvsMessageAnswer::Ok;
    case QMessageBox::Yes:
        return KvsMessageAnswer::Yes;
    case QMessageBox::No:
        return KvsMessageAnswer::No;
    case QMessageBox::Abort:
        return KvsMessageAnswer::Abort;
    default:
        return KvsMessageAnswer::Cancel;
    }
}

KvsMessageAnswer KvsDesktopServices::showMessage(KvsMessageKind kind, const QString &text,
                                                 KvsMessageButtons buttons, KvsMessageAnswer defaultButton)
{
    // The active window may be null, and the box then has no parent. The unique_ptr destroys the
    // box once exec has returned.
    const auto box = buildMessageBox(kind, text, buttons, defaultButton, QApplication::activeWindow());
    return answerOfButton(box->exec());
}

void KvsDesktopServices::beep()
{
    QApplication::beep();
}

void KvsDesktopServices::halt(const QString &text)
{
    (void)showMessage(KvsMessageKind::Error, text, KvsMessageButtons::Ok, KvsMessageAnswer::Ok);
    // std::exit does not unwind the stack: nothing in progress is saved or finished.
    std::exit(EXIT_FAILURE);
}

Qt::KeyboardModifiers KvsDesktopServices::keyboardModifiers()
{
    // Queries the keyboard's state right now, rather than the modifiers recorded with the last
    // event.
    return QGuiApplication::queryKeyboardModifiers();
}

void KvsDesktopServices::showHelp(const QString &topic)
{
    // An empty std::function means no handler is registered, and the request does nothing.
    if (helpHandler()) {
        helpHandler()(topic);
    }
}

void KvsDesktopServices::setHelpHandler(std::function<void(const QString &)> handler)
{
    helpHandler() = std::move(handler);
}

bool KvsDesktopServices::isOpenableUrl(const QUrl &url)
{
    if (!url.isValid()) {
        return false;
    }
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("file")) {
        return !url.toLocalFile().isEmpty();
    }
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https")) {
        return !url.host().isEmpty();
    }
    if (scheme == QLatin1String("mailto")) {
        return !url.path().isEmpty();
    }
    return false;
}

bool KvsDesktopServices::openUrl(const QUrl &url)
{
    // The && stops early, so QDesktopServices never sees a refused URL.
    return isOpenableUrl(url) && QDesktopServices::openUrl(url);
}

QStringList KvsDesktopServices::calculatorPrograms()
{
    // Tried in list order, so an earlier name wins when several are installed.
    return {QStringLiteral("gnome-calculator"), QStringLiteral("kcalc"), QStringLiteral("galculator"),
            QStringLiteral("xcalc")};
}

QString KvsDesktopServices::findCalculatorProgram(const QStringList &searchPaths)
{
    for (const QString &name : calculatorPrograms()) {
        // With empty searchPaths, findExecutable searches the system PATH.
        const QString path = QStandardPaths::findExecutable(name, searchPaths);
        if (!path.isEmpty()) {
            return path;
        }
    }
    return QString();
}

bool KvsDesktopServices::startCalculator()
{
    const QString program = findCalculatorProgram();
    // Started detached, so the calculator's life is not tied to this process. False when none is
    // found or it does not start.
    return !program.isEmpty() && QProcess::startDetached(program, QStringList());
}

namespace {

// Open accepts only an existing file, while save accepts any name. The filter choice applies only
// when filters are given, and the overwrite question can be turned off only for save. Rejection,
// or no selected file, answers empty; otherwise the first selected file is returned.
QString askFileName(QWidget *parent, const KvsFileQuestion &question, QFileDialog::AcceptMode mode)
{
    QFileDialog dialog(parent, question.title, question.directory);
    dialog.setAcceptMode(mode);
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    if (!question.nameFilters.isEmpty()) {
        dialog.setNameFilters(question.nameFilters);
        if (!question.selectedFilter.isEmpty()) {
            dialog.selectNameFilter(question.selectedFilter);
        }
    }
    if (mode == QFileDialog::AcceptSave && !question.confirmOverwrite) {
        dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    }
    if (!question.fileName.isEmpty()) {
        dialog.selectFile(question.fileName);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return {};
    }
    return dialog.selectedFiles().constFirst();
}

} // namespace

QString KvsDesktopServices::askOpenFileName(QWidget *parent, const KvsFileQuestion &question)
{
    return askFileName(parent, question, QFileDialog::AcceptOpen);
}

QString KvsDesktopServices::askSaveFileName(QWidget *parent, const KvsFileQuestion &question)
{
    return askFileName(parent, question, QFileDialog::AcceptSave);
}

QString defaultDocumentFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The documents location counts only when it is non-empty and exists as a folder. Otherwise
    // the home folder is used.
    return !documents.isEmpty() && QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

void setApplicationTitle(const QString &title)
{
    storedApplicationTitle() = title;
}

QString applicationTitle()
{
    const QString &title = storedApplicationTitle();
    // An empty stored title falls back to the application's display name.
    return title.isEmpty() ? QGuiApplication::applicationDisplayName() : title;
}
