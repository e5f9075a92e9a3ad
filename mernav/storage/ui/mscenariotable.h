#pragma once

#include <QDateTime>
#include <QString>
#include <QTableWidget>

// The scenario headers of one folder, one row each. The hidden columns hold what the
// dialogs read back from the current row: the dates and the description.
class MScenarioTable : public QTableWidget
{
    Q_OBJECT

public:
    enum Column {
        Side1Column = 0,
        Side2Column = 1,
        BattleColumn = 2,
        BeginColumn = 3,
        EndColumn = 4,
        FileColumn = 5,
        DescriptionColumn = 6,
        ColumnCount = 7
    };

    MScenarioTable(const QString &dir, QWidget *parent, const QString &name);

    QString dir() const { return _dir; }

    // The header file of the current row (folder + "/" + its File cell).
    QString selectedFile() const;
    QString description() const;
    QDateTime beginDate() const;
    QDateTime endDate() const;
    // Makes current the first row whose file has the file name of path.
    void selectFile(const QString &path);

signals:
    void accepted();
    void fileChanged(const QString &fileName);
    void currentChanged(int row, int column);

private slots:
    void slotDoubleClicked(int row, int column);
    void slotCurrentChanged(int row, int column);

private:
    void fill();
    bool hasCurrentRow() const;
    QString hiddenCell(int column) const;

    QString _dir;
};
