// mernav: the program window.

#include "mernav/shell/mapplication.h"
#include "mernav/shell/mcommandline.h"
#include "mernav/shell/mdialogs.h"
#include "mernav/storage/mexception.h"

#include <QApplication>
#include <QDir>

#include <exception>
#include <memory>

namespace {
// Whatever ended the program reaches the user in a box; the application that failed
// may be half gone, so a plain one shows it.
int fail(int &argc, char **argv, const QString &text)
{
    std::unique_ptr<QApplication> minimal;
    if (!QCoreApplication::instance())
        minimal = std::make_unique<QApplication>(argc, argv);
    MDialogs::critical(nullptr, QCoreApplication::translate("MApplication", "Error"), text);
    return 1;
}
} // namespace

int main(int argc, char *argv[])
{
    // The user's data location (an installed copy's save folder) and the desktop's
    // knowledge of which menu entry this window belongs to.
    QCoreApplication::setOrganizationName(QStringLiteral("Mernav"));
    QCoreApplication::setApplicationName(QStringLiteral("mernav"));
    QGuiApplication::setDesktopFileName(QStringLiteral("org.mernav.Mernav"));
    QString error;
    try {
        MApplication application(argc, argv);
        // Qt has taken its own options out of the arguments by now.
        const MCommandLine::Request request =
            MCommandLine::parse(QCoreApplication::arguments().mid(1), QDir::currentPath());
        if (!request.ignored.isEmpty())
            application.log(QCoreApplication::translate("MApplication",
                                                        "Only one scenario is opened; ignored: %1")
                                .arg(request.ignored.join(QLatin1Char(' '))));
        application.openAtStart(request.file);
        application.exec();
        return 0;
    } catch (const MException &e) {
        error = e.message();
    } catch (const std::exception &e) {
        error = QString::fromLocal8Bit(e.what());
    } catch (...) {
        error = QCoreApplication::translate("MApplication", "Unknown exception");
    }
    return fail(argc, argv, error);
}
