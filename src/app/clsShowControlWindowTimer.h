#pragma once
#include <QTimer>

// The start-up timer: it fires once, after the open event has ended, and shows
// the control window (with a viewer window when one is to be kept open).
class clsShowControlWindowTimer : public QTimer {
    Q_OBJECT
public:
    explicit clsShowControlWindowTimer(QObject *parent = nullptr);
};
