#pragma once

#include <QDomDocument>
#include <QDomElement>
#include <QString>
#include <QXmlStreamAttributes>

#include "mernav/model/mprogramturnaccelerate.h"
#include "mernav/model/mprogramturninsuccession.h"
#include "mernav/model/mprogramturnsimultaneous.h"

#include <memory>
#include <optional>

class Battle;

// The one place that knows the program type names. Every program made here is
// unstarted: the object that adopts it starts it. Angles are radians, speeds knots,
// rates knots per hour, radii nautical miles.
namespace MProgramFactory {

// Reads a "Program" element. Throws MConfigException.
std::unique_ptr<MProgram> fromDom(const QDomElement &element, Battle *battle);

// Reads a "Program" start tag's attributes, as fromDom reads the element when it has
// no children. Null where fromDom must read the element: it alone gives the errors.
std::unique_ptr<MProgram> fromAttributes(const QXmlStreamAttributes &attributes, Battle *battle);
// An empty program of that type (in any letter case, as fromDom takes it); null for
// any other name.
std::unique_ptr<MProgramTurnAccelerate> blank(const QString &typeName);

// A "Program" element with the type and each given value.
QDomElement toDom(QDomDocument &document, const QString &typeName,
                  std::optional<double> turnAngle = std::nullopt,
                  std::optional<double> newSpeed = std::nullopt,
                  std::optional<double> absA = std::nullopt,
                  std::optional<double> turnRadius = std::nullopt);

// Goes through the element form, so a program made here is exactly what the record
// will read back.
std::unique_ptr<MProgram> create(const QString &typeName, Battle *battle,
                                 std::optional<double> turnAngle = std::nullopt,
                                 std::optional<double> newSpeed = std::nullopt,
                                 std::optional<double> absA = std::nullopt,
                                 std::optional<double> turnRadius = std::nullopt);
std::unique_ptr<MProgramTurnAccelerate>
createTurnAccelerate(Battle *battle, std::optional<double> turnAngle = std::nullopt,
                     std::optional<double> newSpeed = std::nullopt,
                     std::optional<double> absA = std::nullopt,
                     std::optional<double> turnRadius = std::nullopt);
std::unique_ptr<MProgramTurnInSuccession>
createTurnInSuccession(Battle *battle, std::optional<double> turnAngle = std::nullopt,
                       std::optional<double> newSpeed = std::nullopt,
                       std::optional<double> absA = std::nullopt,
                       std::optional<double> turnRadius = std::nullopt);
std::unique_ptr<MProgramTurnSimultaneous>
createTurnSimultaneous(Battle *battle, std::optional<double> turnAngle = std::nullopt,
                       std::optional<double> newSpeed = std::nullopt,
                       std::optional<double> absA = std::nullopt,
                       std::optional<double> turnRadius = std::nullopt);

// Puts the ship at (x, y) (chart degrees); it keeps its course and speed.
std::unique_ptr<MProgramTurnAccelerate> createAt(double x, double y, Battle *battle);
// Puts the ship at (x, y) with that course (radians) and speed; it goes straight on.
std::unique_ptr<MProgramTurnAccelerate> createAtWith(double x, double y, double course,
                                                     double speed, Battle *battle);

} // namespace MProgramFactory
