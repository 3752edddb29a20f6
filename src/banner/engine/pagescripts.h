#pragma once

#include <QString>
#include <QUrl>

#include <optional>

class QWebEngineScriptCollection;

namespace Orvela {

// What the program's scripts in the page report, on the page's console.
enum class PageReport {
    Begin,      // the document begins to handle a real press or key
    Document,   // a new top document
    Frame,      // a frame below the top one holds a document, at its address
    EmptyFrame, // a frame's answer had no body, at its address
    Links,      // how many links the page has now, with the number
};

// One report read from the console.
struct PageReportMessage {
    PageReport report;
    QUrl address; // of a frame
    int count = 0; // of links
};

// The program's own scripts in every document of one page (scripts/*.js,
// built into the module): the reporters, and the guard that keeps the page
// from the clipboard and the selection. They run in a world the page's
// scripts cannot reach, the guard and the action reporter before any script
// of the page. The words they report with are spelled only here, handed to
// the scripts with the token that marks their messages.
class PageScripts
{
public:
    // Marks the reporters' messages; the page's own scripts cannot read it,
    // so they cannot pass for a frame or for the user.
    PageScripts();

    void install(QWebEngineScriptCollection &scripts) const;
    // A report of the program's scripts; nothing for the page's own messages.
    std::optional<PageReportMessage> read(const QString &message) const;
    // A script, for the program's world of the top frame, that gives the
    // keyboard focus to the page's link at index (in the order Links
    // counts them), or, for -1, forgets the link chosen so far.
    static QString chooseLinkScript(int index);

private:
    QString m_token;
};

} // namespace Orvela
