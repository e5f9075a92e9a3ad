// mernav-imagemaker: draws the program's pictures into a folder at build time, so
// that every picture the program shows is ours and can be changed in code.
//   mernav-imagemaker OUTPUT-FOLDER PROGRAM-FOLDER NAME...

#include "micons.h"
#include "mshippictures.h"
#include "msplash.h"

#include "mernav/storage/menvironment.h"
#include "mernav/storage/mexception.h"

#include <QDir>
#include <QGuiApplication>
#include <QImageWriter>
#include <QRegularExpression>
#include <QTextStream>

namespace {

// Scenario files are found below the source tree, where data/ and common/ live.
class MakerEnvironment : public MEnvironment
{
public:
    explicit MakerEnvironment(const QString &programDir) : _programDir(programDir) {}
    QString programDir() const override { return _programDir; }
    void log(const QString &) override {}

private:
    QString _programDir;
};

// "cruiser2.bmp" -> ("cruiser", 2)
bool shipName(const QString &name, QString &stem, int &side)
{
    static const QRegularExpression pattern(QStringLiteral("^([a-z]+)([012])\\.bmp$"));
    const QRegularExpressionMatch match = pattern.match(name);
    if (!match.hasMatch() || !MShipPictures::knows(match.captured(1)))
        return false;
    stem = match.captured(1);
    side = match.captured(2).toInt();
    return true;
}

QImage draw(const QString &name)
{
    QString stem;
    int side = 0;
    if (name == QLatin1String("splash.jpg")) {
        // Chemulpo, a quarter past noon: the cruiser comes out past the island towards
        // the Japanese line.
        const QString scenario =
            MEnvironment::current().absolutePath(QStringLiteral("data/chemulpo.xml"));
        return MSplash::picture(scenario, QDateTime(QDate(1904, 2, 9), QTime(12, 15), Qt::UTC),
                                5.0);
    }
    if (shipName(name, stem, side))
        return MShipPictures::picture(stem, side);
    return MIcons::icon(name);
}

} // namespace

int main(int argc, char *argv[])
{
    // Text needs a font database, hence a GUI application (run on the offscreen
    // platform).
    QGuiApplication application(argc, argv);
    QStringList arguments = QCoreApplication::arguments();
    QTextStream err(stderr);
    if (arguments.size() < 4) {
        err << "usage: mernav-imagemaker OUTPUT-FOLDER PROGRAM-FOLDER NAME...\n";
        return 2;
    }
    const QDir output(arguments.at(1));
    MakerEnvironment environment(QDir(arguments.at(2)).absolutePath());
    MEnvironment::install(&environment);
    if (!output.mkpath(QStringLiteral("."))) {
        err << "cannot create " << output.path() << '\n';
        return 1;
    }
    try {
        for (const QString &name : arguments.mid(3)) {
            const QImage image = draw(name);
            if (image.isNull()) {
                err << "no drawing for the picture " << name << '\n';
                return 1;
            }
            QImageWriter writer(output.filePath(name));
            if (name.endsWith(QLatin1String(".jpg")))
                writer.setQuality(92);
            if (!writer.write(image)) {
                err << "cannot write " << writer.fileName() << ": " << writer.errorString() << '\n';
                return 1;
            }
        }
    } catch (const MException &e) {
        err << e.message() << '\n';
        return 1;
    }
    return 0;
}
