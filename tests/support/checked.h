#pragma once

#include <QTest>

namespace KeyTesting {

// A helper's checks (QVERIFY, QCOMPARE, QTRY_...) return from the helper
// only. A helper runs them through checked() and returns what it tells,
// whether the test still passes; its caller writes QVERIFY(helper()) and
// stops there too.
template<typename Checks>
[[nodiscard]] bool checked(Checks &&checks)
{
    checks();
    return !QTest::currentTestFailed();
}

} // namespace KeyTesting
