/*
 * Sends exceptions that nothing caught to the application's exception handler. notify wraps each
 * event dispatch in a try block. The terminate handler, which the constructor installs, reports
 * the exception in flight and then exits with a failure code. currentExceptionMessage turns the
 * exception into text for both paths.
 */
#include "KvsApplication.h"

#include <cstdlib>
#include <exception>
#include <stdexcept>

#include "About.h"
#include "KvsServices.h"
#include "MainConstants.h"

namespace {

// Set on the first pass through onTerminate, so a terminate raised during the report goes straight
// to the exit.
bool g_terminating = false;

[[noreturn]] void onTerminate()
{
    // A second terminate (say from the box's own loop) ends the program without another word.
    if (!g_terminating) {
        g_terminating = true;
        if (std::current_exception()) {
            handleApplicationException(TKvsApplication::currentExceptionMessage());
        }
    }
    // _Exit skips atexit handlers and static destructors.
    std::_Exit(EXIT_FAILURE);
}

} // namespace

void SetApplicationIdentity()
{
    QApplication::setOrganizationName(QStringLiteral("KORVANE"));
    QApplication::setApplicationName(QStringLiteral("VLM"));
    setApplicationTitle(kApplicationTitle);
}

void installTerminateHandler()
{
    std::set_terminate(&onTerminate);
}

TKvsApplication::TKvsApplication(int &argc, char **argv) : QApplication(argc, argv)
{
    installTerminateHandler();
}

TKvsApplication::~TKvsApplication() = default;

// Needs an exception in flight: both callers reach it only inside a catch block or after checking
// std::current_exception.
QString TKvsApplication::currentExceptionMessage()
{
    try {
        throw;
    } catch (const std::exception &e) {
        return QString::fromLocal8Bit(e.what());
    } catch (...) {
        return QStringLiteral("Unknown exception");
    }
}

bool TKvsApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        handleApplicationException(currentExceptionMessage());
    }
    return false;
}
