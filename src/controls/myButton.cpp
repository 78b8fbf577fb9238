/*
 * Holds four pictures of one named icon and swaps the shown one as the pointer, the enabled state,
 * the appearance or the pixel ratio changes. setPic builds all four together and records name,
 * scale and ratio, which the two refresh methods use to build them again. The mouse handlers build
 * nothing and raise the host's events, and a disabled button ignores them.
 */
#include "controls/myButton.h"

#include "controls/ButtonPictures.h"
#include "controls/clsIconRenderManager.h"

#include <cmath>

myButton::myButton(QWidget *parent) : PictureButton(parent)
{
    setIconAlign(2);
    setAcceptFocus(false);
}

myButton::~myButton()
{
    if (mRegistered)
        modV4Globals::unRegisterDarkModeResponder(this);
}

void myButton::setPic(const QString &name, int64_t scalePercent, bool force)
{
    if (!force && name.compare(mCurrentResourceName, Qt::CaseInsensitive) == 0 &&
        scalePercent == mCurrentResourceScalePercent)
        return;
    const qreal ratio = devicePixelRatioF() > 0 ? devicePixelRatioF() : 1.0;
    // Rendered in device pixels: 100 percent at a ratio of 2 asks for 200, and the ratio set on
    // the image below brings it back to its logical size.
    const int64_t renderScale = std::llround(double(scalePercent) * ratio);
    QImage icon = modSingletonInstances::theIconRenderer()->getPicForNameAndScalePercent(name, renderScale);
    if (icon.isNull())
        return;
    icon.setDevicePixelRatio(ratio);
    const ButtonPictures::StatePictures pictures = ButtonPictures::build(icon, mdrawBorder);
    myNormalPic = pictures.normal;
    myOverPic = pictures.over;
    myDimmedPic = pictures.dimmed;
    myHitPic = pictures.hit;
    setIconPicture(isEnabled() ? myNormalPic : myDimmedPic);
    mCurrentResourceName = name;
    mCurrentResourceScalePercent = scalePercent;
    mBuiltRatio = ratio;
}

void myButton::setEnabled(bool enabled)
{
    if (enabled == isEnabled())
        return;
    PictureButton::setEnabled(enabled);
    setIconPicture(enabled ? myNormalPic : myDimmedPic);
    Invalidate(false);
}

void myButton::refreshForDarkMode()
{
    setPic(mCurrentResourceName, mCurrentResourceScalePercent, true);
    Invalidate(false);
}

void myButton::refreshForScale(int64_t)
{
    // The argument is unused. Force is needed because name and scale equal those of the last
    // build, which setPic would otherwise skip.
    if (!mCurrentResourceName.isEmpty() && devicePixelRatioF() != mBuiltRatio)
        setPic(mCurrentResourceName, mCurrentResourceScalePercent, true);
    Invalidate(true);
}

void myButton::Event_Open()
{
    modV4Globals::registerDarkModeResponder(this);
    mRegistered = true;
    // Raised before the picture is set, so an icon loaded by a directly connected handler is the
    // one shown next.
    emit Open2();
    setIconPicture(myNormalPic);
}

bool myButton::Event_MouseDown(int, int)
{
    if (!isEnabled())
        return false;
    emit mouseDown2();
    setIconPicture(myHitPic);
    Invalidate(false);
    return true;
}

void myButton::Event_MouseUp(int x, int y)
{
    if (!isEnabled())
        return;
    if (isInside(x, y)) {
        setIconPicture(myOverPic);
    } else {
        setIconPicture(myNormalPic);
        emit mouseUpOutside();
    }
    Invalidate(false);
}

void myButton::Event_MouseEnter()
{
    if (!isEnabled())
        return;
    setIconPicture(myOverPic);
    emit mouseEnter2();
    Invalidate(false);
}

void myButton::Event_MouseExit()
{
    if (!isEnabled())
        return;
    setIconPicture(myNormalPic);
    emit mouseExit2();
    Invalidate(false);
}
