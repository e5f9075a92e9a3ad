#pragma once

// What every fuzz target shares: one application, a quiet environment whose program
// folder is the source tree (so the shipped scenarios and ships files resolve), a
// temporary folder of the process's own, and one input file in it that every input
// overwrites, for the readers that want a file name.
//
// A reader's MException is a fine answer to a bad input. A crash, a stall, a sanitizer
// report or a value that is not finite in what was loaded is a finding: the last one
// aborts here, so libFuzzer keeps the input.

#include "mernav/model/battleobject.h"
#include "mernav/model/mkinematicdata.h"
#include "mernav/storage/menvironment.h"
#include "mernav/storage/mexception.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace fuzz {

class QuietEnvironment : public MEnvironment
{
public:
    QString programDir() const override { return QStringLiteral(MERNAV_SOURCE_DIR); }
    void log(const QString &) override {}
    void setProgress(int, const QString &) override {}
};

inline void dropMessage(QtMsgType, const QMessageLogContext &, const QString &) {}

struct Process
{
    // Never deleted: at exit Qt's own globals may already be gone.
    QCoreApplication *application = nullptr;
    std::unique_ptr<QTemporaryDir> temporary;
    QuietEnvironment environment;
};

inline Process &process()
{
    static Process instance;
    return instance;
}

// Called from LLVMFuzzerInitialize. App is QCoreApplication, or QGuiApplication for a
// target that draws.
template <typename App> void initialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("TZ", "UTC");
    Process &p = process();
    // Named, so that what a crashed run leaves behind is recognised.
    p.temporary =
        std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/mernav-fuzz-XXXXXX"));
    if (!p.temporary->isValid()) {
        std::fprintf(stderr, "no temporary folder\n");
        std::abort();
    }
    // The events reader and the battle record make their temporary files here.
    qputenv("TEMP", p.temporary->path().toLocal8Bit());
    p.application = new App(*argc, *argv);
    qInstallMessageHandler(dropMessage);
    MEnvironment::install(&p.environment);
}

// The input as the file `name` in the process's temporary folder, replaced each time.
inline QString inputFile(const std::uint8_t *data, std::size_t size,
                         const QString &name = QStringLiteral("input.xml"))
{
    const QString path = process().temporary->filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(reinterpret_cast<const char *>(data), qint64(size)) != qint64(size)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        std::abort();
    }
    return path;
}

inline QString shipped(const char *relative)
{
    return QStringLiteral(MERNAV_SOURCE_DIR "/") + QLatin1String(relative);
}

inline void requireFinite(double value, const char *what, const QString &object)
{
    if (!std::isfinite(value)) {
        std::fprintf(stderr, "FINDING: %s of '%s' is %g\n", what, qPrintable(object), value);
        std::abort();
    }
}

inline void requireFinite(const MKinematicData &s, const QString &object)
{
    requireFinite(s.x, "x", object);
    requireFinite(s.y, "y", object);
    requireFinite(s.course, "course", object);
    requireFinite(s.speed, "speed", object);
    requireFinite(s.trackSpeed, "track speed", object);
    requireFinite(s.acceleration, "acceleration", object);
    requireFinite(s.turnRadius, "turn radius", object);
}

// The class data and the state at t of every ship below `root`. A state may be refused
// with an MException (a time before the program); it may not be NaN.
inline void checkShips(const BattleObject &root, const QDateTime &t)
{
    for (const BattleObject *ship : root.collect(BattleObject::Ships)) {
        const QString name = ship->name();
        requireFinite(ship->length(), "length", name);
        requireFinite(ship->width(), "width", name);
        try {
            const MShipMotionData m = ship->motionData(t);
            requireFinite(m.minTurnRadius, "turn radius", name);
            requireFinite(m.maxSpeed, "top speed", name);
            requireFinite(m.acceleration, "acceleration", name);
            requireFinite(m.turnSpeedFactor, "turn speed factor", name);
            requireFinite(ship->state(t), name);
        } catch (const MException &) {
        }
    }
}

} // namespace fuzz
