// The picture collection as the window links it: every name the program asks for is
// there at the size it is drawn for, ship pictures show their side and type, and
// anything else gives an empty image. With MERNAV_SCREENSHOTS set, a contact sheet
// of the whole collection is saved there to be looked at.

#include "mernav/storage/mimages.h"

#include <QBitmap>
#include <QDir>
#include <QPainter>
#include <QPixmap>
#include <QTest>

namespace {

const QStringList shipStems = {QStringLiteral("battleship"),  QStringLiteral("armoredcruiser"),
                               QStringLiteral("cruiser"),     QStringLiteral("destroyer"),
                               QStringLiteral("torpedoboat"), QStringLiteral("ship")};

struct Named
{
    QString name;
    QSize size;
    int depth;
};

// The collection as the program uses it.
QList<Named> collection()
{
    QList<Named> all = {
        {QStringLiteral("splash.jpg"), {500, 293}, 32},
        {QStringLiteral("mernav.png"), {32, 32}, 32},
        {QStringLiteral("designer_resetproperty.png"), {7, 6}, 32},
        {QStringLiteral("folder_closed.png"), {16, 16}, 32},
        {QStringLiteral("folder_open.png"), {16, 16}, 32},
    };
    for (const char *name : {"zoomin.png", "zoomout.png", "fullview.png"})
        all.append({QString::fromLatin1(name), {22, 22}, 32});
    for (const char *name :
         {"select.png", "scale.png", "connect.png", "group.png", "ungroup.png", "order.png",
          "show_connections.png", "hide_connections.png", "manual.png", "auto.png"})
        all.append({QString::fromLatin1(name), {24, 24}, 32});
    for (const QString &stem : shipStems)
        for (int side = 0; side < 3; ++side)
            all.append({stem + QString::number(side) + QStringLiteral(".bmp"), {30, 60}, 8});
    for (int country = 0; country < 3; ++country)
        all.append({QStringLiteral("flag%1.png").arg(country), {32, 23}, 32});
    return all;
}

QImage shipPicture(const QString &stem, int side)
{
    return MImages::image(stem + QString::number(side) + QStringLiteral(".bmp"))
        .convertToFormat(QImage::Format_RGB32);
}

bool isBackground(QRgb pixel)
{
    return qRed(pixel) > 240 && qGreen(pixel) > 240 && qBlue(pixel) > 240;
}

// Pixels of the hull, and the hull's mean colour.
int hullArea(const QImage &picture, QColor *mean = nullptr)
{
    int count = 0;
    double r = 0, g = 0, b = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb pixel = picture.pixel(x, y);
            if (isBackground(pixel))
                continue;
            ++count;
            r += qRed(pixel);
            g += qGreen(pixel);
            b += qBlue(pixel);
        }
    if (mean && count)
        *mean = QColor(int(r / count), int(g / count), int(b / count));
    return count;
}

int hullWidthAt(const QImage &picture, int y)
{
    int width = 0;
    for (int x = 0; x < picture.width(); ++x)
        width += isBackground(picture.pixel(x, y)) ? 0 : 1;
    return width;
}

} // namespace

class TestMImages : public QObject
{
    Q_OBJECT

private slots:
    void everyNameResolves_data();
    void everyNameResolves();
    void unknownNamesAreEmpty_data();
    void unknownNamesAreEmpty();
    void shipPicturesShowTheirSide_data();
    void shipPicturesShowTheirSide();
    void shipPicturesShowTheirType();
    void flags();
    void contactSheet();
};

void TestMImages::everyNameResolves_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("depth");
    for (const Named &named : collection())
        QTest::newRow(qPrintable(named.name)) << named.name << named.size << named.depth;
}

void TestMImages::everyNameResolves()
{
    QFETCH(QString, name);
    QFETCH(QSize, size);
    QFETCH(int, depth);
    const QImage image = MImages::image(name);
    QVERIFY(!image.isNull());
    QCOMPARE(image.size(), size);
    QCOMPARE(image.depth(), depth);
    // Something is drawn: not one flat colour.
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    bool varies = false;
    for (int y = 0; y < argb.height() && !varies; ++y)
        for (int x = 0; x < argb.width() && !varies; ++x)
            varies = argb.pixel(x, y) != argb.pixel(0, 0);
    QVERIFY(varies);
}

void TestMImages::unknownNamesAreEmpty_data()
{
    QTest::addColumn<QString>("name");
    // The base object's default picture is deliberately not in the collection.
    QTest::newRow("default object picture") << QStringLiteral("shipbase.png");
    QTest::newRow("empty") << QString();
    QTest::newRow("no such") << QStringLiteral("nosuch.png");
    QTest::newRow("side 3") << QStringLiteral("battleship3.bmp");
    QTest::newRow("letter case") << QStringLiteral("Battleship1.bmp");
    QTest::newRow("other suffix") << QStringLiteral("battleship1.png");
    QTest::newRow("stem only") << QStringLiteral("battleship");
    QTest::newRow("with folder") << QStringLiteral("images/mernav.png");
    QTest::newRow("out of the collection") << QStringLiteral("../images/mernav.png");
}

void TestMImages::unknownNamesAreEmpty()
{
    QFETCH(QString, name);
    QVERIFY(MImages::image(name).isNull());
}

void TestMImages::shipPicturesShowTheirSide_data()
{
    QTest::addColumn<QString>("stem");
    for (const QString &stem : shipStems)
        QTest::newRow(qPrintable(stem)) << stem;
}

void TestMImages::shipPicturesShowTheirSide()
{
    QFETCH(QString, stem);
    QColor none, first, second;
    hullArea(shipPicture(stem, 0), &none);
    hullArea(shipPicture(stem, 1), &first);
    hullArea(shipPicture(stem, 2), &second);
    // The families of the map's smallest marks: no side blue, side 1 red, side 2 black.
    QVERIFY2(none.blue() > none.red() + 40, qPrintable(none.name()));
    QVERIFY2(first.red() > first.blue() + 60 && first.red() > first.green() + 60,
             qPrintable(first.name()));
    QVERIFY2(second.lightness() < 110 && qAbs(second.red() - second.blue()) < 20,
             qPrintable(second.name()));

    // The map masks the picture by its corner colour: the corners are background and
    // the hull amidships is not.
    for (int side = 0; side < 3; ++side) {
        const QImage picture = shipPicture(stem, side);
        const QImage mask = picture.createHeuristicMask();
        QCOMPARE(mask.pixelIndex(0, 0), mask.pixelIndex(29, 59));
        QVERIFY(mask.pixelIndex(15, 30) != mask.pixelIndex(0, 0));
    }
}

void TestMImages::shipPicturesShowTheirType()
{
    // Every hull spans the frame's width (the map stretches it to the true beam); the
    // types differ in their lines, from the full battleship to the fine torpedo boat.
    const QStringList byFullness = {QStringLiteral("battleship"), QStringLiteral("armoredcruiser"),
                                    QStringLiteral("cruiser"), QStringLiteral("destroyer"),
                                    QStringLiteral("torpedoboat")};
    for (int side = 0; side < 3; ++side) {
        for (int i = 1; i < byFullness.size(); ++i)
            QVERIFY2(hullArea(shipPicture(byFullness[i - 1], side)) >
                         hullArea(shipPicture(byFullness[i], side)),
                     qPrintable(byFullness[i]));
        for (const QString &stem : shipStems) {
            const QImage picture = shipPicture(stem, side);
            QVERIFY2(hullWidthAt(picture, 30) >= 26, qPrintable(stem));
            // Bow up: the map turns the picture by the heading, clockwise from north.
            QVERIFY2(hullWidthAt(picture, 2) < hullWidthAt(picture, 30), qPrintable(stem));
            QVERIFY2(hullWidthAt(picture, 2) < hullWidthAt(picture, 58), qPrintable(stem));
        }
    }
    QVERIFY(shipPicture(QStringLiteral("ship"), 1) != shipPicture(QStringLiteral("cruiser"), 1));
}

void TestMImages::flags()
{
    // By country code; a code outside the table shows the unknown country.
    for (int country = 0; country < 3; ++country)
        QCOMPARE(MImages::flag(country), MImages::image(QStringLiteral("flag%1.png").arg(country)));
    QCOMPARE(MImages::flag(7), MImages::flag(0));
    QCOMPARE(MImages::flag(-1), MImages::flag(0));

    const QImage unknown = MImages::flag(0);
    QCOMPARE(QColor(unknown.pixel(0, 0)), QColor(Qt::black));
    QCOMPARE(qGray(unknown.pixel(16, 11)), qGray(qRgb(0xa0, 0xa0, 0xa0)));
    const QImage japan = MImages::flag(1);
    QVERIFY(qRed(japan.pixel(16, 11)) > 150 && qBlue(japan.pixel(16, 11)) < 80);
    QCOMPARE(QColor(japan.pixel(3, 3)), QColor(Qt::white));
    const QImage russia = MImages::flag(2);
    QCOMPARE(QColor(russia.pixel(16, 3)), QColor(Qt::white));
    QVERIFY(qBlue(russia.pixel(16, 11)) > 150 && qRed(russia.pixel(16, 11)) < 60);
    QVERIFY(qRed(russia.pixel(16, 19)) > 150 && qBlue(russia.pixel(16, 19)) < 60);
}

void TestMImages::contactSheet()
{
    const QString folder = qEnvironmentVariable("MERNAV_SCREENSHOTS");
    if (folder.isEmpty())
        QSKIP("MERNAV_SCREENSHOTS names no folder to save the sheet in");
    // Every picture at four times its size on the map's sea colour, the splash below.
    const int zoom = 4, cell = 140, columns = 8;
    const QList<Named> all = collection();
    const int rows = int((all.size() - 1 + columns - 1) / columns);
    QImage sheet(std::max(columns * cell, 530 + 18 * 31), rows * (cell + 20) + 293 + 20,
                 QImage::Format_RGB32);
    sheet.fill(QColor(0xdd, 0xe8, 0xf0));
    QPainter p(&sheet);
    int index = 0;
    for (const Named &named : all) {
        const QImage image = MImages::image(named.name);
        if (named.name == QLatin1String("splash.jpg")) {
            p.drawImage(QPoint(10, rows * (cell + 20) + 10), image);
            continue;
        }
        const QPoint corner((index % columns) * cell, (index / columns) * (cell + 20));
        const QImage big = image.scaled(image.size() * std::min(zoom, 120 / image.height()));
        p.drawImage(corner + QPoint((cell - big.width()) / 2, (cell - big.height()) / 2), big);
        p.setPen(Qt::black);
        p.drawText(QRect(corner + QPoint(0, cell), QSize(cell, 20)), Qt::AlignCenter, named.name);
        ++index;
    }
    // As the map shows them: stretched to a ship's beam and length, masked, turned.
    const int strip = rows * (cell + 20) + 10;
    int x = 530;
    for (const QString &stem : shipStems)
        for (int side = 0; side < 3; ++side) {
            const QImage picture =
                MImages::image(stem + QString::number(side) + QStringLiteral(".bmp"))
                    .convertToFormat(QImage::Format_RGB32);
            for (QSize size : {QSize(9, 48), QSize(5, 24)}) {
                QImage scaled =
                    picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
                QPixmap pixmap = QPixmap::fromImage(scaled);
                pixmap.setMask(QBitmap::fromImage(scaled.createHeuristicMask()));
                p.save();
                p.translate(x, strip + (size.height() > 30 ? 40 : 110));
                p.rotate(30);
                p.drawPixmap(-size.width() / 2, -size.height() / 2, pixmap);
                p.restore();
            }
            x += 31;
        }
    p.end();
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(sheet.save(QDir(folder).filePath(QStringLiteral("images.png"))));
}

QTEST_MAIN(TestMImages)
#include "tst_mimages.moc"
