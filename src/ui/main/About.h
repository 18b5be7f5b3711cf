#pragma once

#include <memory>

#include <QDialog>
#include <QString>

namespace Ui {
class TAboutBox;
}

// The program's name and version and the maker's web page. Its creation installs the
// application-wide exception handler, which stays for the rest of the run.
class TAboutBox final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TAboutBox)

public:
    explicit TAboutBox(QWidget *parent);
    ~TAboutBox() override;

    void CloseButtonClick();

    // An exception reached the event loop: one error box, then the program ends without the
    // save question or the closing window's settings. A modified project is first written to a
    // new file in the user's data folder, which the box names. A further exception while the
    // box is up shows nothing more.
    void AppExceptionHandler(const QString &message);

    // Writes the open, modified project to a new, private file in the user's data folder, never
    // over its own file; the path written, or empty when there was nothing to keep or the write
    // failed (it says nothing then).
    [[nodiscard]] static QString writeRecoveryCopy();

private:
    void FormCreate();

    std::unique_ptr<Ui::TAboutBox> m_ui;
};

// The handler an exception that reached the event loop goes to: the about box's, once it exists.
// Without one the message is logged and the program ends.
void handleApplicationException(const QString &message);
