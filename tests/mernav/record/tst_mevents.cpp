#include "mernav/record/mevent.h"
#include "mernav/record/mevents.h"
#include "mernav/record/meventssaver.h"
#include "mernav/storage/mexception.h"

#include "battlefixture.h"
#include "testutils.h"

#include <QTemporaryDir>
#include <QTest>

namespace {
// Fixed to UTC so that the local time zone and its clock changes can't shift the dates.
const QDateTime noon(QDate(1905, 5, 27), QTime(12, 0), Qt::UTC);
const QRectF chart(129.5, 34.0, 0.5, 0.25);

// File-wide because the list takes ownership of the events: a test can still read the names after
// the events themselves are gone.
QStringList executed; // names of the test events in the order they ran

// A kind of our own: records that it ran, and fails on request.
class TestEvent : public MEvent
{
public:
    // Config and Foreign throw from execute(), the first an exception of the program's own with a
    // message, the second a plain int that no handler for exception classes catches. OnWrite runs
    // normally and throws only when the event is turned into XML.
    enum Failure { None, Config, Foreign, OnWrite };
    TestEvent(const QString &name, const QDateTime &date, Failure failure = None)
        : MEvent(name, date), failure(failure)
    {}
    void execute() override
    {
        // Noted before any throw, so a failed event also counts as having run.
        executed.append(objectName());
        if (failure == Config)
            M_THROW(MConfigException, QStringLiteral("cannot do %1").arg(objectName()));
        if (failure == Foreign)
            throw 1;
    }
    void load(const QDomElement &, Battle *) override {}
    QDomElement toElement(QDomDocument &document) const override
    {
        // Thrown while the XML is being built, which lets a test break a save at a chosen event.
        if (failure == OnWrite)
            M_THROW(MInternalException, QStringLiteral("unwritable"));
        QDomElement element = MEvent::toElement(document);
        element.setAttribute(QStringLiteral("Type"), typeName());
        return element;
    }
    QString description() const override { return objectName(); }
    QString typeName() const override { return QStringLiteral("Test"); }
    // Asked through a field, so a test has to set it before handing the event to add().
    bool executesOnAdd() const override { return immediate; }

    Failure failure;
    bool immediate = false;
};

// Dates are given as seconds after noon: 60 means 12:01:00. The caller owns the event until it
// moves it into a list, so flags are set in between.
std::unique_ptr<TestEvent> makeEvent(const QString &name, int seconds,
                                     TestEvent::Failure failure = TestEvent::None)
{
    return std::make_unique<TestEvent>(name, noon.addSecs(seconds), failure);
}

// Names in list order, which is the order in which the events would run.
QStringList pending(const MEvents &events)
{
    QStringList names;
    for (const auto &[key, e] : events.list())
        names.append(e->objectName());
    return names;
}
} // namespace

class TestMEvents : public QObject
{
    Q_OBJECT

private slots:
    // Temporary records in a folder of this run's own: tests running at the same time
    // take the lowest free names in a shared one, so a record just removed could be
    // replaced at once by another test's file of the same name.
    void initTestCase()
    {
        // A failure here makes Qt Test skip the test functions, so none runs against a shared
        // folder.
        QVERIFY(_temp.isValid());
        qputenv("TEMP", _temp.path().toUtf8());
    }
    // Qt Test calls this before each test function and each data row; without it the names of one
    // test would leak into the comparisons of the next.
    void init() { executed.clear(); }

    void equalDatesKeepTheirOrder();
    void invalidDateTakesTheClock();
    void executesUpToAndIncludingTime();
    void stopMarkHaltsOnce();
    void failingEventsAreLoggedAndDropped();
    void immediateEventsAreNeverKept();
    void replayedGroupOrdersHandOutNothing();
    void removeEventsForLaterOnly();
    void removeEventsForAfterExecutesAndRemoves();
    void flagTexts_data();
    void flagTexts();
    void saveWritesRecordThenPending();
    void failedSaveKeepsTheOldFile();
    void temporaryRecordGoesWithTheList();

private:
    QTemporaryDir _temp;
};

void TestMEvents::equalDatesKeepTheirOrder()
{
    // Locals are destroyed in reverse order, so the environment declared first outlives the battle
    // that uses it. The other tests with both keep this order.
    testutils::IsolatedEnvironment env;
    testutils::BattleFixture battle(chart, noon);
    MEvents &events = *battle->events();
    events.add(makeEvent(QStringLiteral("a"), 60));
    events.add(makeEvent(QStringLiteral("b"), 60));
    events.add(makeEvent(QStringLiteral("c"), 60));
    events.add(makeEvent(QStringLiteral("early"), 30));
    events.add(makeEvent(QStringLiteral("late"), 90));
    // Added after "late" but dated like a, b and c: it has to go behind its equals and still
    // before the later date, so neither appending nor inserting in front of equals would pass.
    events.add(makeEvent(QStringLiteral("d"), 60));
    QCOMPARE(pending(events),
             QStringList({QStringLiteral("early"), QStringLiteral("a"), QStringLiteral("b"),
                          QStringLiteral("c"), QStringLiteral("d"), QStringLiteral("late")}));
}

void TestMEvents::invalidDateTakesTheClock()
{
    testutils::IsolatedEnvironment env;
    testutils::BattleFixture battle(chart, noon);
    // Set away from the starting time, so that a date taken from the start of the battle would be
    // noticed.
    battle->info().currentTime = noon.addSecs(45);
    battle->events()->add(std::make_unique<TestEvent>(QStringLiteral("now"), QDateTime()));
    QCOMPARE(battle->events()->list().begin()->second->date(), noon.addSecs(45));
}

void TestMEvents::executesUpToAndIncludingTime()
{
    testutils::IsolatedEnvironment env;
    testutils::BattleFixture battle(chart, noon);
    MEvents &events = *battle->events();
    events.add(makeEvent(QStringLiteral("a"), 10));
    events.add(makeEvent(QStringLiteral("b"), 20));
    // One second past the limit, next to "b" exactly on it: together they pin down the boundary as
    // inclusive.
    events.add(makeEvent(QStringLiteral("c"), 21));
    events.executeUntil(noon.addSecs(20));
    QCOMPARE(executed, QStringList({QStringLiteral("a"), QStringLiteral("b")}));
    QCOMPARE(pending(events), QStringList{QStringLiteral("c")});
    QVERIFY(battle->info().changes & BattleInfo::EventsExecuted);
}

void TestMEvents::stopMarkHaltsOnce()
{
    testutils::IsolatedEnvironment env;
    testutils::BattleFixture battle(chart, noon);
    MEvents &events = *battle->events();
    int notices = 0;
    // Connected before the events are added, so a notice sent by add() would be counted too.
    QObject::connect(battle.get(), &Battle::battleInfoChanged, [&] { ++notices; });
    events.add(makeEvent(QStringLiteral("a"), 10));
    auto marked = makeEvent(QStringLiteral("b"), 10);
    // Same date as "a", so the halt has to fall between two events of one moment, not between two
    // dates.
    marked->setFlags(MEvent::StopMark);
    events.add(std::move(marked));
    events.add(makeEvent(QStringLiteral("c"), 15));
    events.executeUntil(noon.addSecs(20));
    QCOMPARE(executed, QStringList{QStringLiteral("a")});
    QCOMPARE(notices, 1);
    // The halt uses up the mark but leaves the event pending. That is why the second call with the
    // same time gets past "b" and goes on to "c".
    QCOMPARE(events.list().begin()->second->flags() & MEvent::StopMark, 0);
    events.executeUntil(noon.addSecs(20));
    QCOMPARE(executed,
             QStringList({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
}

void TestMEvents::failingEventsAreLoggedAndDropped()
{
    testutils::IsolatedEnvironment env;
    testutils::BattleFixture battle(chart, noon);
    MEvents &events = *battle->events();
    events.add(makeEvent(QStringLiteral("bad"), 10, TestEvent::Config));
    events.add(makeEvent(QStringLiteral("worse"), 11, TestEvent::Foreign));
    events.add(makeEvent(QStringLiteral("good"), 12));
    events.executeUntil(noon.addSecs(20));
    QCOMPARE(executed,
             QStringList({QStringLiteral("bad"), QStringLiteral("worse"), QStringLiteral("good")}));
    QVERIFY(events.isEmpty());
    const QString xml = QStringLiteral("<Event Flags=\"Player\" Type=\"Test\"/>");
    // Three lines for two failures: the config error's own message, and the general line with the
    // event's XML twice. That XML carries neither name nor date, so the same text fits both
    // events.
    QCOMPARE(env.environment.lines,
             QStringList({QStringLiteral("cannot do bad"),
                          QStringLiteral("Unknown error executing command:\n") + xml,
                          QStringLiteral("Unknown error executing command:\n") + xml}));
    // Only the good one reached the record.
    const QString path = env.path(QStringLiteral("record.xml"));
    events.save(path);
    const QString record = QString::fromUtf8(testutils::readFile(path));
    // One date element stands for one saved event. The pending list is empty by now, so what is
    // counted comes from the record alone.
    QCOMPARE(record.count(QStringLiteral("<Date ")), 1);
    QVERIFY(record.contains(QStringLiteral("Name=\"good\"")));
}

void TestMEvents::immediateEventsAreNeverKept()
{
    testutils::IsolatedEnvironment env;
    testutils::BattleFixture battle(chart, noon);
    // Dated 100 seconds ahead and run without any executeUntil(): the date doesn't delay an event
    // that executes on add.
    auto clear = makeEvent(QStringLiteral("clear"), 100);
    clear->immediate = true;
    battle->events()->add(std::move(clear));
    QCOMPARE(executed, QStringList{QStringLiteral("clear")});
    QVERIFY(battle->events()->isEmpty());
}

void TestMEvents::replayedGroupOrdersHandOutNothing()
{
    testutils::IsolatedEnvironment env;
    testutils::BattleFixture battle(chart, noon);
    MEvents &events = *battle->events();
    // A member's share of a recorded group order: the record has the member's own event.
    auto replayed = makeEvent(QStringLiteral("replayed"), 10);
    // Player together with System is the combination add() turns away. System alone doesn't decide
    // it, as the next two events show.
    replayed->setFlags(MEvent::Player | MEvent::System);
    events.add(std::move(replayed));
    // Of a live or a pending order it stays.
    auto live = makeEvent(QStringLiteral("live"), 10);
    live->setFlags(MEvent::Created | MEvent::System);
    events.add(std::move(live));
    auto pendingShare = makeEvent(QStringLiteral("pending"), 10);
    pendingShare->setFlags(MEvent::SavedUser | MEvent::System);
    events.add(std::move(pendingShare));
    QCOMPARE(pending(events), QStringList({QStringLiteral("live"), QStringLiteral("pending")}));

    // Whatever its kind, an executed event is a player's action in the record.
    events.executeUntil(noon.addSecs(10));
    const QString path = env.path(QStringLiteral("record.xml"));
    events.save(path);
    const QString text = QString::fromUtf8(testutils::readFile(path));
    // Two, not three: the live and the pending share were executed and recorded, while the refused
    // one left no trace. Both are written as Player although they were added as Created and
    // SavedUser.
    QCOMPARE(text.count(QStringLiteral("Flags=\"Player\"")), 2);
    QVERIFY(!text.contains(QStringLiteral("SavedUser")));
}

void TestMEvents::removeEventsForLaterOnly()
{
    testutils::IsolatedEnvironment env;
    testutils::BattleFixture battle(chart, noon);
    MEvents &events = *battle->events();
    events.add(makeEvent(QStringLiteral("a"), 10));
    events.add(makeEvent(QStringLiteral("a"), 20));
    events.add(makeEvent(QStringLiteral("b"), 30));
    events.add(makeEvent(QStringLiteral("a"), 30));
    // The limit itself is excluded: of the three events named "a", the one at 10 stays and those
    // at 20 and 30 go. "b" at 30 shows that other names are left alone.
    events.removeEventsFor(QStringLiteral("a"), noon.addSecs(10));
    QCOMPARE(pending(events), QStringList({QStringLiteral("a"), QStringLiteral("b")}));
    QCOMPARE(events.list().begin()->second->date(), noon.addSecs(10));
}

// The per-object lookup must forget what ran or was removed, and see what came after.
void TestMEvents::removeEventsForAfterExecutesAndRemoves()
{
    testutils::IsolatedEnvironment env;
    testutils::BattleFixture battle(chart, noon);
    MEvents &events = *battle->events();
    events.add(makeEvent(QStringLiteral("a"), 10));
    events.add(makeEvent(QStringLiteral("a"), 20));
    events.add(makeEvent(QStringLiteral("b"), 20));
    events.add(makeEvent(QStringLiteral("a"), 40));
    events.executeUntil(noon.addSecs(15));
    QCOMPARE(executed, QStringList({QStringLiteral("a")}));
    // Takes out the last entry, "a" at 40, by pointer. The lookup by name has to drop it as well,
    // or the later removals would reach for an event that no longer exists.
    events.remove(std::prev(events.list().end())->second.get());
    QCOMPARE(pending(events), QStringList({QStringLiteral("a"), QStringLiteral("b")}));
    events.add(makeEvent(QStringLiteral("a"), 50));
    // Removes only the newly added "a" at 50; the one at 20 is before the limit.
    events.removeEventsFor(QStringLiteral("a"), noon.addSecs(45));
    QCOMPARE(pending(events), QStringList({QStringLiteral("a"), QStringLiteral("b")}));
    events.removeEventsFor(QStringLiteral("a"), noon);
    QCOMPARE(pending(events), QStringList({QStringLiteral("b")}));
    events.add(makeEvent(QStringLiteral("a"), 60));
    events.executeUntil(noon.addSecs(60));
    QCOMPARE(executed,
             QStringList({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("a")}));
    // Every "a" has run or been removed by now, so this call has to find nothing and do no harm.
    events.removeEventsFor(QStringLiteral("a"), noon);
    QVERIFY(events.isEmpty());
}

void TestMEvents::flagTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("kind");
    // Kind 1 is Player and 2 is SavedUser. Player wins when both words are present, and it is also
    // the result for text with neither. Words match by exact case, so "saveduser" isn't recognised
    // and falls back to 1.
    QTest::newRow("player") << "Player" << 1;
    QTest::newRow("saved") << "SavedUser" << 2;
    QTest::newRow("both words") << "SavedUser Player" << 1;
    QTest::newRow("neither") << "Computer" << 1;
    QTest::newRow("case matters") << "player" << 1;
    QTest::newRow("saved, other case") << "saveduser" << 1;
}

void TestMEvents::flagTexts()
{
    QFETCH(QString, text);
    QFETCH(int, kind);
    QCOMPARE(MEvent::flagsFromText(text), kind);
    // StopMark and System leave no trace in the text, and Created is written as Player, so these
    // properties can't be read back from a file.
    QCOMPARE(MEvent::flagText(MEvent::SavedUser | MEvent::StopMark), QStringLiteral("SavedUser"));
    QCOMPARE(MEvent::flagText(MEvent::Created), QStringLiteral("Player"));
    QCOMPARE(MEvent::flagText(MEvent::Player | MEvent::System), QStringLiteral("Player"));
}

void TestMEvents::saveWritesRecordThenPending()
{
    testutils::IsolatedEnvironment env;
    testutils::BattleFixture battle(chart, noon);
    MEvents &events = *battle->events();
    // Added out of date order, so the order in the file has to come from execution and not from
    // insertion.
    events.add(makeEvent(QStringLiteral("second"), 20));
    events.add(makeEvent(QStringLiteral("first"), 10));
    auto player = makeEvent(QStringLiteral("player"), 40);
    player->setFlags(MEvent::Player);
    events.add(std::move(player));
    events.add(makeEvent(QStringLiteral("created"), 30));
    events.executeUntil(noon.addSecs(25));

    const QString path = env.path(QStringLiteral("events.xml"));
    events.save(path);
    const QString text = QString::fromUtf8(testutils::readFile(path));
    QVERIFY(text.startsWith(QStringLiteral("<?xml version='1.0' encoding='UTF-8'?>\n<Events>\n")));
    QVERIFY(text.endsWith(QStringLiteral("</Events>\n")));
    const QStringList order = {QStringLiteral("first"), QStringLiteral("second"),
                               QStringLiteral("created"), QStringLiteral("player")};
    // Each search starts where the last name was found, so the loop checks order as well as
    // presence. A missing name gives -1 and fails. Starting at 0 is fine because the file opens
    // with the XML declaration, never with a name.
    qsizetype at = 0;
    for (const QString &name : order) {
        const qsizetype found = text.indexOf(QStringLiteral("Name=\"%1\"").arg(name), at);
        QVERIFY2(found > at, qPrintable(name));
        at = found;
    }
    // The created one was pending: written and now held as SavedUser; Player stays Player.
    QVERIFY(text.contains(QStringLiteral("Flags=\"SavedUser\"")));
    QCOMPARE(pending(events), QStringList({QStringLiteral("created"), QStringLiteral("player")}));
    // Saving changes the pending events in memory too, not just their text.
    QCOMPARE(events.list().begin()->second->kind(), int(MEvent::SavedUser));
    QCOMPARE(std::next(events.list().begin())->second->kind(), int(MEvent::Player));

    // Nothing ran in between: the same file again.
    const QString again = env.path(QStringLiteral("again.xml"));
    events.save(again);
    QCOMPARE(testutils::readFile(again), testutils::readFile(path));

    // Events executed later follow the earlier ones in the next save.
    events.executeUntil(noon.addSecs(35));
    const QString third = env.path(QStringLiteral("third.xml"));
    events.save(third);
    const QString thirdText = QString::fromUtf8(testutils::readFile(third));
    QVERIFY(thirdText.indexOf(QStringLiteral("Name=\"created\"")) >
            thirdText.indexOf(QStringLiteral("Name=\"second\"")));
    // Three recorded and one pending: the event that moved is written once, not in both parts.
    QCOMPARE(thirdText.count(QStringLiteral("<Date ")), 4);
}

void TestMEvents::failedSaveKeepsTheOldFile()
{
    testutils::IsolatedEnvironment env;
    testutils::BattleFixture battle(chart, noon);
    MEvents &events = *battle->events();
    const QByteArray old("<?xml version='1.0' encoding='UTF-8'?>\n<Events>\n</Events>\n");
    const QString path = env.write(QStringLiteral("events.xml"), old);
    events.add(makeEvent(QStringLiteral("fine"), 10));
    // Comes after "fine", so the save fails partway with one event already converted. The old file
    // must still be byte for byte the same.
    events.add(makeEvent(QStringLiteral("unwritable"), 20, TestEvent::OnWrite));
    QVERIFY_THROWS_EXCEPTION(MInternalException, events.save(path));
    QCOMPARE(testutils::readFile(path), old);
    // The saving state has to be reset on the way out of an exception too.
    QVERIFY(!events.saver().isSaving());
    // A target that cannot be created at all names the file.
    const QString impossible = path + QStringLiteral("/inside.xml");
    try {
        // A second, empty list for the same battle: with no events to convert, the error can only
        // come from the target.
        MEvents other(battle.get());
        other.save(impossible);
        QFAIL("saved into a file");
    } catch (const MOutputException &e) {
        QCOMPARE(e.message(), QStringLiteral("Error writing to file '%1'").arg(impossible));
    }
}

void TestMEvents::temporaryRecordGoesWithTheList()
{
    testutils::IsolatedEnvironment env;
    testutils::BattleFixture battle(chart, noon);
    QString record;
    {
        MEvents events(battle.get());
        record = events.saver().recordFileName();
        // The record exists as soon as the list is constructed, before any event is added or run.
        QVERIFY(QFile::exists(record));
        QVERIFY(QFileInfo(record).fileName().startsWith(QStringLiteral("mntmp")));
        // Shows that the folder set in TEMP at the start is really the one used.
        QCOMPARE(QFileInfo(record).absolutePath(), QFileInfo(_temp.path()).absoluteFilePath());
    }
    QVERIFY(!QFile::exists(record));
}

// Runs with a core application only, so no display is needed. The moc include below is required
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestMEvents)
#include "tst_mevents.moc"
