// libFuzzer target: any bytes as a project file, read in both passes, then written again.
//
// Besides crashes, hangs and sanitizer findings it stops on a broken promise of the reader: a
// refused file shows exactly one message, a loaded one none.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <QByteArray>
#include <QString>

#include "FuzzEnvironment.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzenv::initialize();

    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    fuzzenv::CountingMessages &messages = fuzzenv::messages();
    messages.count = 0;
    const bool loaded = fuzzenv::open(bytes);
    if (messages.count != (loaded ? 0 : 1))
        std::abort();
    if (loaded)
        (void)BuildProjectFileText(EditorFieldsFromCustomerInfo(), {});
    return 0;
}
