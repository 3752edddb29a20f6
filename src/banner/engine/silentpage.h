#pragma once

#include <QWebEnginePage>

namespace Orvela {

// A page of the banner, untrusted: it opens no window, dialog or file
// chooser, gets no permission, password, full screen or protocol handler,
// is muted, and what it logs goes nowhere.
class SilentPage : public QWebEnginePage
{
    Q_OBJECT
public:
    SilentPage(QWebEngineProfile *profile, QObject *parent);

protected:
    QWebEnginePage *createWindow(WebWindowType type) override;
    void javaScriptAlert(const QUrl &securityOrigin, const QString &msg) override;
    bool javaScriptConfirm(const QUrl &securityOrigin, const QString &msg) override;
    bool javaScriptPrompt(const QUrl &securityOrigin, const QString &msg,
                          const QString &defaultValue, QString *result) override;
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString &message,
                                  int lineNumber, const QString &sourceID) override;
    QStringList chooseFiles(FileSelectionMode mode, const QStringList &oldFiles,
                            const QStringList &acceptedMimeTypes) override;
};

} // namespace Orvela
