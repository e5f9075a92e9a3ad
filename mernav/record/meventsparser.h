#pragma once

#include <QCoreApplication>
#include <QDateTime>
#include <QDomElement>
#include <QString>

class Battle;

// Reads an events file into a battle as a stream: one "Date" element at a time
// becomes a small DOM, its events are handed to the battle, and the DOM is dropped.
// Works on a temporary copy of the file, removed again when the parser goes.
class MEventsParser
{
    Q_DECLARE_TR_FUNCTIONS(MEventsParser)

public:
    // Copies the file into the temporary folder. Throws MConfigException.
    MEventsParser(const QString &fileName, Battle *battle);
    ~MEventsParser();
    MEventsParser(const MEventsParser &) = delete;
    MEventsParser &operator=(const MEventsParser &) = delete;

    // Throws MFileException naming the events file (or another MException).
    void parse();

    QString copyName() const { return _copyName; }
    QString fileName() const { return _fileName; }
    int count() const { return _count; }

    // One "Date" element: its "Object" children, each with its "Event" children.
    void processDate(const QDomElement &element);
    void processObject(const QDomElement &element);
    void processEvent(const QDomElement &element, const QString &name);

private:
    Battle *_battle;
    QDateTime _date;
    QString _copyName;
    QString _fileName;
    int _count = 0;
    int _step = 1;
};
