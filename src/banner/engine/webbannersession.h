#pragma once

#include "banner/webbannermodule.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QTemporaryDir>
#include <QWebEngineUrlRequestInterceptor>

class QWebEngineProfile;

namespace Orvela {

// Lets the banner's requests through only to http, https and data addresses.
class WebOnlyInterceptor : public QWebEngineUrlRequestInterceptor
{
    Q_OBJECT
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;
    void interceptRequest(QWebEngineUrlRequestInfo &info) override;
};

// What a variable of the process's environment held.
struct SavedVariable {
    const char *name;
    bool set;
    QByteArray value;
};

// The engine side shared by every banner strip: it starts the engine and
// gives every view an off-the-record profile of its own, with no HTTP cache
// and nothing kept on disk.
class WebBannerSessionObject : public QObject, public WebBannerSession
{
    Q_OBJECT
    Q_INTERFACES(Orvela::WebBannerSession)
public:
    explicit WebBannerSessionObject(QObject *parent);
    ~WebBannerSessionObject() override;

    QWidget *createView(QWidget *parent, WebBannerEvents events) override;
    void navigate(QWidget *view, const QUrl &address) override;
    void stop(QWidget *view) override;
    void release(QWidget *view) override;

private:
    QWebEngineProfile *createProfile(QObject *parent);

    // The private folder for what the engine cannot help writing; removed
    // with the session, when the program ends.
    QTemporaryDir m_files;
    // What the variables the engine reads while it runs held before.
    QList<SavedVariable> m_runVariables;
};

} // namespace Orvela
