#pragma once

#include "catalogue/stationrecord.h"
#include "common/bgrcolor.h"

#include <optional>

namespace qiravon {

class ListControl;

//! The station `row` of `list` shows; nothing when the row (or a column) is out of range.
[[nodiscard]] std::optional<StationRecord> readStation(const ListControl& list, int row);

//! Decides one cell of `list` as it is being painted: sets both colours from the row's state
//! and rewrites the number cell to row + 1, so numbering always follows the index.
//! Returns false, leaving both colours as given, when the row's state cannot be read or the
//! number cannot be written (an index out of range).
bool paintStationCell(ListControl& list, int row, int column, BgrColor& back, BgrColor& fore);

} // namespace qiravon
