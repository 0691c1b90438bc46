/*
 * Keeps a table model's cell text either in blocks of kBlockRows rows each, every row holding
 * columns() strings, or, when a cell source is set, only as a row count with the text fetched from
 * the source on each read. appendRow stores a row at once and queues one announceRows call per
 * event-loop pass, so views learn of new rows in one batch; size() counts stored rows while
 * rowCount() counts announced ones. setCell and touchRow notify views only of announced rows, and
 * clear drops every block and both counts in one model reset.
 */
#include "hosted/list/listcontrolmodel.h"

namespace qiravon {

ListControlModel::ListControlModel(QObject* parent) : QAbstractTableModel(parent) {}

void ListControlModel::addColumn(const QString& caption)
{
    const int oldColumns = columns();
    beginInsertColumns({}, oldColumns, oldColumns);
    m_captions.append(caption);
    // Columns are defined before rows in practice; should one come later, widen every row.
    const auto newColumns = static_cast<std::size_t>(columns());
    // Each block is rebuilt with the wider row stride: going from 2 columns to 3, cell (row 5,
    // column 1) moves from offset 5*2+1 = 11 to 5*3+1 = 16, and the new column starts empty.
    for (std::unique_ptr<QString[]>& block : m_blocks) {
        auto widened = std::make_unique<QString[]>(kBlockRows * newColumns);
        for (std::size_t row = 0; row < kBlockRows; ++row) {
            for (std::size_t c = 0; c < static_cast<std::size_t>(oldColumns); ++c)
                widened[row * newColumns + c] =
                    std::move(block[row * static_cast<std::size_t>(oldColumns) + c]);
        }
        block = std::move(widened);
    }
    endInsertColumns();
}

int ListControlModel::appendRow()
{
    const int row = m_rows++;
    // A block is allocated only when a row opens it, so row 1024 creates the second block; with a
    // cell source nothing is stored.
    if (!m_source && row % kBlockRows == 0)
        m_blocks.push_back(
            std::make_unique<QString[]>(kBlockRows * static_cast<std::size_t>(columns())));
    // The flag allows one queued call at a time, so a thousand appends in one pass cost a single
    // insert notification.
    if (!m_announcePending) {
        m_announcePending = true;
        QMetaObject::invokeMethod(this, &ListControlModel::announceRows, Qt::QueuedConnection);
    }
    return row;
}

QString& ListControlModel::cellRef(int row, int column) const
{
    // Row 1030 with 3 columns lies in block 1030/1024 = 1, at offset 6*3 + column.
    const auto inBlock = static_cast<std::size_t>(row % kBlockRows);
    return m_blocks[static_cast<std::size_t>(row / kBlockRows)]
                   [inBlock * static_cast<std::size_t>(columns()) +
                    static_cast<std::size_t>(column)];
}

void ListControlModel::announceRows()
{
    m_announcePending = false;
    // Nothing new to announce, as when SetItemSelected announced directly before the queued call
    // ran, or after clear.
    if (m_announced >= size())
        return;
    beginInsertRows({}, m_announced, size() - 1);
    m_announced = size();
    endInsertRows();
}

void ListControlModel::clear()
{
    beginResetModel();
    m_blocks.clear();
    m_rows = 0;
    m_announced = 0;
    endResetModel();
}

void ListControlModel::setCellSource(CellSource source)
{
    Q_ASSERT(m_rows == 0);
    m_source = std::move(source);
}

bool ListControlModel::contains(int row, int column) const
{
    return row >= 0 && row < size() && column >= 0 && column < columns();
}

QString ListControlModel::cell(int row, int column) const
{
    return m_source ? m_source(row, column) : cellRef(row, column);
}

bool ListControlModel::setCell(int row, int column, const QString& text)
{
    if (m_source)
        return m_source(row, column) == text;
    QString& target = cellRef(row, column);
    // An unchanged write must not repaint: the painter rewrites the number cells while painting.
    if (target == text)
        return true;
    target = text;
    // An unannounced row needs no notice; views read it when its insertion is announced.
    if (row < m_announced) {
        const QModelIndex changed = index(row, column);
        Q_EMIT dataChanged(changed, changed, {Qt::DisplayRole});
    }
    return true;
}

void ListControlModel::touchRow(int row)
{
    // The hover row -1 and rows views do not know yet are ignored.
    if (row >= 0 && row < m_announced && columns() > 0)
        Q_EMIT dataChanged(index(row, 0), index(row, columns() - 1), {Qt::BackgroundRole});
}

int ListControlModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_announced;
}

int ListControlModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : columns();
}

QVariant ListControlModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid() || !contains(index.row(), index.column()))
        return {};
    return cell(index.row(), index.column());
}

QVariant ListControlModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role == Qt::DisplayRole && orientation == Qt::Horizontal && section >= 0 &&
        section < columns())
        return m_captions[section];
    return QAbstractTableModel::headerData(section, orientation, role);
}

} // namespace qiravon
