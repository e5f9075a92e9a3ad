// The one writer of our files: regular files are replaced whole, pipes and devices are
// written through. The chart, header and AI file go through MXmlConfig (tested there);
// the events file is written by the record's saver, a stream of its own.

#include "mernav/record/meventssaver.h"
#include "mernav/storage/moutputfile.h"

#include "mernav/storage/fifo.h"
#include "testutils.h"

#include <QTest>

class TestMOutputFile : public QObject
{
    Q_OBJECT

private slots:
    void eventsFileIntoAPipe();
};

void TestMOutputFile::eventsFileIntoAPipe()
{
    testutils::IsolatedEnvironment env;
    testutils::Fifo fifo(env.path(QStringLiteral("events.xml")));
    QVERIFY(fifo.isOpen());
    MEventsSaver saver;
    saver.writeExecuted(QStringLiteral("<Date/>"));
    saver.beginSave(fifo.path());
    saver.writeSaved(QStringLiteral("<Pending/>"));
    saver.finishSave();
    QCOMPARE(fifo.read(), QByteArray("<?xml version='1.0' encoding='UTF-8'?>\n<Events>\n"
                                     "<Date/>\n<Pending/>\n</Events>\n"));
    QVERIFY2(fifo.isStillAFifo(), "the pipe was replaced by a file");
}

QTEST_GUILESS_MAIN(TestMOutputFile)
#include "tst_moutputfile.moc"
