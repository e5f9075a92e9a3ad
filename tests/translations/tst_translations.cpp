// The shipped translations stay complete: every text the sources hand to tr() is in the .ts
// file, translated, with its placeholders, tags and accelerator; and the compiled .qm in the
// program folder says what the .ts says.

#include "tsfile.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>

namespace {

// Passing both texts in one arg() call replaces %1 and %2 in a single pass, so a source text that
// itself holds "%1" is printed as it is. The cut at 60 characters keeps long HTML texts from
// filling the report.
QString describe(const tsfile::Entry &entry)
{
    return QStringLiteral("%1: \"%2\"").arg(entry.context, entry.source.left(60));
}

// Sorting makes the comparison blind to word order but not to number: "%1 of %2" and "%2 of %1"
// give the same list, while a placeholder used twice in the source and once in the translation
// gives lists of different length.
QStringList sorted(const QString &text, const QRegularExpression &pattern)
{
    QStringList found;
    for (auto it = pattern.globalMatch(text); it.hasNext();)
        found.append(it.next().captured());
    found.sort();
    return found;
}

// What of the source the translation must keep, apart from the words.
QString mismatch(const tsfile::Entry &entry)
{
    static const QRegularExpression placeholder(QStringLiteral("%\\d+"));
    // Matches only the opening of a tag, "<a" or "</a", so attributes may differ between source
    // and translation.
    static const QRegularExpression tag(QStringLiteral("</?[A-Za-z0-9]+"));
    const QString &s = entry.source;
    const QString &t = entry.translation;
    // The first difference found is the one reported; an empty result means that none was found,
    // and everyEntryTranslated() relies on that.
    if (sorted(s, placeholder) != sorted(t, placeholder))
        return QStringLiteral("placeholders");
    if (sorted(s, tag) != sorted(t, tag))
        return QStringLiteral("HTML tags");
    if (s.count(QLatin1Char('&')) != t.count(QLatin1Char('&')))
        return QStringLiteral("accelerator");
    if (s.count(QLatin1Char('\n')) != t.count(QLatin1Char('\n')))
        return QStringLiteral("line breaks");
    if (s.endsWith(QLatin1String("...")) != t.endsWith(QLatin1String("...")))
        return QStringLiteral("trailing dots");
    return QString();
}

using Key = QPair<QString, QString>;

// The disambiguation comment is not part of the key, so entries that differ only in it fall
// together.
QSet<Key> keys(const QList<tsfile::Entry> &entries)
{
    QSet<Key> all;
    for (const tsfile::Entry &entry : entries)
        all.insert({entry.context, entry.source});
    return all;
}

// A QSet has no fixed order, so the list is sorted to keep failure messages the same from run to
// run.
QStringList names(const QSet<Key> &set)
{
    QStringList list;
    for (const Key &key : set)
        list.append(QStringLiteral("%1: \"%2\"").arg(key.first, key.second.left(60)));
    list.sort();
    return list;
}

} // namespace

class TestTranslations : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls each _data slot before the test of the same name, which then runs once per
    // row, here once per language.
    void everyEntryTranslated_data();
    void everyEntryTranslated();
    void lupdateFindsNoOtherText_data();
    void lupdateFindsNoOtherText();
    void compiledAsWritten_data();
    void compiledAsWritten();
};

void TestTranslations::everyEntryTranslated_data()
{
    QTest::addColumn<QString>("language");
    for (const QString &language : tsfile::languages())
        QTest::newRow(qPrintable(language)) << language;
}

void TestTranslations::everyEntryTranslated()
{
    QFETCH(QString, language);
    QString error;
    const QList<tsfile::Entry> entries = tsfile::read(tsfile::path(language), &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // Without this an empty list would pass, as the loop below would have nothing to fault.
    QVERIFY(!entries.isEmpty());
    QStringList faults;
    for (const tsfile::Entry &entry : entries) {
        // A type, such as "unfinished", is reported before the text is looked at. Faults are
        // collected rather than failing at once, so that one run lists them all.
        if (!entry.type.isEmpty())
            faults.append(QStringLiteral("%1 is %2").arg(describe(entry), entry.type));
        else if (entry.translation.trimmed().isEmpty())
            faults.append(QStringLiteral("%1 has no translation").arg(describe(entry)));
        else if (const QString what = mismatch(entry); !what.isEmpty())
            faults.append(QStringLiteral("%1 differs in its %2").arg(describe(entry), what));
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

void TestTranslations::lupdateFindsNoOtherText_data()
{
    everyEntryTranslated_data();
}

// lupdate over the sources as the mernav_lupdate target runs it, into a copy: a text
// wrapped since the .ts was made shows up as new, one no longer in the code as gone.
void TestTranslations::lupdateFindsNoOtherText()
{
    QFETCH(QString, language);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString copy = folder.filePath(QStringLiteral("mernav_%1.ts").arg(language));
    QVERIFY(QFile::copy(tsfile::path(language), copy));
    // QFile::copy() takes over the permissions, so a read-only source tree would give a copy that
    // lupdate cannot rewrite.
    QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);

    // The arguments arrive as one string parted by '|'. Relative paths among them resolve against
    // the source folder, set as working directory below.
    QStringList arguments =
        QString::fromLatin1(MERNAV_LUPDATE_ARGUMENTS).split(QLatin1Char('|'), Qt::SkipEmptyParts);
    arguments << QStringLiteral("-ts") << copy;
    QProcess lupdate;
    lupdate.setWorkingDirectory(QStringLiteral(MERNAV_SOURCE_DIR));
    lupdate.start(QStringLiteral(MERNAV_LUPDATE), arguments);
    // With -1 there is no time limit; false then means that the process did not start or run, and
    // errorString() tells why.
    QVERIFY2(lupdate.waitForFinished(-1), qPrintable(lupdate.errorString()));
    QVERIFY2(lupdate.exitStatus() == QProcess::NormalExit && lupdate.exitCode() == 0,
             lupdate.readAllStandardError().constData());

    const QSet<Key> kept = keys(tsfile::read(tsfile::path(language)));
    // lupdate can leave dropped texts in the file, marked vanished or obsolete. They are left out
    // of the fresh set, so that they count as gone.
    QList<tsfile::Entry> found = tsfile::read(copy);
    QSet<Key> fresh;
    for (const tsfile::Entry &entry : found)
        if (entry.type != QLatin1String("vanished") && entry.type != QLatin1String("obsolete"))
            fresh.insert({entry.context, entry.source});
    // An unreadable or empty copy stops here instead of listing every text as gone.
    QVERIFY(!fresh.isEmpty());
    // With A and B in the .ts and B and C in the sources, added holds C and gone holds A.
    const QSet<Key> added = fresh - kept;
    const QSet<Key> gone = kept - fresh;
    QVERIFY2(added.isEmpty(), qPrintable(QStringLiteral("Not in the .ts yet:\n") +
                                         names(added).join(QLatin1Char('\n'))));
    QVERIFY2(gone.isEmpty(), qPrintable(QStringLiteral("No longer in the sources:\n") +
                                        names(gone).join(QLatin1Char('\n'))));
}

void TestTranslations::compiledAsWritten_data()
{
    everyEntryTranslated_data();
}

// The .qm the program loads is the one the build made from the .ts of the repository.
void TestTranslations::compiledAsWritten()
{
    QFETCH(QString, language);
    QTranslator translator;
    QVERIFY(translator.load(QStringLiteral("mernav_") + language, QStringLiteral(MERNAV_BIN_DIR)));
    // load() also tries shorter file names when the full one is missing, so the language stored in
    // the file is compared too. QLocale completes a bare "de" to "de_DE", and the .qm must carry
    // that full form.
    QCOMPARE(translator.language(), QLocale(language).name());
    QStringList faults;
    for (const tsfile::Entry &entry : tsfile::read(tsfile::path(language))) {
        // The temporary byte arrays live until the call returns. A text missing from the .qm comes
        // back as a null string, which differs from any translation that has words.
        const QString compiled = translator.translate(
            entry.context.toUtf8().constData(), entry.source.toUtf8().constData(),
            entry.comment.isEmpty() ? nullptr : entry.comment.toUtf8().constData());
        if (compiled != entry.translation)
            faults.append(describe(entry));
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));

    // Qt's own texts for the same language lie beside it under the name the program loads.
    QTranslator qt;
    QVERIFY(qt.load(QStringLiteral("qt_") + language, QStringLiteral(MERNAV_BIN_DIR)));
    QVERIFY(!qt.isEmpty());
}

// Runs the tests with a QCoreApplication, so no display is needed. The .moc include below is
// needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestTranslations)
#include "tst_translations.moc"
