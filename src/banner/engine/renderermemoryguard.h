#pragma once

#include <QObject>
#include <QTimer>

class QWebEnginePage;

namespace Orvela {

// Ends the renderer of a page once its memory goes past rendererMemoryMiB.
// The script heap has a bound of its own; typed arrays, canvases, pictures,
// wasm memory and the document's nodes have none. The renderer's end is
// reported by the page as any other: its strip goes offline.
class RendererMemoryGuard : public QObject
{
    Q_OBJECT
public:
    // A child of page, watching it for as long as it lives.
    explicit RendererMemoryGuard(QWebEnginePage *page);

private:
    void check();

    QWebEnginePage *m_page;
    QTimer m_timer;
};

} // namespace Orvela
