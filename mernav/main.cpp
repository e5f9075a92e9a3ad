// mernav: the program window.

#include "mernav/shell/mapplication.h"
#include "mernav/shell/mdialogs.h"
#include "mernav/storage/mexception.h"

#include <QApplication>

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
    QString error;
    try {
        MApplication application(argc, argv);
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
