#include "banner/engine/linkwalk.h"

#include "banner/engine/pagescripts.h"

#include <QWebEnginePage>
#include <QWebEngineScript>

#include <algorithm>

namespace Orvela {

LinkWalk::LinkWalk(QWebEnginePage *page)
    : QObject(page)
    , m_page(page)
{
}

void LinkWalk::setCount(int count)
{
    m_count = count;
    m_index = std::min(m_index, m_count - 1);
}

bool LinkWalk::step(bool forward)
{
    const int next = forward ? m_index + 1 : m_index - 1;
    if (next < -1 || next >= m_count) {
        reset();
        return false;
    }
    choose(next);
    return true;
}

void LinkWalk::enterFromEnd()
{
    if (m_count <= 0)
        return;
    // After the engine has given the page the focus, which it does once
    // this turn is over: a link focused before would not hear it.
    m_index = m_count - 1;
    QMetaObject::invokeMethod(
        this, [this, index = m_index] { if (m_index == index) choose(index); }, Qt::QueuedConnection);
}

void LinkWalk::reset()
{
    if (m_index >= 0)
        choose(-1);
    m_index = -1;
}

void LinkWalk::choose(int index)
{
    m_index = index;
    m_page->runJavaScript(PageScripts::chooseLinkScript(index), QWebEngineScript::ApplicationWorld);
}

} // namespace Orvela
