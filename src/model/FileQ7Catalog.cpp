#include "FileQ7.h"

#include "VarQ7.h"

Inv_Array InverterCatalog;

const Inverter_Rec *SelectedCatalogDrive()
{
    // An index past the rows counts as none: reading it would run off the catalogue.
    if (SelectedDriveIndex < 0 ||
        static_cast<std::size_t>(SelectedDriveIndex) >= InverterCatalog.Drives.size()) {
        return nullptr;
    }
    return &InverterCatalog.Drives.at(static_cast<std::size_t>(SelectedDriveIndex));
}
