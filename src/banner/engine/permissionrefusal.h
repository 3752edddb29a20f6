#pragma once

#include <QObject>

class QWebEnginePage;

namespace Orvela {

// Nothing a page asks for is granted: every permission the engine asks the
// program about is denied, full screen, protocol handlers, quota and file
// system access refused, and what the engine would give without asking
// (the keyboard's lock and layout map, devices, sensors, wake lock, idle
// detection, local fonts) is taken out of the page before its scripts run
// (scripts/refusals.js). A child of the page.
class PermissionRefusal : public QObject
{
    Q_OBJECT
public:
    explicit PermissionRefusal(QWebEnginePage *page);
};

} // namespace Orvela
