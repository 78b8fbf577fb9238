#pragma once
// Makes the results report for the export commands and the all-pages check.
#include "report/ReportSeams.h"

class clsResultsReportRole final : public ifResultsReportRole {
public:
    // The report for file with the program's author, version and raster factor; no
    // report (and a log line) when it cannot be made.
    std::shared_ptr<ifAutocheckReport> createExportResultsPDFContext(const QString &file) override;
};
