#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QUrl>

class QTcpSocket;

// A small HTTP/1.1 server on 127.0.0.1 (a free port), inside the test
// process, that answers each path as it is told and records every request.
class BannerServer : public QObject
{
    Q_OBJECT
public:
    struct Reply {
        enum Kind {
            Answer, // status line, headers and body, then close
            Hold,   // read the request, never answer (until released)
            Drop,   // close the connection without a byte: an empty answer
        };
        Kind kind = Answer;
        int status = 200;
        QByteArray body;
        QByteArray contentType = "text/html; charset=utf-8";

        static Reply page(QByteArray html, int status = 200) { return {Answer, status, std::move(html)}; }
        static Reply hold() { return {Hold}; }
        static Reply drop() { return {Drop}; }
    };

    struct Request {
        QByteArray method;
        QByteArray target; // as sent: path and any query
        QByteArray head;   // request line and headers
    };

    explicit BannerServer(QObject *parent = nullptr);
    ~BannerServer() override;

    bool isListening() const { return m_server.isListening(); }
    quint16 port() const { return m_server.serverPort(); }
    // http://127.0.0.1:<port><path>
    QUrl url(const QByteArray &path) const;

    // How requests for path (the target without its query) are answered;
    // paths not set get an empty 404.
    void route(const QByteArray &path, const Reply &reply);

    const QList<Request> &requests() const { return m_requests; }
    int requestCount(const QByteArray &path) const;
    int heldCount(const QByteArray &path) const;
    // Answers the held requests for path.
    void release(const QByteArray &path, const Reply &reply);

    // An address on 127.0.0.1 where nothing listens.
    static QUrl refusingUrl(const QByteArray &path);

private:
    void onConnection();
    void onReadyRead(QTcpSocket *socket);
    static void answer(QTcpSocket *socket, const Reply &reply);

    QTcpServer m_server;
    QHash<QByteArray, Reply> m_routes;
    QList<Request> m_requests;
    QList<std::pair<QByteArray, QPointer<QTcpSocket>>> m_held;
};
