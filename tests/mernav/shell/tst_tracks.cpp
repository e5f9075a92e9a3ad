// The tracks, the range and bearing, and the exports in the window, on a film of a
// saved Tsushima game: tracks off until asked for and kept with the layout, the
// exported tracks byte for byte those of the runner on the same record, pictures that
// open and show the chart, the range line of two selected ships.

#include "mernav/map/mcanvastracks.h"
#include "mernav/model/mship.h"
#include "mernav/shell/mappmodes.h"
#include "mernav/shell/mdisplayunits.h"
#include "mernav/storage/mscenarioheader.h"
#include "mernav/storage/mseamap.h"

#include "testutils.h"
#include "userdriver.h"

#include <QDateTimeEdit>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPainter>
#include <QProcess>
#include <QSet>
#include <QStatusBar>
#include <QSvgRenderer>
#include <QXmlStreamReader>

using namespace userdriver;

namespace {
const QColor land(0xc9, 0xb9, 0x8b); // Tsushima's islands

// Counts exact matches only, so blended pixels along a coast are left out. Setting the top byte
// makes the pixel opaque like the wanted colour: 0x00c9b98b becomes 0xffc9b98b and matches.
int landPixels(const QImage &image)
{
    int count = 0;
    const QRgb wanted = land.rgb();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += (image.pixel(x, y) | 0xff000000) == wanted;
    return count;
}
} // namespace

class TestTracks : public QObject
{
    Q_OBJECT

public:
    explicit TestTracks(const QString &home) : _home(home) {}

private slots:
    void initTestCase();
    void tracksOffByDefaultThenKept();
    void exportTracksAsTheRunner_data();
    void exportTracksAsTheRunner();
    void exportErrorNamesTheFile();
    void exportPicture_data();
    void exportPicture();
    void rangeAndBearingOfTwoShips();
    // Has to stay last: Qt Test runs the slots in the order declared here, and this one leaves the
    // film that the tests before it work on.
    void gameOffersNoRecordExport();

private:
    QByteArray runner(const QStringList &arguments);
    // As the user opens the film: File > Open, Film, the saved file, from its beginning.
    void openFilm()
    {
        // Queued before the action is triggered, because the dialog is answered while the trigger
        // is still running.
        user.dialogs << [this](QDialog *dialog) {
            click(dialog->findChild<QAbstractButton *>(QStringLiteral("_buttonPlay")));
            // The table and the date field are searched inside the film page, so that the ones of
            // another page cannot be taken by mistake.
            auto *page = dialog->findChild<QWidget *>(QStringLiteral("_playOpenPage"));
            clickRow(page->findChild<MScenarioTable *>(), MScenarioTable::FileColumn,
                     QFileInfo(_film).fileName());
            page->findChild<QDateTimeEdit *>(QStringLiteral("dtEdit"))->setDateTime(_begin);
            click(dialog->findChild<QPushButton *>(QStringLiteral("_buttonOk")));
            return dialog->result();
        };
        // The last change may already read "-1>0" from an earlier opening, so waiting for that
        // text alone could end at once. The list must also grow by two entries.
        const int before = _changes.size();
        action(QStringLiteral("fileOpenAction"))->trigger();
        QVERIFY(user.dialogs.isEmpty());
        QTRY_VERIFY2(_changes.size() >= before + 2 && _changes.last() == QLatin1String("-1>0"),
                     qPrintable(_changes.join(QStringLiteral(" | "))));
        QTRY_VERIFY(map() && map()->hasView());
    }
    void tickMinutes(int minutes)
    {
        // Stops at the first tick that reaches or passes the target, so 2 means at least 120
        // seconds of the battle's time.
        const QDateTime until = battle()->currentTime().addSecs(60 * minutes);
        while (battle()->currentTime() < until)
            battle()->tick();
    }
    // Answers the save-file dialog with a name and a filter; the rest goes to the user.
    void answerSave(const QString &fileName, const QString &filter = QString())
    {
        // The hook is called after this method has returned, hence the captures by value. It stays
        // in force until answerUser() replaces it, so the tests call that right after the export.
        MDialogs::setHook([=](const MDialogs::Request &request) {
            // Other requests still go to the user, which lets a test answer the options dialog of
            // the tracks export through its queue.
            if (request.kind != MDialogs::Kind::SaveFile)
                return user(request);
            MDialogs::Answer answer;
            answer.fileName = fileName;
            answer.selectedFilter = filter;
            return answer;
        });
    }
    // Puts the ordinary answering back. Without it, a later save dialog would still get the file
    // name of the test before.
    void answerUser()
    {
        MDialogs::setHook([](const MDialogs::Request &request) { return user(request); });
    }

    QStringList _changes; // "from>to" of every mode change
    QString _home;
    // Written once by initTestCase() and then shared: the window opens it as a film and as a game,
    // and the runner reads it for its own export.
    QString _film;
    QDateTime _begin;
    // Takes the exported files and the runner's table, and is deleted with its contents when the
    // test object goes.
    QTemporaryDir _out;
};

QByteArray TestTracks::runner(const QStringList &arguments)
{
    QProcess sim;
    // Starts from the system's environment, so that the runner still finds its libraries, and adds
    // the home folder that the window uses.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("MERNAV_HOME"), _home);
    sim.setProcessEnvironment(environment);
    sim.start(QStringLiteral(MERNAV_BIN_DIR "/mernav-sim"), arguments);
    // Waits five minutes at most. A failure is a warning and no more, and what was printed so far
    // is returned, so the callers must check the result themselves.
    if (!sim.waitForFinished(300000) || sim.exitCode() != 0)
        qWarning("runner failed: %s", sim.readAllStandardError().constData());
    return sim.readAllStandardOutput();
}

void TestTracks::initTestCase()
{
    // A quarter of an hour of Tsushima played by the automatic control, saved.
    _film = _home + QStringLiteral("/save/ts.xml");
    runner({_home + QStringLiteral("/data/tsushima.xml"), QStringLiteral("--mode"),
            QStringLiteral("game"), QStringLiteral("--for"), QStringLiteral("15"),
            QStringLiteral("--save-as"), _film, QStringLiteral("--quiet"), QStringLiteral("--out"),
            _out.filePath(QStringLiteral("game.csv"))});
    // The runner reports no failure to its caller, so the saved file itself is the proof that the
    // game was played.
    QVERIFY(QFileInfo::exists(_film));
    _begin = MScenarioHeader(_film).beginDate();
    // Connected before the first mode change, so the log is complete. The modes go in as numbers,
    // which gives the "-1>0" that openFilm() waits for.
    connect(app(), &MApplication::modeChanged, this, [this](MAppModes from, MAppModes to) {
        _changes << QStringLiteral("%1>%2").arg(from).arg(to);
    });
    // The event is made on the heap because the queue takes it over and deletes it. It is handled
    // only when the event loop runs, so the lines below keep trying instead of checking once.
    QCoreApplication::postEvent(app(), new MChangeModeEvent({_film, _begin}, MAppModes::Play));
    QTRY_COMPARE(app()->mode(), Play);
    QTRY_VERIFY(map() && map()->hasView());
    // A fixed size gives the picture export a chart of known extent, as the exported picture must
    // match the viewport's size.
    window()->resize(1000, 760);
    window()->show();
    QVERIFY(QTest::qWaitForWindowExposed(window()));
}

void TestTracks::tracksOffByDefaultThenKept()
{
    QAction *show = action(QStringLiteral("viewTracksAction"));
    QVERIFY(show);
    QVERIFY(show->isCheckable());
    QVERIFY(!show->isChecked());
    QVERIFY(!map()->tracksItem());
    // Two minutes are played with the tracks still hidden. The line has several points as soon as
    // it is shown, so the record does not depend on the tracks being visible.
    tickMinutes(2);
    show->trigger();
    QVERIFY(map()->showsTracks());
    MCanvasTracks *tracks = map()->tracksItem();
    QVERIFY(tracks);
    QVERIFY(map()->trackRecord().tracks().size() > 20);
    const qsizetype before = tracks->line(0).size();
    QVERIFY(before > 1);
    tickMinutes(2);
    // The item must be the same one, grown by the new points, and not a replacement; the old
    // pointer is used again on the next line.
    QCOMPARE(map()->tracksItem(), tracks);
    QVERIFY(tracks->line(0).size() > before);

    action(QStringLiteral("trackLength30"))->trigger();
    QCOMPARE(map()->trackMinutes(), 30);
    // Opened again, the film comes with the tracks as they were left.
    openFilm();
    // The film was four minutes on before, so the clock at the beginning shows that it really was
    // opened anew and that the settings outlived the old view.
    QCOMPARE(battle()->currentTime(), _begin);
    QVERIFY(action(QStringLiteral("viewTracksAction"))->isChecked());
    QVERIFY(action(QStringLiteral("trackLength30"))->isChecked());
    QVERIFY(map()->showsTracks());
    QCOMPARE(map()->trackMinutes(), 30);
    QVERIFY(map()->tracksItem());
}

void TestTracks::exportTracksAsTheRunner_data()
{
    QTest::addColumn<QString>("name");   // as chosen in the dialog
    // The filter matters when the name has no suffix, as in the last row, where "bare" becomes
    // "bare.geojson".
    QTest::addColumn<QString>("filter"); // chosen filter, empty for the first
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("every");
    QTest::addColumn<QString>("format");
    QTest::newRow("csv, the default interval") << "tracks.csv"
                                               << ""
                                               << "tracks.csv"
                                               << "60"
                                               << "csv";
    // This interval and the one in the next row differ from the offered 60, so an export that
    // ignored the dialog's value would not match the runner.
    QTest::newRow("geojson by its suffix") << "tracks.geojson"
                                           << ""
                                           << "tracks.geojson"
                                           << "45"
                                           << "geojson";
    QTest::newRow("geojson by the filter") << "bare"
                                           << "GeoJSON files (*.geojson *.json)"
                                           << "bare.geojson"
                                           << "30"
                                           << "geojson";
}

void TestTracks::exportTracksAsTheRunner()
{
    QFETCH(QString, name);
    QFETCH(QString, filter);
    QFETCH(QString, written);
    QFETCH(QString, every);
    QFETCH(QString, format);
    // Kept because the export goes through the whole record, while the window's own clock must not
    // move.
    const QDateTime clock = battle()->currentTime();
    user.dialogs << [&](QDialog *dialog) {
        // The check macros return nothing and cannot be used in a callback that returns an int. A
        // missing field or a wrong default rejects the dialog instead, so no export is written and
        // the comparison below fails.
        auto *spin = dialog->findChild<QDoubleSpinBox *>(QStringLiteral("everySpinBox"));
        if (!spin)
            return int(QDialog::Rejected);
        if (spin->value() != 60.0) // the runner's default is offered
            return int(QDialog::Rejected);
        spin->setValue(every.toDouble());
        dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
        return dialog->result();
    };
    answerSave(_out.filePath(name), filter);
    QAction *exportTracks = action(QStringLiteral("fileExportTracksAction"));
    QVERIFY(exportTracks->isEnabled());
    exportTracks->trigger();
    answerUser();
    QVERIFY(user.dialogs.isEmpty());
    const QByteArray ours = testutils::readFile(_out.filePath(written));
    // The same film, interval and format as in the window. No output file is named here, so the
    // runner prints the tracks, and runner() returns them.
    const QByteArray theirs =
        runner({_film, QStringLiteral("--mode"), QStringLiteral("film"), QStringLiteral("--every"),
                every, QStringLiteral("--format"), format, QStringLiteral("--quiet")});
    // Without this check a failed runner and a missing export would both be empty and count as
    // equal.
    QVERIFY(!theirs.isEmpty());
    QVERIFY2(ours == theirs,
             qPrintable(QStringLiteral("%1 bytes against %2").arg(ours.size()).arg(theirs.size())));
    // The window's battle is where it was.
    QCOMPARE(battle()->currentTime(), clock);
    if (format == QLatin1String("geojson")) {
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(ours, &error);
        QCOMPARE(error.error, QJsonParseError::NoError);
        const QJsonArray features = document.object().value(QStringLiteral("features")).toArray();
        QSet<QString> names;
        for (const QJsonValue &feature : features) {
            const QJsonObject geometry =
                feature.toObject().value(QStringLiteral("geometry")).toObject();
            QCOMPARE(geometry.value(QStringLiteral("type")).toString(),
                     QStringLiteral("LineString"));
            // A quarter of an hour holds 20 steps of 45 seconds or 30 steps of 30, so more than
            // ten points is well within what a full track gives.
            QVERIFY(geometry.value(QStringLiteral("coordinates")).toArray().size() > 10);
            names.insert(feature.toObject()
                             .value(QStringLiteral("properties"))
                             .toObject()
                             .value(QStringLiteral("name"))
                             .toString());
        }
        // As many different names as features means that no ship appears twice; the next line then
        // asks for as many as the window has tracks.
        QCOMPARE(names.size(), features.size());
        QCOMPARE(qsizetype(names.size()), qsizetype(map()->trackRecord().tracks().size()));
    }
}

void TestTracks::exportErrorNamesTheFile()
{
    // The folders in this path do not exist, so the file cannot be created, although the name
    // itself is a valid answer to the dialog.
    const QString target = _out.filePath(QStringLiteral("missing/folder/tracks.csv"));
    // The options are accepted as offered, so that the export gets as far as opening the file.
    user.dialogs << [](QDialog *dialog) {
        dialog->accept();
        return dialog->result();
    };
    user.boxes.clear();
    answerSave(target);
    action(QStringLiteral("fileExportTracksAction"))->trigger();
    answerUser();
    // Exactly one box: the failure must be told, and told once. The text after the colon is left
    // open, because the system's wording of the reason varies.
    QCOMPARE(user.boxes.size(), 1);
    QVERIFY2(user.boxes.first().startsWith(
                 QStringLiteral("Error: Cannot export the tracks to '%1': ").arg(target)),
             qPrintable(user.boxes.first()));
    QVERIFY(!QFileInfo::exists(target));
}

void TestTracks::exportPicture_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("filter");
    // Tells the test which reader to use for the picture, as the name "bare" does not show it.
    QTest::addColumn<bool>("svg");
    QTest::newRow("png") << "map.png"
                         << "" << false;
    QTest::newRow("svg") << "map.svg"
                         << "" << true;
    QTest::newRow("svg by the filter") << "bare"
                                       << "SVG pictures (*.svg)" << true;
}

void TestTracks::exportPicture()
{
    QFETCH(QString, name);
    QFETCH(QString, filter);
    QFETCH(bool, svg);
    // Works out the name expected on disk: "bare" with the SVG filter becomes "bare.svg", while
    // "map.svg" and "map.png" stay as they are.
    const QString file = _out.filePath(
        svg && !name.endsWith(QLatin1String(".svg")) ? name + QStringLiteral(".svg") : name);
    // A picture left from before must not pass for the new one.
    QFile::remove(file);
    answerSave(_out.filePath(name), filter);
    action(QStringLiteral("fileExportPictureAction"))->trigger();
    answerUser();
    const QSize size = map()->viewport()->size();
    QImage picture;
    if (svg) {
        QXmlStreamReader xml(testutils::readFile(file));
        // The reader finds errors only as it goes, so the document is read to its end before
        // asking for one.
        while (!xml.atEnd())
            xml.readNext();
        QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
        QSvgRenderer renderer(file);
        QVERIFY(renderer.isValid());
        // Drawn in the map's pixels (the size is given in millimetres of CSS pixels).
        QCOMPARE(renderer.viewBoxF(), QRectF(QPointF(0, 0), QSizeF(size)));
        // Painted on white at the size of the viewport, so that its land pixels can be compared
        // with those on the screen.
        picture = QImage(size, QImage::Format_RGB32);
        picture.fill(Qt::white);
        QPainter painter(&picture);
        renderer.render(&painter);
    } else {
        QVERIFY(picture.load(file, "PNG"));
        QCOMPARE(picture.size(), size);
    }
    // The chart's land is there, as on the screen.
    const int onScreen = landPixels(map()->grab().toImage());
    // Makes sure that land is in view at all; with none on the screen, half of nothing would be a
    // worthless limit.
    QVERIFY(onScreen > 1000);
    // Half is enough, because only exact matches are counted and a coast drawn by another renderer
    // blends its edges differently.
    QVERIFY2(landPixels(picture) > onScreen / 2,
             qPrintable(QStringLiteral("%1 of %2").arg(landPixels(picture)).arg(onScreen)));
}

void TestTracks::rangeAndBearingOfTwoShips()
{
    auto *label = window()->statusBar()->findChild<QLabel *>(QStringLiteral("rangeLabel"));
    QVERIFY(label);
    BattleObject *suvorov = object(QStringLiteral("Knyaz Suvorov"));
    BattleObject *mikasa = object(QStringLiteral("Mikasa"));
    QVERIFY(suvorov && mikasa);
    // One ship has no partner to measure to, so the label stays empty. Suvorov is made active here
    // because the range is read from the active ship to the other one.
    uiState()->setSelectedObjects({suvorov}, false);
    uiState()->setActiveObject(suvorov);
    QVERIFY(label->text().isEmpty());
    uiState()->addSelectedObjects({mikasa}, false);
    QCOMPARE(uiState()->activeObject(), suvorov);
    // Worked out anew at each call from the ships' states at the battle's present time, so the
    // same lambda serves before and after the ticks.
    auto expected = [&] {
        const MKinematicData a = suvorov->state(battle()->currentTime());
        const MKinematicData b = mikasa->state(battle()->currentTime());
        return rangeBearingText(
            suvorov->name(), mikasa->name(),
            rangeBearing({a.x, a.y}, {b.x, b.y}, battle()->seaMap()->referenceLatitude()),
            MDisplayUnits::current());
    };
    // The expected text comes from rangeBearingText() itself, so the names and their order are
    // also checked literally.
    QVERIFY2(label->text().startsWith(QStringLiteral("Knyaz Suvorov -> Mikasa: ")),
             qPrintable(label->text()));
    QCOMPARE(label->text(), expected());
    const QString first = label->text();
    // The selection stays as it is, so a changed label shows that the text follows the clock.
    tickMinutes(3);
    QCOMPARE(label->text(), expected());
    QVERIFY(label->text() != first);
    uiState()->removeSelectedObject(mikasa, false);
    QVERIFY(label->text().isEmpty());
    QVERIFY(label->isHidden());
}

void TestTracks::gameOffersNoRecordExport()
{
    user.boxes.clear();
    // Opens the same saved file as a game. The change is handled in the event loop, hence the wait
    // for the mode on the next line.
    QCoreApplication::postEvent(app(), new MChangeModeEvent({_film, _begin}, MAppModes::Game));
    QTRY_COMPARE(app()->mode(), Game);
    QAction *exportTracks = action(QStringLiteral("fileExportTracksAction"));
    QVERIFY(exportTracks);
    // The action is still there but disabled, and its tip tells the user how to get the export.
    // The picture export stays available, as it needs the map and not a finished record.
    QVERIFY(!exportTracks->isEnabled());
    QVERIFY(exportTracks->toolTip().contains(QStringLiteral("open it as a film")));
    QVERIFY(action(QStringLiteral("fileExportPictureAction"))->isEnabled());
    QVERIFY(action(QStringLiteral("viewTracksAction")));
}

int main(int argc, char **argv)
{
    // The home folder is known only inside the callback, so the test object is made there.
    return runInProgramFolder(argc, argv, [&](const QString &home) {
        TestTracks test(home);
        return QTest::qExec(&test, argc, argv);
    });
}

#include "tst_tracks.moc"
