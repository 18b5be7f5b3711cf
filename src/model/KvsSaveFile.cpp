#include "KvsSaveFile.h"

#include <cerrno>
#include <cstring>

QString SaveFileErrorText(const QSaveFile &file, int systemError)
{
    // A write or flush that the system refused leaves Qt's own text at "Unknown error".
    if (systemError != 0 &&
        (file.error() == QFileDevice::NoError || file.error() == QFileDevice::WriteError ||
         file.errorString() == QLatin1String("Unknown error"))) {
        return QString::fromLocal8Bit(std::strerror(systemError));
    }
    return file.errorString();
}

bool CommitSaveFile(QSaveFile &file, QString *error)
{
    errno = 0;
    if (!file.isOpen() || !file.flush() || file.error() != QFileDevice::NoError) {
        if (error != nullptr) {
            *error = SaveFileErrorText(file, errno); // cancelling replaces the text with a generic one
        }
        file.cancelWriting(); // the temporary file goes with the object; nothing is renamed
        return false;
    }
    if (!file.commit()) {
        if (error != nullptr) {
            *error = file.errorString();
        }
        return false;
    }
    return true;
}
