#include "Fan.h"

#include "Default.h"

// The editor's side of the drive catalogue. Nothing fills the catalogue, so a search finds no
// drive and there is nothing to show; the operations keep their places for the editor's calls.

bool TFanForm::FindMatchingDrive()
{
    return false;
}

void TFanForm::FindCatalogNumber() {}

void TFanForm::UpdateMotorEstimates() {}

void TFanForm::AutoSearchDrive() {}

void TFanForm::ApplyDriveValue(uint8_t Parameter, float Value)
{
    // A catalogue value of 0 means "not given": the edit keeps what the user entered.
    if (Value > 0.0F) {
        UpdatePrmEdit(Parameter, Value);
    }
}

void TFanForm::ShowSelectedDriveInfo() {}

void TFanForm::ShowDriveInfoControls(bool Visible)
{
    Q_UNUSED(Visible)
}

void TFanForm::AutoSearchClick() {}

void TFanForm::DriveDimInfoClick() {}
