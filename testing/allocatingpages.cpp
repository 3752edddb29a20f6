#include "allocatingpages.h"

#include <QBuffer>
#include <QImage>

namespace AllocatingPages {

const QList<Kind> &kinds()
{
    static const QList<Kind> table{
        {"script heap", "const a = []; setInterval(() => { for (let i = 0; i < 20; ++i)"
                        " a.push(new Array(100000).fill(Math.random())); }, 0);"},
        {"array buffers", "const a = []; setInterval(() => { const b = new Uint8Array(64 << 20);"
                          " b.fill(1); a.push(b); }, 0);"},
        {"canvases", "const a = []; setInterval(() => { const c = document.createElement('canvas');"
                     " c.width = c.height = 8192; const x = c.getContext('2d'); x.fillStyle = '#123';"
                     " x.fillRect(0, 0, 8192, 8192); a.push(c); }, 0);"},
        {"images", "const a = []; let n = 0; setInterval(() => { const i = new Image();"
                   " i.src = '/big.png?' + n++; i.decode().then(() => createImageBitmap(i))"
                   ".then(b => a.push(b), () => {}); a.push(i); }, 10);"},
        {"document nodes", "let n = 0; setInterval(() => { const f = document.createDocumentFragment();"
                           " for (let i = 0; i < 20000; ++i) { const d = document.createElement('div');"
                           " d.className = 'r' + n; d.textContent = 'reklam ' + n++; f.appendChild(d); }"
                           " document.body.appendChild(f); }, 0);"},
        {"wasm memory", "const m = new WebAssembly.Memory({initial: 1, maximum: 65536});"
                        " setInterval(() => { const before = m.buffer.byteLength; m.grow(1024);"
                        " new Uint8Array(m.buffer, before).fill(1); }, 0);"},
        {"array buffers in an ad frame", "const a = []; setInterval(() => {"
                                         " const b = new Uint8Array(64 << 20); b.fill(1); a.push(b); }, 0);",
         true},
    };
    return table;
}

QByteArray page(const QByteArray &script)
{
    return "<!DOCTYPE html><html><body style='margin:0;background:rgb(20,160,220);overflow:hidden'>"
           "<script>onload = () => { fetch('/report?armed'); setTimeout(() => { "
           + script + " }, 200); };</script></body></html>";
}

QByteArray bigPicture()
{
    QImage image(4096, 4096, QImage::Format_Mono);
    image.fill(0);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

} // namespace AllocatingPages
