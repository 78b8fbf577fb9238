#pragma once
#include <QCloseEvent>
#include <QDialog>
#include <QHideEvent>
#include <QMainWindow>
#include <QShowEvent>

// The base of the program's document and dialog windows: however a window
// closes (by the user, by code, or a dialog ending with accept/reject), its
// subclass hears it once through Event_close and does its closing work there.
// A window destroyed without being closed raises nothing.
template <class Base>
class workaroundWindowT : public Base {
public:
    using Base::Base;

protected:
    // The subclass's closing work; nothing by default.
    virtual void Event_close() {}

    void showEvent(QShowEvent *event) override
    {
        mCloseRaised = false;
        Base::showEvent(event);
    }

    void closeEvent(QCloseEvent *event) override
    {
        Base::closeEvent(event);
        if (event->isAccepted())
            raiseClose();
    }

    void raiseClose()
    {
        if (mCloseRaised)
            return;
        mCloseRaised = true;
        Event_close();
    }

private:
    bool mCloseRaised = false;
};

// Document and tool windows.
class workaroundWindow : public workaroundWindowT<QMainWindow> {
public:
    using workaroundWindowT<QMainWindow>::workaroundWindowT;
};

// Dialog windows: accept(), reject() and done() hide a dialog without a close
// event, so they raise the close as well.
class workaroundDialog : public workaroundWindowT<QDialog> {
public:
    using workaroundWindowT<QDialog>::workaroundWindowT;
    void done(int result) override;
};
