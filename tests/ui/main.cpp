/*
 * Runs every Google Test case inside one QApplication, on the offscreen platform unless one is
 * already chosen, with fixed organization and application names and Qt's test-mode standard paths.
 */
#include <QApplication>
#include <QStandardPaths>

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    // Discovery runs this binary too: never open a real window.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("KORVANE"));
    QApplication::setApplicationName(QStringLiteral("VLM"));
    QStandardPaths::setTestModeEnabled(true);
    return RUN_ALL_TESTS();
}
