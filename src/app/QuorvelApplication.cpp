/*
 * Sits between Qt's event loop and the App object. Event delivery passes through a guard that
 * turns an escaping exception into a report and a false result, and selected application events
 * are forwarded to App. App::instance() is tested at each use: while there is no App, events get
 * Qt's plain handling and exceptions go to the debug log.
 */
#include "app/QuorvelApplication.h"
#include "app/App.h"
#include "foundation/modDebug.h"
#include <QFileOpenEvent>
#include <cxxabi.h>
#include <cstdlib>
#include <exception>
#include <memory>
#include <typeinfo>

namespace {
QString className(const std::exception &e)
{
    int status = 0;
    // __cxa_demangle allocates its result with malloc, hence std::free as the deleter; if it
    // fails, the raw type name is returned instead.
    const std::unique_ptr<char, void (*)(void *)> name(
        abi::__cxa_demangle(typeid(e).name(), nullptr, nullptr, &status), std::free);
    return status == 0 && name ? QString(name.get()) : QString(typeid(e).name());
}

void reportEscaped(const QString &cls, const QString &text)
{
    if (App *app = App::instance())
        app->Event_UnhandledException(cls, text);
    else
        modDebug::debug(QString("QuorvelApplication.notify - %1: %2").arg(cls, text));
}
}

QuorvelApplication::QuorvelApplication(int &argc, char **argv) : QApplication(argc, argv)
{
    // The run ends on Quit alone. Qt would end it when the last window it counts
    // closes, and it never counts the control window (a tool window): closing
    // the last viewer, or a dialog while no viewer is open, would end the run.
    setQuitOnLastWindowClosed(false);
    connect(this, &QGuiApplication::applicationStateChanged, this, [](Qt::ApplicationState state) {
        App *app = App::instance();
        if (!app)
            return;
        if (state == Qt::ApplicationActive)
            app->Event_Activate();
        else if (state == Qt::ApplicationInactive)
            app->Event_Deactivate();
    });
}

bool QuorvelApplication::guardedNotify(const std::function<bool()> &deliver)
{
    try {
        return deliver();
    } catch (const std::exception &e) {
        reportEscaped(className(e), e.what());
    } catch (...) {
        reportEscaped("unknown", "an exception of unknown type");
    }
    return false;
}

bool QuorvelApplication::notify(QObject *receiver, QEvent *event)
{
    // The qualified call reaches Qt's own delivery; an unqualified notify would recurse into this
    // override.
    return guardedNotify([&] { return QApplication::notify(receiver, event); });
}

bool QuorvelApplication::event(QEvent *event)
{
    App *app = App::instance();
    if (app) {
        switch (event->type()) {
        case QEvent::FileOpen:
            app->Event_OpenDocument(static_cast<QFileOpenEvent *>(event)->file());
            return true;
        case QEvent::Quit:
            if (app->Event_CancelClose()) {
                // Ignoring the event marks the quit as refused, and returning here keeps it from
                // QApplication::event, which would end the event loop.
                event->ignore();
                return true;
            }
            break;
        case QEvent::ApplicationPaletteChange:
            app->Event_AppearanceChanged();
            break;
        default:
            break;
        }
    }
    return QApplication::event(event);
}
