#include "view/clsKeyTracker.h"

#include <QCoreApplication>
#include <QKeyEvent>

clsKeyTracker::clsKeyTracker()
{
    mModifiers = QGuiApplication::queryKeyboardModifiers();
    if (QCoreApplication *app = QCoreApplication::instance())
        app->installEventFilter(this);
}

clsKeyTracker::~clsKeyTracker()
{
    if (QCoreApplication *app = QCoreApplication::instance())
        app->removeEventFilter(this);
}

QMetaObject::Connection clsKeyTracker::onModifiersChanged(QObject *context, ModifiersHandler handler)
{
    return connect(this, &clsKeyTracker::modifiersChanged, context, std::move(handler));
}

void clsKeyTracker::setModifiers(Qt::KeyboardModifiers modifiers)
{
    // One event passes the filter once per widget it climbs through: told once.
    if (modifiers == mModifiers)
        return;
    mModifiers = modifiers;
    emit modifiersChanged(modifiers);
}

bool clsKeyTracker::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        const auto *key = static_cast<QKeyEvent *>(event);
        // One key event is seen once per widget it propagates through; the state it
        // carries is the same each time, so setting (not toggling) is safe.
        setModifiers(key->modifiers());
        if (key->key() == Qt::Key_Space && !key->isAutoRepeat())
            mSpaceDown = event->type() == QEvent::KeyPress;
        break;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
        setModifiers(static_cast<QInputEvent *>(event)->modifiers());
        break;
    case QEvent::ApplicationDeactivate:
        mSpaceDown = false;
        setModifiers(Qt::NoModifier);
        break;
    case QEvent::ApplicationStateChange:
        if (QGuiApplication::applicationState() != Qt::ApplicationActive) {
            mSpaceDown = false;
            setModifiers(Qt::NoModifier);
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
