#pragma once

#include <QColor>
#include <QDateTime>
#include <QDomDocument>
#include <QDomElement>
#include <QString>

// Typed reading of DOM values with precise MConfigException messages, and the
// date-time element every dated file shares.
namespace MDomUtils {

// The element as XML text, for error messages.
QString elementText(const QDomElement &element);

int intAttribute(const QDomElement &element, const QString &name);
// Finite numbers only: "nan", "inf" and overflowing values are rejected.
double doubleAttribute(const QDomElement &element, const QString &name);
QString stringAttribute(const QDomElement &element, const QString &name);

[[noreturn]] void noElement(const QString &name);

QColor color(const QString &text);

// Y, M, D, h, m required; s and ms optional. Held without a time zone.
QDateTime dateTime(const QDomElement &element);
QDomElement createDateTimeElement(QDomDocument &document, const QString &tag,
                                  const QDateTime &dateTime);

// The debug line for a child element a reader does not know; it is skipped.
void unsupportedTag(const QString &tag, const QString &fileName);

// A document that starts with the UTF-8 declaration, as every file we write does.
QDomDocument newDocument();

// Serialises a node (a whole document or one element) as XML text. Qt's own
// serialisation writes attributes in hash order, which changes from run to run;
// this one writes them in a fixed order (X, Y, then the date fields Y M D h m s ms,
// then the rest alphabetically), so a file saved twice is the same file.
// indent < 0 writes everything on one line.
QString toString(const QDomNode &node, int indent);

// Parses text the way every reader of ours does: no namespace processing, no
// external entities. Returns false and fills the error fields on failure.
bool setContent(QDomDocument &document, const QByteArray &data, QString *errorText, int *errorLine,
                int *errorColumn);

} // namespace MDomUtils
