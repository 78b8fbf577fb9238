#include "app/clsShowControlWindowTimer.h"

clsShowControlWindowTimer::clsShowControlWindowTimer(QObject *parent) : QTimer(parent)
{
    setInterval(5000);  // armed later by App::startupComplete
}
