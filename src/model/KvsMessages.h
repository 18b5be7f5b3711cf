#pragma once

#include <optional>

#include <QString>

// The model's messages reach the user through one service that the windows implement and tests
// replace: the model never includes a widget header, and a test answers a message without a
// modal loop.

enum class TKvsMessageKind { Information = 0, Confirmation = 1, Warning = 2, Error = 3 };

enum class TKvsMessageButtons { Ok = 0, OkCancel = 1, YesNo = 2, YesNoCancel = 3 };

enum class TKvsMessageAnswer { Ok = 0, Cancel = 1, Yes = 2, No = 3 };

class IKvsMessageService
{
public:
    virtual ~IKvsMessageService() = default;

    // Shows a modal message box of the given kind and button set and answers the button chosen.
    // defaultButton is one of the buttons of the set.
    virtual TKvsMessageAnswer showMessage(TKvsMessageKind kind, const QString &text,
                                          TKvsMessageButtons buttons, TKvsMessageAnswer defaultButton) = 0;

    // Shows text in an error box with an OK button and ends the program without asking to save
    // anything. A replacement that returns (a test's fake) lets the caller give up what it was doing.
    virtual void halt(const QString &text) = 0;
};

// Installs the service the model's messages go to; nullptr restores the built-in one, which
// writes each message to the Qt warning log and answers the default button, and whose halt ends
// the process. The caller keeps ownership and removes the service before destroying it.
void SetMessageService(IKvsMessageService *service);

// The service in use (never null).
[[nodiscard]] IKvsMessageService &MessageService();

// The first button of a set: the default answer when the caller names none.
[[nodiscard]] TKvsMessageAnswer firstButtonOf(TKvsMessageButtons buttons);

// Shows a message through the installed service.
TKvsMessageAnswer ShowMessageBox(TKvsMessageKind kind, const QString &text,
                                 TKvsMessageButtons buttons = TKvsMessageButtons::Ok,
                                 std::optional<TKvsMessageAnswer> defaultButton = std::nullopt);

// Shows text as a fatal error and ends the program through the installed service.
void HaltProgram(const QString &text);
