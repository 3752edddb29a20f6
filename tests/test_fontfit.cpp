// Every label of every step window fits its rectangle with the font the
// layout was fitted to: DejaVu Sans, which the program asks for in place of
// Verdana whatever else fontconfig would pick (fontfit_other_verdana runs
// this with fontconfig told to prefer DejaVu Serif for Verdana).
#include "key/stepcontent.h"
#include "startup/programsetup.h"
#include "support/keytesting.h"
#include "window/pictures.h"
#include "window/stepwindow.h"

#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QTest>

using namespace Qt::StringLiterals;

class FontFitTest : public QObject
{
    Q_OBJECT
    std::unique_ptr<Orvela::PictureLibrary> m_pictures;

private Q_SLOTS:
    void initTestCase()
    {
        Orvela::setUpProgram(*qApp);
        m_pictures = std::make_unique<Orvela::PictureLibrary>();
    }

    void labelsFit_data()
    {
        QTest::addColumn<QString>("step");
        for (const Orvela::Step &step : Orvela::allSteps()) {
            const QString name = Orvela::stepName(step.id).toString();
            QTest::newRow(qPrintable(name)) << name;
        }
    }

    void labelsFit()
    {
        QFETCH(QString, step);
        auto window = KeyTesting::openStepWindow(*m_pictures, step);
        QVERIFY(window);
        int checked = 0;
        for (QLabel *label : window->findChildren<QLabel *>()) {
            if (!label->isVisible() || label->text().isEmpty())
                continue;
            const QString what = step + u' ' + label->objectName() + u": "_s + label->text();
            if (label->font().family() == u"Verdana")
                QVERIFY2(QFontInfo(label->font()).family() == u"DejaVu Sans",
                         qPrintable(what + u" in "_s + QFontInfo(label->font()).family()));
            // The text as the label lays it out, wrapped at words: its last
            // line starts inside the label, and no glyph is cut at its bottom.
            const QRect room = label->contentsRect();
            const QFontMetrics metrics(label->font());
            const QRect needed = metrics.boundingRect(room, int(label->alignment()) | Qt::TextWordWrap,
                                                      label->text());
            const int lines = needed.height() / metrics.lineSpacing();
            QVERIFY2((lines - 1) * metrics.lineSpacing() + metrics.ascent() <= room.height()
                         && needed.width() <= room.width(),
                     qPrintable(u"%1: %2 lines of %3 px in %4x%5"_s.arg(what).arg(lines)
                                    .arg(metrics.lineSpacing()).arg(room.width()).arg(room.height())));
            // Drawn a line taller, the label shows no ink below its own height.
            const QSize size = label->size();
            label->resize(size.width(), size.height() + metrics.lineSpacing());
            const QImage drawn = label->grab().toImage();
            label->resize(size);
            const QRgb background = label->palette().color(label->backgroundRole()).rgb();
            for (int y = size.height(); y < drawn.height(); ++y)
                for (int x = 0; x < drawn.width(); ++x)
                    QVERIFY2(drawn.pixel(x, y) == background,
                             qPrintable(u"%1: ink at (%2, %3), below its %4 px"_s.arg(what)
                                            .arg(x).arg(y).arg(size.height())));
            ++checked;
        }
        QVERIFY(checked > 0);
    }
};

QTEST_MAIN(FontFitTest)
#include "test_fontfit.moc"
