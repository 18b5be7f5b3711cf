#include <QApplication>
#include <QMessageBox>

#include "KvsEnergyFeatures.h"
#include "KvsServices.h"
#include "VarQ7.h"

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("KORVANE"));
    QApplication::setApplicationName(QStringLiteral("VLM"));

    // The model's start: the one project analysis, the work systems and every default; then the
    // product feature set is adjusted once, before any window asks it anything.
    InitializeGlobals();
    applyStartupFeatureAdjustments();
    connectModelMessages();

    // The windows are not built yet: say so instead of showing an empty frame.
    QMessageBox::information(nullptr, QStringLiteral("VLM"),
                             QStringLiteral("The energy model and project files are built; the windows are "
                                            "not yet. There is nothing to show."));
    return 0;
}
