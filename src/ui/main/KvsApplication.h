#pragma once

#include <QApplication>

// The application object: every event goes through notify, so an exception that a handler lets
// out ends here and goes to the application's exception handler instead of unwinding through
// the event loop. A terminate handler catches what escapes elsewhere (outside any event).
class TKvsApplication final : public QApplication
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TKvsApplication)

public:
    TKvsApplication(int &argc, char **argv);
    ~TKvsApplication() override;

    bool notify(QObject *receiver, QEvent *event) override;

    // The message of the exception being handled (rethrown inside); "Unknown exception" for one
    // that is not a std::exception.
    [[nodiscard]] static QString currentExceptionMessage();
};

// Sends an exception that nothing caught to the application's exception handler, then ends the
// program. Installed by TKvsApplication; public so that the program entry installs it early.
void installTerminateHandler();

// The program's names: organisation and application (which place its settings) and the title
// that captions its plain messages. No display name is set: the platform would append it to
// every window's own title ("Velmora — Korvane Velmora for VFDs").
void SetApplicationIdentity();
