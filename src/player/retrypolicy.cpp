/*
 * Picks the next step after a failed attempt from plain facts, one check at a time.
 */
#include "player/retrypolicy.h"

namespace qiravon {

RetryStep nextRetryStep(const RetryFacts& f)
{
    if (f.refused || !f.everPlayed)
        return f.hasNextEntry ? RetryStep::NextEntry : RetryStep::GiveUp;
    if (f.failedAttempts < kAttemptsPerEntry)
        return RetryStep::Reconnect;
    if (f.hasNextEntry)
        return RetryStep::NextEntry;
    // Out of entries: a playlist is fetched anew, while a lone stream keeps reconnecting.
    return f.fromPlaylist ? RetryStep::FetchPlaylistAgain : RetryStep::Reconnect;
}

} // namespace qiravon
