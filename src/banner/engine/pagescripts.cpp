#include "banner/engine/pagescripts.h"

#include <QFile>
#include <QUuid>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>

#include <array>

using namespace Qt::StringLiterals;

namespace Orvela {
namespace {

// Each report: its name in the scripts (report.<name>) and the word on the
// console, followed by a frame's address where it has one.
struct ReportWord {
    PageReport report;
    QStringView name;
    QStringView word;
};

constexpr std::array reportWords{
    ReportWord{PageReport::Begin, u"begin", u"begin"},
    ReportWord{PageReport::Document, u"document", u"document"},
    ReportWord{PageReport::Frame, u"frame", u"frame"},
    ReportWord{PageReport::EmptyFrame, u"emptyFrame", u"empty-frame"},
    ReportWord{PageReport::Links, u"links", u"links"},
};

// What the reporter in the top frame names its function that chooses a link.
constexpr QStringView chooseLinkName = u"chooseLink";

constexpr bool everyReportOnce()
{
    for (size_t i = 0; i < reportWords.size(); ++i)
        if (reportWords[i].report != PageReport(i))
            return false;
    return reportWords.size() == size_t(PageReport::Links) + 1;
}
static_assert(everyReportOnce(), "reportWords: one row for each PageReport, in its order");

QString resourceScript(const QString &name)
{
    QFile file(u":/orvela/scripts/"_s + name);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// report (the token and the words) and tell(word[, address]), for the
// reporters.
QString reportPrelude(const QString &token)
{
    QString words = u"token: '%1'"_s.arg(token);
    for (const ReportWord &row : reportWords)
        words += u", %1: '%2'"_s.arg(row.name, row.word);
    words += u", chooseLink: '%1'"_s.arg(chooseLinkName);
    return u"const report = {"_s + words + u"};\n"_s
           + u"const tell = (word, address) => console.log(report.token + ' ' + word"
             u" + (address === undefined ? '' : ' ' + address));\n"_s;
}

// A script of the program's own, run in every frame in a world the page's
// scripts cannot reach.
QWebEngineScript programScript(const QString &name, QWebEngineScript::InjectionPoint point,
                               const QString &body)
{
    QWebEngineScript script;
    script.setName(name);
    script.setWorldId(QWebEngineScript::ApplicationWorld);
    script.setInjectionPoint(point);
    script.setRunsOnSubFrames(true);
    script.setSourceCode(u"(function () {\n"_s + body + u"})();"_s);
    return script;
}

} // namespace

PageScripts::PageScripts()
    : m_token(QUuid::createUuid().toString(QUuid::Id128))
{
}

void PageScripts::install(QWebEngineScriptCollection &scripts) const
{
    const QString prelude = reportPrelude(m_token);
    const QString keep = resourceScript(u"keep.js"_s);
    // The top frame is reported by the page's own load signals; every frame
    // below it reports its address once its document is ready. A frame whose
    // navigation failed (refused, reset, closed without an answer) holds the
    // engine's error page. One answered 400 or more shows what came: with a
    // body, a document; with none, an empty document at its address, as for
    // an empty 200, for the engine tells nothing of a frame's status. Its
    // answer had no body then, which is what the frame says: an empty answer
    // shows nothing, and counts as a failure.
    scripts.insert(programScript(u"frame-report"_s, QWebEngineScript::DocumentReady,
                                 prelude + resourceScript(u"frame-report.js"_s)));
    // Listening on the window before any script of the page, it hears every
    // press first.
    scripts.insert(programScript(u"action-report"_s, QWebEngineScript::DocumentCreation,
                                 prelude + keep + resourceScript(u"action-report.js"_s)));
    // Its copy and cut handlers never run (they could put anything there),
    // no text of it is ever selected (a selection is the X primary
    // selection, and what a copy would take), and so a copy finds nothing.
    // A handler the page set on a rewritten document before the guard came
    // back may run first: what it put in the event's data is taken out again.
    scripts.insert(programScript(u"clipboard-guard"_s, QWebEngineScript::DocumentCreation,
                                 keep + resourceScript(u"clipboard-guard.js"_s)));
}

std::optional<PageReportMessage> PageScripts::read(const QString &message) const
{
    if (message.size() <= m_token.size() || !message.startsWith(m_token)
        || message.at(m_token.size()) != u' ')
        return std::nullopt;
    const QStringView report = QStringView(message).sliced(m_token.size() + 1);
    const qsizetype space = report.indexOf(u' ');
    const QStringView word = space < 0 ? report : report.first(space);
    for (const ReportWord &row : reportWords) {
        if (row.word != word)
            continue;
        const bool framed = row.report == PageReport::Frame || row.report == PageReport::EmptyFrame;
        const bool counted = row.report == PageReport::Links;
        if ((framed || counted) != (space >= 0))
            return std::nullopt;
        if (counted) {
            bool ok = false;
            const int count = report.sliced(space + 1).toInt(&ok);
            if (!ok || count < 0)
                return std::nullopt;
            return PageReportMessage{row.report, QUrl(), count};
        }
        return PageReportMessage{row.report, framed ? QUrl(report.sliced(space + 1).toString()) : QUrl()};
    }
    return std::nullopt;
}

QString PageScripts::chooseLinkScript(int index)
{
    return u"typeof %1 === 'function' && %1(%2);"_s.arg(chooseLinkName).arg(index);
}

} // namespace Orvela
