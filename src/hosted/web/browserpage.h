#pragma once

#include "hosted/web/pagedialogs.h"
#include "hosted/web/pagepolicy.h"
#include "hosted/web/statusthrottle.h"

#include <QWebEnginePage>
#include <chrono>

class QWebEngineNewWindowRequest;

namespace qiravon {

//! The page of a browser: it reports the top document's window.status writes, its script
//! dialogs never wait for the user (see PageDialogs), and what it may reach is held in: web
//! addresses and the local pages the program showed it, no other local file, and nothing
//! handed to another program but a web address the user clicked to open in a new window,
//! which goes to the desktop's browser.
//!
//! WebEngine has no status-text signal, so a script injected before any page script turns
//! window.status into an accessor whose setter logs the value under a prefix no page can know;
//! the log is read back here.
class BrowserPage final : public QWebEnginePage
{
    Q_OBJECT
public:
    //! `statusInterval` is how often the page's status text may be reported at most.
    explicit BrowserPage(QObject* parent,
                         std::chrono::milliseconds statusInterval = kStatusInterval);

    //! Lets the page show the local file `path`; the program calls it for its own pages.
    void allowLocalPage(const QString& path);
    //! Whether the documents loaded from now on get the window.status hook; they do at first.
    void setStatusHook(bool on);

Q_SIGNALS:
    //! The top document wrote window.status; the value as the script holds it, cut to
    //! kMaxStatusChars. The script passes on at most one write a status interval, the
    //! latest written meanwhile when the interval ends.
    void statusWritten(const QString& text);
    //! The page (or one of its frames) was kept from going to `url`.
    void navigationRefused(const QUrl& url);

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message,
                                  int lineNumber, const QString& sourceID) override;
    void javaScriptAlert(const QUrl& securityOrigin, const QString& msg) override;
    bool javaScriptConfirm(const QUrl& securityOrigin, const QString& msg) override;
    bool javaScriptPrompt(const QUrl& securityOrigin, const QString& msg,
                          const QString& defaultValue, QString* result) override;

private:
    void openNewWindow(const QWebEngineNewWindowRequest& request);

    QString m_prefix;
    std::chrono::milliseconds m_statusInterval;
    PageDialogs m_dialogs;
    LocalPages m_localPages;
};

} // namespace qiravon
