#pragma once

#include <QClipboard>
#include <QObject>

namespace Orvela {

// Takes out again at once whatever the engine writes to the clipboard or
// the selection. The page's scripts are kept from both before they run
// (scripts/clipboard-guard.js), but a document the page rewrites loses the
// guard's listeners, and a handler the page sets there before the guard is
// back runs first. Every write of the engine goes through this process's
// clipboard; the program writes none of its own but the text a user selects
// in a message box, which Qt's text control writes in a kind of its own.
// The clipboard another program held is not given back: taking it had
// already ended that program's hold.
class PageClipboardEraser : public QObject
{
    Q_OBJECT
public:
    explicit PageClipboardEraser(QObject *parent);

private:
    void erase(QClipboard::Mode mode);
};

} // namespace Orvela
