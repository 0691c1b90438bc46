#pragma once

#include "hosted/ibrowser.h"
#include "hosted/web/statusthrottle.h"

#include <QPointer>
#include <QUrl>
#include <QWidget>
#include <chrono>
#include <functional>
#include <optional>

namespace qiravon {

//! A browser over Qt WebEngine. Starting the engine takes a noticeable while, so the view is
//! created only when it is first needed: by createEngine(), when the browser is shown, or when
//! its widget becomes visible in a window shown by its holder. Until then a navigate is kept
//! and issued as soon as the view exists.
//!
//! The status text (a hovered link or the page's window.status) changes at most once a
//! `statusInterval`, the latest winning, so a page that writes in a loop cannot flood the
//! status line. A local page shows only if it was given to navigate (see BrowserPage).
class WebEngineBrowser final : public IBrowser
{
    Q_OBJECT
public:
    explicit WebEngineBrowser(QWidget* parent,
                              std::chrono::milliseconds statusInterval = kStatusInterval);
    ~WebEngineBrowser() override;

    [[nodiscard]] QWidget* widget() override;
    //! Returns at once; before the engine exists only the last address asked for is kept.
    void navigate(const QString& address) override;
    void setVisible(bool visible) override;
    [[nodiscard]] bool isVisible() const override { return m_visible; }

    //! Creates the web view and loads the address a navigate left waiting; does nothing the
    //! second time. Meant to run just after the holding window's first paint.
    void createEngine();
    [[nodiscard]] bool hasEngine() const { return m_view != nullptr; }

    //! Tells whether anyone shows the status text, asked at each navigation: a page whose
    //! status nobody shows gets no window.status hook. By default, whether anything is
    //! connected to StatusTextChange.
    void setStatusWanted(std::function<bool()> wanted) { m_statusWanted = std::move(wanted); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void load(const QUrl& url);

    QPointer<QWidget> m_container;
    // The QWebEngineView, held as a widget so that this header stays free of WebEngine.
    QPointer<QWidget> m_view;
    std::optional<QUrl> m_pending;
    QString m_hoveredLink;
    std::chrono::milliseconds m_statusInterval;
    StatusThrottle m_status;
    std::function<bool()> m_statusWanted;
    bool m_visible = false;
};

} // namespace qiravon
