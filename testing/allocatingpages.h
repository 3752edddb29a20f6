#pragma once

#include <QByteArray>
#include <QList>

// Banner pages that take one kind of memory without end, for the tests and
// the benchmark of the engine's memory bound.
namespace AllocatingPages {

struct Kind {
    const char *name;
    // What the page runs, over and over, once it has loaded.
    QByteArray script;
    // Whether it runs in an ad frame from another host (the ad server)
    // rather than in the banner page itself.
    bool inAdFrame = false;
    // Whether it runs in a dedicated worker of the page, served at
    // workerPath (workerScript()).
    bool inWorker = false;
    // Whether the engine keeps what it takes in the program's own process
    // (the page's storage) rather than in the page's renderer.
    bool inProgram = false;
    // Whether the engine holds it to a quota of its own, far under the
    // program's bound (programMemoryMiB): its page is never ended for it.
    bool heldByEngine = false;
};

// Script heap, array buffers, canvases, pictures, the document's nodes,
// wasm memory, and array buffers in an ad frame; then storage the engine
// keeps in the program: IndexedDB (in the page, an ad frame and a worker),
// Cache Storage, Blobs held by object URLs, the sandboxed file system (as
// an old API and as the origin's private file system) and sessionStorage.
const QList<Kind> &kinds();

inline constexpr char workerPath[] = "/worker.js";

// The worker of a kind that runs inWorker: its script, run at once, after
// a request for /report?armed.
QByteArray workerScript(const Kind &kind);

// The page that runs script once it has loaded, after report('armed') (a
// request for /report?armed); onload runs it, so the strip has gone online.
QByteArray page(const QByteArray &script);
// The page of kind: its script, or for one that runs inWorker, a page that
// starts the worker.
QByteArray pageOf(const Kind &kind);

// The picture the "images" kind asks for at /big.png: 4096 x 4096 pixels,
// a few kilobytes as a file, 64 MiB decoded.
QByteArray bigPicture();

} // namespace AllocatingPages
