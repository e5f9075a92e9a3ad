#pragma once

// The entries of a translation source (.ts) file, as lupdate writes them.

#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

namespace tsfile {

struct Entry
{
    QString context;
    QString source;
    QString comment;
    QString translation;
    QString type; // "unfinished", "vanished", "obsolete" or empty
};

// The translation source of one language in the repository.
inline QString path(const QString &language)
{
    return QStringLiteral(MERNAV_SOURCE_DIR "/translations/mernav_%1.ts").arg(language);
}

// The shipped languages, as the build compiles them.
inline QStringList languages()
{
    return QString::fromLatin1(MERNAV_LANGUAGES).split(QLatin1Char('|'), Qt::SkipEmptyParts);
}

// Every message of the file; an unreadable file gives none and sets error.
inline QList<Entry> read(const QString &fileName, QString *error = nullptr)
{
    QList<Entry> entries;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return entries;
    }
    QXmlStreamReader xml(&file);
    QString context;
    Entry entry;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        const auto name = xml.name();
        if (name == QLatin1String("name")) {
            context = xml.readElementText();
        } else if (name == QLatin1String("message")) {
            entry = Entry();
            entry.context = context;
        } else if (name == QLatin1String("source")) {
            entry.source = xml.readElementText();
        } else if (name == QLatin1String("comment")) {
            entry.comment = xml.readElementText();
        } else if (name == QLatin1String("translation")) {
            entry.type = xml.attributes().value(QLatin1String("type")).toString();
            entry.translation = xml.readElementText();
            entries.append(entry);
        }
    }
    if (xml.hasError() && error)
        *error = xml.errorString();
    return entries;
}

// The translation of one source text, or an empty string.
inline QString translation(const QList<Entry> &entries, const QString &context,
                           const QString &source)
{
    for (const Entry &entry : entries)
        if (entry.context == context && entry.source == source)
            return entry.translation;
    return QString();
}

} // namespace tsfile
