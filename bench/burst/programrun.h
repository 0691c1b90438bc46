#pragma once

#include <QString>

namespace qiravon::bench {

//! What a burst through the real program is told to do.
struct ProgramBurst
{
    QString program; //!< the built qiravon
    int count = 10000;
    int fdLimit = 0; //!< the program's RLIMIT_NOFILE; 0: as inherited
};

//! Starts a copy of the real program on a private session bus with a catalogue whose first
//! station is a local stream, calls PlayPause `count` times over the bus, each waiting for
//! its answer, and prints the program's descriptors and threads before, at worst and after.
//! Needs a display (run under tests/run-xvfb.sh or xvfb-run). Returns the exit status.
int runThroughProgram(const ProgramBurst& burst, const QByteArray& mp3);

} // namespace qiravon::bench
