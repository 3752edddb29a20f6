#include "banner/engine/pageclipboard.h"

#include <QGuiApplication>
#include <QMimeData>

#include <typeinfo>

namespace Orvela {

PageClipboardEraser::PageClipboardEraser(QObject *parent)
    : QObject(parent)
{
    // Direct: the write is undone before the event loop runs again, so no
    // other program (a clipboard manager included) gets to read it.
    connect(QGuiApplication::clipboard(), &QClipboard::changed, this, &PageClipboardEraser::erase,
            Qt::DirectConnection);
}

void PageClipboardEraser::erase(QClipboard::Mode mode)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    const bool owned = (mode == QClipboard::Clipboard && clipboard->ownsClipboard())
                       || (mode == QClipboard::Selection && clipboard->ownsSelection());
    if (!owned)
        return; // another program's, or nothing
    // The engine writes plain QMimeData (clipboard_qt.cpp); a selection in a
    // message box's text comes as Qt's text control's own kind.
    const QMimeData *data = clipboard->mimeData(mode);
    if (data && typeid(*data) == typeid(QMimeData))
        clipboard->clear(mode);
}

} // namespace Orvela
