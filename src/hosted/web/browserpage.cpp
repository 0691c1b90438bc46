#include "hosted/web/browserpage.h"

#include "hosted/web/log.h"

#include <QDesktopServices>
#include <QUuid>
#include <QWebEngineNewWindowRequest>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineView>

using namespace Qt::StringLiterals;

namespace qiravon {

namespace {

// Everything the setter uses is taken at document creation, before any page script runs: a
// page that later replaces console functions, String, slicing or timers can neither swallow
// the writes nor lift the caps. The prefix lives in the closure, out of the setter's own
// source text, which a page can read. The setter keeps the whole value readable, as pages
// that scroll a text through the status line read it back; only what is reported is cut, one
// character past the cap so that the cut shows. A write loop reports its first write and then
// one write an interval, the latest, so a page cannot queue up work for the program.
QString statusScript(const QString& prefix, qsizetype maxChars, std::chrono::milliseconds interval)
{
    return uR"JS((function () {
  var log = console.debug.bind(console);
  var asText = String;
  var cut = Function.prototype.call.bind(String.prototype.slice);
  var later = window.setTimeout.bind(window);
  var tag = "%1";
  var current = "";
  var waiting = false;
  var held = null;
  function report(text) {
    waiting = true;
    log(tag + text);
    later(intervalEnded, %3);
  }
  function intervalEnded() {
    waiting = false;
    if (held === null)
      return;
    var text = held;
    held = null;
    report(text);
  }
  try {
    Object.defineProperty(window, "status", {
      configurable: true,
      enumerable: true,
      get: function () { return current; },
      set: function (value) {
        current = asText(value);
        var text = current.length > %2 ? cut(current, 0, %2 + 1) : current;
        if (waiting)
          held = text;
        else
          report(text);
      }
    });
  } catch (e) {}
})();)JS"_s.arg(prefix)
        .arg(maxChars)
        .arg(interval.count());
}

} // namespace

BrowserPage::BrowserPage(QObject* parent, std::chrono::milliseconds statusInterval)
    : QWebEnginePage(parent),
      m_prefix(u"qiravon-status/"_s + QUuid::createUuid().toString(QUuid::WithoutBraces) + u':'),
      m_statusInterval(statusInterval)
{
    // Each document gets its own share of dialogs, as a browser's tab does.
    connect(this, &QWebEnginePage::loadStarted, this, [this] { m_dialogs.newDocument(); });
    connect(this, &QWebEnginePage::newWindowRequested, this, &BrowserPage::openNewWindow);

    // A local page is a file of the program's; it reads no other file and reaches no server.
    // An address of another program's scheme is never handed on: the engine would give it to
    // the desktop, which starts whatever program claims the scheme, without asking.
    QWebEngineSettings* s = settings();
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    s->setUnknownUrlSchemePolicy(QWebEngineSettings::DisallowUnknownUrlSchemes);

    setStatusHook(true);
}

void BrowserPage::setStatusHook(bool on)
{
    static const QString name = u"qiravon-window-status"_s;
    const QList<QWebEngineScript> hooks = scripts().find(name);
    if (on == !hooks.isEmpty())
        return;
    if (!on) {
        for (const QWebEngineScript& hook : hooks)
            scripts().remove(hook);
        return;
    }
    // Only the top document's text reaches the status line; a frame's (an advertisement's, a
    // third party's player) is its own business.
    QWebEngineScript script;
    script.setName(name);
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::MainWorld);
    script.setRunsOnSubFrames(false);
    script.setSourceCode(statusScript(m_prefix, kMaxStatusChars, m_statusInterval));
    scripts().insert(script);
}

void BrowserPage::allowLocalPage(const QString& path)
{
    m_localPages.allow(path);
}

bool BrowserPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame)
{
    if (mayNavigate(url, isMainFrame, m_localPages))
        return true;
    qCDebug(lcWeb) << "a page was kept from going to" << url.scheme() + u':'
                   << (isMainFrame ? "in its window" : "in a frame") << "(navigation type" << type
                   << ")";
    Q_EMIT navigationRefused(url);
    return false;
}

void BrowserPage::openNewWindow(const QWebEngineNewWindowRequest& request)
{
    // The browser has one view; a page's new window is the desktop browser's business, and
    // only for a web address the user asked for with a click. Left unanswered, the request
    // opens nothing.
    const QUrl url = request.requestedUrl();
    if (!request.isUserInitiated() || !isWebAddress(url)) {
        qCDebug(lcWeb) << "a page's new window to" << url.scheme() + u':' << "was not opened";
        Q_EMIT navigationRefused(url);
        return;
    }
    qCDebug(lcWeb) << "opening a page's new window in the desktop's browser:" << url;
    QDesktopServices::openUrl(url);
}

void BrowserPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level,
                                           const QString& message, int lineNumber,
                                           const QString& sourceID)
{
    if (message.startsWith(m_prefix)) {
        // The script cuts already; the page is not trusted to have left it in place.
        Q_EMIT statusWritten(cappedStatusText(QStringView(message).mid(m_prefix.size())));
        return;
    }
    QWebEnginePage::javaScriptConsoleMessage(level, message, lineNumber, sourceID);
}

// The engine's own answers would open modal message boxes that run a nested event loop until
// the user answers: every window of the program waits meanwhile, and a page that loops on
// alert() never lets go. Every answer here is given at once.
void BrowserPage::javaScriptAlert(const QUrl& securityOrigin, const QString& msg)
{
    m_dialogs.alert(QWebEngineView::forPage(this), securityOrigin, msg);
}

bool BrowserPage::javaScriptConfirm(const QUrl& securityOrigin, const QString& msg)
{
    return m_dialogs.confirm(securityOrigin, msg);
}

bool BrowserPage::javaScriptPrompt(const QUrl& securityOrigin, const QString& msg,
                                   const QString& /*defaultValue*/, QString* /*result*/)
{
    return m_dialogs.prompt(securityOrigin, msg);
}

} // namespace qiravon
