// Where the program setup meets the update service and the company logo dialog. Those windows
// come with their own units; until one is part of the program, its side here keeps the value
// locally so that the setup works on its own.

#include "Multip.h"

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
    return m_companyLogoFileStandIn;
}

void TMultip::setCompanyLogoFile(const QString &file)
{
    m_companyLogoFileStandIn = file;
}

bool TMultip::runCompanyLogoDialog()
{
    // The logo dialog opens here for companyLogoFile() and answers whether a picture was accepted.
    return false;
}
