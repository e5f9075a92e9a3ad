/*
 * Builds the text of each error in its constructor, from a translated pattern and the values of
 * the throw. The constructors chain down to MException, which stores module, line and message.
 * message() returns the stored text, except that internal errors put the module and line in front
 * when asked, which works through a base reference because the method is virtual.
 */
#include "mernav/storage/mexception.h"

#include <cstring>

QString mModuleName(const char *sourceFile)
{
    // Cuts between the last slash and the first dot after it: "mernav/storage/MShipGroup.cpp"
    // gives "mshipgroup". Without a slash the whole name is the base; without a dot it runs to the
    // end.
    const char *base = std::strrchr(sourceFile, '/');
    base = base ? base + 1 : sourceFile;
    const char *dot = std::strchr(base, '.');
    const qsizetype length = dot ? dot - base : qsizetype(std::strlen(base));
    return QString::fromUtf8(base, length).toLower();
}

MException::MException(const QString &file, int line, const QString &message)
    : _file(file), _line(line), _message(message)
{}

MException::~MException() = default;

QString MException::message() const
{
    return _message;
}

MConfigException::MConfigException(const QString &file, int line, const QString &message)
    : MException(file, line, message)
{}

MOutputException::MOutputException(const QString &file, int line, const QString &fileName)
    : MConfigException(file, line,
                       QCoreApplication::translate("MOutputException", "Error writing to file '%1'")
                           .arg(fileName))
{}

MOutputException::MOutputException(const QString &file, int line, const QString &fileName,
                                   const QString &reason)
    : MOutputException(file, line, fileName)
{
    // The reason can only be added here, after the delegated constructor has built the first line.
    _message += QLatin1Char('\n') + reason;
}

MInputException::MInputException(const QString &file, int line, const QString &fileName)
    : MConfigException(
          file, line,
          QCoreApplication::translate("MInputException", "Error reading from file '%1'")
              .arg(fileName))
{}

// Takes over the module and line of the inner error, so the wrapper still points at the original
// throw. The base gets an empty message because the text is composed in the body.
MFileException::MFileException(const MException &inner, const QString &fileName, int line,
                               int column)
    : MException(inner.file(), inner.line(), QString())
{
    // inner.message() is virtual, so a wrapped internal error keeps its place prefix. Both markers
    // are filled in one arg() call: a "%2" that happens to stand in the inner text is not
    // replaced.
    _message = QCoreApplication::translate("MFileException", "%1\nError processing file '%2'")
                   .arg(inner.message(), fileName);
    if (line != -1 || column != -1)
        _message = QCoreApplication::translate("MFileException", "%1 Line '%2', Column '%3'")
                       .arg(_message, QString::number(line), QString::number(column));
}

// The name is stored beside the text, so a handler need not dig it out of a translated message.
MNoObjectException::MNoObjectException(const QString &file, int line, const QString &name)
    : MException(
          file, line,
          QCoreApplication::translate("MNoObjectException", "No object named '%1'").arg(name)),
      _name(name)
{}

// The times and the object's name become text here. The object itself is kept as a bare pointer,
// neither owned nor read by this class, and word is stored without appearing in the message.
MProgramTimeException::MProgramTimeException(const QString &file, int line,
                                             const QDateTime &newTime, const QDateTime &oldTime,
                                             const BattleObject *object, const QString &objectName,
                                             const QString &word)
    : MException(file, line,
                 QCoreApplication::translate("MProgramTimeException",
                                             "Error settin program with time '%1' after "
                                             "program with time '%2' for object '%3'")
                     .arg(newTime.toString(), oldTime.toString(), objectName)),
      _newTime(newTime), _oldTime(oldTime), _object(object), _word(word)
{}

MInternalException::MInternalException(const QString &file, int line, const QString &message)
    : MException(file, line, message)
{}

QString MInternalException::message() const
{
    // Put together on request, so text() still returns the bare message.
    return QCoreApplication::translate("MInternalException", "File: %1, Line: %2. \n%3")
        .arg(_file, QString::number(_line), _message);
}

// Limits 1 and 2 with value 3 give "Range limits: from 1 to 2. Value 3 requested".
MRangeException::MRangeException(const QString &file, int line, int lower, int upper, int value)
    : MInternalException(file, line,
                         QCoreApplication::translate(
                             "MRangeException", "Range limits: from %1 to %2. Value %3 requested")
                             .arg(lower)
                             .arg(upper)
                             .arg(value))
{}

MPtrException::MPtrException(const QString &file, int line, const QString &pointerName,
                             const QString &typeName)
    : MInternalException(
          file, line,
          QCoreApplication::translate("MPtrException", "Pointer %1 of type %2 used when 0")
              .arg(pointerName, typeName))
{}

// An invalid time prints as empty text, so the explanation has to make sense alone.
MTimeException::MTimeException(const QString &file, int line, const QDateTime &time,
                               const QString &explanation)
    : MInternalException(file, line,
                         QCoreApplication::translate("MTimeException", "Incorrect time: %1. %2")
                             .arg(time.toString(), explanation))
{}
