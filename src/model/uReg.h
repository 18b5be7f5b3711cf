#pragma once

#include <cstdint>
#include <memory>

#include <QObject>
#include <QString>

class QSettings;

// The settings store of the windows. Every value is text under one key made of Path and a section
// ("\" in key paths becomes a settings group separator), Booleans as "1"/"0", integers in
// decimal. Reads answer the caller's default whenever anything goes wrong and writes fail
// silently: no operation raises or reports to its caller. Key and value names compare without
// regard to letter case, the way registry names do; a new name keeps the spelling it was first
// written with.
//
// This is the one class of the program that touches QSettings. The store is the INI file of
// organisation "KORVANE", application "VLM" (user scope, or system scope for
// rHKEY_LOCAL_MACHINE), kept readable by its user only.

enum class TRoot { rHKEY_CURRENT_USER = 0, rHKEY_LOCAL_MACHINE = 1 };

struct TKeyValueSettings_Boolean
{
    bool DefaultValue = false;
    QString KeyName;
};

struct TKeyValueSettings_Integer
{
    int32_t DefaultValue = 0;
    int32_t MinValue = 0;
    int32_t MaxValue = 0;
    QString KeyName;
};

struct TKeyValueSettings_String
{
    QString DefaultValue;
    QString KeyName;
};

class TCustomRegistry : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TCustomRegistry)

public:
    explicit TCustomRegistry(QObject *owner = nullptr);
    ~TCustomRegistry() override;

    [[nodiscard]] QString Path() const { return m_Path; }
    void SetPath(const QString &path) { m_Path = path; }
    [[nodiscard]] QString Section() const { return m_Section; }
    void SetSection(const QString &section) { m_Section = section; }
    [[nodiscard]] TRoot Root() const { return m_root; }
    void SetRoot(TRoot root);
    [[nodiscard]] int32_t Tag() const { return m_tag; }
    void SetTag(int32_t tag) { m_tag = tag; }

    // Opens Path + Section (the property) below the key currently open, or below the root when
    // none is, without creating it. Every read and write opens its own key, so callers may
    // ignore both results.
    [[nodiscard]] bool Open();
    void Close();

    // A series of reads and writes on one settings file, written once at the end (a dialog's
    // whole save cycle): without it every write reaches the disk on its own. Calls nest; the
    // file is written when the outermost EndUpdate runs. Reads in between see the writes.
    void BeginUpdate();
    void EndUpdate();

    // The same for every store of the program at once: a command that stores the settings of
    // several windows (opening a project) writes each settings file once, when the outermost
    // EndBatch runs. Updates inside a batch end with it. Reads in between see the writes.
    static void BeginBatch();
    static void EndBatch();

    [[nodiscard]] bool ReadBoolean(const QString &section, const QString &keyName, bool defaultValue);
    [[nodiscard]] bool ReadBoolean(const QString &section, const TKeyValueSettings_Boolean &settings);
    [[nodiscard]] int32_t ReadInteger(const QString &section, const QString &keyName, int32_t defaultValue);
    // The value read (or the default) clamped as min(max(value, minValue), maxValue).
    [[nodiscard]] int32_t ReadInteger(const QString &section, const QString &keyName, int32_t defaultValue,
                                      int32_t minValue, int32_t maxValue);
    [[nodiscard]] int32_t ReadInteger(const QString &section, const TKeyValueSettings_Integer &settings);
    [[nodiscard]] QString ReadIntegerAsString(const QString &section, const QString &keyName,
                                              int32_t defaultValue, int32_t minValue, int32_t maxValue);
    [[nodiscard]] QString ReadIntegerAsString(const QString &section,
                                              const TKeyValueSettings_Integer &settings);
    [[nodiscard]] QString ReadString(const QString &section, const QString &keyName,
                                     const QString &defaultValue);
    [[nodiscard]] QString ReadString(const QString &section, const TKeyValueSettings_String &settings);

    void WriteBoolean(const QString &section, const QString &keyName, bool keyValue);
    void WriteBoolean(const QString &section, const TKeyValueSettings_Boolean &settings, bool keyValue);
    void WriteInteger(const QString &section, const QString &keyName, int32_t keyValue);
    void WriteInteger(const QString &section, const QString &keyName, int32_t keyValue, int32_t minValue,
                      int32_t maxValue);
    void WriteInteger(const QString &section, const TKeyValueSettings_Integer &settings, int32_t keyValue);
    // Writes the text clamped like WriteInteger when it is an integer text; otherwise nothing.
    void WriteIntegerAsString(const QString &section, const QString &keyName, const QString &keyValue,
                              int32_t minValue, int32_t maxValue);
    void WriteIntegerAsString(const QString &section, const TKeyValueSettings_Integer &settings,
                              const QString &keyValue);
    void WriteString(const QString &section, const QString &keyName, const QString &keyValue);
    void WriteString(const QString &section, const TKeyValueSettings_String &settings,
                     const QString &keyValue);

    // The settings file this store reads and writes (for diagnostics and tests).
    [[nodiscard]] QString FileName() const;

    // Puts the user's and the system-wide settings files into these folders from now on, for
    // every store. Tests keep their settings in a temporary folder this way, never the user's.
    static void setStoreFolders(const QString &userFolder, const QString &systemFolder);

private:
    // Reads the text of one value; false (and the current key state as a failed registry read
    // leaves it) when the key, the value or a text is missing.
    [[nodiscard]] bool readText(const QString &section, const QString &keyName, QString &text);
    void writeText(const QString &section, const QString &keyName, const QString &text);
    [[nodiscard]] std::unique_ptr<QSettings> openStore() const;
    // The open store of an update, or a new one kept in owned.
    [[nodiscard]] QSettings &acquireStore(std::unique_ptr<QSettings> &owned) const;
    // Writes the store's changes to the file and keeps it private; False when that failed.
    bool commitStore(QSettings &store) const;
    // The open store of the batch for this store's file; null outside a batch.
    [[nodiscard]] QSettings *batchStore() const;

    QString m_Path;
    QString m_Section;
    TRoot m_root = TRoot::rHKEY_CURRENT_USER;
    int32_t m_tag = 0;
    // The group of the key the last operation left open; empty for the root.
    QString m_openKey;
    std::unique_ptr<QSettings> m_updateStore;
    int m_updateDepth = 0;
    bool m_updateWritten = false;
};

// A batch of settings writes while it lives (see TCustomRegistry::BeginBatch).
class TSettingsBatch
{
public:
    TSettingsBatch() { TCustomRegistry::BeginBatch(); }
    ~TSettingsBatch() { TCustomRegistry::EndBatch(); }
    TSettingsBatch(const TSettingsBatch &) = delete;
    TSettingsBatch &operator=(const TSettingsBatch &) = delete;
    TSettingsBatch(TSettingsBatch &&) = delete;
    TSettingsBatch &operator=(TSettingsBatch &&) = delete;
};

class TReg final : public TCustomRegistry
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TReg)

public:
    explicit TReg(QObject *owner = nullptr);
    ~TReg() override;
};
