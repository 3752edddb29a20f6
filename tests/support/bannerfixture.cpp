/*
 * Holds what a banner test runs on, and builds the HTML its servers hand out. startEngine() has to
 * come before startKey(), which passes references to the pictures and the engine into the key's
 * context. Taking down goes the other way, the key before the engine, with the event loop settled
 * after each. The page texts fit together: stripPage() lays the ground colour, and the style and
 * script constants are passed to it as its style and head.
 */
#include "bannerfixture.h"

#include "bannertesting.h"
#include "keytesting.h"

#include "banner/webbannerview.h"
#include "window/pictures.h"

namespace BannerTesting {

BannerFixture::BannerFixture() = default;

// The key goes first because its context was built on the engine and the pictures. Both stops do
// no harm when the test has already called them, as resetting an empty pointer does nothing.
BannerFixture::~BannerFixture()
{
    stopKey();
    stopEngine();
}

void BannerFixture::startEngine()
{
    m_pictures = std::make_unique<Orvela::PictureLibrary>();
    m_engine = std::make_unique<Orvela::WebBannerEngine>(QStringList{moduleDir()});
}

Orvela::StepWindow *BannerFixture::startKey(const QUrl &address)
{
    // Without startEngine() there is nothing to build the context from, so the caller gets the
    // same nullptr as for a window that never came.
    if (!m_pictures || !m_engine)
        return nullptr;
    // Call stopKey() before starting again: the new key is built and started before the assignment
    // destroys an old one, so the windows of both would exist while it starts.
    m_key = std::make_unique<KeyTesting::RunningKey>(bannerContext(*m_pictures, *m_engine, address));
    // When the wait fails the key is still held, and runs on until stopKey() or the destructor.
    return m_key->waitForRoot() ? KeyTesting::onlyWindow() : nullptr;
}

void BannerFixture::stopKey()
{
    // Settling comes after the reset, since the deletions to be run are those the key's end has
    // just posted.
    m_key.reset();
    KeyTesting::settle();
}

void BannerFixture::stopEngine()
{
    m_engine.reset();
    KeyTesting::settle();
}

namespace {

// Writes the colour as CSS, so pageColour becomes rgb(20,160,220). Alpha is dropped.
QByteArray rgb(const QColor &colour)
{
    return "rgb(" + QByteArray::number(colour.red()) + ',' + QByteArray::number(colour.green()) + ','
           + QByteArray::number(colour.blue()) + ')';
}

} // namespace

// The caller's style follows the base rule in the same sheet, so at equal specificity it wins. The
// height of 100% on both html and body gives a percentage height inside the body something to
// refer to, and the zero margin keeps the browser's default one from shifting the content. The
// three parts go in unescaped, as markup.
QByteArray stripPage(const QByteArray &body, const QByteArray &style, const QByteArray &head)
{
    return "<!DOCTYPE html><html><head><style>html,body{margin:0;height:100%;background:"
           + rgb(pageColour) + '}' + style + "</style>" + head + "</head><body>" + body
           + "</body></html>";
}

// Width and height have no effect on an inline element, which a link is by default, hence
// display:block.
const QByteArray linksFillTheStrip = "a{display:block;width:100%;height:100%}";
// Computed at start-up from pageColour, so it should not be read by another file's static
// initialisers. Without it the glyphs would count as misses when shareOf() measures the strip.
const QByteArray textInPageColour = "html,body{color:" + rgb(pageColour) + '}';
// The false passed to open() makes the request synchronous, so a server that holds /report keeps
// the script standing at that point. The text of what goes into the query as it is and has to be
// fit for a URL.
const QByteArray reportScript = "<script>function report(what) {"
                                " const r = new XMLHttpRequest(); r.open('GET', '/report?' + what, false);"
                                " r.send(); }</script>";

} // namespace BannerTesting

namespace BannerTesting {

// Each request of a page for a permission or a capability; says
// 'granted-<name>' for any that is given.
const QByteArray askForEverything =
    "const askForEverything = say => {"
    " const ask = (name, f) => { try { Promise.resolve(f()).then(r => { if (r !== false)"
    "  say('granted-' + name); }, () => {}); } catch (e) {} };"
    " const given = p => p === 'granted' || p === true;"
    " document.addEventListener('pointerlockchange', () => {"
    "  if (document.pointerLockElement) say('granted-pointer-lock'); });"
    " document.addEventListener('fullscreenchange', () => {"
    "  if (document.fullscreenElement) say('granted-fullscreen'); });"
    " ask('keyboard-lock', () => navigator.keyboard.lock());"
    " ask('layout-map', () => navigator.keyboard.getLayoutMap().then(m => m.size > 0));"
    " ask('fullscreen', () => document.documentElement.requestFullscreen());"
    " ask('pointer-lock', () => { document.body.requestPointerLock(); return false; });"
    " ask('wake-lock', () => navigator.wakeLock.request('screen'));"
    " ask('idle', () => IdleDetector.requestPermission().then(given));"
    " ask('notifications', () => Notification.requestPermission().then(given));"
    " ask('local-fonts', () => queryLocalFonts().then(f => f.length > 0));"
    " ask('camera', () => navigator.mediaDevices.getUserMedia({video: true}));"
    " ask('microphone', () => navigator.mediaDevices.getUserMedia({audio: true}));"
    " ask('screen', () => navigator.mediaDevices.getDisplayMedia());"
    " ask('device-labels', () => navigator.mediaDevices.enumerateDevices().then(d => d.some(x => x.label)));"
    " ask('geolocation', () => new Promise((yes, no) => navigator.geolocation.getCurrentPosition(yes, no)));"
    " ask('clipboard-read', () => navigator.clipboard.readText());"
    " ask('midi', () => navigator.requestMIDIAccess());"
    " ask('xr', () => navigator.xr.isSessionSupported('immersive-vr'));"
    " ask('persistent-storage', () => navigator.storage.persist());"
    " ask('serial', () => navigator.serial.requestPort());"
    " ask('usb', () => navigator.usb.requestDevice({filters: []}));"
    " ask('hid', () => navigator.hid.requestDevice({filters: []}));"
    " ask('bluetooth', () => navigator.bluetooth.requestDevice({acceptAllDevices: true}));"
    " ask('screen-details', () => getScreenDetails());"
    " ask('sensor', () => navigator.permissions.query({name: 'accelerometer'}).then(p => given(p.state)));"
    " ask('payment', () => new PaymentRequest([{supportedMethods: 'basic-card'}],"
    "  {total: {label: 'x', amount: {currency: 'TRY', value: '1'}}}).show());"
    " ask('handler', () => { navigator.registerProtocolHandler('web+orvela', location.origin + '/%s'); return false; });"
    " ask('file-picker', () => showOpenFilePicker());"
    " say('asked'); };";

} // namespace BannerTesting
