#include "bannerfixture.h"

#include "bannertesting.h"
#include "keytesting.h"

#include "banner/webbannerview.h"
#include "window/pictures.h"

namespace BannerTesting {

BannerFixture::BannerFixture() = default;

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
    if (!m_pictures || !m_engine)
        return nullptr;
    m_key = std::make_unique<KeyTesting::RunningKey>(bannerContext(*m_pictures, *m_engine, address));
    return m_key->waitForRoot() ? KeyTesting::onlyWindow() : nullptr;
}

void BannerFixture::stopKey()
{
    m_key.reset();
    KeyTesting::settle();
}

void BannerFixture::stopEngine()
{
    m_engine.reset();
    KeyTesting::settle();
}

namespace {

QByteArray rgb(const QColor &colour)
{
    return "rgb(" + QByteArray::number(colour.red()) + ',' + QByteArray::number(colour.green()) + ','
           + QByteArray::number(colour.blue()) + ')';
}

} // namespace

QByteArray stripPage(const QByteArray &body, const QByteArray &style, const QByteArray &head)
{
    return "<!DOCTYPE html><html><head><style>html,body{margin:0;height:100%;background:"
           + rgb(pageColour) + '}' + style + "</style>" + head + "</head><body>" + body
           + "</body></html>";
}

const QByteArray linksFillTheStrip = "a{display:block;width:100%;height:100%}";
const QByteArray textInPageColour = "html,body{color:" + rgb(pageColour) + '}';
const QByteArray reportScript = "<script>function report(what) {"
                                " const r = new XMLHttpRequest(); r.open('GET', '/report?' + what, false);"
                                " r.send(); }</script>";

} // namespace BannerTesting
