/*
 * Defines the player's logging category, with info as its default level.
 */
#include "player/log.h"

namespace qiravon {

Q_LOGGING_CATEGORY(lcPlayer, "qiravon.player", QtInfoMsg)

} // namespace qiravon
