#pragma once
// For the benchmark programs that run the real coordinator with nobody to answer it:
// its alerts are printed, never shown, and the comparison plug-ins are loaded from
// beside the program.
#include "foundation/modRoles.h"
#include "foundation/modV4Alerts.h"
#include "kernels/loader/KernelPlugins.h"

#include <QCoreApplication>
#include <cstdio>
#include <memory>

// False, and why on stderr, when the plug-ins cannot be loaded.
inline bool printAlertsAndLoadPlugins()
{
    modRoles::install<modV4Globals::ifAlertPresenter>(
        std::make_shared<modV4Globals::AlertPresenterFunction>([](const modV4Globals::AlertRequest &r) {
            std::fprintf(stderr, "%s %s\n", qPrintable(r.message), qPrintable(r.explanation));
            return 0;
        }));
    const QString pluginError = kernels::KernelPlugins::shared().load(QCoreApplication::applicationDirPath());
    if (!pluginError.isEmpty())
        std::fprintf(stderr, "%s\n", qPrintable(pluginError));
    return pluginError.isEmpty();
}
