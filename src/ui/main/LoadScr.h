#pragma once

#include <QSplashScreen>
#include <QString>
#include <QStringList>

// The splash window shown while the program starts; it also collects the project file named on
// the command line. The main window's splash timer frees it.
class TLoading final : public QSplashScreen
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TLoading)

public:
    // arguments: the command line Qt leaves after its own options, the program first.
    explicit TLoading(const QStringList &arguments);
    ~TLoading() override;

    // Repaints at once and lets the application draw it before the windows are built.
    void FormShow();
    // Hides the window early; it stays allocated until the splash timer frees it.
    void Image1Click();

    // The arguments after the program joined with one blank each: a path the shell split at its
    // blanks comes back together (runs of blanks become one). Empty without arguments.
    [[nodiscard]] static QString commandLineFile(const QStringList &arguments);

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    void FormCreate(const QStringList &arguments);
};

// The splash window while it exists.
extern TLoading *LOADING;
