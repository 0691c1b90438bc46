#pragma once

#include <QtGlobal>

namespace qiravon::test {

//! What a process holds, read from /proc: what a burst or a soak must give back.
struct ProcessUsage
{
    int descriptors = -1;
    int threads = -1;
    double rssMb = -1;  //!< resident now
    double peakMb = -1; //!< the most it was resident
};

//! Of process `pid`, or of this one when it is 0; a field that cannot be read stays -1.
[[nodiscard]] ProcessUsage processUsage(qint64 pid = 0);

} // namespace qiravon::test
