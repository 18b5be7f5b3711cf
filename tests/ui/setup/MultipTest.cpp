/*
 * Checks that InitializeParameters binds the store to the dialog: parameter edit 11 then exists,
 * and findEdit returns nullptr both for an unknown name and for a radio button's name.
 */
#include <QLineEdit>

#include <gtest/gtest.h>

#include "FakeServices.h"
#include "HeadlessEdits.h"
#include "Multip.h"
#include "VarQ7.h"

TEST(MultipCreation, OffersEveryParameterEditTheStoreBindsByName)
{
    FakeServices services;
    InitializeGlobals();
    TMultip dialog(nullptr);
    HeadlessEditOwner editor;
    ASSERT_TRUE(InitializeParameters(editor, dialog));
    EXPECT_NE(PrmEdit(11), nullptr);
    EXPECT_EQ(dialog.findEdit(QStringLiteral("NoSuchEdit")), nullptr);
    EXPECT_EQ(dialog.findEdit(QStringLiteral("Cfp01")), nullptr); // a radio button, not an edit
}
