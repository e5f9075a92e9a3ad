/*
 * Collects the name, file name, sides and begin date of a scenario and can turn them into four XML
 * files. slotOk drives the creation: validate checks the entries, files derives the target paths,
 * the user is asked about overwriting, and write saves the set. For an existing scenario,
 * setHeader fills the same form and locks the file name; the owner then needs only validate and
 * the getters, and nothing is written here.
 */
#include "mernav/storage/ui/mnewscenario.h"

#include "ui_mnewscenariobase.h"

#include "mernav/shell/mdialogs.h"
#include "mernav/storage/mdomutils.h"
#include "mernav/storage/menvironment.h"
#include "mernav/storage/mexception.h"
#include "mernav/storage/mscenarioheader.h"
#include "mernav/storage/mxmlconfig.h"
#include "mernav/storage/ui/mdateedit.h"
#include "mernav/storage/ui/mflags.h"

#include <QDir>
#include <QDomDocument>
#include <QFileInfo>

namespace {
// Positions in the list that files() returns. write() picks its targets by them, so the order here
// and there must stay the same.
enum FileIndex { HeaderFile = 0, MapFile = 1, EventsFile = 2, AIFile = 3 };

// An empty chart of 30 by 15 minutes.
const char mapText[] = "<?xml version='1.0' encoding='UTF-8'?>\n"
                       "<Map>\n"
                       "  <Geometry>\n"
                       "    <BottomLeft X='E 0D 0M 0S' Y='N 60D 0M 0S' />\n"
                       "    <TopRight X='E 0D 30M 0S' Y='N 60D 15M 0S' />\n"
                       "  </Geometry>\n"
                       "</Map>\n";
const char aiText[] = "<?xml version='1.0' encoding='UTF-8'?>\n<AIs/>\n";

// The text goes in as a text node, so a name such as "A & B" is escaped when the document is
// written. The caller still has to append the element.
QDomElement textElement(QDomDocument &document, const QString &tag, const QString &text)
{
    QDomElement element = document.createElement(tag);
    element.appendChild(document.createTextNode(text));
    return element;
}

QDomElement sideElement(QDomDocument &document, const QString &tag, const QString &name)
{
    QDomElement element = document.createElement(tag);
    element.setAttribute(QStringLiteral("Name"), name);
    return element;
}

// selectSide and the constructor use a country's enum value as the item index, so countries() has
// to run in enum order for them to hit the right item.
void fillSides(QComboBox *box)
{
    box->setIconSize(MFlags::size);
    for (MScenarioSide::Country country : MScenarioSide::countries())
        box->addItem(QIcon(MFlags::flag(country)), MScenarioSide::countryName(country));
    box->setMinimumHeight(MFlags::size.height() + 8);
}

// The first item with the side's name in any letter case; else the name takes the
// place of the Unknown country's item, whose flag it shows, so the known countries
// stay in the list.
void selectSide(QComboBox *box, const MScenarioSide &side)
{
    // On a match the box shows the list's spelling of the name, not the header's.
    for (int index = 0; index < box->count(); ++index) {
        if (box->itemText(index).compare(side.name(), Qt::CaseInsensitive) == 0) {
            box->setCurrentIndex(index);
            return;
        }
    }
    // One item serves for every unlisted name, so a later unlisted name replaces the earlier one.
    const int unknown = int(MScenarioSide::Unknown);
    box->setItemIcon(unknown, QIcon(MFlags::flag(side)));
    box->setItemText(unknown, side.name());
    box->setCurrentIndex(unknown);
    box->setEditText(side.name());
}
} // namespace

MNewScenario::MNewScenario(QWidget *parent, const QString &name, Qt::WindowFlags flags)
    : QWidget(parent, flags), _ui(std::make_unique<Ui::MNewScenarioBase>())
{
    _ui->setupUi(this);
    setObjectName(name);
    _ui->_beginDate->setDateTime(MDateEdit::now());
    _ui->_name->setText(QStringLiteral("Empty scenario"));
    fillSides(_ui->_side1);
    fillSides(_ui->_side2);
    // The two sides the shipped ship-class files hold, so that the form is valid as it
    // opens.
    _ui->_side1->setCurrentIndex(int(MScenarioSide::Russia));
    _ui->_side2->setCurrentIndex(int(MScenarioSide::Japan));
    // Focus given to the form lands in the name field. The selection dialog builds on this when it
    // makes the form the focus proxy of its page.
    setFocusProxy(_ui->_name);
}

// Defined here, where the generated form class is complete: unique_ptr cannot delete a type that
// is only declared, as it is in the header.
MNewScenario::~MNewScenario() = default;

void MNewScenario::languageChange()
{
    // The form's texts change; what the user entered stays.
    const QString name = _ui->_name->text();
    const QString file = _ui->_fileName->text();
    const QString side1 = _ui->_side1->currentText();
    const QString side2 = _ui->_side2->currentText();
    _ui->retranslateUi(this);
    _ui->_name->setText(name);
    _ui->_fileName->setText(file);
    // The sides go back as edit text, so a name that matches no list item survives too.
    _ui->_side1->setEditText(side1);
    _ui->_side2->setEditText(side2);
}

QString MNewScenario::baseName() const
{
    return _ui->_fileName->text();
}

// Has to give the same path as the first entry of files(): the selection dialog returns this name
// after slotOk has written the header there.
QString MNewScenario::fileName() const
{
    return MEnvironment::current().dataDir() + QLatin1Char('/') + baseName() +
           QStringLiteral(".xml");
}

QDateTime MNewScenario::beginDate() const
{
    return _ui->_beginDate->dateTime();
}

QString MNewScenario::name() const
{
    return _ui->_name->text();
}

QString MNewScenario::side1Name() const
{
    return _ui->_side1->currentText();
}

QString MNewScenario::side2Name() const
{
    return _ui->_side2->currentText();
}

// The checks run in order and stop at the first failure, so the user gets one message at a time,
// with the focus in the field it concerns.
bool MNewScenario::validate()
{
    auto refuse = [this](const QString &caption, const QString &text, QWidget *field) {
        MDialogs::information(this, caption, text);
        field->setFocus();
        return false;
    };
    // An empty name is refused in both uses of the form. The folder test applies only while the
    // field is enabled, because a name locked by setHeader cannot be corrected by the user.
    const QString base = baseName();
    if (base.isEmpty())
        return refuse(tr("Enter file name"),
                      tr("File name cannot be empty. Please, enter file name"), _ui->_fileName);
    // The scenario goes into the data folder and its own folder beside the header: a
    // name with a folder part, or one that is a folder itself, would write elsewhere.
    if (_ui->_fileName->isEnabled() &&
        (base.contains(QLatin1Char('/')) || base.contains(QLatin1Char('\\')) ||
         base.startsWith(QLatin1Char('.'))))
        return refuse(tr("Enter file name"),
                      tr("File name cannot contain a folder or begin with '.'. Please, enter "
                         "file name"),
                      _ui->_fileName);
    // Two empty names are equal too and end here, so the tests below each meet a single empty
    // name.
    if (side1Name() == side2Name())
        return refuse(tr("Enter side name"), tr("Side names should be different"), _ui->_side1);
    if (side1Name().isEmpty())
        return refuse(tr("Enter side name"), tr("Side name cannot be empty"), _ui->_side1);
    if (side2Name().isEmpty())
        return refuse(tr("Enter side name"), tr("Side name cannot be empty"), _ui->_side2);
    return true;
}

// With the data folder "/data" and the base name "duel" this gives /data/duel.xml, then
// /data/duel/map.xml, /data/duel/events.xml and /data/duel/ai.xml.
QStringList MNewScenario::files(const QString &dataDir, const QString &baseName)
{
    const QString folder = dataDir + QLatin1Char('/') + baseName;
    return {folder + QStringLiteral(".xml"), folder + QStringLiteral("/map.xml"),
            folder + QStringLiteral("/events.xml"), folder + QStringLiteral("/ai.xml")};
}

// Entries are checked before the overwrite question, so nobody is asked about files for a name
// that is then refused. Exceptions from write pass through to the caller; the selection dialog
// catches them and stays open.
bool MNewScenario::slotOk(const QString &description)
{
    if (!validate())
        return false;
    const QStringList targets = files(MEnvironment::current().dataDir(), baseName());
    // Any of the four files would be replaced, not only the header.
    if (MDialogs::confirmOverwrite(this, targets) == MDialogs::Overwrite::Refused)
        return false;
    write(targets, description);
    return true;
}

void MNewScenario::write(const QStringList &targets, const QString &description) const
{
    const QString folder = QFileInfo(targets.at(MapFile)).absolutePath();
    // mkpath also succeeds when the folder exists, so replacing a scenario gets past this step. A
    // failure throws before any of the four files is touched.
    if (!QDir().mkpath(folder))
        M_THROW(MOutputException, folder);

    // The date element is built in a scratch document and turned into text, to be put into the
    // hand-written record. The same helper makes the header's BeginDate from the same field, so
    // the two agree.
    QDomDocument scratch;
    const QString date = MDomUtils::toString(
        MDomUtils::createDateTimeElement(scratch, QStringLiteral("Date"), beginDate()), -1);
    const QByteArray events =
        "<?xml version='1.0' encoding='UTF-8' ?>\n<Events>\n  " + date.toUtf8() + "\n</Events>\n";

    QDomDocument header = MDomUtils::newDocument();
    QDomElement root = header.createElement(QStringLiteral("Scenario"));
    header.appendChild(root);
    root.appendChild(textElement(header, QStringLiteral("Name"), name()));
    root.appendChild(sideElement(header, QStringLiteral("Side1"), side1Name()));
    root.appendChild(sideElement(header, QStringLiteral("Side2"), side2Name()));
    // The two ship files are the same whichever sides were chosen. They are named relative to a
    // common folder, while the three names below start with the data folder.
    root.appendChild(
        textElement(header, QStringLiteral("ShipsFileName"), QStringLiteral("common/russia.xml")));
    root.appendChild(
        textElement(header, QStringLiteral("ShipsFileName"), QStringLiteral("common/japan.xml")));
    root.appendChild(textElement(header, QStringLiteral("MapFileName"), targets.at(MapFile)));
    root.appendChild(textElement(header, QStringLiteral("EventsFileName"), targets.at(EventsFile)));
    root.appendChild(textElement(header, QStringLiteral("AIFileName"), targets.at(AIFile)));
    root.appendChild(textElement(header, QStringLiteral("Description"), description));
    root.appendChild(
        MDomUtils::createDateTimeElement(header, QStringLiteral("BeginDate"), beginDate()));

    // Chart, record and AI file first, the header last: until the header is there, no
    // scenario names the new files.
    MXmlConfig::saveBytes(QByteArray(mapText), targets.at(MapFile));
    // A save that fails throws and ends the sequence here. Files saved before it stay, each of
    // them complete because the saves are atomic.
    MXmlConfig::saveBytes(events, targets.at(EventsFile));
    MXmlConfig::saveBytes(QByteArray(aiText), targets.at(AIFile));
    MXmlConfig::saveDocument(header, targets.at(HeaderFile));
}

void MNewScenario::setHeader(const MScenarioHeader &header)
{
    _ui->_beginDate->setDateTime(header.beginDate());
    selectSide(_ui->_side1, header.side(1));
    selectSide(_ui->_side2, header.side(2));
    _ui->_name->setText(header.name());
    // baseName() drops the folder and cuts at the first dot: "/data/duel.xml" shows as "duel".
    _ui->_fileName->setText(QFileInfo(header.fileName()).baseName());
    _ui->_fileName->setEnabled(false);
}
