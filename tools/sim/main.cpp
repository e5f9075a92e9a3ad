// mernav-sim: runs a scenario without a window and writes the ships' tracks.

#include "msimulation.h"

#include "mernav/storage/menvironment.h"
#include "mernav/storage/mexception.h"

#include <QCoreApplication>
#include <QTextStream>

#include <exception>

namespace {
// Log lines go to standard error unless the run is quiet.
class SimEnvironment : public MEnvironment
{
public:
    explicit SimEnvironment(bool quiet) : _quiet(quiet) {}
    void log(const QString &line) override
    {
        if (!_quiet)
            MEnvironment::log(line);
    }

private:
    bool _quiet;
};
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("mernav-sim"));
    QCoreApplication::setOrganizationName(QStringLiteral("Mernav"));

    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();
    QTextStream err(stderr);
    // Looked for before parsing, so help wins over any mistake elsewhere on the command line, and
    // it goes to standard output with status 0.
    if (arguments.contains(QStringLiteral("--help")) || arguments.contains(QStringLiteral("-h"))) {
        QTextStream(stdout) << MSimulation::usage();
        return 0;
    }
    MSimulation::Options options;
    QString error;
    if (!MSimulation::parseArguments(arguments, options, error)) {
        err << error << '\n' << MSimulation::usage();
        return 2;
    }

    // Lives on the stack of main() and is installed by address, so it has to outlast the
    // simulation and be uninstalled before main() returns.
    SimEnvironment environment(options.quiet);
    MEnvironment::install(&environment);
    MEnvironment::installMessageHandler();
    int status = 0;
    try {
        // Declared inside the try block, so it is destroyed, also after an exception, while the
        // environment is still installed.
        MSimulation simulation(options);
        simulation.run();
    } catch (const MUsageException &e) {
        // Some wrong options show only once the start date is known, such as an interval beyond
        // the clock. They end with status 2 like those parseArguments() refuses.
        err << e.message() << '\n' << MSimulation::usage();
        status = 2;
    } catch (const MException &e) {
        err << e.message() << Qt::endl;
        status = 1;
    } catch (const std::exception &e) {
        err << e.what() << Qt::endl;
        status = 1;
    } catch (...) {
        err << QCoreApplication::translate("MSimulation", "Unknown exception") << Qt::endl;
        status = 1;
    }
    // Both are taken out before environment goes out of scope.
    qInstallMessageHandler(nullptr);
    MEnvironment::install(nullptr);
    return status;
}
