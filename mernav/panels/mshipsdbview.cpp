/*
 * Shows ships read from files as a tree in a dock panel, from which their names can be dragged as
 * plain text. The dock parses each file into a temporary group and the list copies names and
 * pictures out of it, so the parsed objects can be destroyed as soon as the items exist. From then
 * on an item is tied to an object by its name alone: a refresh compares item texts with the names
 * in a given group and switches items between usable and greyed. That one switch keeps the flags,
 * selection, colour and icon of an item in step.
 */
#include "mernav/panels/mshipsdbview.h"

#include "mernav/model/battle.h"
#include "mernav/model/mshipgroup.h"
#include "mernav/storage/mdomutils.h"
#include "mernav/storage/menvironment.h"
#include "mernav/storage/mexception.h"
#include "mernav/storage/mimages.h"
#include "mernav/storage/mscenarioheader.h"

#include <QCoreApplication>
#include <QDomDocument>
#include <QDrag>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QMimeData>
#include <QSet>
#include <QStyle>
#include <QStyleOption>

#include <memory>

namespace {

// What an item remembers of its object: the lists keep no objects, only names and
// pictures.
constexpr int PixmapRole = Qt::UserRole;
constexpr int GroupRole = Qt::UserRole + 1;
// A role never written reads as an invalid QVariant and so as false: a new item counts as unusable
// until setUsable has run on it.
constexpr int UsableRole = Qt::UserRole + 2;

const QSize listIconSize(16, 16);

// The aspect ratio is dropped so that every icon fills the same square: a 64x32 image is shrunk by
// 4 across and by 2 down to 16x16. A null image gives a null pixmap, which updateIcon has to
// expect.
QPixmap listPixmap(const QImage &image)
{
    if (image.isNull())
        return QPixmap();
    return QPixmap::fromImage(
        image.scaled(listIconSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

bool isGroupItem(const QTreeWidgetItem *item)
{
    return item->data(0, GroupRole).toBool();
}

bool isUsable(const QTreeWidgetItem *item)
{
    return item->data(0, UsableRole).toBool();
}

} // namespace

MShipsListView::MShipsListView(QWidget *parent)
    : QTreeWidget(parent),
      _closedFolder(listPixmap(MImages::image(QStringLiteral("folder_closed.png")))),
      _openFolder(listPixmap(MImages::image(QStringLiteral("folder_open.png"))))
{
    setObjectName(QStringLiteral("shipslistview"));
    setColumnCount(1);
    setHeaderLabels({tr("Name")});
    // The column is as wide as its widest name; a narrow dock scrolls instead.
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    setRootIsDecorated(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
    setIconSize(listIconSize);
}

// Replaces the whole tree; null just empties it. The group itself gets no item, its children
// become the top level. Nothing of the group is kept, so the caller may delete it afterwards.
void MShipsListView::setObjects(MShipGroup *group)
{
    clear();
    if (!group)
        return;
    for (BattleObject *member : group->children())
        addObject(member);
}

void MShipsListView::addObject(BattleObject *object)
{
    auto *item = new QTreeWidgetItem(this);
    fillItem(item, object);
}

// Recurses through the groups. The group mark and the picture must be stored before setUsable,
// which reads both to choose the flags and draw the icon.
void MShipsListView::fillItem(QTreeWidgetItem *item, BattleObject *object)
{
    item->setText(0, object->name());
    // The dock is narrow and the names of squadrons long.
    item->setToolTip(0, object->name());
    const bool group = object->isGroup();
    item->setData(0, GroupRole, group);
    if (group) {
        // Gives a group without members an expand arrow too, so that it still looks like a group.
        item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
        for (BattleObject *member : object->collect(BattleObject::Children))
            fillItem(new QTreeWidgetItem(item), member);
    } else {
        item->setData(0, PixmapRole, listPixmap(object->icon()));
    }
    setUsable(item, true);
}

void MShipsListView::setUsable(QTreeWidgetItem *item, bool usable)
{
    // Deselected while it is selectable: the selection model keeps, unseen, what a
    // click or a range put on an unselectable item, and would show it once the item
    // is usable again.
    if (!usable) {
        item->setSelected(false);
        // NoUpdate moves the current index away without touching the selection of the other items.
        if (currentItem() == item)
            selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    }
    // An unusable item stays enabled, so the view does not grey it by itself; the text colour and
    // the icon are greyed by hand below.
    Qt::ItemFlags flags = Qt::ItemIsEnabled;
    if (usable)
        flags |= Qt::ItemIsSelectable;
    // A usable group can be selected but cannot start a drag; it travels along when a selected
    // ship is dragged.
    if (usable && !isGroupItem(item))
        flags |= Qt::ItemIsDragEnabled;
    item->setFlags(flags);
    // Here the flags come first: the item has to be selectable again before a selection left from
    // its unusable time can be taken off.
    if (usable)
        item->setSelected(false);
    // Must precede updateIcon, which reads this mark back. An empty QVariant as foreground then
    // returns the text to the colour of the palette.
    item->setData(0, UsableRole, usable);
    if (usable)
        item->setData(0, Qt::ForegroundRole, QVariant());
    else
        item->setForeground(0, palette().brush(QPalette::Disabled, QPalette::Text));
    updateIcon(item);
}

void MShipsListView::updateIcon(QTreeWidgetItem *item)
{
    const bool usable = isUsable(item);
    QStyleOption option;
    option.initFrom(this);
    // Null pixmaps pass through unchanged, as there is nothing to grey in them.
    const auto shown = [&](const QPixmap &pixmap) {
        return usable || pixmap.isNull()
                   ? pixmap
                   : style()->generatedIconPixmap(QIcon::Disabled, pixmap, &option);
    };
    QIcon icon;
    if (isGroupItem(item)) {
        // The view draws an open item's icon in its On state.
        icon.addPixmap(shown(_closedFolder), QIcon::Normal, QIcon::Off);
        icon.addPixmap(shown(_openFolder), QIcon::Normal, QIcon::On);
    } else {
        icon.addPixmap(shown(item->data(0, PixmapRole).value<QPixmap>()));
    }
    item->setIcon(0, icon);
}

// With a null database no name is free and every item becomes unusable. Items are judged one by
// one, so a group and its members can differ, and items of the same name switch together.
void MShipsListView::refresh(MShipGroup *database)
{
    // One walk of the database instead of a search per item.
    QSet<QString> free;
    if (database)
        for (const BattleObject *object : database->collect(BattleObject::All))
            free.insert(object->name());
    for (QTreeWidgetItem *item : allItems()) {
        const bool usable = free.contains(item->text(0));
        // Only a change is applied: setUsable also deselects, so calling it on an item that is
        // already usable would lose the user's selection.
        if (usable != isUsable(item))
            setUsable(item, usable);
    }
}

// Parents come before their members, top to bottom, collapsed branches included. The iterator
// takes only a non-const tree, hence the cast; nothing is changed through it.
QList<QTreeWidgetItem *> MShipsListView::allItems() const
{
    QList<QTreeWidgetItem *> items;
    for (QTreeWidgetItemIterator it(const_cast<MShipsListView *>(this)); *it; ++it)
        items.append(*it);
    return items;
}

QStringList MShipsListView::draggedNames() const
{
    QStringList names;
    for (const QTreeWidgetItem *item : allItems())
        if (item->isSelected())
            names.append(item->text(0));
    return names;
}

QStringList MShipsListView::mimeTypes() const
{
    return {QStringLiteral("text/plain")};
}

// Every name is followed by a tab, the last one too: A and B give "A\tB\t". Walking the tree
// instead of the given list puts the names in the order shown, not that of selection.
QMimeData *MShipsListView::mimeData(const QList<QTreeWidgetItem *> &items) const
{
    const QSet<QTreeWidgetItem *> wanted(items.begin(), items.end());
    QString text;
    for (QTreeWidgetItem *item : allItems())
        if (wanted.contains(item))
            text += item->text(0) + QLatin1Char('\t');
    auto *data = new QMimeData;
    data->setText(text);
    return data;
}

// Null means no drag: the current item must be draggable, that is a usable ship, and something
// must be selected. The current item lends only its picture; the names come from the whole
// selection.
QDrag *MShipsListView::createDrag()
{
    QTreeWidgetItem *current = currentItem();
    if (!current || !(current->flags() & Qt::ItemIsDragEnabled))
        return nullptr;
    const QList<QTreeWidgetItem *> items = selectedItems();
    if (items.isEmpty())
        return nullptr;
    auto *drag = new QDrag(this);
    drag->setMimeData(mimeData(items));
    drag->setPixmap(current->data(0, PixmapRole).value<QPixmap>());
    return drag;
}

void MShipsListView::startDrag(Qt::DropActions)
{
    // Qt's own drag leaves out the selected groups; ours carries every selected name.
    // The names are copied: the list itself never loses an item to a drop.
    if (QDrag *drag = createDrag())
        drag->exec(Qt::CopyAction);
}

MShipsDbView::MShipsDbView(Battle *battle, QWidget *parent, const QString &name)
    : QDockWidget(parent), _battle(battle), _list(new MShipsListView(this))
{
    setObjectName(name);
    setWindowTitle(tr("Ships Db"));
    setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable |
                QDockWidget::DockWidgetFloatable);
    // The labels are taken from the translation contexts of other classes so that the help uses
    // their wording. All four are filled in by one call, %4 being the title.
    setWhatsThis(
        tr("<b>%4</b><br><br>To add ship to the scenario select it in this window and drag into "
           "map or into <b>%1</b> window<br><br>Additional ships database files can be added to "
           "this list using <b>%2/%3</b> menu. How to create additional ships files see online "
           "documentation")
            .arg(QCoreApplication::translate("MGroupView", "Ships tree"),
                 QCoreApplication::translate("MMainWindowState", "File"),
                 QCoreApplication::translate("MMainWindowState", "Properties..."),
                 QCoreApplication::translate("MShipsDbView", "Ships Db")));
    setWidget(_list);
    try {
        fill();
    } catch (const MException &error) {
        // The battle has just read the same files; a file that fails now has changed
        // since. The panel shows what it could read and says why the rest is missing.
        MEnvironment::current().log(error.message());
    }
}

// Each file becomes one top-level item. When a file fails, the ones read before it are shown, the
// later ones are not tried, and the exception goes on to the caller.
void MShipsDbView::fill()
{
    _list->clear();
    if (!_battle || !_battle->header())
        return;
    auto database = std::make_unique<MShipGroup>(QStringLiteral("Ships Database"));
    try {
        for (const QString &fileName : _battle->header()->shipsFileNames()) {
            std::unique_ptr<MShipGroup> group(readShipsFile(fileName));
            database->insertChild(group.get());
            // Released only after the insertion, so that a throw from insertChild still frees the
            // group.
            group.release();
        }
    } catch (const MException &) {
        _list->setObjects(database.get());
        throw;
    }
    _list->setObjects(database.get());
}

// The caller owns the returned group. Every failure throws, so the result is never null.
MShipGroup *MShipsDbView::readShipsFile(const QString &fileName)
{
    const QString path = MEnvironment::current().absolutePath(fileName);
    if (path.isEmpty() || !QFileInfo(path).isFile())
        M_THROW(MConfigException, tr("File does not exists"));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        M_THROW(MInputException, path);
    QDomDocument document;
    QString errorText;
    int errorLine = -1;
    int errorColumn = -1;
    // The parser's text is put in first and the outer call replaces its three places in one pass,
    // so a "%2" inside that text stays as it is.
    if (!MDomUtils::setContent(document, file.readAll(), &errorText, &errorLine, &errorColumn))
        M_THROW(MConfigException,
                QCoreApplication::translate("MFileException", "%1 Line '%2', Column '%3'")
                    .arg(tr("Error parsing file: '%1'").arg(errorText), QString::number(errorLine),
                         QString::number(errorColumn)));
    auto group = std::make_unique<MShipGroup>();
    group->fromDom(document.documentElement());
    return group.release();
}

// Adds to the tree without clearing it. The file is read first, so one that fails throws and
// leaves the list as it was. The new items start out usable until the next refresh compares their
// names.
void MShipsDbView::addShipsFile(const QString &fileName)
{
    const std::unique_ptr<MShipGroup> group(readShipsFile(fileName));
    _list->addObject(group.get());
}

void MShipsDbView::refresh(MShipGroup *database)
{
    _list->refresh(database);
}
