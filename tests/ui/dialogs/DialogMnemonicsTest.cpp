// The small dialogs' mnemonics: no Alt+letter answered by two shown controls, every label's
// letter leads to its control.

#include <functional>
#include <memory>

#include <QDialog>

#include <gtest/gtest.h>

#include "CLogo.h"
#include "DriveInfo.h"
#include "FakeServices.h"
#include "LayoutCheck.h"
#include "MailIt.h"
#include "PrintSetup2.h"
#include "ProjInfo.h"

namespace {

// One dialog under test: name labels the scoped trace and the failure text, and make builds a
// fresh dialog with no parent each time it is called.
struct DialogCase
{
    const char *name;
    std::function<std::unique_ptr<QDialog>()> make;
};

TEST(SmallDialogs, NoTwoShownControlsShareAMnemonic)
{
    FakeServices services; // fails on any message
    const DialogCase dialogs[] = {
        {"company logo", [] { return std::make_unique<TCLg>(nullptr); }},
        {"drive data sheet", [] { return std::make_unique<TDriveInformation>(nullptr); }},
        {"e-mail", [] { return std::make_unique<TEmailReport>(nullptr); }},
        {"printer box", [] { return std::make_unique<TPrinterBox>(nullptr); }},
        {"project information", [] { return std::make_unique<TProjectInfo>(nullptr); }},
    };
    // Each dialog is shown before the check, which concerns shown controls, and hidden again
    // before its unique_ptr destroys it at the end of the iteration.
    for (const DialogCase &c : dialogs) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<QDialog> dialog = c.make();
        dialog->show();
        const QStringList problems = testsupport::checkMnemonicKeys(dialog.get(), QLatin1String(c.name));
        EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
        dialog->hide();
    }
}

} // namespace
