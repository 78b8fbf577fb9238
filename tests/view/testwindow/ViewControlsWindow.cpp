// Shows the view support controls as a user meets them: a top ruler in each unit of
// measure, a left ruler, the coordinate read-out and the sensitivity slider, in the
// appearance that QUORVEL_DARK asks for. The places are fixed so that end-to-end runs
// can find each control on a screenshot:
//   rulers (side 1): x 90, y 10 + 30 * unit, 640 x 22, zero 20 pixels in, mouse marker
//   at x 200 on the points ruler; left ruler (side 4): x 740, y 10, 22 x 300, inches;
//   read-out: x 90, y 170 (144 and -72 points in millimetres); slider: x 90, y 200.
#include "foundation/modV4Alerts.h"
#include "foundation/modV4Globals.h"
#include "view/GraphicRuler.h"
#include "view/QJRulerStyles.h"
#include "view/RulerCanvas.h"
#include "view/contCoordinateDisplay.h"
#include "view/contSensitivtySlider.h"

#include <QApplication>
#include <QLabel>
#include <QPalette>
#include <QWidget>

namespace {

RulerCanvas *makeRuler(QWidget *parent, const QRect &place, int64_t side, int64_t unit, double scale)
{
    auto *canvas = new RulerCanvas(parent);
    canvas->setGeometry(place);
    canvas->ruler = std::make_shared<GraphicRuler>(place.width(), place.height(), side);
    canvas->Set3D(true);
    canvas->ruler->offset = -20;
    canvas->Reset(rulerStyleForUnit(unit), 3, scale);
    canvas->refreshForScale(200);
    canvas->MousePosition(-1, -1);  // Set3D marked wherever the pointer happened to be
    return canvas;
}

}  // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    modV4Globals::gIsCocoa = true;
    modV4Globals::gDarkModeOn = modV4Globals::isSystemDarkMode();
    const bool dark = modV4Globals::gDarkModeOn;

    QWidget window;
    window.setWindowTitle(dark ? "Quorvel view controls (dark)" : "Quorvel view controls (light)");
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, dark ? QColor(43, 43, 43) : QColor(236, 236, 236));
    palette.setColor(QPalette::WindowText, dark ? QColor(230, 230, 230) : QColor(20, 20, 20));
    window.setPalette(palette);
    window.setAutoFillBackground(true);
    window.resize(780, 330);

    const char *names[] = {"points", "picas", "inches", "millimetres", "centimetres"};
    RulerCanvas *points = nullptr;
    for (int64_t unit = 0; unit <= 4; ++unit) {
        auto *label = new QLabel(names[unit], &window);
        label->setGeometry(10, 10 + 30 * static_cast<int>(unit), 75, 22);
        RulerCanvas *r = makeRuler(&window, QRect(90, 10 + 30 * static_cast<int>(unit), 640, 22), 1, unit, 1);
        if (unit == 0)
            points = r;
    }
    makeRuler(&window, QRect(740, 10, 22, 300), 4, 2, 1);
    points->MousePosition(200, 0);

    auto *display = new contCoordinateDisplay(&window);
    display->move(90, 170);
    display->setCoordinator(nullptr);
    display->ensureOpened();
    display->setActive(true);
    display->setUnits(3);
    display->displayCoordinates(144, -72);

    auto *slider = new contSensitivtySlider(&window);
    slider->move(90, 200);
    slider->setValue(0.15);

    window.show();
    return app.exec();
}
