#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// Windows-1252, the 8-bit text of project files. Every byte decodes: the five bytes the code page
// leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) become the C1 controls of the same number and
// encode back to themselves. A character the code page cannot hold is written as "?".
[[nodiscard]] QString decodeWindows1252(QByteArrayView bytes);
[[nodiscard]] QByteArray encodeWindows1252(QStringView text);
