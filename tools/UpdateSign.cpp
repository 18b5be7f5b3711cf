// Makes the service's key pair and signs update information files.
//   vlm-update-sign keygen [--force] PUBLIC_KEY_FILE SECRET_KEY_FILE
//   vlm-update-sign sign SECRET_KEY_FILE INFO_FILE      (writes INFO_FILE.sig)
// Keys and signatures are base64 text. The secret key file is created readable by its owner only
// and never belongs in the repository. keygen never replaces an existing key file unless told to
// with --force: a lost secret key means every installed program must be given a new public key.
// Nor does it write two outputs into one file (one name twice, two spellings of it, or a link
// from one to the other), and sign never writes the signature over the secret key.

#include <cstdio>
#include <string>
#include <vector>

#include <sodium.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "KvsSaveFile.h"

namespace {

// Through the checked save: a full disk or a size limit leaves the old file (or none), never a
// cut-off key or signature.
bool writeText(const QString &path, const QByteArray &text, bool secret)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    // Before the first byte is written, so the secret is never readable by others.
    if (secret && !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        file.cancelWriting();
        return false;
    }
    file.write(text + "\n");
    return CommitSaveFile(file);
}

QByteArray readBase64(const QString &path, qsizetype expectedSize)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    const auto decoded =
        QByteArray::fromBase64Encoding(file.readAll().trimmed(), QByteArray::AbortOnBase64DecodingErrors);
    return decoded && decoded.decoded.size() == expectedSize ? decoded.decoded : QByteArray();
}

// The file a write to path replaces. The checked save follows symbolic links to their end, even
// to a file that does not exist yet, so the same is done here; an existing file is named by its
// canonical path, one still to be made by its folder's canonical path and its name.
QString writtenFile(const QString &path)
{
    QFileInfo info(path);
    for (int depth = 0; depth < 128 && info.isSymLink(); ++depth) {
        info.setFile(info.symLinkTarget());
    }
    if (info.exists()) {
        return info.canonicalFilePath();
    }
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    return folder.isEmpty() ? QDir::cleanPath(info.absoluteFilePath())
                            : folder + QLatin1Char('/') + info.fileName();
}

bool isOneFile(const QString &first, const QString &second)
{
#ifdef Q_OS_WIN
    constexpr Qt::CaseSensitivity kNames = Qt::CaseInsensitive;
#else
    constexpr Qt::CaseSensitivity kNames = Qt::CaseSensitive;
#endif
    return writtenFile(first).compare(writtenFile(second), kNames) == 0;
}

int refuseOneFile(const QString &first, const QString &second)
{
    std::fprintf(stderr, "vlm-update-sign: %s and %s name one file; nothing written\n",
                 QFile::encodeName(first).constData(), QFile::encodeName(second).constData());
    return 1;
}

int usage()
{
    std::fputs("usage: vlm-update-sign keygen [--force] PUBLIC_KEY_FILE SECRET_KEY_FILE\n"
               "       vlm-update-sign sign SECRET_KEY_FILE INFO_FILE\n",
               stderr);
    return 2;
}

int keygen(const QString &publicFile, const QString &secretFile, bool force)
{
    // The second write would replace the first: the secret key would be lost, the exit clean.
    if (isOneFile(publicFile, secretFile)) {
        return refuseOneFile(publicFile, secretFile);
    }
    if (!force) {
        for (const QString &path : {publicFile, secretFile}) {
            const QFileInfo existing(path);
            if (existing.exists() || existing.isSymLink()) {
                std::fprintf(stderr, "vlm-update-sign: %s exists; not replaced (--force replaces it)\n",
                             QFile::encodeName(path).constData());
                return 1;
            }
        }
    }
    QByteArray publicKey(crypto_sign_PUBLICKEYBYTES, '\0');
    QByteArray secretKey(crypto_sign_SECRETKEYBYTES, '\0');
    crypto_sign_keypair(reinterpret_cast<unsigned char *>(publicKey.data()),
                        reinterpret_cast<unsigned char *>(secretKey.data()));
    QByteArray secretText = secretKey.toBase64();
    const bool ok =
        writeText(secretFile, secretText, true) && writeText(publicFile, publicKey.toBase64(), false);
    sodium_memzero(secretKey.data(), static_cast<size_t>(secretKey.size()));
    sodium_memzero(secretText.data(), static_cast<size_t>(secretText.size()));
    if (!ok) {
        std::fputs("vlm-update-sign: cannot write the key files\n", stderr);
        return 1;
    }
    return 0;
}

int sign(const QString &secretFile, const QString &infoFile)
{
    const QString signatureFile = infoFile + QStringLiteral(".sig");
    if (isOneFile(signatureFile, secretFile)) {
        return refuseOneFile(signatureFile, secretFile);
    }
    QByteArray secretKey = readBase64(secretFile, crypto_sign_SECRETKEYBYTES);
    QFile info(infoFile);
    if (secretKey.isEmpty() || !info.open(QIODevice::ReadOnly)) {
        std::fputs("vlm-update-sign: cannot read the secret key or the information file\n", stderr);
        return 1;
    }
    const QByteArray data = info.readAll();
    QByteArray signature(crypto_sign_BYTES, '\0');
    crypto_sign_detached(reinterpret_cast<unsigned char *>(signature.data()), nullptr,
                         reinterpret_cast<const unsigned char *>(data.constData()),
                         static_cast<unsigned long long>(data.size()),
                         reinterpret_cast<const unsigned char *>(secretKey.constData()));
    sodium_memzero(secretKey.data(), static_cast<size_t>(secretKey.size()));
    if (!writeText(signatureFile, signature.toBase64(), false)) {
        std::fputs("vlm-update-sign: cannot write the signature\n", stderr);
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (sodium_init() < 0 || argc < 2) {
        return usage();
    }
    const std::string command = argv[1];
    std::vector<std::string> rest(argv + 2, argv + argc);
    bool force = false;
    if (command == "keygen" && !rest.empty() && rest.front() == "--force") {
        force = true;
        rest.erase(rest.begin());
    }
    if (rest.size() != 2) {
        return usage();
    }
    const QString first = QFile::decodeName(rest.at(0).c_str());
    const QString second = QFile::decodeName(rest.at(1).c_str());
    if (command == "keygen") {
        return keygen(first, second, force);
    }
    if (command == "sign") {
        return sign(first, second);
    }
    return usage();
}
