/*
 * Derives walks through the key from one table of ways, each naming a step, the step before it and
 * the choice made there. Paths are found by climbing from the wanted step to f1, and the walks are
 * lists of entries whose part before the colon is an action for act().
 */
#include "key/controlnames.h"
#include "keytour.h"

#include "keydriving.h"

using namespace Qt::StringLiterals;

namespace KeyTour {

namespace {

// Every step but f1: the step it is reached from and the choice there.
struct Way {
    QStringView step;
    QStringView from;
    int choice;
};
// Each step may stand here once, since wayTo() takes the first match, and the from links must lead
// up to f1 without a loop or pathTo() would not end. The order of rows with the same from is the
// order fullRound() visits them.
constexpr Way ways[] = {
    {u"f1ab", u"f1", 1},     {u"f1a123", u"f1ab", 1}, {u"f1a1", u"f1a123", 1},
    {u"f1a11", u"f1a1", 1},  {u"f1a12", u"f1a1", 2},  {u"f1a121", u"f1a12", 1},
    {u"f1a122", u"f1a12", 2},
};

const Way *wayTo(QStringView step)
{
    for (const Way &way : ways)
        if (way.step == step)
            return &way;
    return nullptr;
}

// The ways from f1 to step, first one first.
QList<const Way *> pathTo(QStringView step)
{
    QList<const Way *> path;
    // Climbing ends at f1, which has no row. An unknown step has none either and gives the same
    // empty path. For f1a12 the choices come out as 1, 1, 1, 2.
    for (const Way *way = wayTo(step); way; way = wayTo(way->from))
        path.prepend(way);
    return path;
}

QString entry(QStringView action, QStringView step)
{
    return u"%1:%2"_s.arg(action, step);
}

// Down from step through each step below it in the order of its choices,
// then back up to step.
void roundFrom(QStringView step, QStringList &round)
{
    // Each row adds one entry down and one back, so the seven rows make fourteen.
    for (const Way &way : ways) {
        if (way.from != step)
            continue;
        round << entry(QString::number(way.choice), way.step);
        roundFrom(way.step, round);
        round << entry(u"B", step);
    }
}

} // namespace

void act(Orvela::StepWindow *window, QStringView action)
{
    if (action == u"B") {
        KeyTesting::click(KeyTesting::control(window, Orvela::ControlName::geri));
        return;
    }
    // Text that is not a number becomes 0, which chooseOption() ignores; Next is still clicked.
    KeyTesting::chooseOption(window, action.toInt());
    KeyTesting::click(KeyTesting::control(window, Orvela::ControlName::ileri));
}

QList<int> choicesTo(QStringView step)
{
    QList<int> choices;
    for (const Way *way : pathTo(step))
        choices << way->choice;
    return choices;
}

QStringList stepsTo(QStringView step)
{
    QStringList steps;
    for (const Way *way : pathTo(step))
        steps << way->step.toString();
    return steps;
}

QStringList walkTo(QStringView step)
{
    QStringList walk;
    for (const Way *way : pathTo(step))
        walk << entry(QString::number(way->choice), way->step);
    return walk;
}

QStringList thereAndBack(QStringView step)
{
    QStringList walk = walkTo(step);
    const QList<const Way *> path = pathTo(step);
    // Going back, each way in reverse order leads to its from step. For f1a123 the walk is 1:f1ab,
    // 1:f1a123, B:f1ab, B:f1.
    for (auto it = path.crbegin(); it != path.crend(); ++it)
        walk << entry(u"B", (*it)->from);
    return walk;
}

const QStringList &fullRound()
{
    static const QStringList round = [] {
        QStringList r;
        roundFrom(u"f1", r);
        return r;
    }();
    return round;
}

} // namespace KeyTour
