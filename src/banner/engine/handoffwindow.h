#pragma once

#include "banner/engine/silentpage.h"

namespace Orvela {

// A window the banner page opened empty while it handled the user's action,
// to send it on afterwards (it sets the window's address, or writes a
// forward into it). Never shown, it loads nothing and only reports the first
// web address it is sent to.
class HandOffWindow : public SilentPage
{
    Q_OBJECT
public:
    using SilentPage::SilentPage;

Q_SIGNALS:
    void addressAsked(const QUrl &url);

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;

private:
    bool m_asked = false;
};

} // namespace Orvela
