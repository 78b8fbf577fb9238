/*
 * Lays two read-only number fields over a canvas whose backdrop picture names the unit. Positions
 * reach the fields through displayCoordinates, while setUnits changes the fields' unit, the
 * picture and the texts together. Opening registers the display for appearance changes and
 * refreshes it once; each refresh recolours the fields and chooses the picture from the
 * coordinator's unit. The canvas starts hidden and takes the fields with it until setActive is
 * called.
 */
#include "view/contCoordinateDisplay.h"

#include "engine/coordinator/clsRasterizationManager.h"
#include "engine/coordinator/modSingletonInstancesPDFManager.h"
#include "foundation/modV4Globals.h"
#include "view/NamedPictures.h"
#include "view/qvUnitsEditField.h"

#include <QPainter>

contCoordinateDisplayCanvas::contCoordinateDisplayCanvas(QWidget *parent) : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
}

void contCoordinateDisplayCanvas::setBackdrop(const QImage &picture)
{
    mBackdrop = picture;
    update();
}

void contCoordinateDisplayCanvas::paintEvent(QPaintEvent *)
{
    if (mBackdrop.isNull())
        return;
    QPainter p(this);
    p.drawImage(QPoint(0, 0), mBackdrop);
}

namespace {

qvUnitsEditField *makeField(QWidget *parent, const QString &name, int left)
{
    auto *f = new qvUnitsEditField(parent);
    f->setObjectName(name);
    f->setGeometry(left, 2, 35, 13);
    f->setReadOnly(true);
    f->setFrame(false);
    // Only code writes these fields; one that took the keyboard would never give it
    // back (a field without a host's answer takes the focus back when it loses it).
    f->setFocusPolicy(Qt::NoFocus);
    QFont font = modV4Globals::smallSystemFont();
    font.setPixelSize(9);
    f->setFont(font);
    f->setTextMargins(0, 0, 0, 0);
    f->setContentsMargins(0, 0, 0, 0);
    f->setText(QStringLiteral("123"));
    // As the form has them, then as the display's own opening sets them.
    f->setProps(false, true, 2);
    f->setProps(false, true, 1);
    return f;
}

void colourField(qvUnitsEditField *f, bool dark)
{
    // Starts from the field's own palette, so the roles not set here keep their colours.
    QPalette p = f->palette();
    p.setColor(QPalette::Text, dark ? QColor(255, 255, 255) : QColor(0, 0, 0));
    p.setColor(QPalette::Base, dark ? QColor(30, 30, 30) : QColor(255, 255, 255));
    f->setPalette(p);
}

}  // namespace

contCoordinateDisplay::contCoordinateDisplay(QWidget *parent) : clsAdjustingContainerControl(parent)
{
    setObjectName(QStringLiteral("contCoordinateDisplay"));
    resize(140, 16);
    setFocusPolicy(Qt::NoFocus);
    mCanvas = new contCoordinateDisplayCanvas(this);
    mCanvas->setObjectName(QStringLiteral("Canvas1"));
    mCanvas->setGeometry(0, 0, 140, 16);
    mCanvas->setVisible(false);
    // A starting picture only; setUnits or a refresh with a known unit replaces it.
    mCanvas->setBackdrop(NamedPictures::picture(QStringLiteral("xyCoordPic_cm_16")));
    mX = makeField(mCanvas, QStringLiteral("qvUnitsX"), 20);
    mY = makeField(mCanvas, QStringLiteral("qvUnitsY"), 80);
    connect(this, &clsAdjustingContainerControl::Open2, this, &contCoordinateDisplay::onOpen2);
}

contCoordinateDisplay::~contCoordinateDisplay()
{
    // Registration happens on opening, so a display that was never opened has nothing to undo.
    if (mRegistered)
        modV4Globals::unRegisterDarkModeResponder(this);
}

void contCoordinateDisplay::onOpen2()
{
    // Read-only fields show a negative position with its sign.
    mX->acceptNegatives = true;
    mY->acceptNegatives = true;
    modV4Globals::registerDarkModeResponder(this);
    mRegistered = true;
    // The appearance may have changed between construction and opening, and no notice came before
    // the registration.
    refreshForDarkMode();
}

clsRasterizationManager *contCoordinateDisplay::coordinator() const
{
    // Looked up at each call and not kept; the result may be null, which refreshForDarkMode allows
    // for.
    if (mCoordinator)
        return mCoordinator;
    return modSingletonInstances::thePDFManager().get();
}

QString contCoordinateDisplay::iconName(int64_t unit, bool dark)
{
    // The unit code is the index, so the order is fixed: code 4 in dark gives
    // "xyCoordPic_cm_16_INVERSE", code 0 in light "xyCoordPic_pt_16".
    static const char *const names[] = {"pt", "Pica", "in", "mm", "cm"};
    if (unit < 0 || unit > 4)
        return {};
    return QStringLiteral("xyCoordPic_%1_16%2").arg(QLatin1String(names[unit]), dark ? "_INVERSE" : "");
}

void contCoordinateDisplay::showIcon(int64_t unit)
{
    const QString name = iconName(unit, modV4Globals::gDarkModeOn);
    // An unknown unit has an empty name and leaves the present picture up.
    if (!name.isEmpty())
        mCanvas->setBackdrop(NamedPictures::picture(name));
}

void contCoordinateDisplay::displayCoordinates(int64_t x, int64_t y)
{
    mX->setValAndDisplay(static_cast<double>(x));
    mY->setValAndDisplay(static_cast<double>(y));
}

void contCoordinateDisplay::setUnits(int64_t unit)
{
    // Both fields get the unit before their texts are made again from the values they hold. The
    // unit is not passed to the coordinator, whose own unit picks the picture at the next refresh,
    // so callers must keep the two equal.
    mX->setUnits(unit);
    mY->setUnits(unit);
    showIcon(unit);
    mX->setTextFromValue();
    mY->setTextFromValue();
}

void contCoordinateDisplay::setActive(bool active)
{
    mCanvas->setVisible(true);
    mX->setVisible(active);
    mY->setVisible(active);
}

void contCoordinateDisplay::refreshForDarkMode()
{
    const clsRasterizationManager *c = coordinator();
    // With no coordinator, -1 falls outside the known codes: the colours still change and the
    // picture stays.
    const int64_t unit = c ? c->getUOM() : -1;
    const bool dark = modV4Globals::gDarkModeOn;
    colourField(mX, dark);
    colourField(mY, dark);
    showIcon(unit);
}
