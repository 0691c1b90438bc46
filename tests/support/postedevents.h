#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTest>
#include <climits>
#include <memory>

namespace qiravon::test {

//! Runs the event loop until every event posted to this thread before the call has been
//! handled, queued calls and zero-delay timers included: a "nothing happened" check after it
//! has seen whatever was already on its way. Marked with the lowest priority, the marker also
//! comes after the widgets' deferred updates. False if it did not come within `timeoutMs`.
inline bool handlePostedEvents(int timeoutMs = 5000)
{
    class Marker final : public QObject
    {
    public:
        explicit Marker(std::shared_ptr<bool> reached) : m_reached(std::move(reached)) {}
        bool event(QEvent* e) override
        {
            if (e->type() != QEvent::User)
                return QObject::event(e);
            *m_reached = true;
            return true;
        }

    private:
        std::shared_ptr<bool> m_reached;
    };
    auto reached = std::make_shared<bool>(false);
    // Deleted by the loop once the marker is delivered, or with the application.
    auto* marker = new Marker(reached);
    marker->setParent(QCoreApplication::instance());
    QCoreApplication::postEvent(marker, new QEvent(QEvent::User), INT_MIN);
    const bool done = QTest::qWaitFor([&] { return *reached; }, timeoutMs);
    if (done)
        delete marker;
    return done;
}

} // namespace qiravon::test
