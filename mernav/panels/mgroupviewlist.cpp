/*
 * Shows the battle's objects as a tree below one root row, and turns drags and the Delete key into
 * signals. Rows know their objects by name only, and placedObject() and stockShip() lead from a
 * name back to the battle. fill() builds the tree anew, sync() corrects it in place, and
 * showSelection() colours it. A drag runs from dragEnterEvent() over moves to a leave or a drop,
 * sharing the drag flag, the pause flag and the folder timer, which endDrag() resets. A drop moves
 * no rows itself: they follow once the battle has changed.
 */
#include "mernav/panels/mgroupviewlist.h"

#include "mernav/model/battle.h"
#include "mernav/model/battleedit.h"
#include "mernav/model/mshipgroup.h"
#include "mernav/model/mships.h"
#include "mernav/storage/menvironment.h"
#include "mernav/storage/mexception.h"
#include "mernav/storage/mimages.h"

#include <QDrag>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QSet>
#include <QSignalBlocker>
#include <QStyledItemDelegate>

#include <algorithm>

namespace {

const QSize listIconSize(16, 16);

QPixmap listPixmap(const QImage &image)
{
    // There is nothing to scale in a missing picture; the row is then drawn without one.
    if (image.isNull())
        return QPixmap();
    return QPixmap::fromImage(
        image.scaled(listIconSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

QStringList namesOf(const QMimeData *data)
{
    if (!data || !data->hasText())
        return {};
    // dragText() ends every name with a tab, so the last part of the split is empty and has to be
    // skipped.
    return data->text().split(QLatin1Char('\t'), Qt::SkipEmptyParts);
}

// A selected row keeps its state colour: the style's highlight would hide which row is
// active.
class StateDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        const QVariant background = index.data(Qt::BackgroundRole);
        // A row without a brush of its own keeps the look the style gives it.
        if (!background.canConvert<QBrush>())
            return;
        const QBrush brush = background.value<QBrush>();
        // Highlight and Base get the same brush, so a row looks the same whether the style paints
        // it as selected or not; the same goes for the two text colours.
        option->palette.setBrush(QPalette::Highlight, brush);
        option->palette.setBrush(QPalette::Base, brush);
        option->palette.setBrush(QPalette::HighlightedText, QBrush(Qt::black));
        option->palette.setBrush(QPalette::Text, QBrush(Qt::black));
    }
};

} // namespace

MGroupViewListItem::MGroupViewListItem(QTreeWidget *parent, const QString &text)
    : QTreeWidgetItem(parent, Type)
{
    setText(0, text);
    // The dock is narrow: a long name is cut, its tip shows it whole.
    setToolTip(0, text);
    // Gives the row a background from the start, which StateDelegate and drawRow() read.
    setState(NotSelected);
}

MGroupViewListItem::MGroupViewListItem(QTreeWidgetItem *parent, int index, const QString &text)
    : QTreeWidgetItem(Type)
{
    setText(0, text);
    // The dock is narrow: a long name is cut, its tip shows it whole.
    setToolTip(0, text);
    setState(NotSelected);
    // The item was made without a parent, as Qt's own constructor would append it at the end.
    // Inserting it puts it at the wanted place and hands its ownership to the parent.
    parent->insertChild(index, this);
}

void MGroupViewListItem::setState(int state)
{
    _state = state;
    // The colour goes into the row's background role, where both StateDelegate and drawRow() find
    // it. The text is fixed to black, as these light colours would not suit the text of a dark
    // theme.
    const QColor colour = state == Active     ? QColor(Qt::green)
                          : state == Selected ? QColor(Qt::cyan)
                                              : QColor(Qt::white);
    setBackground(0, colour);
    setForeground(0, QColor(Qt::black));
}

void MGroupViewListItem::updateIcon(const BattleObject *object, const QIcon &folder)
{
    // All groups share one key, and a ship's key is its side. While the key stays the same the
    // icon is kept, which spares scaling the picture on every sync; so a ship's picture is renewed
    // only when its side changes.
    const int key = object->isGroup() ? FolderKey : object->side();
    if (key == _iconKey)
        return;
    _iconKey = key;
    setIcon(0, object->isGroup() ? folder : QIcon(listPixmap(object->icon())));
}

MGroupViewList::MGroupViewList(Battle *battle, QWidget *parent)
    : QTreeWidget(parent), _battle(battle),
      _folderPixmap(listPixmap(MImages::image(QStringLiteral("folder_closed.png")))),
      _openFolderPixmap(listPixmap(MImages::image(QStringLiteral("folder_open.png"))))
{
    setObjectName(QStringLiteral("groupviewlist"));
    // The view draws an open item's icon in its On state.
    _folderIcon.addPixmap(_folderPixmap, QIcon::Normal, QIcon::Off);
    _folderIcon.addPixmap(_openFolderPixmap, QIcon::Normal, QIcon::On);
    setColumnCount(1);
    setHeaderLabels({tr("Name")});
    // A row's colour spans the whole width of the dock.
    header()->setStretchLastSection(true);
    header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setIconSize(listIconSize);
    // A view does not take ownership of its delegate; the parent given here deletes it.
    setItemDelegate(new StateDelegate(this));
    QPalette colours = palette();
    // With a transparent highlight the style cannot paint over the state colour that drawRow()
    // lays under the row.
    colours.setBrush(QPalette::Highlight, QBrush(Qt::transparent));
    setPalette(colours);
    // One shot for each folder: the timer is started again only when the drag reaches another row.
    _openTimer.setSingleShot(true);
    _openTimer.setInterval(OpenDelay);
    connect(&_openTimer, &QTimer::timeout, this, &MGroupViewList::openFolder);
}

MGroupViewList::~MGroupViewList() = default;

QTreeWidgetItem *MGroupViewList::openTarget() const
{
    // The target is held as a persistent index, which turns invalid when its row is deleted. A
    // sync during a drag therefore leads to null here and not to a dead item.
    return _openTarget.isValid() ? itemFromIndex(_openTarget) : nullptr;
}

MGroupViewListItem *MGroupViewList::findItem(const QString &name) const
{
    // The root is passed over, as its caption might equal the name of a real group.
    for (MGroupViewListItem *item : allItems())
        if (item != _root && item->text(0) == name)
            return item;
    return nullptr;
}

QList<MGroupViewListItem *> MGroupViewList::allItems() const
{
    QList<MGroupViewListItem *> items;
    // Visits the root and the rows of closed folders too. The cast holds because this class puts
    // only MGroupViewListItem rows into the tree. The iterator wants a non-const tree, though
    // nothing is changed here.
    for (QTreeWidgetItemIterator it(const_cast<MGroupViewList *>(this)); *it; ++it)
        items.append(static_cast<MGroupViewListItem *>(*it));
    return items;
}

void MGroupViewList::setItemFlags(MGroupViewListItem *item, bool root)
{
    // The flags are built up from nothing and replace Qt's defaults, which would allow dragging
    // and selecting every row.
    Qt::ItemFlags flags = Qt::ItemIsEnabled;
    if (canDrop())
        flags |= Qt::ItemIsDropEnabled;
    // "All ships" stands for the top-level group, which is no object one selects.
    if (!root)
        flags |= Qt::ItemIsSelectable;
    if (!root && canDrag())
        flags |= Qt::ItemIsDragEnabled;
    item->setFlags(flags);
}

MGroupViewListItem *MGroupViewList::addItem(QTreeWidgetItem *parent, int index,
                                            BattleObject *object, BattleObject *loadingGroup)
{
    auto *item = new MGroupViewListItem(parent, index, object->name());
    setItemFlags(item, false);
    item->updateIcon(object, _folderIcon);
    if (object->isGroup()) {
        // Members are added depth first, each behind the ones before it, so the rows take the
        // order of collect(). The loading group is left out at every level, since its ships are
        // not placed yet.
        for (BattleObject *member : object->collect(BattleObject::Children))
            if (member != loadingGroup)
                addItem(item, item->childCount(), member, loadingGroup);
        // Being expanded is a state of the view, so this works only because the constructor has
        // already put the item into the tree.
        item->setExpanded(true);
    }
    return item;
}

void MGroupViewList::fill(BattleObject *objects, BattleObject *loadingGroup)
{
    // Clearing the tree drops its selection. Without the blocker that would be reported as if the
    // user had deselected everything.
    const QSignalBlocker blocker(this);
    clear();
    // clear() has just deleted the root item, so the old pointer must not be kept.
    _root = nullptr;
    setDragEnabled(canDrag());
    setAcceptDrops(canDrop());
    viewport()->setAcceptDrops(canDrop());
    setDropIndicatorShown(canDrop());
    _root = new MGroupViewListItem(this, tr("All ships"));
    setItemFlags(_root, true);
    _root->setIcon(0, _folderIcon);
    // Without objects the tree consists of the root row alone.
    if (objects)
        for (BattleObject *member : objects->collect(BattleObject::Children))
            if (member != loadingGroup)
                addItem(_root, _root->childCount(), member, loadingGroup);
    _root->setExpanded(true);
}

void MGroupViewList::sync(BattleObject *objects, BattleObject *loadingGroup)
{
    const QSignalBlocker blocker(this);
    // With no root there is nothing to correct, and with no objects nothing to compare with;
    // fill() handles both.
    if (!_root || !objects) {
        fill(objects, loadingGroup);
        return;
    }
    syncItem(_root, objects, loadingGroup);
}

void MGroupViewList::syncItem(MGroupViewListItem *item, BattleObject *object,
                              BattleObject *loadingGroup)
{
    if (item != _root) {
        // The root is exempt, as it shows a caption and not its group's name. For other rows a
        // mismatch means that row and object no longer belong together; the exception leaves the
        // tree half done, and the caller is expected to fill it again.
        if (item->text(0) != object->name())
            M_THROW(MInternalException, tr("List item name '%1' != battle object name '%2'")
                                            .arg(item->text(0), object->name()));
        item->updateIcon(object, _folderIcon);
    }
    std::vector<BattleObject *> members;
    QSet<QString> names;
    for (BattleObject *member : object->collect(BattleObject::Children))
        if (member != loadingGroup) {
            // Rows are matched by name alone. After a renaming from A to B, row A counts as gone
            // and a new row B is made, with all its members.
            members.push_back(member);
            names.insert(member->name());
        }
    // Rows of objects that left first, so new rows land at their members' places.
    for (int i = item->childCount(); i-- > 0;)
        if (!names.contains(item->child(i)->text(0)))
            delete item->takeChild(i);
    for (std::size_t i = 0; i < members.size(); ++i) {
        BattleObject *member = members[i];
        MGroupViewListItem *child = nullptr;
        for (int j = 0; j < item->childCount() && !child; ++j)
            if (item->child(j)->text(0) == member->name())
                child = static_cast<MGroupViewListItem *>(item->child(j));
        // An existing row stays where it is and is only corrected inside. A new one goes to its
        // member's place: with members A, B, C and rows A, C, the missing B has i = 1 and lands
        // between them. The upper limit matters because insertChild() ignores an index beyond the
        // end, and the row would belong to nobody.
        if (child)
            syncItem(child, member, loadingGroup);
        else
            addItem(item, std::min(static_cast<int>(i), item->childCount()), member, loadingGroup);
    }
}

void MGroupViewList::showSelection(BattleObject *activeObject, const BattleObjects &selected)
{
    // This shows the state's selection; reported back as a change by the user, it would go round
    // in a circle.
    const QSignalBlocker blocker(this);
    if (selected.empty()) {
        clearSelection();
        // clearSelection() leaves the current row in place, and keyPressEvent() and startDrag()
        // act on that row, so it is reset as well.
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
        for (MGroupViewListItem *item : allItems())
            item->setState(MGroupViewListItem::NotSelected);
        viewport()->update();
        return;
    }
    QSet<QString> names;
    for (const BattleObject *object : selected)
        names.insert(object->name());
    const QString active = activeObject ? activeObject->name() : QString();
    for (MGroupViewListItem *item : allItems()) {
        const QString name = item->text(0);
        // The order of the tests matters: the root is never coloured, and the active object,
        // usually among the selected names too, must become Active before the test for Selected
        // sees it.
        if (item == _root) {
            item->setState(MGroupViewListItem::NotSelected);
        } else if (activeObject && name == active) {
            // NoUpdate moves the current row without touching the selection; the default command
            // would deselect the other rows.
            selectionModel()->setCurrentIndex(indexFromItem(item), QItemSelectionModel::NoUpdate);
            item->setSelected(true);
            item->setState(MGroupViewListItem::Active);
        } else if (names.contains(name)) {
            item->setSelected(true);
            item->setState(MGroupViewListItem::Selected);
        } else {
            item->setSelected(false);
            item->setState(MGroupViewListItem::NotSelected);
        }
    }
}

BattleObject *MGroupViewList::placedObject(const QString &name) const
{
    MShips *ships = _battle ? _battle->ships() : nullptr;
    if (!ships)
        return nullptr;
    BattleObject *object = ships->find(name);
    // The top-level group itself does not count as a placed object; its row is the root.
    if (!object || object == ships)
        return nullptr;
    // Walks up the parents from the object itself. Meeting the loading group on the way means that
    // the object still waits in the stock.
    if (const BattleObject *loading = ships->unusedShips())
        for (const BattleObject *up = object; up; up = up->parent())
            if (up == loading)
                return nullptr;
    return object;
}

BattleObject *MGroupViewList::stockShip(const QString &name) const
{
    // Only a battle being edited has a stock to place from. The cast gives null for a null battle
    // too, so the tests behind it can use the pointer.
    if (!dynamic_cast<BattleEdit *>(_battle) || !_battle->ships() ||
        !_battle->ships()->unusedShips())
        return nullptr;
    BattleObject *found = _battle->ships()->unusedShips()->find(name);
    // A group within the stock is refused: only single ships are placed.
    return found && !found->isGroup() ? found : nullptr;
}

QString MGroupViewList::dragText() const
{
    QString text;
    // Goes by the order of the rows, not the order in which they were clicked. Two selected rows
    // give the first name, a tab, the second name and a tab; no selection gives an empty text.
    for (MGroupViewListItem *item : allItems())
        if (item != _root && item->isSelected())
            text += item->text(0) + QLatin1Char('\t');
    return text;
}

bool MGroupViewList::canAccept(const QMimeData *data, QTreeWidgetItem *target) const
{
    if (!target || !data || !data->hasText())
        return false;
    const QStringList names = namesOf(data);
    if (names.isEmpty())
        return false;
    const auto placed = [this](const QString &name) { return placedObject(name) != nullptr; };
    const auto stock = [this](const QString &name) { return stockShip(name) != nullptr; };
    // The names must all be of one kind: all placed, which is a move, or all in the stock, which
    // is a placing. A mixed or unknown list is refused.
    const bool moving = std::all_of(names.begin(), names.end(), placed);
    const bool placing = !moving && std::all_of(names.begin(), names.end(), stock);
    if (!moving && !placing)
        return false;
    // Everything placed already lies below the root, so no loop can arise and the walk below is
    // not needed.
    if (target == _root)
        return true;
    BattleObject *targetObject = placedObject(target->text(0));
    if (!targetObject)
        M_THROW(MInternalException,
                tr("Object '%1' specified as target, but not found in battle objects")
                    .arg(target->text(0)));
    // A ship from the stock cannot be a parent of a placed target.
    if (placing)
        return true;
    // Walks up from the target, the target included, and refuses if a dragged object is met: a
    // group cannot go into itself or into its own branch. If A holds B, dropping A on B meets A
    // and is refused, while dropping B on A is allowed.
    for (const QString &name : names) {
        const BattleObject *moved = placedObject(name);
        for (const BattleObject *up = targetObject; up; up = up->parent())
            if (up == moved)
                return false;
    }
    return true;
}

bool MGroupViewList::accepts(const QMimeData *data, QTreeWidgetItem *target) const
{
    // The drag handlers call this one, because an exception must not leave a Qt event handler. An
    // error counts as a refusal.
    try {
        return canAccept(data, target);
    } catch (const MException &error) {
        MEnvironment::current().log(error.message());
        return false;
    }
}

void MGroupViewList::openFolder()
{
    // The row may have gone while the timer ran; then there is nothing to open.
    if (QTreeWidgetItem *item = openTarget())
        if (!item->isExpanded())
            item->setExpanded(true);
}

QStringList MGroupViewList::mimeTypes() const
{
    return {QStringLiteral("text/plain")};
}

QMimeData *MGroupViewList::mimeData(const QList<QTreeWidgetItem *> &) const
{
    auto *data = new QMimeData;
    // The list of items handed in is ignored: dragText() collects the selected rows itself, in
    // tree order and without the root. The caller becomes the owner of the data.
    data->setText(dragText());
    return data;
}

void MGroupViewList::startDrag(Qt::DropActions)
{
    QTreeWidgetItem *current = currentItem();
    // A current row alone is not enough, since the names come from the selected rows.
    if (!canDrag() || !current || dragText().isEmpty())
        return;
    // Our own drag: Qt's would move rows itself; here only the battle regroups, and the
    // tree follows it.
    auto *drag = new QDrag(this);
    drag->setMimeData(mimeData(selectedItems()));
    drag->setPixmap(current->icon(0).pixmap(listIconSize));
    // Runs until the drag is over. The returned action is not used, since no rows have to be taken
    // out after a move.
    drag->exec(Qt::MoveAction | Qt::CopyAction, Qt::MoveAction);
}

void MGroupViewList::dragEnterEvent(QDragEnterEvent *event)
{
    if (!canDrop()) {
        event->ignore();
        return;
    }
    // Set before the names are checked, together with the pause below; the refusing branch undoes
    // both through endDrag().
    _dragging = true;
    if (_battle && _battle->info().runState == BattleInfo::Running) {
        _battle->slotPause();
        // Noted only when the drag itself stopped the clock, so that a battle already paused stays
        // paused afterwards.
        _pausedByDrag = true;
    }
    // The moves shift the current row to show the drop target; a drag that leaves again puts this
    // one back.
    _savedCurrent = currentIndex();
    QTreeWidgetItem *item = itemAt(event->position().toPoint());
    if (accepts(event->mimeData(), item)) {
        _openTarget = indexFromItem(item);
        _openTimer.start(OpenDelay);
        event->acceptProposedAction();
    } else if (accepts(event->mimeData(), _root)) {
        // Names the tree can take, only not here (a drag starts over its own rows): the
        // moves that follow decide, and Qt sends them only after an accepted enter.
        event->acceptProposedAction();
    } else {
        endDrag();
        event->ignore();
    }
}

void MGroupViewList::dragMoveEvent(QDragMoveEvent *event)
{
    if (!canDrop() || !_dragging) {
        event->ignore();
        return;
    }
    const QPoint at = event->position().toPoint();
    // Scrolling starts in a strip along the edges. With a margin of 16, a pointer 10 pixels below
    // the top edge lies outside the reduced rectangle and starts it.
    const int margin = autoScrollMargin();
    if (hasAutoScroll() &&
        !viewport()->rect().adjusted(margin, margin, -margin, -margin).contains(at))
        startAutoScroll();
    QTreeWidgetItem *item = itemAt(at);
    if (!item || !accepts(event->mimeData(), item)) {
        // Over a row that cannot take the drop, the folder passed before must not open any more.
        _openTimer.stop();
        _openTarget = QPersistentModelIndex();
        event->ignore();
        return;
    }
    const QModelIndex index = indexFromItem(item);
    // Marks the row under the pointer; NoUpdate keeps the dragged rows selected.
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    event->acceptProposedAction();
    // The delay starts anew only on another row. Restarting it on every move would keep a folder
    // closed under a hand that is not quite still.
    if (index != _openTarget) {
        _openTarget = index;
        _openTimer.start(OpenDelay);
    }
}

void MGroupViewList::endDrag()
{
    _dragging = false;
    if (_pausedByDrag) {
        _pausedByDrag = false;
        // The clock goes on only if the battle is still paused; a state it has taken on in the
        // meantime is respected.
        if (_battle && _battle->info().runState == BattleInfo::Paused)
            _battle->slotPlay();
    }
    _openTimer.stop();
    stopAutoScroll();
}

void MGroupViewList::dragLeaveEvent(QDragLeaveEvent *event)
{
    if (!_dragging) {
        event->ignore();
        return;
    }
    endDrag();
    selectionModel()->setCurrentIndex(_savedCurrent, QItemSelectionModel::NoUpdate);
    event->accept();
}

void MGroupViewList::dropEvent(QDropEvent *event)
{
    if (!_dragging) {
        event->ignore();
        return;
    }
    // Done before the drop is judged, so that the clock and the timers are restored even if it is
    // refused, and so that the drag flag is already down when itemDropped is handled.
    endDrag();
    QTreeWidgetItem *item = itemAt(event->position().toPoint());
    if (!accepts(event->mimeData(), item)) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    // The target goes out as the row's text, so for the root it is the caption; the receiver has
    // to translate that into the top-level group.
    emit itemDropped(event->mimeData()->text(), item->text(0));
}

void MGroupViewList::drawRow(QPainter *painter, const QStyleOptionViewItem &option,
                             const QModelIndex &index) const
{
    // The whole row in its state colour, indentation included: the style's own highlight
    // is transparent (see the constructor).
    const QVariant background = index.data(Qt::BackgroundRole);
    if (background.canConvert<QBrush>())
        painter->fillRect(option.rect, background.value<QBrush>());
    // Drawn after the fill, so that icon and text come to lie on top of the colour.
    QTreeWidget::drawRow(painter, option, index);
}

void MGroupViewList::keyPressEvent(QKeyEvent *event)
{
    QTreeWidgetItem *current = currentItem();
    // Acts on the current row alone, however many are selected. Whether the object can be removed
    // at all is left to the receiver of the signal.
    if (event->key() == Qt::Key_Delete && current && current != _root) {
        emit itemDeleted(current->text(0));
        event->accept();
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

MGroupViewListPlay::MGroupViewListPlay(Battle *battle, QWidget *parent)
    : MGroupViewList(battle, parent)
{
    // Replaces the name given by the base constructor.
    setObjectName(QStringLiteral("groupviewlistplay"));
}

void MGroupViewListPlay::keyPressEvent(QKeyEvent *event)
{
    // Goes past MGroupViewList to Qt's handler, so that Delete sends no itemDeleted here while the
    // keys for moving about still work.
    QTreeWidget::keyPressEvent(event);
}
