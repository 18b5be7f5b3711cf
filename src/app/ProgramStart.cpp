#include "ProgramStart.h"

#include <QApplication>

#include "KvsApplication.h"
#include "KvsEnergyFeatures.h"
#include "KvsForms.h"
#include "KvsServices.h"
#include "KvsStyle.h"
#include "LoadScr.h"
#include "Main.h"
#include "VLM32MD_US.h"
#include "VarQ7.h"

#if __has_include("Formulas.h") && __has_include("Formulas2.h")
#include "Formulas.h"
#include "Formulas2.h"
#define VLM_HAVE_CALCULATORS 1
#endif

namespace {

void createCalculators([[maybe_unused]] QWidget *owner)
{
#ifdef VLM_HAVE_CALCULATORS
    FM = new TFm(owner);
    FM2 = new TFm2(owner);
#endif
}

} // namespace

void startProgram()
{
    SetApplicationIdentity();
    QApplication::setStyle(createProgramStyle());

    // The model: the one project analysis, the work systems and every default; then the product
    // feature set is adjusted once, before any window asks it anything.
    InitializeGlobals();
    applyStartupFeatureAdjustments();
    connectModelMessages();

    LOADING = new TLoading(QApplication::arguments());
    LOADING->FormShow();

    CreateForms(&createCalculators);
    Form1->show();
}
