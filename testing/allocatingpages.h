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
};

// Script heap, array buffers, canvases, pictures, the document's nodes,
// wasm memory, and array buffers in an ad frame.
const QList<Kind> &kinds();

// The page that runs script once it has loaded, after report('armed') (a
// request for /report?armed); onload runs it, so the strip has gone online.
QByteArray page(const QByteArray &script);

// The picture the "images" kind asks for at /big.png: 4096 x 4096 pixels,
// a few kilobytes as a file, 64 MiB decoded.
QByteArray bigPicture();

} // namespace AllocatingPages
