// Reads each events file named on standard input into the drill battle and prints what
// came of it: every event with its record text and, for orders, every value bit for
// bit; the error; the log lines and the progress calls. compare.sh builds it against
// two builds of the core and compares the two outputs.

#include "mernav/model/battle.h"
#include "mernav/model/mprogram.h"
#include "mernav/model/mprogramturnaccelerate.h"
#include "mernav/model/mptastrategy.h"
#include "mernav/record/mevent.h"
#include "mernav/record/meventprogram.h"
#include "mernav/record/mevents.h"
#include "mernav/record/meventsparser.h"
#include "mernav/storage/mdomutils.h"
#include "mernav/storage/menvironment.h"
#include "mernav/storage/mexception.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

#include <bit>
#include <cstdio>
#include <cstring>

// Takes file names from standard input, one to a line, and parses each into a battle of its own,
// so one file's events never mix with the next one's. Results, log lines, progress calls and Qt
// messages all go through this one stream, so they come out in the order they happened. Env and
// handler write through the pointer unchecked, which is why main sets it before it installs either
// of them.
static QTextStream *out;
struct Env : MEnvironment
{
    QString programDir() const override { return QStringLiteral(MERNAV_SOURCE_DIR); }
    void log(const QString &l) override { *out << "LOG " << l << "\n"; }
    void setProgress(int v, const QString &t) override
    {
        *out << "PROGRESS " << v << " " << t << "\n";
    }
    bool showsProgress() const override { return true; }
};
static void handler(QtMsgType t, const QMessageLogContext &, const QString &m)
{
    *out << "MSG " << int(t) << " " << m << "\n";
}
// Prints the bit pattern, not a rounded decimal, so values that differ in the last bit, or 0.0 and
// -0.0, show up as different: 1.0 gives 3ff0000000000000, and 0.0 a plain 0, as nothing is padded.
static QString hex(double d)
{
    return QString::number(std::bit_cast<quint64>(d), 16);
}
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QFile o;
    o.open(stdout, QIODevice::WriteOnly);
    QTextStream ts(&o);
    out = &ts;
    Env env;
    MEnvironment::install(&env);
    qInstallMessageHandler(handler);
    static const QDateTime begin(QDate(1905, 5, 20), QTime(10, 0), Qt::UTC);
    char line[4096];
    while (fgets(line, sizeof line, stdin)) {
        // strcspn stops at the newline or at the terminator, so a last line without a newline
        // keeps its whole name.
        line[strcspn(line, "\n")] = 0;
        ts << "FILE " << line << "\n";
        try {
            Battle battle({QStringLiteral(MERNAV_SOURCE_DIR "/data/drill.xml"), begin});
            env.setBattle(&battle);
            // A parse error is caught here, while the battle still lives, so the events it holds
            // by then are still dumped below.
            try {
                MEventsParser parser(QString::fromLocal8Bit(line), &battle);
                parser.parse();
                ts << "COUNT " << parser.count() << "\n";
            } catch (const MException &e) {
                ts << "ERROR " << e.message() << " | " << e.text() << "\n";
            }
            for (const auto &[key, ev] : battle.events()->list()) {
                ts << "EV " << key << " " << ev->date().toString(Qt::ISODateWithMs) << " "
                   << ev->objectName() << " " << ev->flags() << " " << ev->typeName() << "\n";
                QDomDocument d;
                ts << MDomUtils::toString(ev->toElement(d), -1) << "\n";
                if (auto *p = dynamic_cast<MEventProgram *>(ev.get())) {
                    MProgram *pr = p->program();
                    if (!pr) {
                        ts << "NOPROG\n";
                        continue;
                    }
                    // Whether the program belongs to this battle is printed as 0 or 1, since a raw
                    // address could differ from run to run.
                    ts << "P " << pr->typeName() << " " << pr->flags() << " "
                       << (pr->battle() == &battle) << pr->hasX() << pr->hasY() << pr->hasCourse()
                       << pr->hasSpeed() << " " << hex(pr->x()) << " " << hex(pr->y()) << " "
                       << hex(pr->course()) << " " << hex(pr->speed()) << pr->isStarted() << "\n";
                    if (auto *ta = dynamic_cast<MProgramTurnAccelerate *>(pr)) {
                        // The cast is unchecked: it relies on the turn program carrying a
                        // MPTAStrategyBiDir.
                        auto *s = static_cast<const MPTAStrategyBiDir *>(ta->strategy());
                        ts << "S " << hex(s->turnAngle()) << " " << s->hasTurnRadius()
                           << hex(s->turnRadius()) << " " << s->hasAbsA() << hex(s->absA()) << " "
                           << s->hasNewSpeed() << hex(s->newSpeed()) << " "
                           << hex(s->chartLatitude()) << "\n";
                    }
                }
            }
            // Taken out of the environment before the battle is destroyed at the end of this
            // block.
            env.setBattle(nullptr);
        } catch (const MException &e) {
            ts << "BATTLE " << e.message() << "\n";
        }
        ts.flush();
    }
    return 0;
}
