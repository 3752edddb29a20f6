#pragma once

#include <QByteArray>
#include <QUrl>

#include <memory>

namespace Orvela {
class PictureLibrary;
class StepWindow;
class WebBannerEngine;
}

namespace KeyTesting {
class RunningKey;
}

namespace BannerTesting {

// What every test of the banner on the real engine runs the key with: the
// pictures, the engine with its module loaded from the build tree, as the
// program loads it, and the key started as the program starts it. Each test
// keeps its own servers.
class BannerFixture
{
public:
    BannerFixture();
    ~BannerFixture();

    // In initTestCase: the pictures and the engine.
    void startEngine();
    // The key started with its banner at address; f1, the one step window,
    // once it is on screen, or nullptr when it does not come: check it.
    [[nodiscard]] Orvela::StepWindow *startKey(const QUrl &address);
    // In cleanup, or to end the key early: the key and its windows gone,
    // their deferred deletions run.
    void stopKey();
    // In cleanupTestCase: the engine gone, with everything it made.
    void stopEngine();

private:
    std::unique_ptr<Orvela::PictureLibrary> m_pictures;
    std::unique_ptr<Orvela::WebBannerEngine> m_engine;
    std::unique_ptr<KeyTesting::RunningKey> m_key;
};

// The tests' banner pages: a document that fills the strip with pageColour,
// with style added to its style sheet, head to its head and body as its
// body.
QByteArray stripPage(const QByteArray &body, const QByteArray &style, const QByteArray &head = {});

// Style: a link fills the strip, so a click anywhere on it is a click on the link.
extern const QByteArray linksFillTheStrip;
// Style: the page's text in its own colour, so it leaves the strip one colour.
extern const QByteArray textInPageColour;
// Head: report(what) tells the server at once, by a request for
// /report?<what> that waits for its answer, even from a script that never
// gives the page's event loop a turn.
extern const QByteArray reportScript;

} // namespace BannerTesting

namespace BannerTesting {
// Script: askForEverything(say) asks for every permission and capability a
// page may ask for; say('granted-<name>') tells of each one given, and
// say('asked') that all were asked.
extern const QByteArray askForEverything;
}
