// Where the program setup meets the update service and the company logo dialog. Until the
// update service is part of the program, its side here keeps the "check for updates" choice
// locally so that the setup works on its own.

#include "Multip.h"

#include "CLogo.h"
#include "KvsForms.h"

void TMultip::initializeUpdateService()
{
    // The update service is handed its settings here each time the program options load.
}

bool TMultip::updateNotificationEnabled() const
{
    return m_checkForUpdateStandIn;
}

void TMultip::setCheckForUpdateFlag(bool value)
{
    m_checkForUpdateStandIn = value;
}

void TMultip::showProxySettingDialog()
{
    // The update service's proxy page opens here.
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
