// Where the program setup meets the update service and the company logo dialog. Either window
// may be missing (tests build only some windows): the setup then keeps the "check for updates"
// choice itself and the logo button does nothing.

#include "Multip.h"

#include "CLogo.h"
#include "KvsAutoUpdate.h"
#include "KvsForms.h"

namespace {
const QString kProgramName = QStringLiteral("Korvane Velmora for VFDs");
} // namespace

void TMultip::initializeUpdateService()
{
    if (UpdateAvailableDialog != nullptr) {
        // The service's address and credentials are settings of the update service itself.
        UpdateAvailableDialog->initializeAUFromSettings(TUpdateAvailableDialog::kSetupRegistryPath,
                                                        kProgramName);
    }
}

bool TMultip::updateNotificationEnabled() const
{
    return UpdateAvailableDialog != nullptr ? UpdateAvailableDialog->AutoUpdateNotificationEnabled()
                                            : m_checkForUpdateStandIn;
}

void TMultip::setCheckForUpdateFlag(bool value)
{
    if (UpdateAvailableDialog != nullptr) {
        UpdateAvailableDialog->SetAUU_CheckForUpdateFlag(value);
    } else {
        m_checkForUpdateStandIn = value;
    }
}

void TMultip::showProxySettingDialog()
{
    if (UpdateAvailableDialog != nullptr) {
        UpdateAvailableDialog->ShowProxySettingDialog();
    }
}

QString TMultip::companyLogoFile() const
{
    return CompanyLogoFile;
}

void TMultip::setCompanyLogoFile(const QString &file)
{
    CompanyLogoFile = file;
}

bool TMultip::runCompanyLogoDialog()
{
    if (CLG == nullptr) {
        return false;
    }
    CompanyLogoAccepted = false;
    CLG->exec();
    return CompanyLogoAccepted;
}
