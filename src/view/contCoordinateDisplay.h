#pragma once
// The read-out of where the mouse is on a page: a unit picture and two read-only
// fields, X and Y, in a strip of 140 x 16. Positions come in points and are shown in
// the unit the display was given; the picture names that unit. Follows the light and
// dark appearance. Main thread only.
#include "controls/clsAdjustingContainerControl.h"
#include "foundation/modV4Alerts.h"

#include <QImage>
#include <cstdint>

class clsRasterizationManager;
class qvUnitsEditField;

// The canvas under the fields: draws its backdrop picture from its top-left corner.
class contCoordinateDisplayCanvas : public QWidget {
    Q_OBJECT
public:
    explicit contCoordinateDisplayCanvas(QWidget *parent = nullptr);
    void setBackdrop(const QImage &picture);
    const QImage &backdrop() const { return mBackdrop; }

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    QImage mBackdrop;
};

class contCoordinateDisplay : public clsAdjustingContainerControl, public ifDarkmodeResponder {
    Q_OBJECT
public:
    explicit contCoordinateDisplay(QWidget *parent = nullptr);
    ~contCoordinateDisplay() override;

    contCoordinateDisplayCanvas *Canvas1() const { return mCanvas; }
    qvUnitsEditField *qvUnitsX() const { return mX; }
    qvUnitsEditField *qvUnitsY() const { return mY; }

    // The coordinator whose unit the appearance refresh reads (the program's one
    // when none is set).
    void setCoordinator(clsRasterizationManager *coordinator) { mCoordinator = coordinator; }

    void displayCoordinates(int64_t x, int64_t y);
    void refreshForDarkMode() override;
    // The canvas and its picture show whatever the flag; the numbers follow it.
    void setActive(bool active);
    void setUnits(int64_t unit);

    // The unit picture's name for a code (0 to 4) and appearance; empty otherwise.
    static QString iconName(int64_t unit, bool dark);

private:
    void onOpen2();
    void showIcon(int64_t unit);
    clsRasterizationManager *coordinator() const;

    contCoordinateDisplayCanvas *mCanvas = nullptr;
    qvUnitsEditField *mX = nullptr;
    qvUnitsEditField *mY = nullptr;
    clsRasterizationManager *mCoordinator = nullptr;
    bool mRegistered = false;
};
