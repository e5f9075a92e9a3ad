#pragma once

#include <QCoreApplication>
#include <QDateTime>
#include <QString>

// Every load, parse, save and consistency error travels as one of these. They are
// thrown by value and caught by reference; none derives from std::exception.

// Module name of a source file: its lower-case base name ("mshipgroup").
QString mModuleName(const char *sourceFile);

// Fills the module and line of the throw: M_THROW(MConfigException, tr("..."));
#define M_THROW(Type, ...) throw Type(::mModuleName(__FILE__), __LINE__, __VA_ARGS__)

class MException
{
public:
    MException(const QString &file, int line, const QString &message);
    MException(const MException &) = default;
    MException &operator=(const MException &) = default;
    virtual ~MException();

    // The text to show.
    virtual QString message() const;

    QString file() const { return _file; }
    int line() const { return _line; }
    // The message field as given, without the location an internal error adds.
    QString text() const { return _message; }

protected:
    QString _file;
    int _line = 0;
    QString _message;
};

class MConfigException : public MException
{
public:
    MConfigException(const QString &file, int line, const QString &message);
};

class MOutputException : public MConfigException
{
public:
    MOutputException(const QString &file, int line, const QString &fileName);
    // The same first line, followed by why the file cannot be written.
    MOutputException(const QString &file, int line, const QString &fileName, const QString &reason);
};

class MInputException : public MConfigException
{
public:
    MInputException(const QString &file, int line, const QString &fileName);
};

// Wraps another error and names the file it happened in, optionally with the
// parser's line and column.
class MFileException : public MException
{
public:
    MFileException(const MException &inner, const QString &fileName, int line = -1,
                   int column = -1);
};

class MNoObjectException : public MException
{
public:
    MNoObjectException(const QString &file, int line, const QString &name);
    QString name() const { return _name; }

private:
    QString _name;
};

class BattleObject;

// A program set with a start time before the program in place. The times are held
// by value: the programs they came from may be gone when the error is shown.
class MProgramTimeException : public MException
{
public:
    MProgramTimeException(const QString &file, int line, const QDateTime &newTime,
                          const QDateTime &oldTime, const BattleObject *object,
                          const QString &objectName, const QString &word = QString());
    QDateTime newTime() const { return _newTime; }
    QDateTime oldTime() const { return _oldTime; }
    const BattleObject *object() const { return _object; }
    QString word() const { return _word; }

private:
    QDateTime _newTime;
    QDateTime _oldTime;
    const BattleObject *_object = nullptr;
    QString _word;
};

// Errors of the program itself: shown with the place they were raised.
class MInternalException : public MException
{
public:
    MInternalException(const QString &file, int line, const QString &message);
    QString message() const override;
};

class MRangeException : public MInternalException
{
public:
    MRangeException(const QString &file, int line, int lower, int upper, int value);
};

class MPtrException : public MInternalException
{
public:
    MPtrException(const QString &file, int line, const QString &pointerName,
                  const QString &typeName);
};

class MTimeException : public MInternalException
{
public:
    MTimeException(const QString &file, int line, const QDateTime &time,
                   const QString &explanation);
};
