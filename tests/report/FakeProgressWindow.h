#pragma once
// The progress window as the export and package tests see it: the labels it was given
// and the all-pages check with export it was asked to run, which it does not run.
#include "foundation/modV4Records.h"
#include "report/ReportSeams.h"

#include <QStringList>
#include <memory>
#include <optional>

struct FakeProgress : ifProgressWindowRole {
    QStringList labels;
    std::optional<modV4Globals::vhExportSettings> started;
    std::shared_ptr<ifAutocheckReport> report;
    void updateLabel(const QString &text) override { labels << text; }
    void doAutocheckWithExport(const modV4Globals::vhExportSettings &s, std::shared_ptr<ifAutocheckReport> r) override
    {
        started = s;
        report = std::move(r);
    }
};
