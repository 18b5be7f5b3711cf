#pragma once

// The desktop services every window calls (message boxes, beep, halt, keyboard state, help,
// opening URLs and documents, the system calculator), behind one interface that tests replace
// with a fake: a test then answers a message without racing a modal loop.

#include <functional>
#include <memory>
#include <optional>

#include <QString>
#include <QStringList>
#include <QUrl>

class QMessageBox;
class QWidget;

// Kind of a message box; Plain is the box without an icon, captioned with the application title.
enum class KvsMessageKind { Plain, Information, Confirmation, Warning, Error };

enum class KvsMessageButtons { Ok, OkCancel, YesNo, YesCancel, YesNoCancel, YesNoAbort };

enum class KvsMessageAnswer { Ok, Cancel, Yes, No, Abort };

// A file question: the open or save dialog of a window. nameFilters are Qt's filter lines
// ("Project Files (*.VLMProj *.vlmproj)"); selectedFilter picks the one shown first.
struct KvsFileQuestion
{
    QString title;
    QString directory; // where the dialog starts
    QString fileName;  // the name proposed (save) or selected (open)
    QStringList nameFilters;
    QString selectedFilter;
    bool confirmOverwrite = true; // save only: the dialog's own question for an existing file
};

class KvsServices
{
public:
    KvsServices() = default;
    virtual ~KvsServices() = default;
    KvsServices(const KvsServices &) = delete;
    KvsServices &operator=(const KvsServices &) = delete;
    KvsServices(KvsServices &&) = delete;
    KvsServices &operator=(KvsServices &&) = delete;

    // A modal message box; defaultButton is one of the buttons of the set. Answers the button
    // chosen (closing the box answers the set's escape button).
    virtual KvsMessageAnswer showMessage(KvsMessageKind kind, const QString &text, KvsMessageButtons buttons,
                                         KvsMessageAnswer defaultButton) = 0;
    // The system's default beep.
    virtual void beep() = 0;
    // Shows text in an error box with an OK button, then ends the program at once (nothing is
    // saved). A fake records the call and returns: callers then give up what they were doing.
    virtual void halt(const QString &text) = 0;
    // The keyboard modifiers held right now (not those of the last event).
    [[nodiscard]] virtual Qt::KeyboardModifiers keyboardModifiers() = 0;
    // Shows a help topic by name ("Step_1", "HLP_CONTENTS", ...).
    virtual void showHelp(const QString &topic) = 0;
    // Opens a web or mail address or a local document with the desktop's handler.
    virtual bool openUrl(const QUrl &url) = 0;
    // Starts the system calculator; False when none is installed or it would not start.
    virtual bool startCalculator() = 0;
    // The file the user chose to open or to save to; empty when the dialog was cancelled.
    [[nodiscard]] virtual QString askOpenFileName(QWidget *parent, const KvsFileQuestion &question) = 0;
    [[nodiscard]] virtual QString askSaveFileName(QWidget *parent, const KvsFileQuestion &question) = 0;
};

// Where a file dialog starts while no project folder is known: the user's documents folder, else
// the home folder. Never the program's own or the working folder: an installed program's folder is
// a system folder the user cannot write, and the working folder is wherever the program was
// started from.
[[nodiscard]] QString defaultDocumentFolder();

// The services in use (never null): the desktop services unless replaced.
[[nodiscard]] KvsServices &Services();

// Installs replacement services; nullptr restores the desktop services. The caller keeps
// ownership and removes them before destroying them. Returns the services that were installed
// before (null when those were the desktop services).
KvsServices *setServices(KvsServices *services);

// The program's title, which captions the plain message boxes; the application's display name
// until one is set. Kept here rather than as the display name, which the platform would append
// to every window's own title.
void setApplicationTitle(const QString &title);
[[nodiscard]] QString applicationTitle();

// Routes the model's messages (and its halt) to Services(), so that model messages reach the
// same boxes as the windows' own and tests answer both through one fake.
void connectModelMessages();
// Gives the model's messages back to its built-in log service.
void disconnectModelMessages();

// The first button of a set: the default answer when the caller names none.
[[nodiscard]] KvsMessageAnswer defaultAnswerOf(KvsMessageButtons buttons);

// Shows a message through Services().
KvsMessageAnswer showMessageBox(KvsMessageKind kind, const QString &text,
                                KvsMessageButtons buttons = KvsMessageButtons::Ok,
                                std::optional<KvsMessageAnswer> defaultButton = std::nullopt);

// The services of the desktop session.
class KvsDesktopServices final : public KvsServices
{
public:
    KvsDesktopServices() = default;

    KvsMessageAnswer showMessage(KvsMessageKind kind, const QString &text, KvsMessageButtons buttons,
                                 KvsMessageAnswer defaultButton) override;
    void beep() override;
    void halt(const QString &text) override;
    [[nodiscard]] Qt::KeyboardModifiers keyboardModifiers() override;
    void showHelp(const QString &topic) override;
    bool openUrl(const QUrl &url) override;
    bool startCalculator() override;
    [[nodiscard]] QString askOpenFileName(QWidget *parent, const KvsFileQuestion &question) override;
    [[nodiscard]] QString askSaveFileName(QWidget *parent, const KvsFileQuestion &question) override;

    // The help window is owned by the main window: it registers how a topic is shown. Until then
    // help requests do nothing visible.
    static void setHelpHandler(std::function<void(const QString &topic)> handler);

    // The box showMessage runs: plain text, the kind's icon and caption, the set's buttons, the
    // default button, centred over parent (the active window, or the screen when there is none).
    [[nodiscard]] static std::unique_ptr<QMessageBox>
    buildMessageBox(KvsMessageKind kind, const QString &text, KvsMessageButtons buttons,
                    KvsMessageAnswer defaultButton, QWidget *parent);
    // The answer for the button a box returned.
    [[nodiscard]] static KvsMessageAnswer answerOfButton(int standardButton);

    // The calculators tried, in this order.
    [[nodiscard]] static QStringList calculatorPrograms();
    // The full path of the first calculator found in searchPaths (empty: the PATH); empty when none.
    [[nodiscard]] static QString findCalculatorProgram(const QStringList &searchPaths = {});
    // Web, mail and local documents only: other schemes could start arbitrary handlers.
    [[nodiscard]] static bool isOpenableUrl(const QUrl &url);
};
