/*
 * Builds a results report for a path out of program-wide values and hands it out behind the report
 * interface. Making it may throw; that ends here as a log line and a null pointer, so a caller has
 * to test the result before using it.
 */
#include "report/clsResultsReportRole.h"

#include "engine/coordinator/clsRasterizationManager.h"
#include "engine/coordinator/modSingletonInstancesPDFManager.h"
#include "foundation/modDebug.h"
#include "model/clsPDFRasterParams.h"
#include "report/clsResultsReport.h"

#include <QCoreApplication>

#include <pwd.h>
#include <unistd.h>

namespace {

QString loginName()
{
    // The password entry of the effective user comes first; USER is asked only when there is no
    // such entry, and may be unset, which gives an empty author.
    if (const passwd *pw = getpwuid(geteuid()); pw && pw->pw_name)
        return QString::fromLocal8Bit(pw->pw_name);
    return qEnvironmentVariable("USER");
}

}  // namespace

std::shared_ptr<ifAutocheckReport> clsResultsReportRole::createExportResultsPDFContext(const QString &file)
{
    try {
        clsResultsReport::Setup setup;
        setup.author = loginName();
        setup.version = QCoreApplication::applicationVersion();
        setup.rasterizeFactor = modSingletonInstances::thePDFManager()->getRasterParams().rasterizeFactor();
        return std::make_shared<clsResultsReport>(file, std::move(setup));
    } catch (const std::exception &e) {
        modDebug::debug(QStringLiteral("clsResultsReportRole.createExportResultsPDFContext - ") +
                        QString::fromUtf8(e.what()));
        return nullptr;
    }
}
