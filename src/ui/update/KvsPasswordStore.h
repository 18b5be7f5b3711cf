#pragma once

// Passwords of the update service and its proxy live in the desktop's keyring, never in the
// settings file. Where no keyring answers, a password lasts for this run only.

#include <QHash>
#include <QString>

class KvsPasswordStore
{
public:
    KvsPasswordStore() = default;
    virtual ~KvsPasswordStore() = default;
    KvsPasswordStore(const KvsPasswordStore &) = delete;
    KvsPasswordStore &operator=(const KvsPasswordStore &) = delete;
    KvsPasswordStore(KvsPasswordStore &&) = delete;
    KvsPasswordStore &operator=(KvsPasswordStore &&) = delete;

    // Empty when none is stored.
    [[nodiscard]] virtual QString readPassword(const QString &key) = 0;
    // An empty password removes the entry.
    virtual void writePassword(const QString &key, const QString &password) = 0;
};

// The store in use: the keyring unless replaced (tests install a fake).
[[nodiscard]] KvsPasswordStore &PasswordStore();
// Installs a replacement (nullptr: the keyring again); returns the one installed before.
KvsPasswordStore *setPasswordStore(KvsPasswordStore *store);

// The keyring, falling back to memory for this run when it cannot be reached.
class KvsKeyringPasswordStore final : public KvsPasswordStore
{
public:
    [[nodiscard]] QString readPassword(const QString &key) override;
    void writePassword(const QString &key, const QString &password) override;

private:
    bool m_keyringFailed = false;
    QHash<QString, QString> m_thisRun;
};
