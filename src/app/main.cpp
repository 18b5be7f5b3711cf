#include <QApplication>
#include <QMessageBox>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("KORVANE"));
    QApplication::setApplicationName(QStringLiteral("VLM"));
    // The windows are not built yet: say so instead of showing an empty frame.
    QMessageBox::information(nullptr, QStringLiteral("VLM"),
                             QStringLiteral("The energy model is built; the windows are not yet. There is nothing to show."));
    return 0;
}
