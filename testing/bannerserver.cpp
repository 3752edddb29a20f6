/*
 * Answers HTTP requests with replies set per path and logs each request, so that callers can count
 * them. A connection is read until its header block is complete; the route then decides whether
 * the answer goes out at once, byte by byte, in large pieces, or waits for release(). Routes are
 * looked up when the request arrives, so they must be set before it. All of it runs on Qt signals
 * and needs a running event loop.
 */
#include "bannerserver.h"

#include <QTcpSocket>
#include <QTimer>

#include <memory>

BannerServer::BannerServer(QObject *parent)
    : BannerServer(QHostAddress(QHostAddress::LocalHost), parent)
{
}

BannerServer::BannerServer(const QHostAddress &address, QObject *parent)
    : QObject(parent)
{
    connect(&m_server, &QTcpServer::newConnection, this, &BannerServer::onConnection);
    // Port 0 lets the system pick a free port, so several servers can run side by side.
    m_server.listen(address, 0);
}

BannerServer::~BannerServer()
{
    for (auto &[path, socket] : m_held)
        if (socket)
            socket->abort();
}

QUrl BannerServer::url(const QByteArray &path) const
{
    return QUrl(QString::fromLatin1(origin() + path));
}

QByteArray BannerServer::origin() const
{
    return "http://" + m_server.serverAddress().toString().toLatin1() + ':'
           + QByteArray::number(port());
}

void BannerServer::route(const QByteArray &path, const Reply &reply)
{
    m_routes.insert(path, reply);
}

// The query is cut off before comparing: a request for /report?armed counts as /report, and a path
// passed with a query matches nothing.
int BannerServer::requestCount(const QByteArray &path) const
{
    return int(std::count_if(m_requests.cbegin(), m_requests.cend(), [&path](const Request &r) {
        return r.target.split('?').front() == path;
    }));
}

int BannerServer::methodCount(const QByteArray &method) const
{
    return int(std::count_if(m_requests.cbegin(), m_requests.cend(),
                             [&method](const Request &r) { return r.method == method; }));
}

int BannerServer::heldCount(const QByteArray &path) const
{
    return int(std::count_if(m_held.cbegin(), m_held.cend(), [&path](const auto &held) {
        return held.first == path && held.second;
    }));
}

// Answers every request held on path and forgets it. The reply must not be another Hold: answer()
// sends nothing for that, and the entry is gone afterwards.
void BannerServer::release(const QByteArray &path, const Reply &reply)
{
    for (auto it = m_held.begin(); it != m_held.end();) {
        if (it->first == path) {
            if (it->second)
                answer(it->second, reply, path);
            it = m_held.erase(it);
        } else {
            ++it;
        }
    }
}

QUrl BannerServer::refusingUrl(const QByteArray &path)
{
    // A port that was just free; nothing listens on it once released.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(port).arg(QString::fromLatin1(path)));
}

void BannerServer::onConnection()
{
    // One signal can stand for several waiting connections, so all are taken.
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        socket->setParent(this);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        // Deleted later, not at once, because the signal can come while the socket's own code is
        // still running.
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
}

void BannerServer::onReadyRead(QTcpSocket *socket)
{
    QByteArray buffer = socket->property("buffer").toByteArray() + socket->readAll();
    // A TLS handshake record: this server speaks plain HTTP only.
    if (buffer.startsWith('\x16')) {
        m_requests.append({"TLS", {}, {}});
        socket->abort();
        return;
    }
    // The head may arrive in pieces; what has come so far waits in the socket's property until the
    // blank line.
    const qsizetype end = buffer.indexOf("\r\n\r\n");
    if (end < 0) {
        socket->setProperty("buffer", buffer);
        return;
    }
    socket->setProperty("buffer", QByteArray());
    Request request;
    request.head = buffer.left(end);
    // "GET /report?armed HTTP/1.1" gives the method GET and the target /report?armed. value()
    // yields an empty string where a part is absent.
    const QList<QByteArray> line = request.head.left(request.head.indexOf("\r\n")).split(' ');
    request.method = line.value(0);
    request.target = line.value(1);
    m_requests.append(request);

    const QByteArray path = request.target.split('?').front();
    // A path without a route gets an empty 404 page.
    const Reply reply = m_routes.value(path, Reply::page({}, 404));
    if (reply.kind == Reply::Hold)
        m_held.append({path, socket});
    else
        answer(socket, reply, path);
}

void BannerServer::answer(QTcpSocket *socket, const Reply &reply, const QByteArray &path)
{
    if (reply.kind == Reply::Hold)
        return;
    if (reply.kind == Reply::Drop) {
        socket->disconnectFromHost();
        return;
    }
    const qint64 length = reply.kind == Reply::Large ? reply.size : reply.body.size();
    QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status) + " Status\r\n"
                      "Content-Type: " + reply.contentType + "\r\n"
                      "Content-Length: " + QByteArray::number(length) + "\r\n"
                      // A cache would keep the page; none may.
                      "Cache-Control: max-age=3600\r\n"
                      "Connection: close\r\n";
    for (const auto &[name, value] : reply.headers)
        head += name + ": " + value + "\r\n";
    head += "\r\n";

    switch (reply.kind) {
    case Reply::Answer:
        socket->write(head + reply.body);
        // Closes only after the queued bytes have been written.
        socket->disconnectFromHost();
        break;
    case Reply::Drip: {
        socket->write(head);
        // The timer goes with the socket, when the client hangs up.
        auto *timer = new QTimer(socket);
        // Shared, since the count must outlive this call and keep its value between ticks.
        auto sent = std::make_shared<qsizetype>(0);
        connect(timer, &QTimer::timeout, socket, [this, socket, timer, body = reply.body, path, sent] {
            // The close takes a tick of its own: a body of three bytes is sent on ticks one to
            // three and the connection closed on the fourth.
            if (*sent == body.size()) {
                timer->stop();
                socket->disconnectFromHost();
                return;
            }
            socket->write(body.mid((*sent)++, 1));
            ++m_sent[path];
        });
        timer->start(reply.dripInterval);
        break;
    }
    case Reply::Large: {
        socket->write(head);
        auto written = std::make_shared<qint64>(0);
        connect(socket, &QTcpSocket::bytesWritten, this,
                [this, socket, reply, path, written] { writeMore(socket, reply, path, written.get()); });
        // Fills the queue a first time; from then on bytesWritten tops it up as it drains.
        writeMore(socket, reply, path, written.get());
        break;
    }
    case Reply::Hold:
    case Reply::Drop:
        break;
    }
}

// Sends body, filler and tail, together reply.size bytes, as Content-Length promised. With size
// 100000, a tail of 100 and one-byte filler, end is 99900: the first chunk has 65536 bytes, the
// second 34364 and the tail, which makes 100000.
void BannerServer::writeMore(QTcpSocket *socket, const Reply &reply, const QByteArray &path,
                             qint64 *written)
{
    // Keeps about a megabyte queued: enough to keep the client busy.
    constexpr qint64 queued = 1 << 20;
    const qint64 end = reply.size - reply.tail.size();
    // bytesWritten still fires after the last chunk is queued; those calls have nothing left to
    // do.
    if (*written >= reply.size)
        return;
    while (socket->bytesToWrite() < queued && *written < reply.size) {
        QByteArray chunk;
        if (*written == 0)
            chunk = reply.body;
        while (chunk.size() < 64 * 1024 && *written + chunk.size() < end)
            chunk += reply.filler.isEmpty() ? QByteArray(" ") : reply.filler;
        // Filler is added whole and can run past end; the cut makes the tail start exactly there.
        chunk.truncate(qMax<qint64>(0, end - *written));
        if (*written + chunk.size() >= end)
            chunk += reply.tail;
        socket->write(chunk);
        *written += chunk.size();
        // Counts bytes as they are queued, without the head.
        m_sent[path] += chunk.size();
    }
    if (*written >= reply.size)
        socket->disconnectFromHost();
}
