#pragma once

#include <QWebEnginePage>

namespace Orvela {

// A window the banner page opened empty while it handled the user's action,
// to send it on afterwards (it sets the window's address, or writes a
// forward into it). Never shown: it loads nothing, opens nothing, asks for
// nothing, and only reports the first web address it is sent to.
class HandOffWindow : public QWebEnginePage
{
    Q_OBJECT
public:
    HandOffWindow(QWebEngineProfile *profile, QObject *parent);

Q_SIGNALS:
    void addressAsked(const QUrl &url);

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;
    QWebEnginePage *createWindow(WebWindowType type) override;
    void javaScriptAlert(const QUrl &securityOrigin, const QString &msg) override;
    bool javaScriptConfirm(const QUrl &securityOrigin, const QString &msg) override;
    bool javaScriptPrompt(const QUrl &securityOrigin, const QString &msg,
                          const QString &defaultValue, QString *result) override;
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString &message,
                                  int lineNumber, const QString &sourceID) override;
    QStringList chooseFiles(FileSelectionMode mode, const QStringList &oldFiles,
                            const QStringList &acceptedMimeTypes) override;

private:
    bool m_asked = false;
};

} // namespace Orvela
