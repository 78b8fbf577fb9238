#pragma once
// The icon button: one of the program's named icons from the icon renderer, in four
// states (normal, over, hit, dimmed) that the button switches itself as the pointer
// enters, leaves, presses and releases, rebuilt when the appearance changes. The
// host hears of a click through Action and of the pointer through the events below.
#include "foundation/modV4Alerts.h"
#include "platform/widgets/PictureButton.h"

#include <cstdint>

class myButton : public PictureButton, public ifDarkmodeResponder {
    Q_OBJECT
public:
    explicit myButton(QWidget *parent = nullptr);
    ~myButton() override;

    // Builds the four pictures from the icon at the scale (percent; the window's
    // pixel ratio is applied on top, so the icon stays sharp on dense screens) and
    // shows the normal or the dimmed one. Skipped when not forced and name (letter
    // case ignored) and scale are those of the last build; an unknown icon changes
    // nothing.
    virtual void setPic(const QString &name, int64_t scalePercent, bool force);
    // Nothing when the state is already that; else shows the normal or the dimmed
    // picture and repaints.
    virtual void setEnabled(bool enabled);
    void refreshForDarkMode() override;
    // Repaints; when the window's pixel ratio changed since the last build, the
    // pictures are built again for it.
    virtual void refreshForScale(int64_t scalePercent);

    QString CurrentResourceName() const { return mCurrentResourceName; }
    void setCurrentResourceName(const QString &name) { mCurrentResourceName = name; }
    int64_t CurrentResourceScalePercent() const { return mCurrentResourceScalePercent; }
    void setCurrentResourceScalePercent(int64_t scale) { mCurrentResourceScalePercent = scale; }
    bool drawBorder() const { return mdrawBorder; }
    void setDrawBorder(bool draw) { mdrawBorder = draw; }

    QImage myNormalPic, myOverPic, myHitPic, myDimmedPic;
    // The icon name as a layout gives it; never read by the button.
    QString PDFResourceName;
    // The host's own state (a toggle, a fit mode); the button neither changes nor shows it.
    bool value = false;

    // The release test: inside is 0 < x < width and 0 < y < height.
    bool isInside(int x, int y) const { return x > 0 && x < width() && y > 0 && y < height(); }

signals:
    void Open2();
    void mouseDown2();
    void mouseEnter2();
    void mouseExit2();
    void mouseUpOutside();

protected:
    void Event_Open() override;
    bool Event_MouseDown(int x, int y) override;
    void Event_MouseUp(int x, int y) override;
    void Event_MouseEnter() override;
    void Event_MouseExit() override;
    // A release the button counts as outside is no click either.
    bool hitButton(const QPoint &pos) const override { return isInside(pos.x(), pos.y()); }

private:
    QString mCurrentResourceName;
    int64_t mCurrentResourceScalePercent = 0;
    bool mdrawBorder = false;
    bool mRegistered = false;
    qreal mBuiltRatio = 1.0;
};
