#pragma once

#include "common/bgrcolor.h"

namespace qiravon {

//! The colours of one cell of the station list.
struct CellColours
{
    BgrColor back = 0;
    BgrColor fore = 0;

    friend bool operator==(const CellColours&, const CellColours&) = default;
};

//! The striped scheme of the station list: light grey stripes by row parity (row 0 is even),
//! orange for the selected row, blues for the highlighted one. Selection outranks the stripe
//! and highlighting outranks the orange; the number and name columns are a shade darker
//! than the rest of their row.
[[nodiscard]] CellColours stationCellColours(bool highlighted, bool selected, int row, int column);

} // namespace qiravon
