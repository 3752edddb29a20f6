#pragma once

#include "window/stepwindow.h"

#include <QMetaType>
#include <QUrl>

namespace Orvela {
class PictureLibrary;
class WebBannerEngine;
class WebBannerView;
}

// Watching the banner strip of real step windows and the engine's processes.
namespace BannerTesting {

// What the key's windows are built with: the pictures, views of the engine
// and the banner page at address.
Orvela::WindowContext bannerContext(const Orvela::PictureLibrary &pictures,
                                    Orvela::WebBannerEngine &engine, const QUrl &address);

// The window's web view, WebBrowser1.
Orvela::WebBannerView *bannerOf(Orvela::StepWindow *window);
// The engine's page of the window, as a QObject: the tests, like the
// program, do not link the engine. nullptr until the engine's view exists.
QObject *pageOf(Orvela::StepWindow *window);

enum class Strip { Loading, Online, Offline, Unknown };
// For QCOMPARE.
char *toString(Strip strip);

// What the strip of the window shows, from the Visible flags of WebBrowser1
// and offlineimg: loading (both, the picture in front), online (the view
// alone) or offline (the picture alone).
Strip stripState(Orvela::StepWindow *window);

// The fields of /proc/<pid>/stat after the process's name (state, parent,
// ...), as words; none once the process is gone.
QList<QByteArray> processFields(qint64 pid);

// Processes of the engine, of any kind, that descend from this process.
int engineProcesses();

// The command lines of the engine's processes that descend from this
// process, each as words.
QList<QList<QByteArray>> engineCommandLines();

// Renderer processes of the engine that descend from this process. The
// engine's zygote forks them, so they carry the zygote's command line: they
// are the children of the zygote that sandboxes its children.
int rendererProcesses();

} // namespace BannerTesting

// For the tests' _data() tables.
Q_DECLARE_METATYPE(BannerTesting::Strip)
