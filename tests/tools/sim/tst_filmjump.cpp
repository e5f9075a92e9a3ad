// The film's jump: the state at any instant is the state the film reaches by playing.

#include "msimulation.h"

#include "mernav/ai/mmode.h"
#include "mernav/model/battle.h"
#include "mernav/model/mbattlereplay.h"
#include "mernav/model/mship.h"
#include "mernav/model/mshipgroup.h"
#include "mernav/model/mships.h"
#include "mernav/model/munits.h"
#include "mernav/record/mevent.h"
#include "mernav/record/mevents.h"
#include "mernav/storage/menvironment.h"
#include "mernav/storage/mscenarioheader.h"

#include "testutils.h"

#include <QTemporaryDir>
#include <QTest>

#include <cstring>

namespace {
// Taken from the build's definitions, so the test reads the installed program folder with its
// `data` directory and does not depend on the current working directory.
const QString binDir = QStringLiteral(MERNAV_BIN_DIR);

// Everything a view could read of the battle at its clock: each ship's state (as the
// runner prints it and to the bit), the tree, and the pending events as the record
// would write them.
struct Snapshot
{
    // Each list serves one kind of difference: `csv` shows it in readable numbers with six
    // decimals, while `bits` catches one too small for those decimals to show.
    QStringList csv;
    QStringList bits;
    QStringList tree;
    QStringList pending;
};

// Copies the bytes with memcpy, which reads a double's representation without breaking the
// aliasing rules. 1.0 gives "3ff0000000000000", and 0.0 and -0.0 give different texts although ==
// calls them equal.
QString bitsOf(double value)
{
    quint64 raw = 0;
    std::memcpy(&raw, &value, sizeof raw);
    return QString::number(raw, 16);
}

// Walks depth first, one more space of indent per level, and goes down only into groups. Because a
// line is appended before its children, the list also records parentage and the order of children:
// two trees with the same members in another order compare as different.
void describe(const BattleObject *object, const QString &indent, QStringList &tree)
{
    tree << indent + object->name() + QStringLiteral(" side=") + QString::number(object->side()) +
                (object->inSuccession() ? QStringLiteral(" column") : QString()) +
                (object->leader() ? QStringLiteral(" leader=") + object->leader()->name()
                                  : QString());
    if (const auto *group = dynamic_cast<const MShipGroup *>(object))
        for (const BattleObject *child : group->children())
            describe(child, indent + QLatin1Char(' '), tree);
}

// Reads the battle at its own clock only, so two battles must stand at the same instant before
// their snapshots can be compared. Everything is copied into strings, and the result stays valid
// after the battle has moved on or gone.
Snapshot snapshot(const Battle &battle)
{
    Snapshot s;
    const QDateTime t = battle.currentTime();
    for (const BattleObject *object : battle.ships()->collect(BattleObject::Ships)) {
        // Ships without a program are left out of the states, but they still appear in the tree
        // below.
        if (!object->program())
            continue;
        const MKinematicData k = object->state(t);
        const auto number = [](double v) { return QString::number(v, 'f', 6); };
        // The course is held in radians and turned into degrees for this text only; the bits below
        // keep the unconverted value.
        s.csv << QStringList{object->name(), number(k.x), number(k.y),
                             number(radiansToDegrees(k.course)), number(k.speed)}
                     .join(QLatin1Char(','));
        s.bits << QStringList{object->name(),        bitsOf(k.x),     bitsOf(k.y),
                              bitsOf(k.course),      bitsOf(k.speed), bitsOf(k.trackSpeed),
                              bitsOf(k.acceleration)}
                      .join(QLatin1Char(','));
    }
    describe(battle.ships(), QString(), s.tree);
    // Taken in the order of the pending list, so the comparison covers the order of the events as
    // well as their content.
    for (const auto &entry : battle.events()->list())
        s.pending << MEvents::recordText(*entry.second);
    return s;
}

// The checks run from readable to strict, so the first failure is the one easiest to interpret. A
// failing check returns from this helper only, not from the test function that called it; a caller
// with more to do has to ask QTest::currentTestFailed().
void compare(const Snapshot &jumped, const Snapshot &played)
{
    // Two empty snapshots would compare equal and prove nothing. This also catches an instant
    // missing from a map of snapshots, where operator[] supplies an empty one.
    QVERIFY(!played.csv.isEmpty());
    QCOMPARE(jumped.csv, played.csv);
    QCOMPARE(jumped.bits, played.bits);
    QCOMPARE(jumped.tree, played.tree);
    // Sizes first: a missing or extra event is then reported as a count, before the texts are
    // compared.
    QCOMPARE(jumped.pending.size(), played.pending.size());
    QCOMPARE(jumped.pending, played.pending);
}

// UTC, like the times MSimulation makes from its arguments, so the machine's time zone has no
// influence on the comparisons.
QDateTime at(int hour, int minute)
{
    return QDateTime(QDate(1905, 5, 27), QTime(hour, minute), Qt::UTC);
}
} // namespace

class TestFilmJump : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void jumpsGiveThePlayedState();
    void jumpKeepsTheClockRunningOrPaused();
    void stopMarksComeBackWhenTheClockGoesBack();
    void marksOfTheRecord();

private:
    std::unique_ptr<MMode> film() const;

    // Holds the recorded battle that each test opens, and removes it from the disk when the test
    // object is destroyed.
    QTemporaryDir _folder;
    QString _saved;
};

// QTest calls this once before the test functions. It plays 300 minutes of a game and saves the
// result, which then serves as the record for every film here; if it fails, the test functions are
// not run.
void TestFilmJump::initTestCase()
{
    // Set before the simulation is created, so that the program folder is already known when the
    // scenario is opened.
    qputenv("MERNAV_HOME", binDir.toUtf8());
    QVERIFY(_folder.isValid());
    _saved = _folder.filePath(QStringLiteral("ts.xml"));
    MSimulation::Options options;
    options.scenario = binDir + QStringLiteral("/data/tsushima.xml");
    options.mode = MSimulation::Mode::Game;
    options.minutes = 300;
    // One sample an hour: the track output is not looked at here, only the saved battle matters.
    options.every = 3600;
    options.out = _folder.filePath(QStringLiteral("game.csv"));
    options.saveAs = _saved;
    MSimulation(options).run();
    QVERIFY(QFile::exists(_saved));
}

// Every call opens the saved file anew, so what one test does to its film cannot reach another.
// The caller must keep the returned mode as long as it uses the battle pointer taken from it.
std::unique_ptr<MMode> TestFilmJump::film() const
{
    const QDateTime begin = MScenarioHeader(_saved).beginDate();
    return std::make_unique<MMode>(MMode::Film, MScenarioStart{_saved, begin});
}

void TestFilmJump::jumpsGiveThePlayedState()
{
    // One film played tick by tick past each instant, as the timer plays it.
    const QList<QDateTime> instants = {at(14, 10), at(13, 45), at(15, 0)};
    std::map<QDateTime, Snapshot> played;
    {
        std::unique_ptr<MMode> mode = film();
        Battle *battle = mode->battle();
        QList<QDateTime> sorted = instants;
        std::sort(sorted.begin(), sorted.end());
        // Ticks only lead forward, so one film can serve all instants only in ascending order:
        // 13:45, 14:10, 15:00.
        for (const QDateTime &t : sorted) {
            while (battle->currentTime() < t)
                battle->tick();
            // The loop stops at the first tick not before `t`; this makes sure that it landed on
            // `t` and not past it, or the snapshot would belong to another instant.
            QCOMPARE(battle->currentTime(), t);
            played[t] = snapshot(*battle);
        }
    }
    // Another jumps forward, back and forward again.
    std::unique_ptr<MMode> mode = film();
    Battle *battle = mode->battle();
    QVERIFY(battle->replay().marks().size() > 0);
    // Unsorted on purpose of the check: 14:10 is a jump forward, 13:45 one back, and 15:00 one
    // forward again.
    for (const QDateTime &t : instants) {
        battle->seek(t);
        QCOMPARE(battle->currentTime(), t);
        compare(snapshot(*battle), played[t]);
        if (QTest::currentTestFailed())
            qWarning("at %s", qPrintable(t.toString(Qt::ISODate)));
    }
    // And the film plays on from a jump as it plays from its begin.
    battle->seek(at(13, 45));
    // A jump could restore the visible state and still lose something that matters later. Playing
    // 25 minutes on from 13:45 must therefore end in the same snapshot as the film played from its
    // begin.
    while (battle->currentTime() < at(14, 10))
        battle->tick();
    compare(snapshot(*battle), played[at(14, 10)]);
}

void TestFilmJump::jumpKeepsTheClockRunningOrPaused()
{
    std::unique_ptr<MMode> mode = film();
    Battle *battle = mode->battle();
    QList<BattleInfo> notices;
    // Connected after the film is open, so the list holds only what the calls below cause, and a
    // count of one means one notice for the whole jump.
    connect(battle, &Battle::battleInfoChanged, this,
            [&notices](const BattleInfo &info) { notices << info; });
    battle->seek(at(14, 30));
    QCOMPARE(notices.size(), 1);
    QVERIFY(notices.last().changes & BattleInfo::Jumped);
    QVERIFY(notices.last().changes & BattleInfo::EventsExecuted);
    QCOMPARE(notices.last().runState, int(BattleInfo::NeverStarted));
    battle->play();
    // A jump back while running: the clock must go on running, and the notice must also report the
    // groups as changed.
    battle->seek(at(14, 0));
    QCOMPARE(battle->info().runState, int(BattleInfo::Running));
    QVERIFY(notices.last().changes & BattleInfo::Groups);
    QCOMPARE(notices.last().currentTime, at(14, 0));
    battle->slotPause();
    battle->seek(at(14, 20));
    QCOMPARE(battle->info().runState, int(BattleInfo::Paused));
}

void TestFilmJump::stopMarksComeBackWhenTheClockGoesBack()
{
    std::unique_ptr<MMode> mode = film();
    Battle *battle = mode->battle();
    // Marks on the first two orders after 14:05, as the panel's "Ask" puts them.
    std::vector<MEvent *> marked;
    // The pointers are borrowed from the pending list, which owns the events. They are used only
    // before the jump, since the jump takes these events off the list.
    for (const auto &entry : battle->events()->list())
        if (entry.second->date() > at(14, 5) && marked.size() < 2)
            marked.push_back(entry.second.get());
    QCOMPARE(marked.size(), std::size_t(2));
    // Copied now, because `marked` must not be read after the jump.
    const QDateTime first = marked[0]->date();
    for (MEvent *event : marked)
        event->setFlags(event->flags() | MEvent::StopMark);
    battle->seek(at(14, 30)); // passes both without halting
    QVERIFY(battle->currentTime() == at(14, 30));
    // Every event up to and including 14:30 must be gone from the pending list, the marked ones
    // too; their marks are then known only to the replay.
    for (const auto &entry : battle->events()->list())
        QVERIFY(entry.first > MEvents::key(at(14, 30)));
    QCOMPARE(battle->replay().stopMarks().size(), std::size_t(2));
    QCOMPARE(battle->replay().stopMarks().front().date, first);

    battle->seek(at(14, 0));
    int pendingMarks = 0;
    for (const auto &entry : battle->events()->list())
        if (entry.second->flags() & MEvent::StopMark)
            ++pendingMarks;
    QCOMPARE(pendingMarks, 2);
    // The clock halts in front of the first again when it plays there.
    while (battle->currentTime() < first)
        battle->tick();
    // The clock has reached the date of the first marked event, yet that event is still at the
    // head of the list: it has not been executed. Its mark is gone, so the same halt does not
    // happen twice.
    const MEvent &head = *battle->events()->list().begin()->second;
    QCOMPARE(head.date(), first);
    QVERIFY(!(head.flags() & MEvent::StopMark));
}

void TestFilmJump::marksOfTheRecord()
{
    std::unique_ptr<MMode> mode = film();
    // A reference into the battle's replay, valid only while `mode` lives.
    const std::vector<MRecordMark> &marks = mode->battle()->replay().marks();
    int column = 0;
    for (const MRecordMark &mark : marks) {
        QVERIFY(mark.date > at(13, 40));
        QVERIFY(!mark.description.isEmpty());
        if (mark.kind == MRecordMark::GroupOrderInSuccession)
            ++column;
        QVERIFY(mark.kind != MRecordMark::Collision);
    }
    // Togo's turn in succession at 14:02 is a group order of the record.
    const auto turn = std::find_if(marks.begin(), marks.end(), [](const MRecordMark &m) {
        return m.date == at(14, 2) && m.object == QLatin1String("1st and 2nd Divisions");
    });
    QVERIFY(turn != marks.end());
    QCOMPARE(int(turn->kind), int(MRecordMark::GroupOrderInSuccession));
    QVERIFY(column >= 1);
    QCOMPARE(mode->battle()->replay().lastEventDate() > at(15, 0), true);

    // A film opened later in the record marks what came before too, and goes back there.
    MMode later(MMode::Film, MScenarioStart{_saved, at(14, 10)});
    QCOMPARE(later.battle()->replay().marks().size(), marks.size());
    QCOMPARE(later.battle()->replay().lastEventDate(), mode->battle()->replay().lastEventDate());
    // 13:50 lies before this film's own start at 14:10, so the jump must rebuild a state that it
    // never played through. The other film, opened at the begin, gives the state to compare with.
    later.battle()->seek(at(13, 50));
    mode->battle()->seek(at(13, 50));
    compare(snapshot(*later.battle()), snapshot(*mode->battle()));
}

QTEST_GUILESS_MAIN(TestFilmJump)
#include "tst_filmjump.moc"
