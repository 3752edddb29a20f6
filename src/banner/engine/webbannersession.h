#pragma once

#include "banner/webbannermodule.h"

#include "banner/engine/privatefolder.h"

#include <QObject>
#include <QWebEngineUrlRequestInterceptor>

class QWebEngineProfile;

namespace Orvela {

class ProgramMemoryGuard;

// Lets the banner's requests through only to http, https and data addresses.
class WebOnlyInterceptor : public QWebEngineUrlRequestInterceptor
{
    Q_OBJECT
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;
    void interceptRequest(QWebEngineUrlRequestInfo &info) override;
};

// The engine side shared by every banner strip: it starts the engine and
// gives every view an off-the-record profile of its own, with no HTTP cache
// and nothing kept on disk.
class WebBannerSessionObject : public QObject, public WebBannerSession
{
    Q_OBJECT
    Q_INTERFACES(Orvela::WebBannerSession)
public:
    // What the engine cannot help writing goes to filesFolder, made here.
    WebBannerSessionObject(QObject *parent, const QString &filesFolder);

    QWidget *createView(QWidget *parent, WebBannerEvents events) override;
    void navigate(QWidget *view, const QUrl &address) override;
    void stop(QWidget *view) override;
    void release(QWidget *view) override;

private:
    QWebEngineProfile *createProfile(QObject *parent);

    // The private folder for what the engine cannot help writing; removed
    // with the session, when the program ends.
    PrivateFolder m_files;
    // The program's memory, against what the page of the newest view stores.
    ProgramMemoryGuard *m_programMemory = nullptr;
};

} // namespace Orvela
