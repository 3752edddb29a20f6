#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QUrl>

class QTcpSocket;

// A small HTTP/1.1 server on 127.0.0.1 or another loopback address (a free
// port), inside the test process, that answers each path as it is told and
// records every request. A TLS handshake is recorded as a request of method
// "TLS" and answered by hanging up.
class BannerServer : public QObject
{
    Q_OBJECT
public:
    struct Reply {
        enum Kind {
            Answer, // status line, headers and body, then close
            Hold,   // read the request, never answer (until released)
            Drop,   // close the connection without a byte: an empty answer
            Drip,   // status line and headers, then the body a byte at a time
            Large,  // body: the body, filler repeated up to size bytes, then tail
        };
        Kind kind = Answer;
        int status = 200;
        QByteArray body{};
        QByteArray contentType = "text/html; charset=utf-8";
        QList<std::pair<QByteArray, QByteArray>> headers{}; // sent after the usual ones
        int dripInterval = 1000;                          // Drip: ms between bytes
        QByteArray filler{};                              // Large
        QByteArray tail{};                                // Large
        qint64 size = 0;                                  // Large: the whole body

        static Reply page(QByteArray html, int status = 200) { return {Answer, status, std::move(html)}; }
        static Reply hold() { return {Hold}; }
        static Reply drop() { return {Drop}; }
        // An empty answer sending the client to location.
        static Reply redirect(const QByteArray &location, int status = 302)
        {
            Reply reply{Answer, status};
            reply.headers.append({"Location", location});
            return reply;
        }
        // html, one byte every interval ms, announced with its full length.
        static Reply drip(QByteArray html, int interval = 1000)
        {
            Reply reply{Drip, 200, std::move(html)};
            reply.dripInterval = interval;
            return reply;
        }
        // A body of size bytes, written as the client takes it, never whole
        // in memory: head, filler over and over, tail.
        static Reply large(QByteArray head, QByteArray filler, QByteArray tail, qint64 size)
        {
            Reply reply{Large, 200, std::move(head)};
            reply.filler = std::move(filler);
            reply.tail = std::move(tail);
            reply.size = size;
            return reply;
        }
    };

    struct Request {
        QByteArray method;
        QByteArray target; // as sent: path and any query
        QByteArray head;   // request line and headers
    };

    explicit BannerServer(QObject *parent = nullptr);
    // Listening on address, a loopback address such as 127.0.0.2.
    explicit BannerServer(const QHostAddress &address, QObject *parent = nullptr);
    ~BannerServer() override;

    bool isListening() const { return m_server.isListening(); }
    quint16 port() const { return m_server.serverPort(); }
    // http://<address>:<port><path>
    QUrl url(const QByteArray &path) const;
    // http://<address>:<port>, with no path.
    QByteArray origin() const;

    // How requests for path (the target without its query) are answered;
    // paths not set get an empty 404.
    void route(const QByteArray &path, const Reply &reply);

    const QList<Request> &requests() const { return m_requests; }
    int requestCount(const QByteArray &path) const;
    // Requests of that method ("TLS" for handshakes).
    int methodCount(const QByteArray &method) const;
    int heldCount(const QByteArray &path) const;
    // Answers the held requests for path.
    void release(const QByteArray &path, const Reply &reply);
    // Body bytes written so far in Drip and Large answers to path.
    qint64 bytesSent(const QByteArray &path) const { return m_sent.value(path); }

    // An address on 127.0.0.1 where nothing listens.
    static QUrl refusingUrl(const QByteArray &path);

private:
    void onConnection();
    void onReadyRead(QTcpSocket *socket);
    void answer(QTcpSocket *socket, const Reply &reply, const QByteArray &path = {});
    void writeMore(QTcpSocket *socket, const Reply &reply, const QByteArray &path, qint64 *written);

    QTcpServer m_server;
    QHash<QByteArray, Reply> m_routes;
    QList<Request> m_requests;
    QList<std::pair<QByteArray, QPointer<QTcpSocket>>> m_held;
    QHash<QByteArray, qint64> m_sent;
};
