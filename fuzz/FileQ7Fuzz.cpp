// libFuzzer target: any bytes as a project file, read in both passes, then written again.
//
// Besides crashes, hangs and sanitizer findings it stops on a broken promise of the reader: a
// refused file shows exactly one message, a loaded one none.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <QByteArray>
#include <QString>

#include "Default.h"
#include "FileQ7.h"
#include "HeadlessEdits.h"
#include "KvsEnergyFeatures.h"
#include "KvsMessages.h"
#include "VarQ7.h"

namespace {

class CountingMessages final : public IKvsMessageService
{
public:
    TKvsMessageAnswer showMessage(TKvsMessageKind, const QString &, TKvsMessageButtons,
                                  TKvsMessageAnswer defaultButton) override
    {
        ++count;
        return defaultButton;
    }
    void halt(const QString &) override { std::abort(); }
    int count = 0;
};

// The program setup's save, as far as the model sees it: the values land in the parameters.
class Setup final : public IFileQ7ProgramSetup
{
public:
    void setParameterEdit(int prmNumber, float value) override
    {
        SetPrmValue(static_cast<uint8_t>(prmNumber), false, value);
    }
    void setCustomTitles(const QString &title1, const QString &title2) override
    {
        Custom1Title = title1;
        Custom2Title = title2;
    }
    void setCustomSelected(int, bool) override {}
    void setPowerUnitKw(bool) override {}
    void setMetricUnits(bool) override {}
    void setCurrencyMode(int32_t) override {}
    void setCustomCurrency(const QString &) override {}
    void setCarbonMode(int32_t) override {}
    void setCarbonTitle(const QString &title) override { CarbonFootprintTitle = title; }
    void saveOptions() override {}
};

HeadlessEditOwner g_editor;
HeadlessEditOwner g_setupEdits;
CountingMessages g_messages;
Setup g_setup;

bool initialize()
{
    applyStartupFeatureAdjustments([](const QString &) {});
    InitializeGlobals();
    if (!InitializeParameters(g_editor, g_setupEdits))
        std::abort();
    SetMessageService(&g_messages);
    SetProjectFileProgramSetup(&g_setup);
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool initialized = initialize();
    (void)initialized;

    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    g_messages.count = 0;
    const bool loaded = LoadProjectData(bytes, 0) && LoadProjectData(bytes, 1);
    if (g_messages.count != (loaded ? 0 : 1))
        std::abort();
    if (loaded)
        (void)BuildProjectFileText(EditorFieldsFromCustomerInfo(), {});
    return 0;
}
