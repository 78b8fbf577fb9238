#pragma once
// The keyboard state the picture view's tools read at each event. Qt can be asked for
// the modifier keys but not whether an ordinary key is held, so an application-wide
// event filter follows the space bar's presses and releases (autorepeat is ignored,
// as it comes in press/release pairs while the key stays down). Every key and mouse
// event also refreshes the modifiers, so what the tools read is what the last event
// carried, and a change of them is told at once (so nobody needs to poll the window
// system). Leaving the application forgets both: the release may go to another program.
// Main thread only; make it after the application object.
#include "view/ifKeyTrackerRole.h"

#include <QObject>

class clsKeyTracker : public QObject, public ifKeyTrackerRole {
    Q_OBJECT
public:
    clsKeyTracker();
    ~clsKeyTracker() override;

    bool isSpaceKeyDown() override { return mSpaceDown; }
    Qt::KeyboardModifiers keyboardModifiers() override { return mModifiers; }
    QMetaObject::Connection onModifiersChanged(QObject *context, ModifiersHandler handler) override;

signals:
    void modifiersChanged(Qt::KeyboardModifiers modifiers);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setModifiers(Qt::KeyboardModifiers modifiers);

    bool mSpaceDown = false;
    Qt::KeyboardModifiers mModifiers = Qt::NoModifier;
};
