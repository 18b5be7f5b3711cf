/*
 * Routes the model's messages through one process-wide service pointer: SetMessageService installs
 * it, MessageService falls back to a built-in logger while none is installed, and ShowMessageBox
 * and HaltProgram forward to whichever is current. The logger answers the default button, so code
 * that asks a question keeps running without a window.
 */
#include "KvsMessages.h"

#include <cstdlib>

#include <QDebug>

namespace {

QString kindName(TKvsMessageKind kind)
{
    switch (kind) {
    case TKvsMessageKind::Information:
        return QStringLiteral("Information");
    case TKvsMessageKind::Confirmation:
        return QStringLiteral("Confirmation");
    case TKvsMessageKind::Warning:
        return QStringLiteral("Warning");
    case TKvsMessageKind::Error:
        return QStringLiteral("Error");
    }
    // Reached only for a value outside the four named kinds, such as one cast from an integer.
    return QStringLiteral("Message");
}

// Used until a window installs its own service (start-up, command-line tools, tests that expect
// no message): nothing can be shown, so the text goes to the log and the default button answers.
class LogMessageService final : public IKvsMessageService
{
public:
    TKvsMessageAnswer showMessage(TKvsMessageKind kind, const QString &text, TKvsMessageButtons,
                                  TKvsMessageAnswer defaultButton) override
    {
        qWarning().noquote() << kindName(kind) + QStringLiteral(": ") + text;
        return defaultButton;
    }

    void halt(const QString &text) override
    {
        qCritical().noquote() << QStringLiteral("Error: ") + text;
        // std::exit runs static destructors and never returns, so this halt never comes back to
        // its caller.
        std::exit(EXIT_FAILURE);
    }
};

LogMessageService g_logService;
// Null until a window installs its service; MessageService reads it on each call, so a change
// takes effect at once.
IKvsMessageService *g_service = nullptr;

} // namespace

void SetMessageService(IKvsMessageService *service)
{
    g_service = service;
}

IKvsMessageService &MessageService()
{
    return g_service != nullptr ? *g_service : static_cast<IKvsMessageService &>(g_logService);
}

TKvsMessageAnswer firstButtonOf(TKvsMessageButtons buttons)
{
    switch (buttons) {
    case TKvsMessageButtons::Ok:
    case TKvsMessageButtons::OkCancel:
        return TKvsMessageAnswer::Ok;
    case TKvsMessageButtons::YesNo:
    case TKvsMessageButtons::YesNoCancel:
        return TKvsMessageAnswer::Yes;
    }
    return TKvsMessageAnswer::Ok;
}

TKvsMessageAnswer ShowMessageBox(TKvsMessageKind kind, const QString &text, TKvsMessageButtons buttons,
                                 std::optional<TKvsMessageAnswer> defaultButton)
{
    // With no default named, YesNo and YesNoCancel answer Yes, and Ok and OkCancel answer Ok.
    return MessageService().showMessage(kind, text, buttons, defaultButton.value_or(firstButtonOf(buttons)));
}

void HaltProgram(const QString &text)
{
    MessageService().halt(text);
}
