/*
 * Reads and drives accessible objects by D-Bus calls, and keeps the last focus event.
 * Reader::connect() has to succeed before anything else, because the remaining calls go through
 * the m_bus it sets. Most requests pass through call(), which turns a missing answer into an error
 * message, and property() builds on it for single values. The tree walks are recursions over
 * children(), so they see the tree as it is at each step and not a snapshot. Focus events come in
 * separately, through a bus signal that followFocus() ties to m_focusEvents.
 */
#include "atspireader.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QEventLoop>
#include <QTimer>
#include <QDBusVariant>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace AtSpi {
namespace {

const QString accessibleInterface = u"org.a11y.atspi.Accessible"_s;

// Reads an array of (bus name, path) structures from the argument's current position and leaves it
// just behind the array. That lets related() use it for an array nested inside another structure.
QList<Node> nodeList(const QDBusArgument &argument)
{
    QList<Node> nodes;
    argument.beginArray();
    while (!argument.atEnd()) {
        Node node;
        argument.beginStructure();
        argument >> node.bus >> node.path;
        argument.endStructure();
        nodes.append(node);
    }
    argument.endArray();
    return nodes;
}

// Takes one (bus name, path) structure out of a property's value, where nodeList() expects an
// array of them.
Node singleNode(const QVariant &value)
{
    Node node;
    const auto argument = value.value<QDBusArgument>();
    argument.beginStructure();
    argument >> node.bus >> node.path;
    argument.endStructure();
    return node;
}

} // namespace

// The arguments begin with the state's name and its new value, so ("focused", 1) is taken, while
// ("focused", 0), an object losing the focus, leaves m_last and the count as they were.
void FocusEvents::stateChanged(const QDBusMessage &message)
{
    const QList<QVariant> args = message.arguments();
    if (args.size() < 2 || args.at(0).toString() != u"focused"_s || args.at(1).toInt() != 1)
        return;
    // The object is named by the message itself, its sender and path, which is why the slot takes
    // the whole message instead of the signal's arguments.
    m_last = Node{message.service(), QDBusObjectPath(message.path())};
    ++m_count;
}

// Needs connect() first. The registration comes before the subscription, and a refused one ends
// here with the registry's error text in m_error.
bool Reader::followFocus()
{
    const Node registry{u"org.a11y.atspi.Registry"_s, QDBusObjectPath(u"/org/a11y/atspi/registry"_s)};
    const QDBusMessage reply = call(registry, u"org.a11y.atspi.Registry"_s, u"RegisterEvent"_s,
                                    {u"object:state-changed:focused"_s, QStringList(), QString()});
    if (reply.type() != QDBusMessage::ReplyMessage) {
        m_error = reply.errorMessage();
        return false;
    }
    // The empty service and path match any sender and any object, so focus events from every
    // application arrive, not just this process's own.
    return m_bus->connect(QString(), QString(), u"org.a11y.atspi.Event.Object"_s, u"StateChanged"_s,
                          &m_focusEvents, SLOT(stateChanged(QDBusMessage)));
}

// The accessibility bus is separate from the session bus, so its address is asked for there first
// and then connected to. m_bus stays unset on failure, and error() tells which of the two steps
// failed.
bool Reader::connect()
{
    QDBusMessage ask = QDBusMessage::createMethodCall(u"org.a11y.Bus"_s, u"/org/a11y/bus"_s,
                                                      u"org.a11y.Bus"_s, u"GetAddress"_s);
    const QDBusMessage reply = QDBusConnection::sessionBus().call(ask, QDBus::Block, 10000);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        m_error = u"no accessibility bus: "_s + reply.errorMessage();
        return false;
    }
    const QString address = reply.arguments().constFirst().toString();
    QDBusConnection bus = QDBusConnection::connectToBus(address, u"orvela-test-atspi-reader"_s);
    if (!bus.isConnected()) {
        m_error = u"cannot reach the accessibility bus at "_s + address;
        return false;
    }
    m_bus = bus;
    return true;
}

// Returns the reply, or an error message of type Timeout when none came, so callers can test the
// message without a separate case for silence. Other events, the test's own timers and windows
// included, run during the wait.
QDBusMessage Reader::call(const Node &node, const QString &interface, const QString &method,
                          const QList<QVariant> &arguments)
{
    QDBusMessage message = QDBusMessage::createMethodCall(node.bus, node.path.path(), interface, method);
    message.setArguments(arguments);
    // Waits with events running, since the call may come back to this very
    // process, and for at most 10 s by a timer of its own: a blocking call's
    // own timeout was seen not to fire, leaving the test waiting for good.
    const QDBusPendingCall pending = m_bus->asyncCall(message, 10000);
    QDBusPendingCallWatcher watcher(pending);
    QEventLoop loop;
    QObject::connect(&watcher, &QDBusPendingCallWatcher::finished, &loop, &QEventLoop::quit);
    // With loop as its context the timer dies with it, so an answer that comes early leaves no
    // later quit() on a destroyed loop.
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    if (!pending.isFinished())
        loop.exec();
    // The loop ends on the answer or on the timer, and only this check tells which.
    if (!pending.isFinished())
        return QDBusMessage::createError(QDBusError::Timeout, u"no answer in 10 s"_s);
    return pending.reply();
}

// Properties.Get wraps its result in a D-Bus variant, which is unwrapped here so that callers can
// convert the value directly. No answer gives an invalid QVariant, which name() and description()
// turn into an empty string.
QVariant Reader::property(const Node &node, const QString &interface, const QString &name)
{
    const QDBusMessage reply = call(node, u"org.freedesktop.DBus.Properties"_s, u"Get"_s,
                                    {interface, name});
    if (reply.arguments().isEmpty())
        return {};
    return reply.arguments().constFirst().value<QDBusVariant>().variant();
}

// Applications are the children of the registry's root object. The one wanted is found by asking
// the bus which process owns each one's connection and comparing that with getpid(), so a second
// program of the same name is not mistaken for it.
Node Reader::application()
{
    const Node registry{u"org.a11y.atspi.Registry"_s, QDBusObjectPath(u"/org/a11y/atspi/accessible/root"_s)};
    for (const Node &app : children(registry)) {
        QDBusMessage ask = QDBusMessage::createMethodCall(u"org.freedesktop.DBus"_s, u"/org/freedesktop/DBus"_s,
                                                          u"org.freedesktop.DBus"_s,
                                                          u"GetConnectionUnixProcessID"_s);
        ask.setArguments({app.bus});
        // A blocking call will do here, as the bus daemon answers it and not a window of this
        // process.
        const QDBusMessage pid = m_bus->call(ask, QDBus::Block, 10000);
        if (!pid.arguments().isEmpty() && pid.arguments().constFirst().toUInt() == uint(getpid()))
            return app;
    }
    return {};
}

// An error and an object without children both give an empty list.
QList<Node> Reader::children(const Node &node)
{
    const QDBusMessage reply = call(node, accessibleInterface, u"GetChildren"_s);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    return nodeList(reply.arguments().constFirst().value<QDBusArgument>());
}

Node Reader::parent(const Node &node)
{
    return singleNode(property(node, accessibleInterface, u"Parent"_s));
}

QString Reader::name(const Node &node)
{
    return property(node, accessibleInterface, u"Name"_s).toString();
}

QString Reader::description(const Node &node)
{
    return property(node, accessibleInterface, u"Description"_s).toString();
}

QString Reader::role(const Node &node)
{
    const QDBusMessage reply = call(node, accessibleInterface, u"GetRoleName"_s);
    return reply.arguments().isEmpty() ? QString() : reply.arguments().constFirst().toString();
}

// The states come as a bit set in 32-bit words. Focused, 12, is bit 12 of word 0, and a state
// numbered 33 would be bit 1 of word 1. A word the reply does not have counts as not set.
bool Reader::has(const Node &node, State state)
{
    const QDBusMessage reply = call(node, accessibleInterface, u"GetState"_s);
    if (reply.arguments().isEmpty())
        return false;
    const auto words = qdbus_cast<QList<uint>>(reply.arguments().constFirst());
    const int word = state / 32;
    return word < words.size() && (words.at(word) >> (state % 32)) & 1;
}

// The reply is an array of (relation type, array of targets), and the targets of every entry with
// the wanted type are joined.
QList<Node> Reader::related(const Node &node, Relation relation)
{
    const QDBusMessage reply = call(node, accessibleInterface, u"GetRelationSet"_s);
    if (reply.arguments().isEmpty())
        return {};
    QList<Node> targets;
    const auto argument = reply.arguments().constFirst().value<QDBusArgument>();
    argument.beginArray();
    while (!argument.atEnd()) {
        uint type = 0;
        argument.beginStructure();
        argument >> type;
        // Read even when the type does not match, since the argument is a cursor and the structure
        // has to be consumed before the next one can begin.
        const QList<Node> these = nodeList(argument);
        argument.endStructure();
        if (type == relation)
            targets += these;
    }
    argument.endArray();
    return targets;
}

QRect Reader::extents(const Node &node)
{
    // The 0 asks for screen coordinates, and is unsigned because the method's D-Bus signature
    // wants a uint32.
    const QDBusMessage reply = call(node, u"org.a11y.atspi.Component"_s, u"GetExtents"_s, {0u});
    if (reply.arguments().isEmpty())
        return {};
    int x = 0, y = 0, w = 0, h = 0;
    const auto argument = reply.arguments().constFirst().value<QDBusArgument>();
    argument.beginStructure();
    argument >> x >> y >> w >> h;
    argument.endStructure();
    return QRect(x, y, w, h);
}

// An action's place in the list is its AT-SPI index, which doAction() relies on. A name that gets
// no answer therefore stays in as an empty string instead of being left out.
QStringList Reader::actions(const Node &node)
{
    const int count = property(node, u"org.a11y.atspi.Action"_s, u"NActions"_s).toInt();
    QStringList names;
    for (int i = 0; i < count; ++i) {
        const QDBusMessage reply = call(node, u"org.a11y.atspi.Action"_s, u"GetName"_s, {i});
        names << (reply.arguments().isEmpty() ? QString() : reply.arguments().constFirst().toString());
    }
    return names;
}

// AT-SPI runs actions by index, so the name is looked up first. The first match wins, and an
// unknown name returns false without a DoAction call.
bool Reader::doAction(const Node &node, const QString &action)
{
    const int index = int(actions(node).indexOf(action));
    if (index < 0)
        return false;
    const QDBusMessage reply = call(node, u"org.a11y.atspi.Action"_s, u"DoAction"_s, {index});
    return !reply.arguments().isEmpty() && reply.arguments().constFirst().toBool();
}

// Root itself is not tested. A child is asked before its own subtree, and the search stops at the
// first hit, so later siblings cost no calls.
Node Reader::focused(const Node &root)
{
    for (const Node &child : children(root)) {
        if (has(child, Focused))
            return child;
        if (const Node below = focused(child); !below.isNull())
            return below;
    }
    return {};
}

// Each object comes right before its own descendants: a root with children A and B, where A holds
// A1, gives A, A1, B. Every object costs a GetChildren call of its own.
QList<Node> Reader::descendants(const Node &root)
{
    QList<Node> all;
    for (const Node &child : children(root)) {
        all.append(child);
        all += descendants(child);
    }
    return all;
}

} // namespace AtSpi
