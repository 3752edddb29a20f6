#pragma once

#include <QObject>

class QWebEnginePage;

namespace Orvela {

// The keyboard's way through the page's links. The page never sees Tab or
// Shift+Tab: the program gives the focus to each link in turn, by its place
// among the links the page's scripts last counted, the strip itself first,
// and past either end the strip is left. The count is the program's, so a
// page that keeps or moves the focus, or stops answering, cannot hold the
// focus for more than its links and one. A child of the page.
class LinkWalk : public QObject
{
    Q_OBJECT
public:
    explicit LinkWalk(QWebEnginePage *page);

    // The page has count links now.
    void setCount(int count);
    // Tab (forward) or Shift+Tab in the strip: true when a link or the
    // strip itself takes the focus; false when the strip is left, and the
    // walk starts again.
    bool step(bool forward);
    // The focus came in from the control after the strip: at its last link.
    void enterFromEnd();
    // The focus went elsewhere, or the page has a new document: at the
    // strip itself, no link chosen.
    void reset();

private:
    void choose(int index);

    QWebEnginePage *m_page;
    int m_count = 0;
    int m_index = -1; // -1: the strip itself
};

} // namespace Orvela
