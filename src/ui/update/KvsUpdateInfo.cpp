/*
 * Checks and reads the signed update information. The Ed25519 signature is checked with libsodium
 * over the exact received bytes before any JSON is parsed. Then the version and texts are read,
 * and each file entry must have an exact non-negative size, a 32-byte SHA-256, an https address
 * with a host, a path that stays inside the program folder, and a path not used by an earlier
 * entry. The result is built in a local copy and reaches the caller only when every check passes.
 */
#include "KvsUpdateInfo.h"

#include <algorithm>

#include <sodium.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QVersionNumber>

namespace {

bool sodiumReady()
{
    // sodium_init runs once and its result is kept; a failed start makes every later verification
    // return false.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

} // namespace

bool verifyUpdateSignature(const QByteArray &data, const QByteArray &signatureBase64,
                           const QString &publicKeyBase64)
{
    if (!sodiumReady()) {
        return false;
    }
    // Any character outside base64 makes decoding fail instead of being skipped; trimmed drops
    // surrounding whitespace such as a final newline.
    const auto signature =
        QByteArray::fromBase64Encoding(signatureBase64.trimmed(), QByteArray::AbortOnBase64DecodingErrors);
    const auto key = QByteArray::fromBase64Encoding(publicKeyBase64.trimmed().toLatin1(),
                                                    QByteArray::AbortOnBase64DecodingErrors);
    // A signature of any length but crypto_sign_BYTES (64), or a key of any length but
    // crypto_sign_PUBLICKEYBYTES (32), is refused before libsodium sees it.
    if (!signature || !key || signature.decoded.size() != crypto_sign_BYTES ||
        key.decoded.size() != crypto_sign_PUBLICKEYBYTES) {
        return false;
    }
    // crypto_sign_verify_detached returns 0 only for a valid signature.
    return crypto_sign_verify_detached(reinterpret_cast<const unsigned char *>(signature.decoded.constData()),
                                       reinterpret_cast<const unsigned char *>(data.constData()),
                                       static_cast<unsigned long long>(data.size()),
                                       reinterpret_cast<const unsigned char *>(key.decoded.constData())) == 0;
}

bool isSafeRelativePath(const QString &path)
{
    // Refuses absolute paths, Windows separators, drive or scheme colons such as "C:x", and
    // embedded NUL characters.
    if (path.isEmpty() || path.startsWith(QLatin1Char('/')) || path.contains(QLatin1Char('\\')) ||
        path.contains(QLatin1Char(':')) || path.contains(QChar(0))) {
        return false;
    }
    const QStringList parts = path.split(QLatin1Char('/'));
    for (const QString &part : parts) {
        // An empty part catches "a//b" and a trailing "/". For example "lib/../x" fails at "..",
        // while "docs/readme.txt" passes.
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String("..")) {
            return false;
        }
    }
    return true;
}

bool isNewerVersion(const QString &a, const QString &b)
{
    // Compares numeric segments one by one, so "1.10" is newer than "1.9". Only the leading
    // numeric part of each text counts.
    return QVersionNumber::compare(QVersionNumber::fromString(a), QVersionNumber::fromString(b)) > 0;
}

KvsUpdateInfoError parseUpdateInfo(const QByteArray &data, const QByteArray &signatureBase64,
                                   const QString &publicKeyBase64, KvsUpdateInfo &info)
{
    if (!verifyUpdateSignature(data, signatureBase64, publicKeyBase64)) {
        return KvsUpdateInfoError::BadSignature;
    }
    // The JSON is parsed only here, after the signature has passed.
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        return KvsUpdateInfoError::Malformed;
    }
    const QJsonObject root = document.object();
    KvsUpdateInfo read;
    read.version = root.value(QStringLiteral("version")).toString();
    read.whatsNew = root.value(QStringLiteral("whatsnew")).toString();
    read.license = root.value(QStringLiteral("license")).toString();
    // The version must begin with a number, and "files" must be an array, which may be empty.
    if (read.version.isEmpty() || QVersionNumber::fromString(read.version).isNull() ||
        !root.value(QStringLiteral("files")).isArray()) {
        return KvsUpdateInfoError::Malformed;
    }
    for (const QJsonValue &entry : root.value(QStringLiteral("files")).toArray()) {
        // An entry that is not an object reads as an empty object, so its missing size fails the
        // checks below.
        const QJsonObject object = entry.toObject();
        KvsUpdateFile file;
        file.path = object.value(QStringLiteral("path")).toString();
        const QJsonValue size = object.value(QStringLiteral("size"));
        // A missing or non-numeric size becomes -1 and fails. The round trip below rejects
        // fractions: 10.5 becomes 10, and 10 != 10.5 gives Malformed.
        file.sizeBytes = size.isDouble() ? static_cast<qint64>(size.toDouble()) : -1;
        file.sha256 = QByteArray::fromHex(object.value(QStringLiteral("sha256")).toString().toLatin1());
        // StrictMode makes an address with invalid characters invalid instead of repairing it.
        file.url = QUrl(object.value(QStringLiteral("url")).toString(), QUrl::StrictMode);
        // The checks on one entry run in order: Malformed, then NotHttps, then UnsafePath. The
        // first entry that fails decides the error.
        if (file.sizeBytes < 0 || static_cast<double>(file.sizeBytes) != size.toDouble() ||
            file.sha256.size() != 32 || !file.url.isValid()) {
            return KvsUpdateInfoError::Malformed;
        }
        if (file.url.scheme() != QLatin1String("https") || file.url.host().isEmpty()) {
            return KvsUpdateInfoError::NotHttps;
        }
        if (!isSafeRelativePath(file.path)) {
            return KvsUpdateInfoError::UnsafePath;
        }
        // A safe path has one spelling only (no ".", no "//", no backslash), so equal texts are the
        // one file: listed twice it would be replaced twice and its backup lost.
        if (std::any_of(read.files.cbegin(), read.files.cend(),
                        [&file](const KvsUpdateFile &earlier) { return earlier.path == file.path; })) {
            return KvsUpdateInfoError::Malformed;
        }
        read.files.append(file);
    }
    // info is assigned only here, so any failure leaves the caller's value untouched.
    info = read;
    return KvsUpdateInfoError::Ok;
}
