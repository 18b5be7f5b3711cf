#pragma once

// Loopback peers for the update tests: an HTTPS server with a certificate made at test time
// (trusted by the test's client only), serving fixed routes and recording every request, and a
// recording HTTP CONNECT proxy that may ask for credentials.

#include <functional>
#include <memory>

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QProcess>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace testsupport {

struct TestCertificate
{
    QSslCertificate certificate;
    QSslKey key;
};

// A self-signed certificate for 127.0.0.1 and localhost (two names of one loopback server, so
// that a test can reach the same port under another host name), made once per test binary.
inline const TestCertificate &testCertificate()
{
    static const TestCertificate made = [] {
        TestCertificate result;
        QTemporaryDir dir;
        QProcess openssl;
        openssl.start(
            QStringLiteral("openssl"),
            {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("ec"),
             QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"),
             QStringLiteral("-nodes"), QStringLiteral("-keyout"), dir.filePath(QStringLiteral("key.pem")),
             QStringLiteral("-out"), dir.filePath(QStringLiteral("cert.pem")), QStringLiteral("-days"),
             QStringLiteral("1"), QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"),
             QStringLiteral("-addext"), QStringLiteral("subjectAltName=IP:127.0.0.1,DNS:localhost")});
        openssl.waitForFinished(30000);
        QFile cert(dir.filePath(QStringLiteral("cert.pem")));
        QFile key(dir.filePath(QStringLiteral("key.pem")));
        if (cert.open(QIODevice::ReadOnly) && key.open(QIODevice::ReadOnly)) {
            result.certificate = QSslCertificate(cert.readAll(), QSsl::Pem);
            result.key = QSslKey(key.readAll(), QSsl::Ec, QSsl::Pem);
        }
        return result;
    }();
    return made;
}

// The client's configuration: trusts the test certificate and nothing else.
inline QSslConfiguration trustingTestCertificate()
{
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setCaCertificates({testCertificate().certificate});
    return configuration;
}

class TestHttpsServer final : public QObject
{
public:
    struct Route
    {
        Route(int status = 200, QByteArray body = {}, QByteArray basicAuth = {})
            : status(status), body(std::move(body)), basicAuth(std::move(basicAuth))
        {
        }
        // A redirect to target.
        static Route redirect(const QString &target)
        {
            Route route(302);
            route.location = target.toUtf8();
            return route;
        }
        // Not answered (until answerHeld): the transfer stays open until the client ends it.
        static Route held()
        {
            Route route;
            route.hold = true;
            return route;
        }
        // A slow service: the head at once, then body one byte every intervalMs.
        static Route trickled(QByteArray body, int intervalMs)
        {
            Route route(200, std::move(body));
            route.trickleMs = intervalMs;
            return route;
        }

        int status = 200;
        QByteArray body;
        QByteArray basicAuth; // "user:password" the route requires; empty: none
        QByteArray location;  // a redirect's target (with a 3xx status)
        bool hold = false;
        int trickleMs = 0; // > 0: the body is sent a byte at a time
    };

    TestHttpsServer()
    {
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        configuration.setLocalCertificate(testCertificate().certificate);
        configuration.setPrivateKey(testCertificate().key);
        m_server.setSslConfiguration(configuration);
        connect(&m_server, &QSslServer::pendingConnectionAvailable, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                serve(socket);
            }
        });
        EXPECT_TRUE(m_server.listen(QHostAddress::LocalHost, 0));
    }

    // host: 127.0.0.1 or localhost, both this server.
    [[nodiscard]] QString url(const QString &path, const QString &host = QStringLiteral("127.0.0.1")) const
    {
        return QStringLiteral("https://%1:%2%3").arg(host).arg(m_server.serverPort()).arg(path);
    }
    [[nodiscard]] int port() const { return m_server.serverPort(); }
    void setRoute(const QString &path, const Route &route) { m_routes.insert(path, route); }
    // The service answers at last: the requests held on path get route's answer, and so does
    // every later request for it.
    void answerHeld(const QString &path, const Route &route)
    {
        setRoute(path, route);
        for (const QPointer<QTcpSocket> &socket : m_held.take(path)) {
            if (socket) {
                respond(socket, route, {});
            }
        }
    }

    QStringList requests;                               // paths, in order
    QList<QByteArray> authorizations;                   // each request's Authorization value (empty: none)
    QList<QByteArray> hosts;                            // each request's Host value
    std::function<void(const QString &path)> onRequest; // called as each request arrives
    QStringList closedEarly; // paths whose answer the client broke off (held or trickled)

private:
    void serve(QTcpSocket *socket)
    {
        auto *buffer = new QByteArray;
        connect(socket, &QTcpSocket::disconnected, socket, [socket, buffer] {
            delete buffer;
            socket->deleteLater();
        });
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
            buffer->append(socket->readAll());
            const qsizetype end = buffer->indexOf("\r\n\r\n");
            if (end < 0) {
                return;
            }
            const QList<QByteArray> lines = buffer->left(end).split('\n');
            buffer->remove(0, end + 4);
            const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
            const QString path = QString::fromUtf8(requestLine.value(1));
            QByteArray authorization;
            QByteArray host;
            for (const QByteArray &line : lines) {
                if (line.toLower().startsWith("authorization:")) {
                    authorization = line.mid(14).trimmed();
                }
                if (line.toLower().startsWith("host:")) {
                    host = line.mid(5).trimmed();
                }
            }
            requests.append(path);
            authorizations.append(authorization);
            hosts.append(host);
            const Route route = m_routes.value(path, Route{404, QByteArray("not found"), {}});
            if (onRequest) {
                onRequest(path);
            }
            if (route.hold || route.trickleMs > 0) {
                // Told apart from an answer sent whole: the client hung up first.
                connect(socket, &QTcpSocket::disconnected, this, [this, socket, path] {
                    if (!socket->property("answered").toBool()) {
                        closedEarly.append(path);
                    }
                });
            }
            if (route.hold) {
                m_held[path].append(socket);
                return;
            }
            if (route.trickleMs > 0) {
                trickle(socket, route);
                return;
            }
            respond(socket, route, authorization);
        });
    }

    void respond(QTcpSocket *socket, const Route &route, const QByteArray &authorization)
    {
        QByteArray head;
        QByteArray body = route.body;
        if (!route.basicAuth.isEmpty() && authorization != "Basic " + route.basicAuth.toBase64()) {
            head = "HTTP/1.1 401 Unauthorized\r\nWWW-Authenticate: Basic realm=\"updates\"\r\n";
            body = "denied";
        } else {
            head = "HTTP/1.1 " + QByteArray::number(route.status) + " Status\r\n";
            if (!route.location.isEmpty()) {
                head += "Location: " + route.location + "\r\n";
            }
        }
        head += "Content-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n";
        // Whole: a hang-up from now on is the client's normal end.
        socket->setProperty("answered", true);
        socket->write(head + body);
        socket->disconnectFromHost();
    }

    void trickle(QTcpSocket *socket, const Route &route)
    {
        socket->write("HTTP/1.1 200 Status\r\nContent-Length: " + QByteArray::number(route.body.size()) +
                      "\r\nConnection: close\r\n\r\n");
        auto *timer = new QTimer(socket);
        auto sent = std::make_shared<qsizetype>(0);
        connect(timer, &QTimer::timeout, socket, [socket, timer, sent, body = route.body] {
            socket->write(body.mid((*sent)++, 1));
            if (*sent >= body.size()) {
                // Whole: a hang-up from now on is the client's normal end.
                timer->stop();
                socket->setProperty("answered", true);
                socket->disconnectFromHost();
            }
        });
        timer->start(route.trickleMs);
    }

    QSslServer m_server;
    QHash<QString, Route> m_routes;
    QHash<QString, QList<QPointer<QTcpSocket>>> m_held;
};

// An HTTP proxy for CONNECT tunnels that records each request's target and credentials.
class RecordingProxy final : public QObject
{
public:
    explicit RecordingProxy(QByteArray requiredCredentials = {}) : m_required(std::move(requiredCredentials))
    {
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *client = m_server.nextPendingConnection()) {
                handle(client);
            }
        });
        EXPECT_TRUE(m_server.listen(QHostAddress::LocalHost, 0));
    }

    [[nodiscard]] int port() const { return m_server.serverPort(); }

    QStringList targets;           // CONNECT targets, in order
    QList<QByteArray> credentials; // Proxy-Authorization values seen

private:
    void handle(QTcpSocket *client)
    {
        auto *buffer = new QByteArray;
        connect(client, &QTcpSocket::disconnected, client, [client, buffer] {
            delete buffer;
            client->deleteLater();
        });
        connect(client, &QTcpSocket::readyRead, client, [this, client, buffer] {
            if (client->property("tunnel").toBool()) {
                return;
            }
            buffer->append(client->readAll());
            const qsizetype end = buffer->indexOf("\r\n\r\n");
            if (end < 0) {
                return;
            }
            const QList<QByteArray> lines = buffer->left(end).split('\n');
            const QByteArray rest = buffer->mid(end + 4);
            buffer->clear();
            const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
            QByteArray authorization;
            for (const QByteArray &line : lines) {
                if (line.toLower().startsWith("proxy-authorization:")) {
                    authorization = line.mid(20).trimmed();
                }
            }
            targets.append(QString::fromUtf8(requestLine.value(1)));
            credentials.append(authorization);
            if (!m_required.isEmpty() && authorization != "Basic " + m_required.toBase64()) {
                client->write("HTTP/1.1 407 Proxy Authentication Required\r\n"
                              "Proxy-Authenticate: Basic realm=\"proxy\"\r\nContent-Length: 0\r\n\r\n");
                return;
            }
            const QList<QByteArray> hostPort = requestLine.value(1).split(':');
            auto *upstream = new QTcpSocket(client);
            client->setProperty("tunnel", true);
            connect(upstream, &QTcpSocket::connected, client, [client, upstream, rest] {
                client->write("HTTP/1.1 200 Connection established\r\n\r\n");
                if (!rest.isEmpty()) {
                    upstream->write(rest);
                }
                connect(client, &QTcpSocket::readyRead, upstream,
                        [client, upstream] { upstream->write(client->readAll()); });
                connect(upstream, &QTcpSocket::readyRead, client,
                        [client, upstream] { client->write(upstream->readAll()); });
                connect(upstream, &QTcpSocket::disconnected, client,
                        [client] { client->disconnectFromHost(); });
                if (client->bytesAvailable() > 0) {
                    upstream->write(client->readAll());
                }
            });
            upstream->connectToHost(QString::fromUtf8(hostPort.value(0)), hostPort.value(1).toUShort());
        });
    }

    QTcpServer m_server;
    QByteArray m_required;
};

} // namespace testsupport
