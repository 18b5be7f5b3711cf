// Placeholder, filled in by the report code: the report commands of step 5, of the project
// overview and of the graph pages. The report code replaces this file whole.

#include "Fan.h"

void TFanForm::PreviewReport() {}
void TFanForm::PrintReport() {}
void TFanForm::ExportButtonClick() {}
void TFanForm::EmailButtonClick() {}
void TFanForm::PrintButtonClick() {}
void TFanForm::PrintGraphClick() {}
