/*
 * Turns short action strings into clicks on a step window, and holds a fixed round of them.
 */
#include "keytour.h"

#include "keytesting.h"

using namespace Qt::StringLiterals;

namespace KeyTour {

void act(Orvela::StepWindow *window, QStringView action)
{
    if (action == u"B") {
        KeyTesting::click(KeyTesting::control(window, "geri"));
        return;
    }
    // A whole entry such as "1:f1ab" would convert to 0; pass only the part before the colon.
    KeyTesting::chooseOption(window, action.toInt());
    KeyTesting::click(KeyTesting::control(window, "ileri"));
}

const QStringList &fullRound()
{
    // Order matters: each action starts from the step reached before it, so "2:f1a12" picks option
    // 2 on f1a1.
    static const QStringList round{
        u"1:f1ab"_s,  u"1:f1a123"_s, u"1:f1a1"_s,   u"1:f1a11"_s, u"B:f1a1"_s,
        u"2:f1a12"_s, u"1:f1a121"_s, u"B:f1a12"_s,  u"2:f1a122"_s, u"B:f1a12"_s,
        u"B:f1a1"_s,  u"B:f1a123"_s, u"B:f1ab"_s,   u"B:f1"_s,
    };
    return round;
}

} // namespace KeyTour
