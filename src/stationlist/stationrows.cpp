#include "stationlist/stationrows.h"

#include "catalogue/rowpainter.h"
#include "hosted/list/listcontrol.h"

namespace qiravon {

std::optional<StationRecord> readStation(const ListControl& list, int row)
{
    bool ok = true;
    const auto text = [&](StationColumn column) {
        bool cellOk = false;
        QString value = list.ItemText(row, columnIndex(column), &cellOk);
        ok = ok && cellOk;
        return value;
    };
    StationRecord record{text(StationColumn::Category), text(StationColumn::Name),
                         text(StationColumn::Description), text(StationColumn::Address)};
    if (!ok)
        return std::nullopt;
    return record;
}

bool paintStationCell(ListControl& list, int row, int column, BgrColor& back, BgrColor& fore)
{
    const bool highlighted = list.ItemHighlighted(row);
    bool readable = false;
    // Only an exact 1 selects: other values a caller may have stored paint as unselected.
    const bool selected = list.ItemSelected(row, &readable) == 1;
    if (!readable)
        return false;
    // The list repaints nothing for an unchanged text, so rewriting on every paint is cheap
    // and cannot start painting over again.
    const int number = columnIndex(StationColumn::Number);
    if (column == number && !list.SetItemText(row, number, QString::number(row + 1)))
        return false;
    const CellColours colours = stationCellColours(highlighted, selected, row, column);
    back = colours.back;
    fore = colours.fore;
    return true;
}

} // namespace qiravon
