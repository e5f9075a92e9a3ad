// Headless: the core alone links no pictures, so every name gives an empty image and
// nothing that asks for one (a ship's icon) fails.

#include "mernav/model/mship.h"
#include "mernav/storage/mimages.h"

#include <QTest>

class TestMImagesHeadless : public QObject
{
    Q_OBJECT

private slots:
    void everyNameIsEmpty_data();
    void everyNameIsEmpty();
    void shipIconIsEmpty();
};

void TestMImagesHeadless::everyNameIsEmpty_data()
{
    QTest::addColumn<QString>("name");
    for (const char *name : {"splash.jpg", "mernav.png", "zoomin.png", "battleship1.bmp",
                             "ship0.bmp", "flag2.png", "designer_resetproperty.png"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void TestMImagesHeadless::everyNameIsEmpty()
{
    QFETCH(QString, name);
    QVERIFY(MImages::image(name).isNull());
}

void TestMImagesHeadless::shipIconIsEmpty()
{
    MShip ship;
    ship.setSide(1);
    QVERIFY(MImages::flag(1).isNull());
    QVERIFY(ship.icon().isNull());
}

QTEST_GUILESS_MAIN(TestMImagesHeadless)
#include "tst_mimages.moc"
