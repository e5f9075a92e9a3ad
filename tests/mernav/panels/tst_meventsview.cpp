// The events panel on a battle of test events, used with the mouse: the rows follow
// the event list while the clock runs, "Ask" halts the clock in front of the chosen
// events, "Execute" lets them run again, "Remove" strikes them off, and a row never
// reaches an event that has gone. The film's panel shows rows and no buttons.

#include "mernav/model/battle.h"
#include "mernav/panels/meventsview.h"
#include "mernav/panels/meventsviewlist.h"
#include "mernav/record/mevent.h"
#include "mernav/record/mevents.h"
#include "mernav/storage/menvironment.h"
#include "mernav/storage/mimages.h"

#include "battlefixture.h"
#include "testutils.h"

#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <vector>

namespace {

const QDateTime noon(QDate(1905, 5, 27), QTime(12, 0), Qt::UTC);
const QRectF chart(129.5, 34.0, 0.5, 0.25);

QStringList executed; // names of the test events in the order they ran

class TestEvent : public MEvent
{
public:
    using MEvent::MEvent;
    // With `recycle` on, the memory of a deleted event goes to the next new one, as an
    // allocator may hand it out: a new event at the very address of one that is gone.
    static void *operator new(std::size_t size)
    {
        if (recycle && !freed.empty()) {
            void *memory = freed.back();
            freed.pop_back();
            return memory;
        }
        return ::operator new(size);
    }
    static void operator delete(void *memory)
    {
        if (recycle)
            freed.push_back(memory);
        else
            ::operator delete(memory);
    }
    static inline bool recycle = false;
    static inline std::vector<void *> freed;

    void execute() override { executed << objectName(); }
    void load(const QDomElement &, Battle *) override {}
    QString description() const override { return QStringLiteral("Order for ") + objectName(); }
    QString typeName() const override { return QStringLiteral("Test"); }
};

// The log lines of the run.
class LogEnvironment : public MEnvironment
{
public:
    void log(const QString &line) override { lines << line; }
    QStringList lines;
};

// Names of the pending events, in list order.
QStringList pending(Battle *battle)
{
    QStringList names;
    for (const auto &entry : battle->events()->list())
        names << entry.second->objectName();
    return names;
}

QStringList markedNames(Battle *battle)
{
    QStringList names;
    for (const auto &entry : battle->events()->list())
        if (entry.second->flags() & MEvent::StopMark)
            names << entry.second->objectName();
    return names;
}

// One clock step of a running battle; the timer stays off, the test is the clock.
void step(Battle *battle)
{
    battle->info().runState = BattleInfo::Running;
    battle->tick();
}

// "1,3" -> {1, 3}
QList<int> indices(const QString &text)
{
    QList<int> result;
    for (const QString &part : text.split(QLatin1Char(','), Qt::SkipEmptyParts))
        result << part.toInt();
    return result;
}

} // namespace

class TestMEventsView : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void rowsShowThePendingEvents_data();
    void rowsShowThePendingEvents();
    void askAndExecuteOnTwoRows();
    void eventsThatComeMarkedShowTheirMark();
    void markedEventStopsTheClock_data();
    void markedEventStopsTheClock();
    void rowsFollowTheListAndKeepTheirSelection();
    void oldSelectionNeverReachesAGoneEvent_data();
    void oldSelectionNeverReachesAGoneEvent();
    void removeStrikesOffTheSelection_data();
    void removeStrikesOffTheSelection();
    void filmPanelHasNoButtons();
    void buttonPictures_data();
    void buttonPictures();

private:
    // Events "E0".."En-1", one every `spacing` seconds from a second after noon.
    void makeView(int events, int spacing = 1, bool play = false);
    void add(const QString &name, int seconds);
    MEventsListView *list() const { return _view->list(); }
    QStringList rows() const;
    QStringList askedRows() const;
    // Clicks the rows as a user does: the first plainly, the others with Ctrl.
    void selectRows(const QList<int> &rows);
    void press(const char *button);

    QTemporaryDir _temp;
    LogEnvironment _environment;
    std::unique_ptr<testutils::BattleFixture> _battle;
    std::unique_ptr<MEventsView> _view;
};

void TestMEventsView::initTestCase()
{
    // The battle's temporary records in a folder of this run's own.
    QVERIFY(_temp.isValid());
    qputenv("TEMP", _temp.path().toUtf8());
    MEnvironment::install(&_environment);
}

void TestMEventsView::init()
{
    executed.clear();
    _environment.lines.clear();
}

void TestMEventsView::cleanup()
{
    _view.reset();
    _battle.reset();
    TestEvent::recycle = false;
    for (void *memory : TestEvent::freed)
        ::operator delete(memory);
    TestEvent::freed.clear();
}

void TestMEventsView::makeView(int events, int spacing, bool play)
{
    _battle = std::make_unique<testutils::BattleFixture>(chart, noon);
    for (int i = 0; i < events; ++i)
        add(QStringLiteral("E%1").arg(i), 1 + i * spacing);
    _battle->get()->setModified(false);
    if (play)
        _view = std::make_unique<MEventsViewPlay>(_battle->get(), nullptr,
                                                  QStringLiteral("eventsview"));
    else
        _view =
            std::make_unique<MEventsView>(_battle->get(), nullptr, QStringLiteral("eventsview"));
    _view->resize(500, 400);
    _view->show();
    QVERIFY(QTest::qWaitForWindowExposed(_view.get()));
}

void TestMEventsView::add(const QString &name, int seconds)
{
    _battle->get()->addEvent(std::make_unique<TestEvent>(name, noon.addSecs(seconds)));
}

QStringList TestMEventsView::rows() const
{
    QStringList names;
    for (int i = 0; i < list()->topLevelItemCount(); ++i)
        names << list()->row(i)->text(MEventsListView::ObjectColumn);
    return names;
}

QStringList TestMEventsView::askedRows() const
{
    QStringList names;
    for (int i = 0; i < list()->topLevelItemCount(); ++i)
        if (!list()->row(i)->icon(MEventsListView::ActionColumn).isNull())
            names << list()->row(i)->text(MEventsListView::ObjectColumn);
    return names;
}

void TestMEventsView::selectRows(const QList<int> &indices)
{
    bool first = true;
    for (int index : indices) {
        QTreeWidgetItem *item = list()->topLevelItem(index);
        QVERIFY(item);
        list()->scrollToItem(item);
        QTest::mouseClick(list()->viewport(), Qt::LeftButton,
                          first ? Qt::NoModifier : Qt::ControlModifier,
                          list()->visualItemRect(item).center());
        first = false;
    }
    QCOMPARE(list()->selectedItems().size(), indices.size());
}

void TestMEventsView::press(const char *button)
{
    auto *tool = _view->findChild<QToolButton *>(QLatin1String(button));
    QVERIFY(tool);
    QVERIFY(tool->isVisible());
    QTest::mouseClick(tool, Qt::LeftButton);
}

void TestMEventsView::eventsThatComeMarkedShowTheirMark()
{
    makeView(0, 1, true);
    auto marked = std::make_unique<TestEvent>(QStringLiteral("E0"), noon.addSecs(60));
    marked->setFlags(MEvent::StopMark);
    _battle->get()->addEvent(std::move(marked));
    add(QStringLiteral("E1"), 120);
    _battle->get()->refresh();
    QCOMPARE(rows(), QStringList({QStringLiteral("E0"), QStringLiteral("E1")}));
    QCOMPARE(askedRows(), QStringList({QStringLiteral("E0")}));
}

void TestMEventsView::rowsShowThePendingEvents_data()
{
    QTest::addColumn<int>("events");
    QTest::addColumn<bool>("play");
    QTest::newRow("three") << 3 << false;
    QTest::newRow("none") << 0 << false;
    QTest::newRow("film") << 2 << true;
}

void TestMEventsView::rowsShowThePendingEvents()
{
    QFETCH(int, events);
    QFETCH(bool, play);
    makeView(events, 60, play);
    QCOMPARE(list()->objectName(), QStringLiteral("eventslistview"));
    QCOMPARE(_view->windowTitle(), QStringLiteral("Events"));
    QCOMPARE(list()->topLevelItemCount(), events);
    QStringList headers;
    for (int c = 0; c < list()->columnCount(); ++c)
        headers << list()->headerItem()->text(c);
    QCOMPARE(headers, QStringList({QStringLiteral("Action"), QStringLiteral("Date"),
                                   QStringLiteral("Object"), QStringLiteral("Description")}));
    QCOMPARE(list()->selectionMode(), QAbstractItemView::ExtendedSelection);
    for (int i = 0; i < events; ++i) {
        const QDateTime date = noon.addSecs(1 + i * 60);
        const QString name = QStringLiteral("E%1").arg(i);
        QCOMPARE(list()->row(i)->text(MEventsListView::DateColumn), date.toString());
        QCOMPARE(list()->row(i)->text(MEventsListView::ObjectColumn), name);
        QCOMPARE(list()->row(i)->text(MEventsListView::DescriptionColumn),
                 QStringLiteral("Order for ") + name);
    }
    // The date is read whole.
    if (events)
        QVERIFY(list()->columnWidth(MEventsListView::DateColumn) >=
                list()->fontMetrics().horizontalAdvance(noon.toString()));
}

void TestMEventsView::askAndExecuteOnTwoRows()
{
    makeView(3);
    selectRows({0, 2});
    press("askbutton");
    QCOMPARE(askedRows(), QStringList({QStringLiteral("E0"), QStringLiteral("E2")}));
    QCOMPARE(markedNames(_battle->get()),
             QStringList({QStringLiteral("E0"), QStringLiteral("E2")}));

    selectRows({2});
    press("executebutton");
    QCOMPARE(askedRows(), QStringList({QStringLiteral("E0")}));
    QCOMPARE(markedNames(_battle->get()), QStringList({QStringLiteral("E0")}));
    // Nothing ran, nothing was taken away, and marks do not make a battle modified.
    QCOMPARE(pending(_battle->get()).size(), 3);
    QVERIFY(executed.isEmpty());
    QVERIFY(!_battle->get()->isModified());
}

void TestMEventsView::markedEventStopsTheClock_data()
{
    QTest::addColumn<int>("spacing"); // seconds between the events; a step is 0.5 s
    QTest::addColumn<int>("marked");  // the row asked
    QTest::addColumn<bool>("hidden"); // the panel closed after asking
    QTest::addColumn<int>("steps");   // steps until the clock stops
    QTest::addColumn<QString>("ranBefore");
    QTest::newRow("second of three") << 1 << 1 << false << 4 << QStringLiteral("E0");
    QTest::newRow("first") << 1 << 0 << false << 2 << QString();
    // Both due in one step: the first runs, the clock halts in front of the second.
    QTest::newRow("second in the same step") << 0 << 1 << false << 2 << QStringLiteral("E0");
    QTest::newRow("panel closed") << 1 << 2 << true << 6 << QStringLiteral("E0,E1");
}

void TestMEventsView::markedEventStopsTheClock()
{
    QFETCH(int, spacing);
    QFETCH(int, marked);
    QFETCH(bool, hidden);
    QFETCH(int, steps);
    QFETCH(QString, ranBefore);
    makeView(3, spacing);
    Battle *battle = _battle->get();
    battle->slotSetSpeed(Speed10x); // 500 ms a step
    const QString name = QStringLiteral("E%1").arg(marked);
    selectRows({marked});
    press("askbutton");
    if (hidden)
        _view->hide();

    for (int i = 0; i < steps - 1; ++i) {
        step(battle);
        QCOMPARE(battle->info().runState, int(BattleInfo::Running));
    }
    step(battle);
    // Stopped, in front of the marked event, with what came before it done.
    QCOMPARE(battle->info().runState, int(BattleInfo::Paused));
    QCOMPARE(executed.join(QLatin1Char(',')), ranBefore);
    QCOMPARE(pending(battle).value(0), name);
    QVERIFY(battle->currentTime() >= noon.addSecs(1 + marked * spacing));
    QVERIFY(markedNames(battle).isEmpty()); // the battle took the mark off
    QVERIFY2(_environment.lines.filter(QStringLiteral("Order for ") + name).size() == 1,
             qPrintable(_environment.lines.join(QLatin1Char('\n'))));
    // The rows after those events ran; the halted row keeps its picture.
    if (hidden)
        _view->show();
    QCOMPARE(rows(), pending(battle));
    QCOMPARE(askedRows(), QStringList({name}));

    // Going on runs it and does not stop there again.
    step(battle);
    QCOMPARE(battle->info().runState, int(BattleInfo::Running));
    QVERIFY(executed.contains(name));
    QCOMPARE(rows(), pending(battle));
    QVERIFY(askedRows().isEmpty());
}

void TestMEventsView::rowsFollowTheListAndKeepTheirSelection()
{
    makeView(4, 2); // 1, 3, 5 and 7 s after noon
    Battle *battle = _battle->get();
    battle->slotSetSpeed(Speed10x); // 0.5 s a step
    selectRows({1, 3});
    step(battle);
    step(battle); // E0 runs
    add(QStringLiteral("Late"), 10);
    add(QStringLiteral("Early"), 3); // after E1, as it is dated with it
    step(battle);
    QCOMPARE(executed, QStringList({QStringLiteral("E0")}));
    QCOMPARE(rows(), pending(battle));
    QCOMPARE(rows(),
             QStringList({QStringLiteral("E1"), QStringLiteral("Early"), QStringLiteral("E2"),
                          QStringLiteral("E3"), QStringLiteral("Late")}));
    QStringList selected;
    for (QTreeWidgetItem *item : list()->selectedItems())
        selected << item->text(MEventsListView::ObjectColumn);
    selected.sort();
    QCOMPARE(selected, QStringList({QStringLiteral("E1"), QStringLiteral("E3")}));
    QCOMPARE(list()->row(1)->text(MEventsListView::DescriptionColumn),
             QStringLiteral("Order for Early"));
}

void TestMEventsView::oldSelectionNeverReachesAGoneEvent_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("expectedMarks");
    QTest::addColumn<QString>("expectedPending");
    QTest::newRow("ask") << QStringLiteral("askbutton") << QStringLiteral("E3")
                         << QStringLiteral("New,E3");
    QTest::newRow("execute") << QStringLiteral("executebutton") << QString()
                             << QStringLiteral("New,E3");
    QTest::newRow("remove") << QStringLiteral("removebutton") << QString() << QStringLiteral("New");
}

void TestMEventsView::oldSelectionNeverReachesAGoneEvent()
{
    // E1 runs, E2 is struck off behind the panel's back and a new event takes its place
    // (likely in the very memory E2 had); the rows of all three were selected.
    QFETCH(QString, button);
    QFETCH(QString, expectedMarks);
    QFETCH(QString, expectedPending);
    makeView(4);
    Battle *battle = _battle->get();
    TestEvent::recycle = true;
    if (button == QLatin1String("executebutton")) {
        selectRows({3});
        press("askbutton");
    }
    selectRows({1, 2, 3});
    battle->setCurrentTime(noon.addSecs(2));
    battle->refresh(); // E0 and E1 run
    const MEvent *e2 = battle->events()->list().begin()->second.get();
    QCOMPARE(e2->objectName(), QStringLiteral("E2"));
    battle->events()->remove(e2);
    add(QStringLiteral("New"), 3); // dated as E2 was; nothing tells the panel
    QCOMPARE(battle->events()->list().begin()->second.get(), e2);
    press(qPrintable(button));
    QCOMPARE(markedNames(battle).join(QLatin1Char(',')), expectedMarks);
    QCOMPARE(pending(battle).join(QLatin1Char(',')), expectedPending);
    QCOMPARE(rows(), pending(battle));
    QVERIFY(askedRows().join(QLatin1Char(',')) == expectedMarks);
}

void TestMEventsView::removeStrikesOffTheSelection_data()
{
    QTest::addColumn<QString>("selection");
    QTest::addColumn<QString>("left");
    QTest::addColumn<bool>("modified");
    QTest::newRow("two") << QStringLiteral("0,2") << QStringLiteral("E1,E3") << true;
    QTest::newRow("all") << QStringLiteral("0,1,2,3") << QString() << true;
    QTest::newRow("nothing selected") << QString() << QStringLiteral("E0,E1,E2,E3") << false;
}

void TestMEventsView::removeStrikesOffTheSelection()
{
    QFETCH(QString, selection);
    QFETCH(QString, left);
    QFETCH(bool, modified);
    makeView(4);
    Battle *battle = _battle->get();
    if (!selection.isEmpty())
        selectRows(indices(selection));
    press("removebutton");
    QCOMPARE(pending(battle).join(QLatin1Char(',')), left);
    QCOMPARE(rows(), pending(battle));
    QCOMPARE(battle->isModified(), modified);
    QVERIFY(executed.isEmpty());
    // What is left runs at its time, the rest never.
    battle->setCurrentTime(noon.addSecs(10));
    battle->refresh();
    QCOMPARE(executed.join(QLatin1Char(',')), left);
    QVERIFY(rows().isEmpty());
}

void TestMEventsView::filmPanelHasNoButtons()
{
    makeView(2, 1, true);
    for (const char *name : {"executebutton", "askbutton", "removebutton"}) {
        auto *tool = _view->findChild<QToolButton *>(QLatin1String(name));
        QVERIFY2(tool && !tool->isVisible(), name);
    }
    QCOMPARE(rows(), pending(_battle->get()));
    // The rows go on following the film.
    _battle->get()->setCurrentTime(noon.addSecs(1));
    _battle->get()->refresh();
    QCOMPARE(rows(), QStringList({QStringLiteral("E1")}));
}

void TestMEventsView::buttonPictures_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("hueFrom");
    QTest::addColumn<int>("hueTo");
    QTest::addColumn<int>("valueFrom");
    QTest::addColumn<int>("valueTo");
    QTest::newRow("execute, blue") << QStringLiteral("execute.png") << 200 << 240 << 120 << 255;
    QTest::newRow("ask, red") << QStringLiteral("ask.png") << -15 << 15 << 150 << 255;
    QTest::newRow("remove, dark red") << QStringLiteral("remove.png") << -15 << 15 << 60 << 149;
}

void TestMEventsView::buttonPictures()
{
    QFETCH(QString, name);
    QFETCH(int, hueFrom);
    QFETCH(int, hueTo);
    QFETCH(int, valueFrom);
    QFETCH(int, valueTo);
    const QImage image = MImages::image(name).convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(image.size(), QSize(16, 16));
    // The colour of the drawing: the most saturated opaque pixels, white and edges aside.
    double r = 0, g = 0, b = 0;
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (pixel.alpha() < 250 || pixel.hsvSaturation() < 128)
                continue;
            r += pixel.red();
            g += pixel.green();
            b += pixel.blue();
            ++count;
        }
    QVERIFY2(count > 20, qPrintable(QString::number(count)));
    const QColor mean(int(r / count), int(g / count), int(b / count));
    int hue = mean.hsvHue();
    if (hue > 180)
        hue -= hueFrom < 0 ? 360 : 0;
    QVERIFY2(hue >= hueFrom && hue <= hueTo, qPrintable(QString::number(hue)));
    QVERIFY2(mean.value() >= valueFrom && mean.value() <= valueTo,
             qPrintable(QString::number(mean.value())));
}

QTEST_MAIN(TestMEventsView)
#include "tst_meventsview.moc"
