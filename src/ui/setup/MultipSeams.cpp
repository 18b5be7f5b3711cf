// Where the program setup meets the update service and the company logo dialog. Either window
// may be missing (tests build only some windows): the setup then keeps the "check for updates"
// choice in the settings itself and the logo button does nothing.

#include "Multip.h"

#include "CLogo.h"
#include "KvsAutoUpdate.h"
#include "KvsForms.h"
#include "uReg.h"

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

namespace {

// A service that is not configured loads nothing from the settings and would write the choice
// nowhere: the setup then reads and writes the stored choice under the same key itself.
bool updateServiceConfigured()
{
    return UpdateAvailableDialog != nullptr && UpdateAvailableDialog->AuInitializedState();
}

} // namespace

bool TMultip::updateNotificationEnabled() const
{
    if (updateServiceConfigured()) {
        return UpdateAvailableDialog->AutoUpdateNotificationEnabled();
    }
    return m_regist->ReadBoolean(TUpdateAvailableDialog::kNotificationSection,
                                 TUpdateAvailableDialog::kUpdateNotification, false);
}

void TMultip::setCheckForUpdateFlag(bool value)
{
    if (updateServiceConfigured()) {
        UpdateAvailableDialog->SetAUU_CheckForUpdateFlag(value);
    } else {
        m_regist->WriteBoolean(TUpdateAvailableDialog::kNotificationSection,
                               TUpdateAvailableDialog::kUpdateNotification, value);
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
