#pragma once

#include "mernav/model/mkinematicdata.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDomDocument>
#include <QDomElement>
#include <QXmlStreamAttributes>

#include <memory>

class Battle;
namespace MDomUtils {
class TextWriter;
}

// One timed manoeuvre order. From its start instant on it alone decides where its
// object is: state(t) is computed in closed form, so any instant from t0 on may be
// asked, in any order, and going back in time is free.
class MProgram
{
    Q_DECLARE_TR_FUNCTIONS(MProgram)

public:
    // Origin flags. A program read from a ship's State element carries StateProgram;
    // group states add FromGroup to the programs they hand to members; the rest are
    // copied from the issuing event.
    enum Flag { StateProgram = 1, FromGroup = 4 };

    MProgram();
    virtual ~MProgram();

    virtual MKinematicData state(const QDateTime &t) const = 0;
    // t0 = t, then prepare(m): missing initial values and the limits come from m.
    virtual void start(const MShipMotionData &m, const QDateTime &t);
    virtual void prepare(const MShipMotionData &m) = 0;
    // Stores the battle, then readParameters.
    virtual void read(const QDomElement &element, Battle *battle);
    virtual void readParameters(const QDomElement &element, Battle *battle) = 0;
    // read from the attributes of a "Program" start tag, for the events reader, which
    // builds no element for an order. Returns false, having done nothing the element's
    // reading would not redo, where only that reading can tell (it gives the error).
    bool read(const QXmlStreamAttributes &attributes, Battle *battle);
    virtual bool readParameters(const QXmlStreamAttributes &attributes, Battle *battle);
    // Throws MInternalException while the program has not been started.
    virtual QDateTime t0() const;
    virtual std::unique_ptr<MProgram> clone() const = 0;
    // The "Program" element; the initial position, course and speed are not in it.
    virtual QDomElement toDom(QDomDocument &document) const = 0;
    // The same element as text, where the writer stands.
    virtual void writeElement(MDomUtils::TextWriter &writer) const;
    // What reading this program's element back gives (MProgramFactory::fromDom of
    // toDom), without the element: an unstarted program of the same type with the
    // values as the element's digits hold them. A follower repeats its leader's orders
    // from here, and the record replays them from the text.
    virtual std::unique_ptr<MProgram> readBack(Battle *battle) const;
    // The part of the manoeuvre still to do after t, as a fresh, unstarted program of
    // the same type whose initial values will come from the object's state at t.
    virtual std::unique_ptr<MProgram> restOfProgram(const QDateTime &t) const = 0;
    // "turn_accelerate", "turn_in_succession" or "turn_simultaneous".
    virtual QString typeName() const = 0;

    // Throws MTimeException when t lies before t0.
    void checkTime(const QDateTime &t) const;
    // The milliseconds from t0 to t, checked as checkTime does. The closed forms take
    // their time from here: t0 is a count since the start, so no date arithmetic is
    // left for each state (and the count is exact across dates).
    qint64 millisecondsSinceStart(const QDateTime &t) const
    {
        if (_started && t.isValid()) {
            const qint64 at = t.toMSecsSinceEpoch();
            if (at >= _t0Milliseconds)
                return at - _t0Milliseconds;
        }
        throwTimeError(t);
    }

    bool isStarted() const { return _started; }
    Battle *battle() const { return _battle; }
    void setBattle(Battle *battle) { _battle = battle; }
    int flags() const { return _flags; }
    void setFlags(int flags) { _flags = flags; }

    // Initial values; each has a flag telling whether it is known.
    bool hasX() const { return _hasX; }
    bool hasY() const { return _hasY; }
    bool hasCourse() const { return _hasCourse; }
    bool hasSpeed() const { return _hasSpeed; }
    double x() const { return _x; }
    double y() const { return _y; }
    double course() const { return _course; } // radians
    double speed() const { return _speed; }   // knots
    void setX(double x) { _x = x, _hasX = true; }
    void setY(double y) { _y = y, _hasY = true; }
    void setCourse(double course) { _course = course, _hasCourse = true; }
    void setSpeed(double speed) { _speed = speed, _hasSpeed = true; }
    void clearX() { _hasX = false; }
    void clearY() { _hasY = false; }
    void clearCourse() { _hasCourse = false; }
    void clearSpeed() { _hasSpeed = false; }

protected:
    MProgram(const MProgram &) = default;
    MProgram &operator=(const MProgram &) = default;

    // Why t has no state: the program never started, or t is not after its start.
    [[noreturn]] void throwTimeError(const QDateTime &t) const;

    // Set by start() only, together.
    QDateTime _t0;
    qint64 _t0Milliseconds = 0;
    bool _started = false;
    bool _hasX = false;
    bool _hasY = false;
    bool _hasSpeed = false;
    bool _hasCourse = false;
    double _x = 0.0;
    double _y = 0.0;
    double _speed = 0.0;
    double _course = 0.0;
    Battle *_battle = nullptr;
    int _flags = 0;
};
