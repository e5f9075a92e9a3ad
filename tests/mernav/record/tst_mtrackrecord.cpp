// The record of every program the ships ran, behind the tracks on the map: it must
// give each ship's position exactly as the battle did, beyond the few programs a ship's
// own history keeps, and follow the clock back when a film is rebuilt earlier.

#include "mernav/ai/mmode.h"
#include "mernav/model/battle.h"
#include "mernav/model/battleobject.h"
#include "mernav/record/mtrackexport.h"
#include "mernav/record/mtrackrecord.h"
#include "mernav/storage/mscenarioheader.h"

#include "testutils.h"

#include <QTest>

#include <algorithm>
#include <map>

class TestMTrackRecord : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void givesEveryPositionOfTheRun();
    void followsAJumpBack();
    void followsTheFilmsJumps();

private:
    MScenarioStart filmAt(const QDateTime &start) const { return {_film, start}; }
    // The film played from its begin for `seconds`, sampled every `every` seconds; the
    // record, when given, updated on every step.
    MTrackExport play(int seconds, int every, MTrackRecord *record = nullptr) const;
    // Every sampled row of `samples` up to `until` lies where the record puts it.
    void agrees(const MTrackRecord &record, const MTrackExport &samples, const QDateTime &until);

    testutils::IsolatedEnvironment _environment;
    QString _film;
    QDateTime _begin;
};

void TestMTrackRecord::initTestCase()
{
    for (const char *folder : {"data", "common"})
        QVERIFY(testutils::copyTree(QStringLiteral(MERNAV_SOURCE_DIR "/") + QLatin1String(folder),
                                    _environment.path(QLatin1String(folder))));
    // Half an hour of the drill under automatic control, saved: a record of many orders.
    const QString drill = _environment.path(QStringLiteral("data/drill.xml"));
    _begin = MScenarioHeader(drill).beginDate();
    MMode game(MMode::Game, {drill, _begin});
    game.battle()->slotSetSpeed(Speed60x);
    while (game.battle()->currentTime() < _begin.addSecs(1800))
        game.battle()->tick();
    _film = _environment.path(QStringLiteral("save/drillgame.xml"));
    game.saveAs(_film, Battle::Overwrite::Confirmed);
}

MTrackExport TestMTrackRecord::play(int seconds, int every, MTrackRecord *record) const
{
    MTrackExport samples;
    MMode film(MMode::Film, filmAt(_begin));
    film.battle()->slotSetSpeed(Speed60x);
    QDateTime next = _begin;
    while (film.battle()->currentTime() < _begin.addSecs(seconds)) {
        if (film.battle()->currentTime() >= next) {
            samples.sample(film.battle());
            next = next.addSecs(every);
        }
        film.battle()->tick();
        if (record)
            record->update(film.battle());
    }
    return samples;
}

void TestMTrackRecord::agrees(const MTrackRecord &record, const MTrackExport &samples,
                              const QDateTime &until)
{
    std::map<QString, const MTrackRecord::Track *> byName;
    for (const MTrackRecord::Track &track : record.tracks())
        byName[track.name] = &track;
    int compared = 0;
    for (const MTrackExport::Row &row : samples.rows()) {
        if (row.time > until)
            continue;
        QVERIFY2(byName.count(row.ship), qPrintable(row.ship));
        QPointF at;
        QVERIFY2(MTrackRecord::position(*byName[row.ship], row.time, at),
                 qPrintable(row.ship + row.time.toString(Qt::ISODate)));
        QFUZZY(at.x(), row.x, 1e-12);
        QFUZZY(at.y(), row.y, 1e-12);
        ++compared;
    }
    QVERIFY(compared > 100);
}

void TestMTrackRecord::givesEveryPositionOfTheRun()
{
    MMode film(MMode::Film, filmAt(_begin));
    Battle *battle = film.battle();
    battle->slotSetSpeed(Speed60x);
    MTrackRecord record;
    QCOMPARE(record.update(battle) & MTrackRecord::NewTrack, unsigned(MTrackRecord::NewTrack));
    MTrackExport samples;
    QDateTime next = _begin;
    while (battle->currentTime() < _begin.addSecs(1800)) {
        if (battle->currentTime() >= next) {
            samples.sample(battle);
            next = next.addSecs(30);
        }
        battle->tick();
        record.update(battle);
    }
    agrees(record, samples, battle->currentTime());
    QCOMPARE(std::size_t(samples.ships().size()), record.tracks().size());
    // More programs than a ship's history keeps: the early legs come from the record.
    const auto longest = std::max_element(
        record.tracks().cbegin(), record.tracks().cend(),
        [](const auto &a, const auto &b) { return a.legs.size() < b.legs.size(); });
    QVERIFY2(longest->legs.size() > std::size_t(BattleObject::HistoryLimit),
             qPrintable(QString::number(longest->legs.size())));
    for (const MTrackRecord::Track &track : record.tracks())
        QVERIFY(std::is_sorted(track.legs.cbegin(), track.legs.cend(),
                               [](const auto &a, const auto &b) { return a.start < b.start; }));
    QCOMPARE(record.update(battle), 0u); // nothing new without a step
}

void TestMTrackRecord::followsAJumpBack()
{
    MTrackRecord record;
    const MTrackExport early = play(1500, 60, &record);
    // The film rebuilt at an earlier instant, with objects of its own: between the
    // orders of the line's turn in succession at 20 minutes.
    const QDateTime back = _begin.addSecs(1230);
    int after = 0;
    for (const MTrackRecord::Track &track : record.tracks())
        after += int(std::count_if(track.legs.cbegin(), track.legs.cend(),
                                   [&](const auto &leg) { return leg.start > back; }));
    QVERIFY(after > 0);
    MMode rebuilt(MMode::Film, filmAt(back));
    Battle *battle = rebuilt.battle();
    battle->slotSetSpeed(Speed60x);
    QVERIFY(record.update(battle) & MTrackRecord::Cut);
    QCOMPARE(record.time(), back);
    for (const MTrackRecord::Track &track : record.tracks())
        for (const MTrackRecord::Leg &leg : track.legs)
            QVERIFY2(leg.start <= back, qPrintable(track.name));
    agrees(record, early, back);
    // And on from there with the new objects' programs.
    MTrackExport later;
    while (battle->currentTime() < _begin.addSecs(1680)) {
        later.sample(battle);
        for (int i = 0; i < 20; ++i) {
            battle->tick();
            record.update(battle);
        }
    }
    agrees(record, later, battle->currentTime());
    agrees(record, early, battle->currentTime());
}

void TestMTrackRecord::followsTheFilmsJumps()
{
    const MTrackExport played = play(1800, 30);
    // One jump over the whole record gives each ship more orders than its history keeps.
    MMode film(MMode::Film, filmAt(_begin));
    Battle *battle = film.battle();
    battle->slotSetSpeed(Speed60x);
    MTrackRecord record;
    record.update(battle);
    const QDateTime end = _begin.addSecs(1800);
    battle->seek(end);
    record.update(battle);
    agrees(record, played, battle->currentTime());
    // Back into the turn in succession, then forward again.
    const QDateTime back = _begin.addSecs(1230);
    battle->seek(back);
    QVERIFY(record.update(battle) & MTrackRecord::Cut);
    agrees(record, played, back);
    battle->seek(end);
    record.update(battle);
    agrees(record, played, battle->currentTime());
}

QTEST_GUILESS_MAIN(TestMTrackRecord)
#include "tst_mtrackrecord.moc"
