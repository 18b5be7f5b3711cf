#pragma once

// The update information a service publishes: a UTF-8 JSON text naming the new version, its
// what's-new and licence texts and, per file, its place in the program folder, size, SHA-256 and
// https address; beside it a detached Ed25519 signature (base64) over the exact bytes. Nothing in
// the text is read before its signature is checked.

#include <cstdint>

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

struct KvsUpdateFile
{
    QString path; // relative to the program folder, "/"-separated
    qint64 sizeBytes = 0;
    QByteArray sha256; // 32 raw bytes
    QUrl url;          // https only
};

struct KvsUpdateInfo
{
    QString version;
    QString whatsNew;
    QString license;
    QList<KvsUpdateFile> files;
};

// Why a parse failed; Ok when it did not.
enum class KvsUpdateInfoError { Ok, BadSignature, Malformed, NotHttps, UnsafePath };

// True when signature (base64 of 64 bytes) signs data under publicKey (base64 of 32 bytes).
[[nodiscard]] bool verifyUpdateSignature(const QByteArray &data, const QByteArray &signatureBase64,
                                         const QString &publicKeyBase64);

// Checks the signature first, then reads and checks every field. info is filled only on Ok.
[[nodiscard]] KvsUpdateInfoError parseUpdateInfo(const QByteArray &data, const QByteArray &signatureBase64,
                                                 const QString &publicKeyBase64, KvsUpdateInfo &info);

// A relative path that stays inside the folder it is joined to: no "..", no absolute path, no
// drive, no empty or "." part, no backslash.
[[nodiscard]] bool isSafeRelativePath(const QString &path);

// True when the version text a is newer than b (dotted numbers).
[[nodiscard]] bool isNewerVersion(const QString &a, const QString &b);
