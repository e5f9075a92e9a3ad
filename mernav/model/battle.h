#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>

#include <memory>

class MScenarioHeader;
class MSeaMap;
class MShips;

// What a mode is built from: the scenario header file and the start of the clock.
struct MScenarioStart
{
    QString fileName;
    QDateTime start;
};

// The clock state every observer receives.
struct BattleInfo
{
    enum RunState { NeverStarted = 0, Running = 1, Paused = 2 };
    // Bits of `changes`: what the events applied since the last notice changed.
    enum Change { Groups = 1, States = 2, Names = 4, EventsExecuted = 8 };

    int runState = NeverStarted;
    double speedFactor = 10.0;
    int speed = 2;
    QDateTime currentTime;
    quint32 changes = 0;
};

// One open scenario: its header, chart and ship tree, and the battle clock.
class Battle : public QObject
{
    Q_OBJECT

public:
    // Reads the header, the ships files and the chart of the scenario. Throws the
    // loaders' MException; nothing half built is left behind.
    explicit Battle(const MScenarioStart &scenario, QObject *parent = nullptr);
    // A battle of parts already loaded or made in memory (new scenarios, tests).
    Battle(std::unique_ptr<MScenarioHeader> header, std::unique_ptr<MSeaMap> seaMap,
           std::unique_ptr<MShips> ships, const QDateTime &currentTime, QObject *parent = nullptr);
    ~Battle() override;

    MScenarioHeader *header() const { return _header.get(); }
    MShips *ships() const { return _ships.get(); }
    MSeaMap *seaMap() const { return _seaMap.get(); }
    const MScenarioStart &scenario() const { return _scenario; }
    const BattleInfo &info() const { return _info; }
    BattleInfo &info() { return _info; }
    QDateTime currentTime() const { return _info.currentTime; }

    bool isModified() const { return _modified; }
    void setModified(bool modified) { _modified = modified; }
    void addShipsFile(const QString &path);

private:
    MScenarioStart _scenario;
    BattleInfo _info;
    bool _modified = false;
    // Destroyed last to first: chart, ships, header.
    std::unique_ptr<MScenarioHeader> _header;
    std::unique_ptr<MShips> _ships;
    std::unique_ptr<MSeaMap> _seaMap;
};
