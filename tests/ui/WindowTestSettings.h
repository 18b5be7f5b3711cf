#pragma once

// What the window fixtures share: the settings in a folder of the test's own, the number locale
// chosen per test, the feature set the program runs with, and the program's setup settings as a
// test seeds them before a window reads them and checks them after.

#include <optional>
#include <ostream>

#include <QLocale>
#include <QString>

#include "KvsEnergyFeatures.h"
#include "KvsShared.h"
#include "VarQ7.h"
#include "uReg.h"

// Texts print as text in failed assertions.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace uitest {

inline const QString kSetupPath = QStringLiteral("SOFTWARE\\KORVANE\\VLM\\SETUP");
inline const QString kMissing = QStringLiteral("<missing>");

// The user's and the machine's settings in two folders below folder.
inline void useSettingsFolder(const QString &folder)
{
    TCustomRegistry::setStoreFolders(folder + QStringLiteral("/user"), folder + QStringLiteral("/system"));
}

// Screen numbers, key filters and parameter texts all follow this locale.
inline void useLocale(const QLocale &locale)
{
    SetNumberLocale(locale);
    const QChar decimal = locale.decimalPoint().at(0);
    const QString group = locale.groupSeparator();
    SetSystemSeparatorSource([decimal, group] {
        return std::optional<TKvsLocaleSeparators>(
            TKvsLocaleSeparators{decimal, group.isEmpty() ? QChar() : group.at(0)});
    });
    InitializeSeparators();
}

// Back to the machine's locale, for the tests that follow.
inline void useSystemLocale()
{
    SetSystemSeparatorSource({});
    SetNumberLocale(QLocale::system());
}

// The feature set the program runs with: the built-in set and the start-up adjustments.
inline TKvsFeatureSet programFeatureSet()
{
    const KvsFeatureSetOverride scope(defaultFeatureSet());
    applyStartupFeatureAdjustments([](const QString &) {});
    return currentFeatureSet();
}

inline void seed(const QString &section, const QString &name, const QString &text)
{
    TReg reg;
    reg.SetPath(kSetupPath);
    reg.WriteString(section, name, text);
}

inline QString stored(const QString &section, const QString &name)
{
    TReg reg;
    reg.SetPath(kSetupPath);
    return reg.ReadString(section, name, kMissing);
}

} // namespace uitest
