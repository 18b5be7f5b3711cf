/*
 * Builds the splash window from the start-up picture, drawn for the primary screen's pixel ratio.
 * If the picture cannot be drawn, a white picture of the same size is used. Creation records the
 * command-line file and whether it is an existing file. FormShow centres and paints the window
 * before the main window is built, and a click hides it. The destructor clears LOADING only when
 * LOADING points to this window.
 */
#include "LoadScr.h"

#include <QApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>

#include "KvsPictureBox.h"
#include "VarQ7.h"

TLoading *LOADING = nullptr;

namespace {

// Size in device-independent pixels; the pixmap holds ratio times as many, e.g. 1026 x 680 pixels
// at ratio 2.
constexpr int kSplashWidth = 513;
constexpr int kSplashHeight = 340;

QPixmap splashPicture()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    const qreal ratio = screen != nullptr ? screen->devicePixelRatio() : 1.0;
    QPixmap pixmap = pictureAt(QStringLiteral(":/main/pictures/splash.svg"), QSizeF(kSplashWidth, kSplashHeight), ratio);
    if (pixmap.isNull()) {
        // The blank fallback keeps the same logical size and ratio, so the window's geometry does
        // not depend on whether the picture could be read.
        pixmap = QPixmap(QSize(kSplashWidth, kSplashHeight) * ratio);
        pixmap.setDevicePixelRatio(ratio);
        pixmap.fill(Qt::white);
    }
    return pixmap;
}

} // namespace

TLoading::TLoading(const QStringList &arguments)
    : QSplashScreen(splashPicture(), Qt::WindowStaysOnTopHint | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("LOADING"));
    FormCreate(arguments);
}

TLoading::~TLoading()
{
    if (LOADING == this) {
        LOADING = nullptr;
    }
}

QString TLoading::commandLineFile(const QStringList &arguments)
{
    return arguments.mid(1).join(QLatin1Char(' '));
}

void TLoading::FormCreate(const QStringList &arguments)
{
    CmdLineFileExists = false;
    if (arguments.size() > 1) {
        CmdLineFile = commandLineFile(arguments);
        CmdLineFileExists = QFileInfo(CmdLineFile).isFile();
    }
}

void TLoading::FormShow()
{
    // Centred on the screen it opens on.
    if (const QScreen *s = screen()) {
        move(s->availableGeometry().center() - rect().center());
    }
    show();
    repaint();
    QApplication::processEvents();
}

void TLoading::Image1Click()
{
    hide();
}

void TLoading::mousePressEvent(QMouseEvent *)
{
    Image1Click();
}
