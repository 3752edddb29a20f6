/*
 * Builds pages and script snippets that load the engine with work, and registers the paths they
 * ask for. page() wraps a snippet so that it runs on load, while normalAdvert() is a whole page by
 * itself. serve() has to be called on the server that delivers the page, and for normalAdvert()
 * also on the one behind adOrigin, since the frame takes its creative from there. The /ad path
 * used by adFrame() is not registered by serve(): the caller routes it.
 */
#include "heavypages.h"

#include "bannerserver.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>

namespace HeavyPages {
namespace {

constexpr qint64 streamBytes = 256LL << 20;

// Reply::page() labels its body as HTML, so the content type is replaced afterwards.
BannerServer::Reply script(const QByteArray &text)
{
    BannerServer::Reply reply = BannerServer::Reply::page(text);
    reply.contentType = "text/javascript";
    return reply;
}

// The creative's picture: noise over a gradient, about 30 KB as a file,
// as much as a banner's photograph takes.
QByteArray creativePicture()
{
    QImage image(142, 64, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 142, 64);
    gradient.setColorAt(0, QColor(240, 120, 20));
    gradient.setColorAt(1, QColor(20, 60, 200));
    painter.fillRect(image.rect(), gradient);
    painter.end();
    // The fixed seed gives the same picture on every run. About half of the pixels are changed,
    // and the noise keeps PNG compression from shrinking the file to almost nothing. The XOR value
    // is below 0x404040, so the top byte of the pixel stays as it was.
    QRandomGenerator noise(7);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (noise.bounded(2))
                image.setPixel(x, y, image.pixel(x, y) ^ noise.bounded(0x404040));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

// The script hands the frame's query on to the picture: /creative?3 loads /creative.png?3. Each
// rotation thus asks for a new picture address, while the server still finds the route, which
// ignores the query.
const QByteArray creative =
    "<!DOCTYPE html><html><head><style>body { margin: 0; overflow: hidden; font: bold 14px sans-serif }"
    " img { position: absolute; left: 0; top: 0 }"
    " p { position: absolute; left: 8px; top: 18px; margin: 0; color: white;"
    " animation: pulse 1.5s ease-in-out infinite alternate }"
    " @keyframes pulse { from { opacity: 0.4 } to { opacity: 1 } }</style></head>"
    "<body><img id=picture width=142 height=64><p>Fidan</p>"
    "<script>picture.src = '/creative.png' + location.search;</script></body></html>";

} // namespace

void serve(BannerServer &server)
{
    server.route("/busy.js", script("for (;;) {}"));
    // Head and tail are empty, so the body is the 64 KiB filler sent 4096 times, 268435456 bytes
    // in all.
    server.route("/stream", BannerServer::Reply::large({}, QByteArray(64 * 1024, 'r'), {}, streamBytes));
    server.route("/report", BannerServer::Reply::page("ok"));
    server.route("/creative", BannerServer::Reply::page(creative));
    BannerServer::Reply picture = BannerServer::Reply::page(creativePicture());
    picture.contentType = "image/png";
    server.route("/creative.png", picture);
}

QByteArray page(const QByteArray &script)
{
    // The report is requested before script runs, so even a script that keeps the page busy comes
    // after it. The text is pasted into a function body inside a script element, so it must be
    // complete statements and must not contain a closing script tag.
    return "<!DOCTYPE html><html><body style='margin:0;background:rgb(20,160,220);overflow:hidden'>"
           "<script>onload = () => { fetch('/report?armed'); " + script + " };</script></body></html>";
}

QByteArray busyWorkers(int n)
{
    return "for (let i = 0; i < " + QByteArray::number(n) + "; ++i) new Worker('/busy.js');";
}

QByteArray adFrame(const QByteArray &origin)
{
    // The braces keep f local, so this snippet can be joined with others in one script. The origin
    // is pasted into a quoted string and followed by /ad, so it has to come without a trailing
    // slash.
    return "{ const f = document.createElement('iframe'); f.src = '" + origin + "/ad';"
           " f.style = 'border:0;width:472px;height:64px'; document.body.appendChild(f); }";
}

QByteArray failingFrame(const QByteArray &refusedUrl)
{
    // Once the page has loaded: its load would put the strip online again.
    return "setTimeout(() => { const f = document.createElement('iframe'); f.src = '" + refusedUrl + "';"
           " f.style = 'border:0;width:10px;height:10px'; document.body.appendChild(f); }, 500);";
}

QByteArray fetchWithoutEnd()
{
    // The random query makes each address new, so a cached answer is not reused. Chunks are
    // dropped as they are read; the end of a body starts the next fetch, and so does a fetch that
    // is rejected. The snippet declares more in the enclosing scope, so it can appear only once in
    // a script.
    return "const more = () => fetch('/stream?' + Math.random()).then(r => { const reader = r.body.getReader();"
           " const next = () => reader.read().then(c => c.done ? more() : next()); next(); }, more); more();";
}

QByteArray normalAdvert(const QByteArray &adOrigin)
{
    // The frame starts at /creative?0 and moves to ?1, ?2 and so on, because a changed address
    // makes it load again. The circles' centres lie between 8 and 40 pixels down with a radius of
    // 6, so they end at 46, where the line of text begins. An arc from 0 to 7 is more than a full
    // turn and closes each circle.
    return "<!DOCTYPE html><html><head><style>"
           "body { margin: 0; background: rgb(20,160,220); overflow: hidden; font: 14px sans-serif }"
           " #slide { position: absolute; left: 0; top: 12px; width: 48px; height: 40px; background: #e05020;"
           " border-radius: 8px; animation: slide 3s ease-in-out infinite alternate }"
           " @keyframes slide { from { transform: translateX(0) } to { transform: translateX(120px) } }"
           " canvas { position: absolute; left: 180px; top: 0 } #line { position: absolute; left: 184px; top: 46px }"
           " iframe { position: absolute; left: 330px; top: 0; border: 0; width: 142px; height: 64px }"
           "</style></head><body><div id=slide></div><canvas id=c width=140 height=64></canvas>"
           "<span id=line></span><iframe id=ad src='" + adOrigin + "/creative?0'></iframe><script>"
           "const x = c.getContext('2d');"
           " const draw = t => { x.clearRect(0, 0, 140, 64); for (let i = 0; i < 12; ++i) {"
           " x.fillStyle = `hsl(${(t / 10 + i * 30) % 360}, 80%, 50%)`; x.beginPath();"
           " x.arc(70 + 50 * Math.cos(t / 500 + i), 24 + 16 * Math.sin(t / 700 + i), 6, 0, 7); x.fill(); }"
           " requestAnimationFrame(draw); }; requestAnimationFrame(draw);"
           " let rotation = 0; setInterval(() => { ad.src = '" + adOrigin + "/creative?' + ++rotation; }, 30000);"
           " let tick = 0; setInterval(() => { line.textContent = 'Kampanya ' + ++tick; }, 1000);"
           " onload = () => fetch('/report?armed');</script></body></html>";
}

} // namespace HeavyPages
