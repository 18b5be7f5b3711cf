// Makes the service's key pair and signs update information files.
//   vlm-update-sign keygen PUBLIC_KEY_FILE SECRET_KEY_FILE
//   vlm-update-sign sign SECRET_KEY_FILE INFO_FILE      (writes INFO_FILE.sig)
// Keys and signatures are base64 text. The secret key file is created readable by its owner only
// and never belongs in the repository.

#include <cstdio>
#include <string>

#include <sodium.h>
#include <sys/stat.h>

#include <QByteArray>
#include <QFile>
#include <QSaveFile>

namespace {

bool writeText(const QString &path, const QByteArray &text, bool secret)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    if (secret) {
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    return file.write(text + "\n") == text.size() + 1 && file.commit();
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

int usage()
{
    std::fputs("usage: vlm-update-sign keygen PUBLIC_KEY_FILE SECRET_KEY_FILE\n"
               "       vlm-update-sign sign SECRET_KEY_FILE INFO_FILE\n",
               stderr);
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    if (sodium_init() < 0 || argc != 4) {
        return usage();
    }
    const std::string command = argv[1];
    const QString first = QFile::decodeName(argv[2]);
    const QString second = QFile::decodeName(argv[3]);
    if (command == "keygen") {
        QByteArray publicKey(crypto_sign_PUBLICKEYBYTES, '\0');
        QByteArray secretKey(crypto_sign_SECRETKEYBYTES, '\0');
        crypto_sign_keypair(reinterpret_cast<unsigned char *>(publicKey.data()),
                            reinterpret_cast<unsigned char *>(secretKey.data()));
        const bool ok =
            writeText(second, secretKey.toBase64(), true) && writeText(first, publicKey.toBase64(), false);
        sodium_memzero(secretKey.data(), static_cast<size_t>(secretKey.size()));
        if (!ok) {
            std::fputs("vlm-update-sign: cannot write the key files\n", stderr);
            return 1;
        }
        return 0;
    }
    if (command == "sign") {
        QByteArray secretKey = readBase64(first, crypto_sign_SECRETKEYBYTES);
        QFile info(second);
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
        if (!writeText(second + QStringLiteral(".sig"), signature.toBase64(), false)) {
            std::fputs("vlm-update-sign: cannot write the signature\n", stderr);
            return 1;
        }
        return 0;
    }
    return usage();
}
