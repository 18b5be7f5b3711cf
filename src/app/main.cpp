#include <QApplication>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "About.h"
#include "KvsApplication.h"
#include "KvsForms.h"
#include "KvsServices.h"
#include "KvsUnattendedServices.h"
#include "Main.h"
#include "ProgramStart.h"
#include "VLM32MD_US.h"
#include "VarQ7.h"

namespace {

// The desktop services with every message box written to the error output instead of shown,
// answered with its default button (halt then ends the program): for scripted runs, where nobody
// is there to press a button.
class LoggedServices final : public KvsUnattendedServices
{
public:
    KvsMessageAnswer showMessage(KvsMessageKind, const QString &text, KvsMessageButtons,
                                 KvsMessageAnswer defaultButton) override
    {
        std::fprintf(stderr, "message: %s\n", qUtf8Printable(text));
        return defaultButton;
    }
    void halt(const QString &text) override
    {
        std::fprintf(stderr, "halt: %s\n", qUtf8Printable(text));
        std::fflush(stderr);
        std::exit(EXIT_FAILURE);
    }
};

// For scripted checks of the exception path: VLM_TEST_EXCEPTION=<text> sends message boxes to
// the error output, marks the open project as changed and raises an exception with that text
// from the event loop once the main window has finished its start (and opened the command-line
// project, whose editor loop it then runs in).
void armTestException()
{
    const QString text = qEnvironmentVariable("VLM_TEST_EXCEPTION");
    if (text.isEmpty()) {
        return;
    }
    static LoggedServices logged;
    (void)setServices(&logged);
    // Queued behind the main window's start, which is itself queued by its first show.
    QTimer::singleShot(0, Form1, [text] {
        QTimer::singleShot(0, Form1, [text] {
            if (ProjectActive) {
                ProjectModified = true;
            }
            throw std::runtime_error(text.toStdString());
        });
    });
}

} // namespace

int main(int argc, char *argv[])
{
    installTerminateHandler();
    TKvsApplication app(argc, argv);
    startProgram();
    armTestException();
    const int result = QApplication::exec();
    DestroyForms();
    return result;
}
