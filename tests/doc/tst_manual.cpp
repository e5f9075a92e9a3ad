// The manual stays whole: every page the program opens is there, in the source tree and
// in the program folder the build lays out; every page has a title, and every link and
// picture in it leads to a file of the manual (and an anchor to a place in its page).

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

namespace {

const QString sourceDoc = QStringLiteral(MERNAV_SOURCE_DIR "/doc");
const QString builtDoc = QStringLiteral(MERNAV_BIN_DIR "/doc");

QString read(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

QStringList pages()
{
    return QDir(sourceDoc).entryList({QStringLiteral("*.html")}, QDir::Files, QDir::Name);
}

// The help pages the program's code names ("doc/....html").
QStringList pagesTheProgramOpens()
{
    static const QRegularExpression named(QStringLiteral("\"/?(doc/[A-Za-z0-9_.-]+\\.html)\""));
    QSet<QString> found;
    QDirIterator it(QStringLiteral(MERNAV_SOURCE_DIR "/mernav"), {QStringLiteral("*.cpp")},
                    QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString code = read(it.next());
        for (const QRegularExpressionMatch &match : named.globalMatch(code))
            found.insert(match.captured(1));
    }
    QStringList sorted(found.begin(), found.end());
    sorted.sort();
    return sorted;
}

// Every href and src of the page, in the order written.
QStringList targets(const QString &html)
{
    static const QRegularExpression attribute(
        QStringLiteral("\\b(?:href|src)\\s*=\\s*\"([^\"]*)\""),
        QRegularExpression::CaseInsensitiveOption);
    QStringList found;
    for (const QRegularExpressionMatch &match : attribute.globalMatch(html))
        found << match.captured(1);
    return found;
}

bool hasAnchor(const QString &html, const QString &anchor)
{
    const QRegularExpression place(
        QStringLiteral("\\b(?:id|name)\\s*=\\s*\"%1\"").arg(QRegularExpression::escape(anchor)));
    return place.match(html).hasMatch();
}

} // namespace

class TestManual : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void programPageExists_data();
    void programPageExists();
    void pageIsWhole_data();
    void pageIsWhole();
    void contentsLinkEveryPage();
    void everyPictureIsShown();
    void programFolderHasNothingElse();
};

void TestManual::initTestCase()
{
    // The scan must see what the help menu opens, else it proves nothing.
    QVERIFY2(pagesTheProgramOpens().contains(QStringLiteral("doc/index.html")),
             qPrintable(pagesTheProgramOpens().join(QLatin1Char(' '))));
    QVERIFY(pages().contains(QStringLiteral("index.html")));
}

void TestManual::programPageExists_data()
{
    QTest::addColumn<QString>("page");
    for (const QString &page : pagesTheProgramOpens())
        QTest::newRow(qPrintable(page)) << page;
}

void TestManual::programPageExists()
{
    QFETCH(QString, page);
    const QString name = QFileInfo(page).fileName();
    QVERIFY2(QFileInfo(sourceDoc + QLatin1Char('/') + name).isFile(), qPrintable(name));
    // The program looks into its own folder: the build must have put the page there.
    QVERIFY2(QFileInfo(builtDoc + QLatin1Char('/') + name).isFile(), qPrintable(name));
}

void TestManual::pageIsWhole_data()
{
    QTest::addColumn<QString>("page");
    for (const QString &page : pages())
        QTest::newRow(qPrintable(page)) << page;
}

void TestManual::pageIsWhole()
{
    QFETCH(QString, page);
    const QString html = read(sourceDoc + QLatin1Char('/') + page);
    QVERIFY(!html.isEmpty());

    static const QRegularExpression title(QStringLiteral("<title>([^<]*)</title>"),
                                          QRegularExpression::CaseInsensitiveOption);
    QVERIFY2(!title.match(html).captured(1).trimmed().isEmpty(), "no title");
    // The help window shows rich text only: a script would be shown as nothing.
    QVERIFY(!html.contains(QLatin1String("<script"), Qt::CaseInsensitive));

    const QString root = QDir(sourceDoc).canonicalPath();
    for (const QString &target : targets(html)) {
        if (target.startsWith(QLatin1String("http://")) ||
            target.startsWith(QLatin1String("https://")))
            continue;
        const qsizetype hash = target.indexOf(QLatin1Char('#'));
        const QString file = hash < 0 ? target : target.left(hash);
        const QString anchor = hash < 0 ? QString() : target.mid(hash + 1);
        const QFileInfo info(file.isEmpty() ? sourceDoc + QLatin1Char('/') + page
                                            : sourceDoc + QLatin1Char('/') + file);
        QVERIFY2(info.isFile(), qPrintable(target));
        // Inside the manual: an installed copy has nothing beside its doc folder.
        QVERIFY2(info.canonicalFilePath().startsWith(root + QLatin1Char('/')), qPrintable(target));
        if (!anchor.isEmpty())
            QVERIFY2(hasAnchor(read(info.filePath()), anchor), qPrintable(target));
        if (info.suffix() == QLatin1String("png"))
            QVERIFY2(!QImage(info.filePath()).isNull(), qPrintable(target));
    }
    // The program folder has this very page, not an older copy.
    QCOMPARE(read(builtDoc + QLatin1Char('/') + page), html);
}

void TestManual::contentsLinkEveryPage()
{
    QSet<QString> linked;
    for (const QString &target : targets(read(sourceDoc + QStringLiteral("/index.html"))))
        linked.insert(target.section(QLatin1Char('#'), 0, 0));
    for (const QString &page : pages())
        if (page != QLatin1String("index.html"))
            QVERIFY2(linked.contains(page), qPrintable(page));
}

void TestManual::everyPictureIsShown()
{
    QSet<QString> shown;
    for (const QString &page : pages())
        for (const QString &target : targets(read(sourceDoc + QLatin1Char('/') + page)))
            shown.insert(QDir::cleanPath(target));
    const QStringList pictures = QDir(sourceDoc + QStringLiteral("/images")).entryList(QDir::Files);
    QVERIFY(!pictures.isEmpty());
    for (const QString &picture : pictures)
        QVERIFY2(shown.contains(QStringLiteral("images/") + picture), qPrintable(picture));
}

void TestManual::programFolderHasNothingElse()
{
    // What the build copied and the source no longer has would be installed all the same.
    QDirIterator it(builtDoc, QDir::Files, QDirIterator::Subdirectories);
    int files = 0;
    while (it.hasNext()) {
        const QString relative = QDir(builtDoc).relativeFilePath(it.next());
        QVERIFY2(QFileInfo(sourceDoc + QLatin1Char('/') + relative).isFile(), qPrintable(relative));
        ++files;
    }
    QVERIFY(files > 0);
}

QTEST_GUILESS_MAIN(TestManual)
#include "tst_manual.moc"
