#include "KvsSaveFile.h"

bool CommitSaveFile(QSaveFile &file, QString *error)
{
    if (!file.isOpen() || !file.flush() || file.error() != QFileDevice::NoError) {
        if (error != nullptr) {
            *error = file.errorString(); // cancelling replaces it with a generic text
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
