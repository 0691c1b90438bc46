#pragma once

#include "session/busprobe.h"

#include <QDBusConnection>
#include <chrono>

namespace qiravon {

//! How long the session bus has to show it answers before the program goes on without it.
//! A bus on the same machine answers in milliseconds; this only ever runs out on one that
//! is stuck.
constexpr std::chrono::milliseconds kSessionBusBound{1500};

//! The session bus for this process, settled once. libdbus connects and authenticates with
//! no time limit, and Qt does so for every user of the bus (its tray, accessibility, the
//! platform theme) on the thread that asks, so a bus that takes connections and never
//! answers would freeze the program wherever it is first touched. The bus is therefore
//! tried first, on a thread of its own and within `bound`; one that did not answer is made
//! to fail at once for everything in the process, as if there were none.
class SessionBus
{
public:
    //! Looks at the bus and waits for the answer, at most about `bound`. Made before
    //! QApplication, so that nothing in Qt reaches the bus first, and before any other thread
    //! of the program, as it may change the environment for a moment.
    explicit SessionBus(std::chrono::milliseconds bound = kSessionBusBound);

    //! What the look found; Unreachable when the session has no bus at all.
    [[nodiscard]] BusAnswer answer() const { return m_answer; }
    //! The session bus if it answered; else a connection that is not connected.
    [[nodiscard]] QDBusConnection connection() const;

private:
    BusAnswer m_answer = BusAnswer::Unreachable;
};

} // namespace qiravon
