#pragma once
#include <QApplication>
#include <functional>

// The program's Qt application: hands the desktop's events (file open, quit,
// activation, palette change) to the application object, keeps an exception
// that escapes an event handler from ending the program, and ends the run only
// when it is asked to quit (never because the last window closed).
class QuorvelApplication : public QApplication {
    Q_OBJECT
public:
    QuorvelApplication(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;

    // Runs one event delivery; an exception escaping it is logged and reported
    // (App::Event_UnhandledException) and the delivery counts as unhandled.
    static bool guardedNotify(const std::function<bool()> &deliver);

protected:
    bool event(QEvent *event) override;
};
