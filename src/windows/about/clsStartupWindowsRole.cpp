/*
 * Picks the way into start-up; both ways end in completeStartup, which doStartup itself calls once
 * the splash has closed, so neither may add another call.
 */
#include "windows/about/clsStartupWindowsRole.h"

#include "windows/about/winAbout.h"

#include <QGuiApplication>

bool clsStartupWindowsRole::splashSkipped()
{
    return qEnvironmentVariableIntValue("QUORVEL_TEST") == 1 || QGuiApplication::platformName() == "offscreen";
}

void clsStartupWindowsRole::aboutBoxDoStartup()
{
    if (splashSkipped())
        winAbout::completeStartup();
    else
        winAbout::instance().doStartup();
}

void clsStartupWindowsRole::doAbout() { winAbout::instance().doAbout(); }
