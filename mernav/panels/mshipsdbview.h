#pragma once

#include <QDockWidget>
#include <QPixmap>
#include <QStringList>
#include <QTreeWidget>

class Battle;
class BattleObject;
class MShipGroup;
class QDrag;

// The ships of the ships files as a tree: one branch per file, groups as folders,
// ships as leaves with their type's picture. Ships already in the scenario stay
// listed, greyed, and can be neither selected nor dragged.
class MShipsListView : public QTreeWidget
{
    Q_OBJECT

public:
    explicit MShipsListView(QWidget *parent = nullptr);

    // One top-level item per direct member of the group, in member order.
    void setObjects(MShipGroup *group);
    // Appends one top-level branch for the object.
    void addObject(BattleObject *object);
    // Items whose name `database` does not hold are placed ships: greyed, unselectable,
    // not draggable. A null database holds nothing.
    void refresh(MShipGroup *database);

    // The names a drag carries: every selected item, groups too, in list order.
    QStringList draggedNames() const;
    // The drag a press-and-move starts, or null when the current item may not be
    // dragged (a group, a placed ship, none).
    QDrag *createDrag();

    QPixmap closedFolder() const { return _closedFolder; }
    QPixmap openFolder() const { return _openFolder; }

protected:
    QStringList mimeTypes() const override;
    // A text drag: "a\tb\t", the names of `items` in list order.
    QMimeData *mimeData(const QList<QTreeWidgetItem *> &items) const override;
    void startDrag(Qt::DropActions supportedActions) override;

private:
    void fillItem(QTreeWidgetItem *item, BattleObject *object);
    void setUsable(QTreeWidgetItem *item, bool usable);
    void updateIcon(QTreeWidgetItem *item);
    // Every item, depth first, in list order.
    QList<QTreeWidgetItem *> allItems() const;

    QPixmap _closedFolder;
    QPixmap _openFolder;
};

// The dock of Edit mode from which ships are dragged onto the map. It reads the
// ships files itself and keeps only names and pictures; the battle's database group
// says which ships are still free to place.
class MShipsDbView : public QDockWidget
{
    Q_OBJECT

public:
    MShipsDbView(Battle *battle, QWidget *parent, const QString &name);

    MShipsListView *list() const { return _list; }

    // Lists the ships files of the scenario header, in order.
    void fill();
    // Reads a ships file (relative names lie in the program folder) into a new
    // unnamed group that the caller owns. Throws MConfigException.
    static MShipGroup *readShipsFile(const QString &fileName);
    // Appends the file's branch; a failing file leaves the list as it was.
    void addShipsFile(const QString &fileName);
    void refresh(MShipGroup *database);

private:
    Battle *_battle;
    MShipsListView *_list;
};
