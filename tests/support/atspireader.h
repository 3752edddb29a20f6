#pragma once

#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QList>
#include <QObject>
#include <QRect>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

// The accessibility tree as a screen reader reads it: through AT-SPI, over
// the session's accessibility bus, on a connection of its own. The calls
// wait for their answers with the event loop running, so that this
// process's own windows can answer them.
namespace AtSpi {

// One accessible object: the bus name of its application and its path.
struct Node {
    QString bus;
    QDBusObjectPath path;
    bool operator==(const Node &other) const { return bus == other.bus && path == other.path; }
    bool isNull() const { return bus.isEmpty(); }
};

// AT-SPI's states and relations, as far as the tests read them.
enum State : int { Checked = 4, Focusable = 11, Focused = 12, Showing = 25, Visible = 30 };
enum Relation : uint { LabelFor = 1, LabelledBy = 2 };

// The last object the applications announced as focused, by the events
// screen readers follow.
class FocusEvents : public QObject
{
    Q_OBJECT
public:
    Node last() const { return m_last; }
    int count() const { return m_count; }

public Q_SLOTS:
    void stateChanged(const QDBusMessage &message);

private:
    Node m_last;
    int m_count = 0;
};

class Reader
{
public:
    // Connects to the accessibility bus of the session bus; false when
    // there is none.
    bool connect();
    QString error() const { return m_error; }

    // Asks the registry for the focus events, which applications send only
    // to listeners it knows of, and follows them; false on failure.
    bool followFocus();
    // The object of the last focus event.
    Node lastFocusEvent() const { return m_focusEvents.last(); }
    int focusEventCount() const { return m_focusEvents.count(); }

    // This process's application as the accessibility registry lists it;
    // null until it has registered.
    Node application();

    QList<Node> children(const Node &node);
    Node parent(const Node &node);
    QString name(const Node &node);
    QString description(const Node &node);
    QString role(const Node &node); // AT-SPI's role name: "push button", "image", ...
    bool has(const Node &node, State state);
    // The targets of one kind of relation.
    QList<Node> related(const Node &node, Relation relation);
    QRect extents(const Node &node); // on the screen
    QStringList actions(const Node &node);
    bool doAction(const Node &node, const QString &action);

    // The first object below root, depth first, that reports the focus.
    Node focused(const Node &root);
    // Every object below root, depth first.
    QList<Node> descendants(const Node &root);

private:
    QDBusMessage call(const Node &node, const QString &interface, const QString &method,
                      const QList<QVariant> &arguments = {});
    QVariant property(const Node &node, const QString &interface, const QString &name);

    std::optional<QDBusConnection> m_bus;
    FocusEvents m_focusEvents;
    QString m_error;
};

} // namespace AtSpi
