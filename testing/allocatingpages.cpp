/*
 * Builds the pages and worker scripts that take one kind of memory or storage over and over. A
 * table pairs each script with flags that say where it runs and what holds its memory; pageOf()
 * turns an entry into a page, and workerScript() gives the text for an entry that runs in a
 * worker. Page and worker both request /report?armed first, so a worker kind reports twice, once
 * from each. pageOf() does not look at inAdFrame: putting the page into a frame is up to the
 * caller.
 */
#include "allocatingpages.h"

#include <QBuffer>
#include <QImage>

namespace AllocatingPages {
namespace {

// 8 MiB that no compression makes smaller (64 KiB of random bytes over
// and over), made once as chunk, before what stores it.
#define CHUNK "const r = new Uint8Array(1 << 16); crypto.getRandomValues(r);" \
              " const chunk = new Uint8Array(8 << 20);" \
              " for (let o = 0; o < chunk.length; o += r.length) chunk.set(r, o);"

// Stores chunk in IndexedDB over and over, one write at a time; one
// refused (past the quota) is tried again a little later.
#define INDEXED_DB CHUNK " const o = indexedDB.open('reklam', 1);" \
                   " o.onupgradeneeded = () => o.result.createObjectStore('s');" \
                   " o.onsuccess = () => { const db = o.result; let n = 0; const put = () => {" \
                   " const t = db.transaction('s', 'readwrite'); t.objectStore('s').put(chunk, n++);" \
                   " t.oncomplete = put; t.onabort = () => setTimeout(put, 100); }; put(); };"

} // namespace

// The scripts keep what they make referenced, so that garbage collection cannot free it, and fill
// buffers with 1, so that the memory is really touched. Each image address has its own query, so
// no two share a cached picture, while the path stays /big.png. The wasm kind grows by 1024 pages
// of 64 KiB, 64 MiB a turn, and fills only the new part; its maximum of 65536 pages is 4 GiB.
const QList<Kind> &kinds()
{
    // The flags after the script go by position: ad frame, worker, program, held by engine. So
    // "false, true, true" is a worker whose storage is kept in the program.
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
        {"indexeddb", INDEXED_DB, false, false, true},
        {"indexeddb in an ad frame", INDEXED_DB, true, false, true},
        {"indexeddb in a worker", INDEXED_DB, false, true, true},
        {"cache storage", CHUNK " caches.open('reklam').then(c => { let n = 0;"
                          " const put = () => c.put('/stored/' + n++, new Response(chunk))"
                          ".then(put, () => setTimeout(put, 100)); put(); });",
         false, false, true},
        {"blobs by object urls", CHUNK " const urls = []; setInterval(() =>"
                                 " urls.push(URL.createObjectURL(new Blob([chunk]))), 0);",
         false, false, true},
        {"file system", CHUNK " webkitRequestFileSystem(TEMPORARY, 1 << 30, fs => { let n = 0;"
                        " const put = () => fs.root.getFile('f' + n++, {create: true}, f => f.createWriter(w => {"
                        " w.onwriteend = put; w.onerror = () => setTimeout(put, 100); w.write(new Blob([chunk])); }),"
                        " () => setTimeout(put, 100)); put(); });",
         false, false, true},
        {"private file system", CHUNK " navigator.storage.getDirectory().then(async d => {"
                                " for (let n = 0; ; ++n) { try { const f = await d.getFileHandle('f' + n,"
                                " {create: true}); const w = await f.createWritable(); await w.write(chunk);"
                                " await w.close(); } catch (e) { await new Promise(r => setTimeout(r, 100)); } } });",
         false, false, true},
        {"session storage", "const v = 'x'.repeat(1 << 20); let n = 0; setInterval(() => {"
                            " try { sessionStorage.setItem('k' + n, v + n++); } catch (e) {} }, 0);",
         false, false, true, true},
    };
    return table;
}

// The script is pasted unescaped into a function body, so it must not contain a closing script tag
// or end in a line comment, which would swallow the braces after it.
QByteArray page(const QByteArray &script)
{
    return "<!DOCTYPE html><html><body style='margin:0;background:rgb(20,160,220);overflow:hidden'>"
           "<script>onload = () => { fetch('/report?armed'); setTimeout(() => { "
           + script + " }, 200); };</script></body></html>";
}

QByteArray pageOf(const Kind &kind)
{
    // The worker is kept on self, so that it stays referenced after the function that made it
    // returns.
    return page(kind.inWorker ? "self.worker = new Worker('" + QByteArray(workerPath) + "');" : kind.script);
}

// Meant for kinds with inWorker set, which is not checked here. The script must do without
// document and window, which a worker lacks.
QByteArray workerScript(const Kind &kind)
{
    return "fetch('/report?armed'); " + kind.script;
}

QByteArray bigPicture()
{
    QImage image(4096, 4096, QImage::Format_Mono);
    // A new QImage holds uninitialised pixels; only with all of them alike does the PNG shrink to
    // a few kilobytes.
    image.fill(0);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

} // namespace AllocatingPages
