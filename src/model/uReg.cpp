#include "uReg.h"

#include <algorithm>
#include <array>
#include <optional>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSettings>
#include <QStringList>

#include "KvsMessages.h"
#include "KvsShared.h"

namespace {

Q_LOGGING_CATEGORY(lcSettings, "vlm.settings")

const QString kOrganization = QStringLiteral("KORVANE");
const QString kApplication = QStringLiteral("VLM");
const QString kTrueText = QStringLiteral("1");
const QString kFalseText = QStringLiteral("0");

// A key path in registry spelling ("A\B\", "\A\B") as its non-empty parts; "/" separates as well,
// since QSettings reads it as a group separator anyway.
QStringList keyParts(const QString &path)
{
    QString normalized = path;
    normalized.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return normalized.split(QLatin1Char('/'), Qt::SkipEmptyParts);
}

// min(max(value, minValue), maxValue): with minValue above maxValue the maximum wins, as the
// windows' stored limits have always been applied. std::clamp would be undefined there.
int32_t clampInteger(int32_t value, int32_t minValue, int32_t maxValue)
{
    return std::min(std::max(value, minValue), maxValue);
}

QString integerText(int32_t value)
{
    return IntegerToText(value, 0, kNumberInvariant);
}

// The integer a text holds in invariant form, or nothing. Two different defaults tell a text
// that does not parse from one that holds the default itself.
std::optional<int32_t> parseInteger(const QString &text)
{
    const int32_t first = TextToInteger(text, 0, kNumberInvariant);
    const int32_t second = TextToInteger(text, 1, kNumberInvariant);
    if (first != second) {
        return std::nullopt;
    }
    return first;
}

// The existing name in names that equals name without regard to case, or nothing.
std::optional<QString> findName(const QStringList &names, const QString &name)
{
    for (const QString &candidate : names) {
        if (candidate.compare(name, Qt::CaseInsensitive) == 0) {
            return candidate;
        }
    }
    return std::nullopt;
}

QStringList childGroupsOf(QSettings &store, const QString &group)
{
    if (group.isEmpty()) {
        return store.childGroups();
    }
    store.beginGroup(group);
    const QStringList groups = store.childGroups();
    store.endGroup();
    return groups;
}

QStringList childKeysOf(QSettings &store, const QString &group)
{
    if (group.isEmpty()) {
        return store.childKeys();
    }
    store.beginGroup(group);
    const QStringList keys = store.childKeys();
    store.endGroup();
    return keys;
}

// Walks parts group by group, taking the spelling already stored for each. Without create a
// missing group ends the walk with nothing; with create the rest keep the given spelling.
std::optional<QString> resolveGroup(QSettings &store, const QStringList &parts, bool create)
{
    QStringList resolved;
    bool creating = false;
    for (const QString &part : parts) {
        std::optional<QString> existing;
        if (!creating) {
            existing = findName(childGroupsOf(store, resolved.join(QLatin1Char('/'))), part);
        }
        if (existing) {
            resolved.append(*existing);
        } else if (create) {
            creating = true;
            resolved.append(part);
        } else {
            return std::nullopt;
        }
    }
    return resolved.join(QLatin1Char('/'));
}

// A key in the sense of the registry exists when its group holds a value or a subkey; the INI
// file keeps no empty groups. The root always exists.
bool groupExists(QSettings &store, const QString &group)
{
    return group.isEmpty() || !childKeysOf(store, group).isEmpty() || !childGroupsOf(store, group).isEmpty();
}

QString joinGroups(const QString &first, const QString &second)
{
    if (first.isEmpty()) {
        return second;
    }
    if (second.isEmpty()) {
        return first;
    }
    return first + QLatin1Char('/') + second;
}

// The batch of every store: one open settings object per file (user and system scope), written
// when the outermost batch ends.
struct SettingsBatch
{
    int depth = 0;
    std::array<std::unique_ptr<QSettings>, 2> stores;
    std::array<bool, 2> written{};
};

SettingsBatch &settingsBatch()
{
    static SettingsBatch batch;
    return batch;
}

std::size_t batchSlot(TRoot root)
{
    return root == TRoot::rHKEY_LOCAL_MACHINE ? 1 : 0;
}

// Tells the user, once per session and settings file, that the settings cannot be stored: the
// program goes on with the values in force, and changes are lost when it ends.
void tellSettingsNotKept(const QString &fileName)
{
    static QStringList told;
    if (told.contains(fileName)) {
        return;
    }
    told.append(fileName);
    ShowMessageBox(TKvsMessageKind::Warning,
                   QStringLiteral("The settings cannot be saved.\n\n%1\n\nThe program goes on with the "
                                  "settings in force; changes to them are lost when it ends.")
                       .arg(QDir::toNativeSeparators(fileName)));
}

} // namespace

TCustomRegistry::TCustomRegistry(QObject *owner) : QObject(owner) {}

TCustomRegistry::~TCustomRegistry()
{
    // An update left open still reaches the file.
    if (m_updateStore && m_updateWritten) {
        (void)commitStore(*m_updateStore);
    }
}

void TCustomRegistry::SetRoot(TRoot root)
{
    m_root = root == TRoot::rHKEY_LOCAL_MACHINE ? TRoot::rHKEY_LOCAL_MACHINE : TRoot::rHKEY_CURRENT_USER;
    m_openKey.clear();
}

std::unique_ptr<QSettings> TCustomRegistry::openStore() const
{
    const QSettings::Scope scope =
        m_root == TRoot::rHKEY_LOCAL_MACHINE ? QSettings::SystemScope : QSettings::UserScope;
    auto store = std::make_unique<QSettings>(QSettings::IniFormat, scope, kOrganization, kApplication);
    // The user's key does not fall back on the system-wide file or the organisation's file.
    store->setFallbacksEnabled(false);
    return store;
}

QSettings &TCustomRegistry::acquireStore(std::unique_ptr<QSettings> &owned) const
{
    if (m_updateStore) {
        return *m_updateStore;
    }
    if (QSettings *batch = batchStore()) {
        return *batch;
    }
    owned = openStore();
    return *owned;
}

bool TCustomRegistry::commitStore(QSettings &store) const
{
    store.sync();
    // A line of the file that could not be read (FormatError) says nothing about the write; only
    // an access error means the value did not reach the file.
    if (store.status() == QSettings::AccessError) {
        qCWarning(lcSettings) << "the settings file could not be written:" << store.fileName();
        tellSettingsNotKept(store.fileName());
        return false;
    }
    if (m_root == TRoot::rHKEY_CURRENT_USER) {
        QFile::setPermissions(store.fileName(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    return true;
}

QSettings *TCustomRegistry::batchStore() const
{
    SettingsBatch &batch = settingsBatch();
    if (batch.depth == 0) {
        return nullptr;
    }
    std::unique_ptr<QSettings> &store = batch.stores.at(batchSlot(m_root));
    if (!store) {
        store = openStore();
    }
    return store.get();
}

void TCustomRegistry::BeginUpdate()
{
    if (m_updateDepth++ == 0) {
        // Inside a batch the batch's store serves, and the batch writes the file.
        m_updateStore = settingsBatch().depth > 0 ? nullptr : openStore();
        m_updateWritten = false;
    }
}

void TCustomRegistry::EndUpdate()
{
    if (m_updateDepth == 0 || --m_updateDepth > 0) {
        return;
    }
    if (m_updateStore && m_updateWritten) {
        (void)commitStore(*m_updateStore);
    }
    m_updateStore.reset();
}

void TCustomRegistry::BeginBatch()
{
    ++settingsBatch().depth;
}

void TCustomRegistry::EndBatch()
{
    SettingsBatch &batch = settingsBatch();
    if (batch.depth == 0 || --batch.depth > 0) {
        return;
    }
    for (const TRoot root : {TRoot::rHKEY_CURRENT_USER, TRoot::rHKEY_LOCAL_MACHINE}) {
        const std::size_t slot = batchSlot(root);
        if (batch.stores.at(slot) && batch.written.at(slot)) {
            TCustomRegistry committer;
            committer.SetRoot(root);
            (void)committer.commitStore(*batch.stores.at(slot));
        }
        batch.stores.at(slot).reset();
        batch.written.at(slot) = false;
    }
}

void TCustomRegistry::setStoreFolders(const QString &userFolder, const QString &systemFolder)
{
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, userFolder);
    QSettings::setPath(QSettings::IniFormat, QSettings::SystemScope, systemFolder);
}

QString TCustomRegistry::FileName() const
{
    return openStore()->fileName();
}

bool TCustomRegistry::Open()
{
    const auto store = openStore();
    const QStringList parts = keyParts(m_openKey) + keyParts(m_Path) + keyParts(m_Section);
    const std::optional<QString> group = resolveGroup(*store, parts, false);
    if (!group || !groupExists(*store, *group)) {
        return false;
    }
    m_openKey = *group;
    return true;
}

void TCustomRegistry::Close()
{
    m_openKey.clear();
}

bool TCustomRegistry::readText(const QString &section, const QString &keyName, QString &text)
{
    std::unique_ptr<QSettings> owned;
    QSettings *const store = &acquireStore(owned);
    // The key is absolute from the root, whatever key is open.
    const std::optional<QString> group = resolveGroup(*store, keyParts(m_Path) + keyParts(section), false);
    if (!group || !groupExists(*store, *group)) {
        return false;
    }
    const std::optional<QString> name =
        keyName.isEmpty() ? std::nullopt : findName(childKeysOf(*store, *group), keyName);
    if (!name) {
        m_openKey = *group; // a missing value leaves its key open until the next operation
        return false;
    }
    const QVariant value = store->value(joinGroups(*group, *name));
    m_openKey.clear();
    // A value of another type than text (a list or a byte array written by hand) is unreadable.
    if (value.typeId() != QMetaType::QString) {
        return false;
    }
    text = value.toString();
    return true;
}

void TCustomRegistry::writeText(const QString &section, const QString &keyName, const QString &text)
{
    if (keyName.isEmpty()) {
        return; // a settings file has no unnamed value
    }
    std::unique_ptr<QSettings> owned;
    QSettings *const store = &acquireStore(owned);
    const bool userFile = m_root == TRoot::rHKEY_CURRENT_USER;
    const QString fileName = store->fileName();
    if (userFile && !QFileInfo::exists(fileName)) {
        // Create the file private from the start, so that it is never readable by others, not
        // even between the first write and the permission change below.
        // When it cannot be made (its folder read-only, or no home), the write goes on: the
        // commit fails the same way and tells the user that the settings are not kept.
        QDir().mkpath(QFileInfo(fileName).absolutePath());
        QFile file(fileName);
        if (!file.open(QIODevice::WriteOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
            qCWarning(lcSettings) << "cannot create the settings file" << fileName;
        }
    }
    const std::optional<QString> group = resolveGroup(*store, keyParts(m_Path) + keyParts(section), true);
    if (!group) {
        return;
    }
    const QString name = findName(childKeysOf(*store, *group), keyName).value_or(keyName);
    store->setValue(joinGroups(*group, name), text);
    if (m_updateStore) {
        // Written to the file once, when the update ends.
        m_updateWritten = true;
    } else if (settingsBatch().depth > 0) {
        settingsBatch().written.at(batchSlot(m_root)) = true; // written when the batch ends
    } else if (!commitStore(*store)) {
        return;
    }
    m_openKey.clear();
}

bool TCustomRegistry::ReadBoolean(const QString &section, const QString &keyName, bool defaultValue)
{
    QString text;
    if (!readText(section, keyName, text)) {
        return defaultValue;
    }
    const std::optional<int32_t> number = parseInteger(text);
    if (!number) {
        return defaultValue;
    }
    return *number >= 1;
}

bool TCustomRegistry::ReadBoolean(const QString &section, const TKeyValueSettings_Boolean &settings)
{
    return ReadBoolean(section, settings.KeyName, settings.DefaultValue);
}

int32_t TCustomRegistry::ReadInteger(const QString &section, const QString &keyName, int32_t defaultValue)
{
    QString text;
    if (!readText(section, keyName, text)) {
        return defaultValue;
    }
    return parseInteger(text).value_or(defaultValue);
}

int32_t TCustomRegistry::ReadInteger(const QString &section, const QString &keyName, int32_t defaultValue,
                                     int32_t minValue, int32_t maxValue)
{
    return clampInteger(ReadInteger(section, keyName, defaultValue), minValue, maxValue);
}

int32_t TCustomRegistry::ReadInteger(const QString &section, const TKeyValueSettings_Integer &settings)
{
    return ReadInteger(section, settings.KeyName, settings.DefaultValue, settings.MinValue,
                       settings.MaxValue);
}

QString TCustomRegistry::ReadIntegerAsString(const QString &section, const QString &keyName,
                                             int32_t defaultValue, int32_t minValue, int32_t maxValue)
{
    return integerText(ReadInteger(section, keyName, defaultValue, minValue, maxValue));
}

QString TCustomRegistry::ReadIntegerAsString(const QString &section,
                                             const TKeyValueSettings_Integer &settings)
{
    return integerText(ReadInteger(section, settings));
}

QString TCustomRegistry::ReadString(const QString &section, const QString &keyName,
                                    const QString &defaultValue)
{
    QString text;
    if (!readText(section, keyName, text)) {
        return defaultValue;
    }
    return text;
}

QString TCustomRegistry::ReadString(const QString &section, const TKeyValueSettings_String &settings)
{
    return ReadString(section, settings.KeyName, settings.DefaultValue);
}

void TCustomRegistry::WriteBoolean(const QString &section, const QString &keyName, bool keyValue)
{
    writeText(section, keyName, keyValue ? kTrueText : kFalseText);
}

void TCustomRegistry::WriteBoolean(const QString &section, const TKeyValueSettings_Boolean &settings,
                                   bool keyValue)
{
    WriteBoolean(section, settings.KeyName, keyValue);
}

void TCustomRegistry::WriteInteger(const QString &section, const QString &keyName, int32_t keyValue)
{
    writeText(section, keyName, integerText(keyValue));
}

void TCustomRegistry::WriteInteger(const QString &section, const QString &keyName, int32_t keyValue,
                                   int32_t minValue, int32_t maxValue)
{
    WriteInteger(section, keyName, clampInteger(keyValue, minValue, maxValue));
}

void TCustomRegistry::WriteInteger(const QString &section, const TKeyValueSettings_Integer &settings,
                                   int32_t keyValue)
{
    WriteInteger(section, settings.KeyName, keyValue, settings.MinValue, settings.MaxValue);
}

void TCustomRegistry::WriteIntegerAsString(const QString &section, const QString &keyName,
                                           const QString &keyValue, int32_t minValue, int32_t maxValue)
{
    const std::optional<int32_t> number = parseInteger(keyValue);
    if (number) {
        WriteInteger(section, keyName, *number, minValue, maxValue);
    }
}

void TCustomRegistry::WriteIntegerAsString(const QString &section, const TKeyValueSettings_Integer &settings,
                                           const QString &keyValue)
{
    WriteIntegerAsString(section, settings.KeyName, keyValue, settings.MinValue, settings.MaxValue);
}

void TCustomRegistry::WriteString(const QString &section, const QString &keyName, const QString &keyValue)
{
    writeText(section, keyName, keyValue);
}

void TCustomRegistry::WriteString(const QString &section, const TKeyValueSettings_String &settings,
                                  const QString &keyValue)
{
    WriteString(section, settings.KeyName, keyValue);
}

TReg::TReg(QObject *owner) : TCustomRegistry(owner) {}

TReg::~TReg() = default;
