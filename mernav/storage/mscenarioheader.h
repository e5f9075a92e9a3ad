#pragma once

#include "mernav/storage/mxmlconfig.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <memory>

// One side of a scenario. Its name picks the country (and so the flag) when it is a
// known country's name, in any letter case.
class MScenarioSide
{
public:
    enum Country { Unknown = 0, Japan = 1, Russia = 2 };

    explicit MScenarioSide(const QString &name = QString()) : _name(name) {}

    QString name() const { return _name; }
    void setName(const QString &name) { _name = name; }
    Country country() const { return countryOf(_name); }

    // Known countries in code order, with their translated names.
    static QList<Country> countries() { return {Unknown, Japan, Russia}; }
    static QString countryName(Country country);
    static Country countryOf(const QString &sideName);

private:
    QString _name;
};

// The scenario header file: the scenario's name, sides and period, and the files
// that hold the rest. Paths are held absolute and written relative to the program
// folder where they lie inside it.
class MScenarioHeader : public MXmlConfig
{
    Q_DECLARE_TR_FUNCTIONS(MScenarioHeader)

public:
    // Reads a header file; throws MFileException naming it (or another MException).
    explicit MScenarioHeader(const QString &fileName);
    // A header held in memory (a new scenario), not read from a file.
    MScenarioHeader();
    ~MScenarioHeader() override;

    QDomDocument toDocument() const override;

    QString name() const { return _name; }
    QString description() const { return _description; }
    QDateTime beginDate() const { return _beginDate; }
    QDateTime endDate() const { return _endDate; }
    QString mapFileName() const { return _mapFileName; }
    QString eventsFileName() const { return _eventsFileName; }
    QString aiFileName() const { return _aiFileName; }
    QStringList shipsFileNames() const { return _shipsFileNames; }

    void setName(const QString &name) { _name = name; }
    // Also sets the end date while that is not a valid date-time.
    void setBeginDate(const QDateTime &date);
    void setEndDate(const QDateTime &date) { _endDate = date; }
    void setDescription(const QString &text) { _description = text; }
    void setMapFileName(const QString &path) { _mapFileName = path; }
    void setEventsFileName(const QString &path) { _eventsFileName = path; }
    void setAIFileName(const QString &path) { _aiFileName = path; }
    // Made absolute; kept once.
    void addShipsFileName(const QString &path);

    // n is 1 or 2; anything else throws MRangeException.
    const MScenarioSide &side(int n) const;
    void setSideName(int n, const QString &name);

private:
    void read(const QDomElement &root);
    MScenarioSide &sideRef(int n);

    QString _name;
    QString _mapFileName;
    QString _eventsFileName;
    QString _aiFileName;
    QDateTime _beginDate;
    QDateTime _endDate;
    QString _description;
    MScenarioSide _side1;
    MScenarioSide _side2;
    QStringList _shipsFileNames;
};
