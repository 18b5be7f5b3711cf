#include "KvsSaveFile.h"

bool CommitSaveFile(QSaveFile &file)
{
    if (!file.isOpen() || !file.flush() || file.error() != QFileDevice::NoError) {
        file.cancelWriting(); // the temporary file goes with the object; nothing is renamed
        return false;
    }
    return file.commit();
}
