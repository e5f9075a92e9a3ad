#pragma once

#include <QCoreApplication>
#include <QDateTime>
#include <QDomElement>
#include <QHash>
#include <QString>

#include <memory>
#include <optional>

class Battle;
class MProgram;
class QXmlStreamAttributes;

// Reads an events file into a battle as a stream. "Date" and "Object" are read straight
// from the reader's tokens, and so is an order in its usual form; any other "Event"
// becomes a small DOM, handed to its kind's load and then dropped, so memory stays
// bounded by one event however long the record grows. Works on a temporary copy of the
// file, removed again when the parser goes.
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
    // The date of a "Date" start tag as MDomUtils::dateTime reads it, or nothing where
    // that would throw (the caller then reads the element whole, for the exact error).
    static std::optional<QDateTime> dateOf(const QXmlStreamAttributes &attributes);
    // processEvent with the "Type" and "Flags" already read from the start tag.
    void addEvent(const QDomElement &element, const QString &name, const QString &type,
                  const QString &flags);
    // addEvent for a "Program" event whose program was read from its tags.
    void addOrder(std::unique_ptr<MProgram> program, const QString &name, int flags);
    // One copy of each object name, shared by all the events of that object.
    QString sharedName(QStringView name);

    Battle *_battle;
    QDateTime _date;
    QString _copyName;
    QString _fileName;
    QHash<QStringView, QString> _names;
    int _count = 0;
    int _step = 1;
};
