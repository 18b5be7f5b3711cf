// The program's style: Qt's Fusion look, with the overflow icons of menu and tool bars read when
// first drawn, so that making the main window loads no image format plugin.

#include <memory>

#include <QApplication>
#include <QFile>
#include <QMainWindow>
#include <QMenuBar>
#include <QStyleFactory>
#include <QStyleOption>
#include <QToolBar>

#include <gtest/gtest.h>

#include "KvsStyle.h"

namespace {

bool imagePluginLoaded()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("/imageformats/");
}

TEST(ProgramStyle, OverflowIconsAreFusionsOwn)
{
    const std::unique_ptr<QStyle> style(createProgramStyle());
    const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    for (const QStyle::StandardPixmap pixmap :
         {QStyle::SP_ToolBarHorizontalExtensionButton, QStyle::SP_ToolBarVerticalExtensionButton}) {
        for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
            SCOPED_TRACE(static_cast<int>(pixmap) * 10 + static_cast<int>(direction));
            QStyleOption option;
            option.direction = direction;
            const QIcon deferred = style->standardIcon(pixmap, &option);
            const QIcon own = fusion->standardIcon(pixmap, &option);
            EXPECT_FALSE(deferred.isNull());
            EXPECT_EQ(deferred.pixmap(16).toImage(), own.pixmap(16).toImage());
            EXPECT_EQ(deferred.actualSize(QSize(32, 32)), own.actualSize(QSize(32, 32)));
            EXPECT_EQ(deferred.availableSizes(), own.availableSizes());
        }
    }
    // Every other icon is Fusion's at once.
    EXPECT_EQ(style->standardIcon(QStyle::SP_DialogSaveButton).pixmap(16).toImage(),
              fusion->standardIcon(QStyle::SP_DialogSaveButton).pixmap(16).toImage());
}

TEST(ProgramStyle, AMainWindowWithMenuAndToolBarLoadsNoImagePlugin)
{
    if (imagePluginLoaded()) {
        GTEST_SKIP() << "an earlier test in this process loaded the image plugins";
    }
    // Bars ask the application's style for their icons as they are made, as at the program's start.
    const QString previous = QApplication::style()->name();
    QApplication::setStyle(createProgramStyle());
    {
        QMainWindow window;
        window.setMenuBar(new QMenuBar(&window));
        window.addToolBar(new QToolBar(&window));
        window.menuBar()->addMenu(QStringLiteral("&File"));
        window.show();
        EXPECT_FALSE(imagePluginLoaded());
    }
    QApplication::setStyle(QStyleFactory::create(previous));
}

} // namespace
