/*
 * Chooses the password store in use and implements the keyring one. Each read or write runs a
 * QtKeychain job to its end in a local event loop, and every written password is also kept in a
 * hash for this run. After any keyring error other than "entry not found", or in a build without
 * keychain support, the keyring is no longer contacted and answers come from that hash alone.
 */
#include "KvsPasswordStore.h"

#include <QEventLoop>

#ifdef VLM_HAVE_KEYCHAIN
#include <qt6keychain/keychain.h>
#endif

namespace {

const QString kService = QStringLiteral("KORVANE VLM");

KvsPasswordStore *g_store = nullptr;

} // namespace

KvsPasswordStore &PasswordStore()
{
    static KvsKeyringPasswordStore keyring;
    // The keyring store is made on the first call and lives until the program ends; an installed
    // replacement is used instead until setPasswordStore(nullptr).
    return g_store != nullptr ? *g_store : keyring;
}

KvsPasswordStore *setPasswordStore(KvsPasswordStore *store)
{
    KvsPasswordStore *previous = g_store;
    g_store = store;
    return previous;
}

QString KvsKeyringPasswordStore::readPassword(const QString &key)
{
    // A key written this run is answered from memory. Once the keyring has failed, a key never
    // written this run reads as empty.
    if (m_thisRun.contains(key) || m_keyringFailed) {
        return m_thisRun.value(key);
    }
#ifdef VLM_HAVE_KEYCHAIN
    QKeychain::ReadPasswordJob job(kService);
    job.setAutoDelete(false);
    job.setInsecureFallback(false);
    job.setKey(key);
    QEventLoop loop;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
    job.start();
    // The caller blocks here until the job signals finished; user input events are not delivered
    // meanwhile.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (job.error() == QKeychain::NoError) {
        return job.textData();
    }
    // A missing entry is an ordinary answer and returns empty. Any other error turns the keyring
    // off for the rest of the run.
    if (job.error() != QKeychain::EntryNotFound) {
        m_keyringFailed = true;
    }
#else
    m_keyringFailed = true;
#endif
    return {};
}

void KvsKeyringPasswordStore::writePassword(const QString &key, const QString &password)
{
    // Memory is written first, so a password whose keyring write fails or is skipped still reads
    // back this run.
    m_thisRun.insert(key, password);
    if (m_keyringFailed) {
        return;
    }
#ifdef VLM_HAVE_KEYCHAIN
    QEventLoop loop;
    QKeychain::Job *job = nullptr;
    QKeychain::WritePasswordJob writeJob(kService);
    QKeychain::DeletePasswordJob deleteJob(kService);
    // Both jobs live on the stack and job points at the chosen one; an empty password deletes the
    // entry.
    if (password.isEmpty()) {
        job = &deleteJob;
    } else {
        writeJob.setTextData(password);
        job = &writeJob;
    }
    job->setAutoDelete(false);
    job->setInsecureFallback(false);
    job->setKey(key);
    QObject::connect(job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
    job->start();
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    // Deleting an entry that does not exist still counts as success.
    if (job->error() != QKeychain::NoError && job->error() != QKeychain::EntryNotFound) {
        m_keyringFailed = true;
    }
#else
    m_keyringFailed = true;
#endif
}
