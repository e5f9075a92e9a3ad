/*
 * Keeps the wording and shortcuts of the window commands in one constant table and copies a row
 * onto a QAction. The table strings are only marked for translation; the lookup in the current
 * language happens when apply fills an action, in the same context that the marks name. find
 * searches by object name, and apply builds on it and treats a missing row as a programming error.
 * The table does not change at run time, so rows can be handed out by pointer.
 */
#include "mernav/shell/mmaintexts.h"

#include "mernav/storage/mexception.h"

#include <QAction>
#include <QCoreApplication>
#include <QKeySequence>

namespace {

// Flattens a key and its modifiers into one int, which a constant row can hold and where 0 is free
// to mean no shortcut. The modifier sits in the high bits: Ctrl+N is 0x04000000 combined with
// 0x4E, so 0x0400004E.
constexpr int key(QKeyCombination combination)
{
    return combination.toCombined();
}

// The columns follow the field order of MMainText. QT_TRANSLATE_NOOP leaves a literal as it is and
// only lets the translation tools collect it, so its context has to match the one translated()
// asks for. Object names are unmarked because code compares them. The speed rows leave both help
// columns null together, since apply tests only the first of the two.
const MMainText texts[] = {
    {"fileNewAction", QT_TRANSLATE_NOOP("MMainWindowState", "New"),
     QT_TRANSLATE_NOOP("MMainWindowState", "&New..."), key(Qt::CTRL | Qt::Key_N),
     QT_TRANSLATE_NOOP("MMainWindowState", "Opens the dialog to select new scenario"),
     QT_TRANSLATE_NOOP("MMainWindowState",
                       "You choose the mode and the scenario to start with; the current "
                       "battle is closed first.")},
    {"fileOpenAction", QT_TRANSLATE_NOOP("MMainWindowState", "Open"),
     QT_TRANSLATE_NOOP("MMainWindowState", "&Open..."), key(Qt::CTRL | Qt::Key_O),
     QT_TRANSLATE_NOOP("MMainWindowState", "Opens the dialog to select existing scenario"),
     QT_TRANSLATE_NOOP("MMainWindowState",
                       "You choose a scenario or a saved battle, the mode and, for a film, "
                       "the date to start from.")},
    {"fileExitAction", QT_TRANSLATE_NOOP("MMainWindowState", "Exit"),
     QT_TRANSLATE_NOOP("MMainWindowState", "E&xit"), 0,
     QT_TRANSLATE_NOOP("MMainWindowState", "Quits the application"),
     QT_TRANSLATE_NOOP("MMainWindowState",
                       "The current battle is closed first; you are asked before anything "
                       "unsaved is lost.")},
    {"fileSaveAction", QT_TRANSLATE_NOOP("MMainWindowState", "Save"),
     QT_TRANSLATE_NOOP("MMainWindowState", "&Save"), key(Qt::CTRL | Qt::Key_S),
     QT_TRANSLATE_NOOP("MMainWindowState", "Saves current scenario"),
     QT_TRANSLATE_NOOP("MMainWindowState",
                       "In the game a scenario is written only into the <b>save</b> folder; "
                       "a shipped scenario asks for a name there.")},
    {"fileSaveAsAction", QT_TRANSLATE_NOOP("MMainWindowState", "Save as"),
     QT_TRANSLATE_NOOP("MMainWindowState", "Save &as..."), 0,
     QT_TRANSLATE_NOOP("MMainWindowState", "Saves current scenario with specified name"),
     QT_TRANSLATE_NOOP("MMainWindowState",
                       "You enter a new base file name or pick a listed scenario to "
                       "overwrite it.")},
    {"fileProperties", QT_TRANSLATE_NOOP("MMainWindowState", "Properties..."), nullptr, 0,
     QT_TRANSLATE_NOOP("MMainWindowState", "Allows to change the scenario properties"),
     QT_TRANSLATE_NOOP("MMainWindowState",
                       "The name, the side names, the begin date and the description of "
                       "the scenario.")},
    {"fileLoadShips", QT_TRANSLATE_NOOP("MMainWindowState", "Add ships"),
     QT_TRANSLATE_NOOP("MMainWindowState", "A&dd ships..."), 0,
     QT_TRANSLATE_NOOP("MMainWindowState", "Adds file with ships description to ships database"),
     QT_TRANSLATE_NOOP("MMainWindowState",
                       "The ships of the file can then be placed on the map; the scenario "
                       "remembers the file.")},
    {"viewZoomInAction", QT_TRANSLATE_NOOP("MMainWindowState", "Zoom in"), nullptr,
     key(QKeyCombination(Qt::Key_Plus)),
     QT_TRANSLATE_NOOP("MMainWindowState", "Displays the map in more details"),
     QT_TRANSLATE_NOOP("MMainWindowState", "Each step shows half the area around the centre.")},
    {"viewZoomOutAction", QT_TRANSLATE_NOOP("MMainWindowState", "Zoom out"), nullptr,
     key(QKeyCombination(Qt::Key_Minus)),
     QT_TRANSLATE_NOOP("MMainWindowState", "Displays the map in less details"),
     QT_TRANSLATE_NOOP("MMainWindowState", "Each step shows twice the area, up to the whole map.")},
    {"viewFullViewAction", QT_TRANSLATE_NOOP("MMainWindowState", "Full view"), nullptr, 0,
     QT_TRANSLATE_NOOP("MMainWindowState", "Displays the full map"),
     QT_TRANSLATE_NOOP("MMainWindowState", "The whole chart fits into the window.")},
    {"selectMode", QT_TRANSLATE_NOOP("MMainWindowState", "Select"), nullptr, 0,
     QT_TRANSLATE_NOOP("MMainWindowState", "Switches the map to the selection mode"),
     QT_TRANSLATE_NOOP("MMainWindowState",
                       "A click on a ship makes it active, a frame selects several ships.")},
    {"connectMode", QT_TRANSLATE_NOOP("MMainWindowState", "Connect"), nullptr, 0,
     QT_TRANSLATE_NOOP("MMainWindowState", "Switches the map to the connection mode"),
     QT_TRANSLATE_NOOP("MMainWindowState",
                       "Drag from a follower to its leader to connect them; the "
                       "connections stay visible meanwhile.")},
    {"scaleMode", QT_TRANSLATE_NOOP("MMainWindowState", "Scale"), nullptr, 0,
     QT_TRANSLATE_NOOP("MMainWindowState", "Switches the map to the scale mode"),
     QT_TRANSLATE_NOOP("MMainWindowState", "A frame drawn on the map is zoomed to the window.")},
    {"helpContentsAction", QT_TRANSLATE_NOOP("MMainWindowState", "Contents"),
     QT_TRANSLATE_NOOP("MMainWindowState", "&Contents"), key(QKeyCombination(Qt::Key_F1)),
     QT_TRANSLATE_NOOP("MMainWindowState", "Opens online documentation"),
     QT_TRANSLATE_NOOP("MMainWindowState", "The manual of the program.")},
    {"helpIndexAction", QT_TRANSLATE_NOOP("MMainWindowState", "Index"),
     QT_TRANSLATE_NOOP("MMainWindowState", "&Index"), 0,
     QT_TRANSLATE_NOOP("MMainWindowState", "Opens online documentation index"),
     QT_TRANSLATE_NOOP("MMainWindowState", "The index of the manual.")},
    {"helpAboutAction", QT_TRANSLATE_NOOP("MMainWindowState", "About"),
     QT_TRANSLATE_NOOP("MMainWindowState", "&About"), 0,
     QT_TRANSLATE_NOOP("MMainWindowState", "Displays the program information and copyright"),
     QT_TRANSLATE_NOOP("MMainWindowState", "The version and the licence of <b>Mernav</b>.")},
    {"shipsGroupAction", QT_TRANSLATE_NOOP("MMainWindowState", "Group"), nullptr,
     key(Qt::CTRL | Qt::Key_G), QT_TRANSLATE_NOOP("MMainWindowState", "Creates new group"),
     QT_TRANSLATE_NOOP("MMainWindowState",
                       "The selected ships and groups become one new group, which then "
                       "manoeuvres as one.")},
    {"shipsUngroupAction", QT_TRANSLATE_NOOP("MMainWindowState", "Ungroup"), nullptr,
     key(Qt::CTRL | Qt::Key_U),
     QT_TRANSLATE_NOOP("MMainWindowState", "Ungroups the selected ships"),
     QT_TRANSLATE_NOOP("MMainWindowState",
                       "The members of the selected groups move to the top level.")},
    {"shipsOrderAction", QT_TRANSLATE_NOOP("MMainWindowState", "Order"), nullptr, 0,
     QT_TRANSLATE_NOOP("MMainWindowState", "Orders the selected ships"),
     QT_TRANSLATE_NOOP("MMainWindowState",
                       "The selected ships form a line behind the active ship, each one "
                       "following the ship ahead.")},
    {"toolsOptionsAction", QT_TRANSLATE_NOOP("MMainWindowState", "Options..."), nullptr, 0,
     QT_TRANSLATE_NOOP("MMainWindowState", "Displays the program options dialog"),
     QT_TRANSLATE_NOOP("MMainWindowState", "Display units and balloon hints.")},
    {"show_connections", QT_TRANSLATE_NOOP("MMainWindowState", "Show chasing connections"), nullptr,
     0, QT_TRANSLATE_NOOP("MMainWindowState", "Shows the leader - follower connection"),
     QT_TRANSLATE_NOOP("MMainWindowState",
                       "An arrow from each follower to its leader is drawn on the map.")},
    {"hide_connections", QT_TRANSLATE_NOOP("MMainWindowState", "Hide chasing connections"), nullptr,
     0, QT_TRANSLATE_NOOP("MMainWindowState", "Hides the leader - follower connection"),
     QT_TRANSLATE_NOOP("MMainWindowState",
                       "The connections still steer the followers; only the arrows go.")},
    {"auto_control", QT_TRANSLATE_NOOP("MMainWindowState", "Computer controls ships"), nullptr, 0,
     QT_TRANSLATE_NOOP("MMainWindowState",
                       "Switches all the leader - follower connection to active state"),
     QT_TRANSLATE_NOOP("MMainWindowState", "Every follower is steered onto its leader's track.")},
    {"manual_control", QT_TRANSLATE_NOOP("MMainWindowState", "Manual control over ships"), nullptr,
     0,
     QT_TRANSLATE_NOOP("MMainWindowState",
                       "Switches all the leader - follower connection to inactive state"),
     QT_TRANSLATE_NOOP("MMainWindowState", "Followers keep their orders until you give new ones.")},
    {"battlePlayAction", QT_TRANSLATE_NOOP("MMainWindowState", "Play"),
     QT_TRANSLATE_NOOP("MMainWindowState", "&Play"), 0,
     QT_TRANSLATE_NOOP("MMainWindowState", "Runs the battle"),
     QT_TRANSLATE_NOOP("MMainWindowState", "The clock runs at the chosen speed.")},
    {"battlePauseAction", QT_TRANSLATE_NOOP("MMainWindowState", "Pause"),
     QT_TRANSLATE_NOOP("MMainWindowState", "Pa&use"), 0,
     QT_TRANSLATE_NOOP("MMainWindowState", "Pauses the battle"),
     QT_TRANSLATE_NOOP("MMainWindowState",
                       "Stops the clock; pressed again it lets the clock run on.")},
    {"battleRealtimeAction", QT_TRANSLATE_NOOP("MMainWindowState", "Realtime (x1)"), nullptr, 0,
     nullptr, nullptr},
    {"battleSlowAction", QT_TRANSLATE_NOOP("MMainWindowState", "Slow (x2)"), nullptr, 0, nullptr,
     nullptr},
    {"battleNormalAction", QT_TRANSLATE_NOOP("MMainWindowState", "Normal (x10)"), nullptr, 0,
     nullptr, nullptr},
    {"battleFastAction", QT_TRANSLATE_NOOP("MMainWindowState", "Fast (x30)"), nullptr, 0, nullptr,
     nullptr},
    {"battleUltraFastAction", QT_TRANSLATE_NOOP("MMainWindowState", "Ultra Fast (x60)"), nullptr, 0,
     nullptr, nullptr},
};

// Translates at the moment of the call, so an action already filled keeps its old words after a
// change of language until apply runs on it again. A null column gives an empty string, and a text
// without a translation comes back as written in the table.
QString translated(const char *text)
{
    return text ? QCoreApplication::translate("MMainWindowState", text) : QString();
}

} // namespace

namespace MMainTexts {

// Walks the table from the top and compares whole names including case, so "filenewaction" finds
// nothing. Names have to be unique: of two equal ones the first would hide the second. The result
// points into the constant table, stays valid for the whole run and must not be deleted.
const MMainText *find(const QString &objectName)
{
    // The loop variable is a reference because its address is returned; a copy would be gone by
    // the time the caller read it.
    for (const MMainText &row : texts)
        if (objectName == QLatin1String(row.objectName))
            return &row;
    return nullptr;
}

// Fills an action from one row. For "fileSaveAsAction" the tool button and tool tip say "Save as",
// the menu says "Save &as...", no shortcut is set and both help texts are filled. Icon, checkable
// flag and connection are left to the caller, here MMainWindowState::createAction and the methods
// that use it.
void apply(QAction *action, const QString &objectName)
{
    const MMainText *row = find(objectName);
    // Checked before anything is set, so an unknown name leaves the action as it came. The lines
    // below read through row and rely on control not coming back from here.
    if (!row)
        M_THROW(MInternalException,
                QCoreApplication::translate("MMainWindowState", "Unknown action") +
                    QStringLiteral(": ") + objectName);
    action->setObjectName(objectName);
    const QString text = translated(row->text);
    // Set outright, because Qt would otherwise derive the button text and the tool tip from the
    // menu text and strip its ampersand and dots. With "Options..." the dots therefore stay.
    action->setIconText(text);
    action->setToolTip(text);
    // The ampersand marks the access key: "E&xit" answers to X. Rows with a null menu text, such
    // as "Zoom in", show the plain text in the menu and have no access key.
    action->setText(row->menuText ? translated(row->menuText) : text);
    if (row->key)
        action->setShortcut(QKeySequence(row->key));
    // Both help texts hang on this one test. For "battleSlowAction" they are null, so its status
    // tip and its What's This text stay unset.
    if (row->statusTip) {
        const QString tip = translated(row->statusTip);
        action->setStatusTip(tip);
        // The status tip comes first, then a blank line, then the further help. The break tags
        // make this rich text, which also lets the bold marks in some table rows take effect. Both
        // values go in through one arg call, so a place marker inside the tip would not be
        // replaced by the second value.
        action->setWhatsThis(QStringLiteral("%1<br><br>%2").arg(tip, translated(row->whatsThis)));
    }
}

} // namespace MMainTexts
