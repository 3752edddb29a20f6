#pragma once

#include <QByteArray>

class BannerServer;

// Banner pages that work more than a banner needs, and a normal advert to
// set beside them, for the tests and the benchmark of the engine's bounds
// on a page's CPU and network.
namespace HeavyPages {

// What every such page asks its server for: /busy.js (a worker that never
// stops), /stream (256 MiB, sent as fast as it is taken), /report, and
// the normal advert's creative (/creative and its picture /creative.png).
void serve(BannerServer &server);

// A page that, once loaded, asks for /report?armed and runs script; the
// strip has gone online by then.
QByteArray page(const QByteArray &script);

// Scripts for page(): n busy workers of the page's own host; a frame on
// origin (http://host:port) whose page is served at /ad; a failing frame,
// half a second after the page's load, which puts the strip offline with
// the page still running; /stream read
// and thrown away over and over.
QByteArray busyWorkers(int n);
QByteArray adFrame(const QByteArray &origin);
QByteArray failingFrame(const QByteArray &refusedUrl);
QByteArray fetchWithoutEnd();

// An animated advert as ad servers make them: a CSS animation, a canvas
// drawn at every frame, a frame on adOrigin that shows a new creative
// every 30 s, and a timer that changes a line of text every second.
QByteArray normalAdvert(const QByteArray &adOrigin);

} // namespace HeavyPages
