#pragma once

#include "mernav/model/battle.h"
#include "mernav/record/mtrackexport.h"
#include "mernav/storage/mexception.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <memory>

class MAIs;
class MMode;
class QIODevice;

// A command line that cannot run: the runner prints it with the usage and exits 2.
class MUsageException : public MConfigException
{
public:
    using MConfigException::MConfigException;
};

// One headless run: build the battle of a mode from a scenario, drive its clock tick
// by tick as the timer would, and sample every ship's state.
class MSimulation
{
public:
    enum class Mode { Film, Edit, Game };
    enum class Format { Csv, GeoJson };

    struct Options
    {
        QString scenario;
        Mode mode = Mode::Game;
        QDateTime start;     // invalid: the scenario's begin date
        double minutes = -1; // run length; < 0 with an invalid `until`: to the end date
        QDateTime until;
        BattleSpeeds speed = Speed10x;
        double every = 60.0; // seconds between samples
        Format format = Format::Csv;
        QString out;            // empty or "-": standard output
        QString saveAs;         // empty: no save at the end
        bool overwrite = false; // may the save replace existing files
        bool quiet = false;
    };

    // Parses the command line; returns false with a message in `error`.
    static bool parseArguments(const QStringList &arguments, Options &options, QString &error);
    static QString usage();

    explicit MSimulation(const Options &options);
    ~MSimulation();

    // Loads, runs and writes. Throws MException; MUsageException for a run length or
    // sample interval that the clock cannot reach from the start.
    void run();

    Battle *battle() const;
    MAIs *ais() const;

private:
    Options _options;
    // The battle and its registry, as the window's mode state builds them.
    std::unique_ptr<MMode> _mode;
    MTrackExport _tracks;
};
