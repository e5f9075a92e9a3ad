/*
 * Loads the scenario headers of one folder into a table widget and reports on the row that is
 * current. The constructor sets up the columns and connections, fills the rows once and then sorts
 * them by file name. The getters read cell text back instead of keeping the headers, so dates go
 * in as text and are parsed again on the way out. Moves of the current cell and double clicks are
 * passed on as the table's own signals.
 */
#include "mernav/storage/ui/mscenariotable.h"

#include "mernav/storage/mexception.h"
#include "mernav/storage/mscenarioheaders.h"
#include "mernav/storage/ui/mflags.h"

#include <QFileInfo>
#include <QHeaderView>

namespace {
// Dates are kept as text in the hidden cells, to the millisecond.
QString dateText(const QDateTime &date)
{
    return date.toString(Qt::ISODateWithMs);
}

// The clock reading is kept and only labelled UTC, with no conversion: text for 14:30 comes back
// as 14:30 UTC. Empty or malformed text gives an invalid date.
QDateTime parseDate(const QString &text)
{
    // Held without a zone, as every date of a battle is.
    const QDateTime date = QDateTime::fromString(text, Qt::ISODateWithMs);
    return date.isValid() ? QDateTime(date.date(), date.time(), Qt::UTC) : QDateTime();
}

QTableWidgetItem *cell(const QString &text)
{
    auto *item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    return item;
}

QTableWidgetItem *sideCell(const MScenarioSide &side)
{
    QTableWidgetItem *item = cell(side.name());
    item->setIcon(QIcon(MFlags::flag(side)));
    return item;
}
} // namespace

MScenarioTable::MScenarioTable(const QString &dir, QWidget *parent, const QString &name)
    : QTableWidget(0, ColumnCount, parent), _dir(dir)
{
    setObjectName(name);
    setHorizontalHeaderLabels({tr("Side 1", "header label"), tr("Side 2", "header label"),
                               tr("Battle", "header label"), tr("Begin", "header label"), QString(),
                               tr("File", "header label"), QString()});
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // The File cell is read back by the dialogs; nothing is edited in place.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setIconSize(MFlags::size);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(verticalHeader()->defaultSectionSize() + 8);
    horizontalHeader()->setStretchLastSection(false);

    connect(this, &QTableWidget::cellDoubleClicked, this, &MScenarioTable::slotDoubleClicked);
    connect(this, &QTableWidget::currentCellChanged, this,
            [this](int row, int column, int, int) { slotCurrentChanged(row, column); });

    fill();

    for (int column : {Side1Column, Side2Column, BattleColumn})
        resizeColumnToContents(column);
    setColumnHidden(BeginColumn, true);
    setColumnHidden(EndColumn, true);
    setColumnHidden(DescriptionColumn, true);
    // Sorted once, after filling: with automatic sorting on, a row could move after its first
    // cells were set and the rest would land in another row.
    sortItems(FileColumn, Qt::AscendingOrder);
    horizontalHeader()->setSectionResizeMode(FileColumn, QHeaderView::Stretch);
}

void MScenarioTable::fill()
{
    if (_dir.isEmpty())
        return;
    try {
        const MScenarioHeaders headers(_dir);
        // The rows must exist before their cells are set, as setItem ignores a row beyond the
        // count.
        setRowCount(int(headers.size()));
        int row = 0;
        for (const auto &header : headers) {
            setItem(row, Side1Column, sideCell(header->side(1)));
            setItem(row, Side2Column, sideCell(header->side(2)));
            setItem(row, BattleColumn, cell(header->name()));
            setItem(row, BeginColumn, cell(dateText(header->beginDate())));
            setItem(row, EndColumn, cell(dateText(header->endDate())));
            setItem(row, FileColumn, cell(QFileInfo(header->fileName()).fileName()));
            setItem(row, DescriptionColumn, cell(header->description()));
            ++row;
        }
    } catch (const MException &e) {
        // Drops rows that were only partly filled, because selectFile and selectedFile rely on the
        // File cell being there.
        setRowCount(0);
        qDebug("%s", qPrintable(e.message()));
    } catch (...) {
        setRowCount(0);
        qDebug("Error loading scenarios from dir %s", qPrintable(_dir));
    }
}

bool MScenarioTable::hasCurrentRow() const
{
    const int row = currentRow();
    if (row >= rowCount()) {
        qDebug("ASSERT: \"%s\" in %s (%d)", "currentRow() < numRows()", __FILE__, __LINE__);
        return false;
    }
    if (row < 0) {
        qDebug("ASSERT: \"%s\" in %s (%d)", "currentRow() >= 0", __FILE__, __LINE__);
        return false;
    }
    return true;
}

// Unlike hasCurrentRow, this logs nothing when no row is current; the empty string then gives an
// empty description and invalid dates.
QString MScenarioTable::hiddenCell(int column) const
{
    const int row = currentRow();
    if (row < 0 || row >= rowCount() || !item(row, column))
        return QString();
    return item(row, column)->text();
}

QString MScenarioTable::selectedFile() const
{
    if (!hasCurrentRow())
        return QString();
    return _dir + QLatin1Char('/') + item(currentRow(), FileColumn)->text();
}

QString MScenarioTable::description() const
{
    return hiddenCell(DescriptionColumn);
}

QDateTime MScenarioTable::beginDate() const
{
    return parseDate(hiddenCell(BeginColumn));
}

QDateTime MScenarioTable::endDate() const
{
    return parseDate(hiddenCell(EndColumn));
}

// Only the last part of path counts, so a path into another folder matches a file of the same name
// here. The current column is kept, or column 0 taken when there is none (-1). Without a match the
// current row stays as it was.
void MScenarioTable::selectFile(const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    for (int row = 0; row < rowCount(); ++row) {
        if (item(row, FileColumn)->text() == name) {
            setCurrentCell(row, currentColumn() < 0 ? 0 : currentColumn());
            return;
        }
    }
}

void MScenarioTable::slotDoubleClicked(int row, int column)
{
    if (row >= 0 && row < rowCount() && column >= 0 && column < columnCount())
        emit accepted();
}

// Also runs when only the column changes, so the same file can be reported twice in succession.
void MScenarioTable::slotCurrentChanged(int row, int column)
{
    emit currentChanged(row, column);
    // No row is current only while the table is emptied: no file to report.
    if (row >= 0)
        emit fileChanged(selectedFile());
}
