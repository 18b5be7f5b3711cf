// Placeholder, filled in by the systems code: the systems tree's callbacks and the handlers of the
// multi-system pages. The systems code replaces this file whole.

#include "Fan.h"

#include "KvsEnergyUiHelper.h"
#include "VarQ7.h"

std::vector<int> TFanForm::systemOrder() const
{
    std::vector<int> order;
    for (int i = 1; i <= SystemCount; ++i) {
        order.push_back(i);
    }
    return order;
}

void TFanForm::InitializeSystemsUi_Systems(TKvsTreeViewSettings & /*Settings*/) {}
void TFanForm::InitializeSystemsUi_NoSystems(TKvsTreeViewSettings & /*Settings*/) {}
void TFanForm::UpdateProjectUi_Settings(TKvsTreeViewSettings & /*Settings*/) {}
void TFanForm::AddSystemUi_Settings(TKvsTreeNode & /*Node*/) {}

int32_t TFanForm::GetSystemCategory(int32_t /*ApplicationType*/) const
{
    return -1;
}

int32_t TFanForm::GetSystemApplicationType(int32_t /*Category*/) const
{
    return -1;
}

void TFanForm::SelectApplicationTypeUi(int32_t /*Category*/) {}
void TFanForm::UpdateSystemsAggregates(int32_t /*Category*/) {}
void TFanForm::UpdateMainSystemData(int32_t /*SystemIndex*/) {}

void TFanForm::Show_Add_System_Page()
{
    UiHelper().ShowSystemEditView();
}

void TFanForm::Show_System_Page()
{
    UiHelper().ShowSystemEditView();
}

void TFanForm::rebuildSystemsTree() {}
void TFanForm::AddSystemClick() {}
void TFanForm::mnuAddSystemClick() {}
void TFanForm::bibAddSystemClick() {}
void TFanForm::AddSystemGoBackClick() {}
void TFanForm::mnuEditSystemClick() {}
void TFanForm::tvwSystemsDblClick() {}
void TFanForm::bibUpdateSystemClick() {}
void TFanForm::BitBtn11Click() {}
void TFanForm::mnuRemoveSystemClick() {}
void TFanForm::SystemCalcClick() {}
void TFanForm::BitBtn12Click() {}
void TFanForm::BitBtn13Click() {}
void TFanForm::BitBtn14Click() {}
void TFanForm::OverviewCloseClick() {}
void TFanForm::cboDefinedSystemsChange() {}
void TFanForm::tvwSystemsClick() {}
void TFanForm::ProjectNameExit() {}
