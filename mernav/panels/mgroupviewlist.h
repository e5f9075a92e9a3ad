#pragma once

#include "mernav/model/battleobject.h"

#include <QIcon>
#include <QPersistentModelIndex>
#include <QPixmap>
#include <QStringList>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItem>

class Battle;
class QMimeData;

// One row of the ships tree: a battle object by name, or the root standing for the
// top-level group. The row's colour tells whether its object is selected or active.
class MGroupViewListItem : public QTreeWidgetItem
{
public:
    enum { Type = QTreeWidgetItem::UserType + 13 };
    enum State { NotSelected = 0, Selected = 1, Active = 2 };

    MGroupViewListItem(QTreeWidget *parent, const QString &text);
    MGroupViewListItem(QTreeWidgetItem *parent, int index, const QString &text);

    int state() const { return _state; }
    // Row background green (active), cyan (selected) or white, text black.
    void setState(int state);
    int iconKey() const { return _iconKey; }
    // A folder for a group, the ship's picture for a ship; only when it changed.
    void updateIcon(const BattleObject *object, const QIcon &folder);

private:
    int _state = NotSelected;
    // What produced the current icon: the ship's side (its picture depends on it), or
    // FolderKey; NoIconKey until the first update.
    int _iconKey = NoIconKey;
    static constexpr int NoIconKey = -10;
    static constexpr int FolderKey = -20;
};

// The battle's groups and ships as a tree under "All ships". It mirrors a selection it is
// given, and lets the user drag rows onto groups; what a drop or Delete means is left to
// the panel through itemDropped and itemDeleted.
class MGroupViewList : public QTreeWidget
{
    Q_OBJECT

public:
    static constexpr int OpenDelay = 750; // ms of hovering before a closed group opens

    explicit MGroupViewList(Battle *battle, QWidget *parent = nullptr);
    ~MGroupViewList() override;

    virtual bool canDrag() const { return true; }
    virtual bool canDrop() const { return true; }

    Battle *battle() const { return _battle; }
    MGroupViewListItem *rootItem() const { return _root; }
    // The row of a name, or null.
    MGroupViewListItem *findItem(const QString &name) const;

    // Builds the tree anew from the top-level group, leaving out the loading group.
    void fill(BattleObject *objects, BattleObject *loadingGroup);
    // Brings the tree in line with the objects, keeping open folders and scrolling.
    // Throws MInternalException when a row and its object disagree.
    void sync(BattleObject *objects, BattleObject *loadingGroup);
    // Marks the active object's row current and green, the other selected rows cyan.
    void showSelection(BattleObject *activeObject, const BattleObjects &selected);

    // A placed object of the battle by name: not the top-level group, nothing of the
    // loading group.
    BattleObject *placedObject(const QString &name) const;
    // A ship of the loading group that Edit mode may still place, or null.
    BattleObject *stockShip(const QString &name) const;

    // The names of the selected rows, each followed by a tab, in list order.
    QString dragText() const;
    // Whether the dragged names may go onto the row. Throws MInternalException when the
    // row names no object.
    bool canAccept(const QMimeData *data, QTreeWidgetItem *target) const;

    bool isDragging() const { return _dragging; }
    bool isPausedByDrag() const { return _pausedByDrag; }
    QTreeWidgetItem *openTarget() const;
    QTimer *openTimer() { return &_openTimer; }

public slots:
    void openFolder();

signals:
    void itemDeleted(const QString &name);
    void itemDropped(const QString &names, const QString &target);

protected:
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QList<QTreeWidgetItem *> &items) const override;
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void drawRow(QPainter *painter, const QStyleOptionViewItem &option,
                 const QModelIndex &index) const override;

private:
    MGroupViewListItem *addItem(QTreeWidgetItem *parent, int index, BattleObject *object,
                                BattleObject *loadingGroup);
    void syncItem(MGroupViewListItem *item, BattleObject *object, BattleObject *loadingGroup);
    void setItemFlags(MGroupViewListItem *item, bool root);
    // canAccept, with a refusal instead of an exception (logged).
    bool accepts(const QMimeData *data, QTreeWidgetItem *target) const;
    void endDrag();
    // Every row, depth first, in list order.
    QList<MGroupViewListItem *> allItems() const;

    Battle *_battle;
    QIcon _folderIcon;
    QPixmap _folderPixmap;
    QPixmap _openFolderPixmap;
    MGroupViewListItem *_root = nullptr;
    // Rows may go while a drag is over the list (a sync deletes them): weak references.
    QPersistentModelIndex _savedCurrent;
    QPersistentModelIndex _openTarget;
    QTimer _openTimer;
    bool _dragging = false;
    bool _pausedByDrag = false;
};

// Film mode's tree: rows can be selected, never dragged, dropped or deleted.
class MGroupViewListPlay : public MGroupViewList
{
    Q_OBJECT

public:
    explicit MGroupViewListPlay(Battle *battle, QWidget *parent = nullptr);

    bool canDrag() const override { return false; }
    bool canDrop() const override { return false; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
};
