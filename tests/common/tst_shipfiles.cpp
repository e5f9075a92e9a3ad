// The shipped ship-class files against the facts they were made from.

#include "mernav/model/mship.h"
#include "mernav/model/mships.h"

#include "testutils.h"

#include <QFile>
#include <QTest>

#include <cmath>
#include <map>

namespace {
// The columns of one CSV row that the test compares; the ship's name is the key of the map, not a
// field.
struct Fact
{
    QString type;
    double length = 0.0;
    double beam = 0.0;
    double speed = 0.0;
    double displacement = 0.0;
};

// The few columns we need of a CSV with quoted fields.
std::map<QString, Fact> readFacts(const QString &path)
{
    // Keyed by name, so a repeated name keeps only its last row. A file that cannot be opened
    // gives an empty map, which the size check in shipsMatchTheirFacts turns into a failure.
    std::map<QString, Fact> facts;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return facts;
    bool header = true;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (header || line.isEmpty()) {
            header = false;
            continue;
        }
        QStringList fields;
        QString field;
        bool quoted = false;
        for (const QChar c : line) {
            // A quote only toggles the state and is dropped, so "a,b",c splits into a,b and c. A
            // doubled quote toggles twice and leaves nothing in the field.
            if (c == QLatin1Char('"'))
                quoted = !quoted;
            else if (c == QLatin1Char(',') && !quoted)
                fields.append(std::exchange(field, QString()));
            else
                field.append(c);
        }
        // No comma follows the last field, so the loop has not stored it yet.
        fields.append(field);
        // A row needs at least seven fields; the second is not used. Text that is not a number
        // becomes 0.
        facts[fields[0]] = {fields[2], fields[3].toDouble(), fields[4].toDouble(),
                            fields[5].toDouble(), fields[6].toDouble()};
    }
    return facts;
}
} // namespace

class TestShipFiles : public QObject
{
    Q_OBJECT

private slots:
    void shipsMatchTheirFacts_data();
    void shipsMatchTheirFacts();
    void bothFilesLoadIntoOneTree();
};

void TestShipFiles::shipsMatchTheirFacts_data()
{
    // Qt Test runs shipsMatchTheirFacts once per row; the file column picks both the CSV and the
    // XML.
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("navy");
    QTest::newRow("russia") << "russia"
                            << "Imperial Russian Navy";
    QTest::newRow("japan") << "japan"
                           << "Imperial Japanese Navy";
}

void TestShipFiles::shipsMatchTheirFacts()
{
    QFETCH(QString, file);
    QFETCH(QString, navy);
    const auto facts =
        readFacts(QStringLiteral(MERNAV_SOURCE_DIR "/tools/shipdata/%1.csv").arg(file));
    QVERIFY(facts.size() > 40);
    MShips ships;
    ships.loadShipsFile(QStringLiteral(MERNAV_SOURCE_DIR "/common/%1.xml").arg(file));
    const BattleObjects navies = ships.unusedShips()->collect(BattleObject::Children);
    // A mismatch returns from the test here, so begin() is never dereferenced on an empty
    // collection.
    QCOMPARE(navies.size(), std::size_t(1));
    QCOMPARE((*navies.begin())->name(), navy);

    const BattleObjects loaded = ships.unusedShips()->collect(BattleObject::Ships);
    // The loop below goes only from loaded ships to facts; the equal count is what catches a fact
    // with no ship.
    QCOMPARE(loaded.size(), facts.size());
    const QDateTime t;
    for (BattleObject *object : loaded) {
        const auto found = facts.find(object->name());
        QVERIFY2(found != facts.end(), qPrintable(object->name()));
        const Fact &fact = found->second;
        QCOMPARE(vesselTypeKeyword(object->vesselType()), fact.type);
        QCOMPARE(object->length(), fact.length / 1852.0);
        QCOMPARE(object->width(), fact.beam / 1852.0);
        QCOMPARE(object->maxSpeed(t), fact.speed);
        // One size unit per 250 of displacement, halves rounded up, at least 1: 375 gives
        // floor(1.5 + 0.5) = 2, while 100 gives floor(0.9) = 0, raised to 1.
        const int size = std::max(1, int(std::floor(fact.displacement / 250.0 + 0.5)));
        QCOMPARE(object->size(), size);
        // Not in the file: the class default for the size.
        QCOMPARE(object->turnRadius(t), defaultTurnRadius(size));
        // Every ship sits in a named division or squadron, not loose under the navy.
        QVERIFY2(object->parent() != *navies.begin(), qPrintable(object->name()));
    }
}

void TestShipFiles::bothFilesLoadIntoOneTree()
{
    // Declared before ships, so it is in place for both loads and is destroyed after them.
    testutils::IsolatedEnvironment env;
    MShips ships;
    ships.loadShipsFile(QStringLiteral(MERNAV_SOURCE_DIR "/common/russia.xml"));
    ships.loadShipsFile(QStringLiteral(MERNAV_SOURCE_DIR "/common/japan.xml"));
    ships.reindex();
    // One navy from each file: the second load must add to the tree, not replace what the first
    // put there.
    QCOMPARE(ships.unusedShips()->collect(BattleObject::Children).size(), std::size_t(2));
    QVERIFY(ships.find(QStringLiteral("Mikasa")));
    QVERIFY(ships.find(QStringLiteral("Knyaz Suvorov")));
    QVERIFY(env.environment.lines.isEmpty());
}

QTEST_GUILESS_MAIN(TestShipFiles)
#include "tst_shipfiles.moc"
