// The content and the arrangement of every step agree on the controls'
// names: whatever the content fills has a place in the window, and every
// placed control that shows a text or a picture gets it, from the step's
// content or as a fixed control. Tables only: no display, no application.
#include "key/stepcontent.h"
#include "window/controlroles.h"
#include "window/fixedcontrols.h"
#include "window/steplayout.h"

#include <QTest>

#include <algorithm>

using namespace Orvela;
using namespace Qt::StringLiterals;

namespace {

// Gives a pointer into the layout's own controls, or null when no entry has that name; it must not
// outlive them. If a name occurs twice, the first entry wins.
const ControlEntry *placed(const StepLayout &layout, QStringView name)
{
    const auto it = std::find_if(layout.controls.begin(), layout.controls.end(),
                                 [name](const ControlEntry &e) { return e.name == name; });
    return it == layout.controls.end() ? nullptr : &*it;
}

// A control the fixed-control table gives its text or picture.
bool shownAsFixed(QStringView name)
{
    const FixedControl *fixed = findFixedControl(name);
    // A table entry with neither text nor picture does not count as fixed, so such a control still
    // needs content from the step.
    return fixed && (fixed->text || fixed->picture != Asset::None);
}

} // namespace

class ContentLayoutTest : public QObject
{
    Q_OBJECT

    static void everyStep()
    {
        QTest::addColumn<QString>("step");
        for (const Step &s : allSteps())
            QTest::newRow(stepName(s.id).toLatin1().constData()) << stepName(s.id).toString();
    }

private Q_SLOTS:
    // Qt Test pairs this with the test by the _data suffix and runs the test once for each row.
    void contentHasItsPlace_data() { everyStep(); }
    void contentHasItsPlace()
    {
        QFETCH(QString, step);
        const std::optional<StepId> id = stepNamed(step);
        // Returns from the test on failure, so the dereferences of id below are reached only with
        // a value.
        QVERIFY(id);
        const std::vector<FilledControl> filled = filledControls(stepContent(*id));
        // With an empty list the loop would check nothing and the test would pass.
        QVERIFY(!filled.empty());
        for (const FilledControl &c : filled) {
            const QString name = c.control.toString();
            QVERIFY2(placed(layoutOf(*id), c.control),
                     qPrintable(step + u": "_s + name + u" has content but no place"_s));
            QVERIFY2(!shownAsFixed(c.control),
                     qPrintable(step + u": "_s + name + u" is a fixed control"_s));
            // The count includes c itself: 1 means unique, while two entries for one control give
            // 2 and fail.
            const auto times = std::count_if(filled.begin(), filled.end(), [&](const FilledControl &o) {
                return o.control == c.control;
            });
            QVERIFY2(times == 1, qPrintable(step + u": "_s + name + u" is filled more than once"_s));
        }
    }

    void placedControlsHaveContent_data() { everyStep(); }
    void placedControlsHaveContent()
    {
        QFETCH(QString, step);
        const std::optional<StepId> id = stepNamed(step);
        QVERIFY(id);
        const std::vector<FilledControl> filled = filledControls(stepContent(*id));
        for (const ControlEntry &entry : layoutOf(*id).controls) {
            const ControlKind kind = kindOf(entry.role);
            // Other kinds are skipped unchecked, so a new kind that shows content has to be added
            // here.
            if (kind != ControlKind::Label && kind != ControlKind::OptionButton
                && kind != ControlKind::PictureBox)
                continue;
            // This comes before the tag check, so a fixed option button is not asked for a tag.
            if (shownAsFixed(entry.name))
                continue;
            const QString name = entry.name.toString();
            const auto it = std::find_if(filled.begin(), filled.end(), [&](const FilledControl &c) {
                return c.control == entry.name;
            });
            QVERIFY2(it != filled.end(), qPrintable(step + u": "_s + name + u" has no content"_s));
            // The check above has already returned if nothing was found, so it can be dereferenced
            // here.
            if (kind == ControlKind::OptionButton)
                QVERIFY2(!it->tag.isEmpty(), qPrintable(step + u": "_s + name + u" has no tag"_s));
        }
    }
};

QTEST_APPLESS_MAIN(ContentLayoutTest)
#include "test_contentlayout.moc"
