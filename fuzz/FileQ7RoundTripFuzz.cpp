// libFuzzer target: the round-trip promise of project files. Whatever file the reader accepts is a
// project that the writer writes and the reader accepts again, with every input the same.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include <QByteArray>
#include <QString>

#include "FuzzEnvironment.h"
#include "KvsCodepage.h"
#include "ProjectSnapshot.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzenv::initialize();

    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    fuzzenv::messages().count = 0;
    if (!fuzzenv::open(bytes))
        return 0;
    const QStringList opened = projectsnapshot::take();

    // What a save writes; the text form (the other entry of the writer) must give the same bytes.
    const QByteArray written = BuildProjectFileBytes(EditorFieldsFromCustomerInfo(), {});
    if (encodeWindows1252(BuildProjectFileText(EditorFieldsFromCustomerInfo(), {})) != written) {
        std::fprintf(stderr, "the two forms of the writer differ\n%s\n", written.constData());
        std::abort();
    }
    if (!fuzzenv::open(written) || fuzzenv::messages().count != 0) {
        std::fprintf(stderr, "the written project was refused\n%s\n", written.constData());
        std::abort();
    }
    const QString difference = projectsnapshot::firstDifference(opened, projectsnapshot::take());
    if (!difference.isEmpty()) {
        std::fprintf(stderr, "the written project differs: %s\n", difference.toUtf8().constData());
        std::abort();
    }
    return 0;
}
