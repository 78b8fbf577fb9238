// The picture view's form, its opening, resizing, appearance changes and closing.
#include "view/PictureViewContainer.h"
#include "view/PictureViewBackdrop.h"
#include "view/PictureViewMath.h"

#include "view/GraphicRuler.h"
#include "view/RulerCanvas.h"
#include "view/SCScrollBar.h"
#include "view/ScrollCanvas.h"
#include "view/contCoordinateDisplay.h"

#include "engine/coordinator/clsRasterizationManager.h"
#include "engine/coordinator/modSingletonInstancesPDFManager.h"
#include "foundation/modDebug.h"
#include "foundation/modRoles.h"
#include "foundation/roles/ifApplicationRole.h"
#include "foundation/modV4Globals.h"
#include "model/clsPDFRasterParams.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QPainter>
#include <QResizeEvent>
#include <QShowEvent>
#include <algorithm>
#include <cstdlib>
#include <cxxabi.h>
#include <exception>
#include <memory>
#include <typeinfo>

namespace {

const QColor kBackdropLight(220, 220, 220);
const QColor kBackdropDark(100, 100, 100);
const QColor kBackdropBorder(150, 150, 150);

QString classNameOf(const std::exception &e)
{
    int status = 0;
    const std::unique_ptr<char, void (*)(void *)> name(abi::__cxa_demangle(typeid(e).name(), nullptr, nullptr, &status),
                                                       std::free);
    return status == 0 && name ? QString::fromUtf8(name.get()) : QString::fromUtf8(typeid(e).name());
}

// A geometry that never has a negative size, whatever the view was shrunk to.
QRect frame(int left, int top, int width, int height)
{
    return QRect(left, top, std::max(width, 0), std::max(height, 0));
}

}  // namespace

PictureViewContainer::PictureViewContainer(QWidget *parent) : clsAdjustingContainerControl(parent)
{
    setObjectName(QStringLiteral("PictureViewContainer"));
    setFocusPolicy(Qt::NoFocus);

    // Back to front; every control but the group box lies inside the group box.
    mGroupBox1 = new QGroupBox(QStringLiteral("Untitled"), this);
    mGroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    mGroupBox1->setFont(modV4Globals::smallSystemFont());
    mGroupBox1->setFlat(false);

    mRectangle1 = new PictureViewBackdrop(mGroupBox1);
    mRectangle1->setObjectName(QStringLiteral("Rectangle1"));
    mRectangle1->setBorderColors(kBackdropBorder, kBackdropBorder);
    mRectangle1->setFillColor(kBackdropLight);

    mVSCScrollBar = new SCScrollBar(Qt::Vertical, mGroupBox1);
    mVSCScrollBar->setObjectName(QStringLiteral("vSCScrollBar"));
    mHSCScrollBar = new SCScrollBar(Qt::Horizontal, mGroupBox1);
    mHSCScrollBar->setObjectName(QStringLiteral("hSCScrollBar"));
    for (SCScrollBar *bar : {mVSCScrollBar, mHSCScrollBar}) {
        bar->setMinimum(0);
        bar->setMaximum(100);
        bar->setValue(0);
        bar->setSingleStep(1);
        bar->setPageStep(50);
        bar->setTracking(true);
        bar->setFocusPolicy(Qt::StrongFocus);
    }

    mTopRuler = new RulerCanvas(mGroupBox1);
    mTopRuler->setObjectName(QStringLiteral("topRuler"));
    mLeftRuler = new RulerCanvas(mGroupBox1);
    mLeftRuler->setObjectName(QStringLiteral("leftRuler"));
    // A window that must cover a strip of this one beside the picture covers a ruler,
    // which only reads out, rather than the zoom and page controls.
    modV4Globals::markPictureArea(mTopRuler);
    modV4Globals::markPictureArea(mLeftRuler);

    mCanvas1 = new ScrollCanvas(mGroupBox1);
    mCanvas1->setObjectName(QStringLiteral("Canvas1"));
    mCanvas1->setFocusPolicy(Qt::NoFocus);
    // A new window that must lie over this one lies over the picture rather than over
    // the rulers, scroll bars, read-out and the window's menus and controls around it.
    modV4Globals::markPictureArea(mCanvas1);
    // The Comments window opens where it leaves the marks it lists in view.
    modV4Globals::setMarkAreas(mCanvas1, [this](int most) { return annotationMarkAreas(most); });
    mCanvas1->HScrollBarName = QStringLiteral("hSCScrollBar");
    mCanvas1->VScrollBarName = QStringLiteral("vSCScrollBar");

    mCoordDisplay1 = new contCoordinateDisplay(mGroupBox1);
    mCoordDisplay1->setObjectName(QStringLiteral("coordDisplay1"));
    mCoordDisplay1->setFocusPolicy(Qt::NoFocus);

    connect(mVSCScrollBar, &SCScrollBar::valueChangedEvent, this, [this](bool) { vSCScrollBar_valueChanged(); });
    connect(mHSCScrollBar, &SCScrollBar::valueChangedEvent, this, [this](bool) { hSCScrollBar_valueChanged(); });
    connect(mCanvas1, &ScrollCanvas::scrollEvent, this, &PictureViewContainer::Canvas1_scrollEvent);
    connect(mCanvas1, &ScrollCanvas::updateRulers, this, &PictureViewContainer::Canvas1_updateRulers);
    connect(mCanvas1, &ScrollCanvas::paint, this, &PictureViewContainer::Canvas1_Paint);
    connect(this, &clsAdjustingContainerControl::Open2, this, &PictureViewContainer::Event_Open2);
    installTools();

    resize(kDesignWidth, kDesignHeight);
    layoutControls(kDesignWidth, kDesignHeight);
}

PictureViewContainer::~PictureViewContainer()
{
    if (mRegisteredForDarkMode)
        modV4Globals::unRegisterDarkModeResponder(this);
}

void PictureViewContainer::setCoordinator(clsRasterizationManager *coordinator)
{
    mCoordinator = coordinator;
    mCoordDisplay1->setCoordinator(coordinator);
}

clsRasterizationManager &PictureViewContainer::thePDFManager() const
{
    if (mCoordinator)
        return *mCoordinator;
    return *modSingletonInstances::thePDFManager();
}

const clsPDFRasterParams &PictureViewContainer::RasterParams() const
{
    if (mRasterParams)
        return *mRasterParams;
    return thePDFManager().getRasterParams();
}

void PictureViewContainer::layoutControls(int w, int h)
{
    mGroupBox1->setGeometry(frame(0, 0, w, h));
    mRectangle1->setGeometry(frame(7, 20, w - 15, h - 29));
    mTopRuler->setGeometry(frame(28, 21, w - 36, 20));
    mLeftRuler->setGeometry(frame(8, 41, 20, h - 52));
    mCanvas1->setGeometry(frame(28, 41, w - 53, h - 67));
    mVSCScrollBar->setGeometry(frame(w - 27, 41, 18, h - 67));
    mHSCScrollBar->setGeometry(frame(29, h - 29, w - 175, 18));
    mCoordDisplay1->setGeometry(frame(w - 147, h - 25, 140, 16));
}

void PictureViewContainer::Event_Open2()
{
    modV4Globals::registerDarkModeResponder(this);
    mRegisteredForDarkMode = true;
    refreshForDarkMode();
    mCoordDisplay1->setActive(false);
    for (const double step : modPictureViewMath::kZoomSteps)
        mScaleFactorsArray.push_back(step);
    mTopRuler->ruler = std::make_shared<GraphicRuler>(mTopRuler->width(), mTopRuler->height(), 1);
    mLeftRuler->ruler = std::make_shared<GraphicRuler>(mLeftRuler->width(), mLeftRuler->height(), 4);
    // An empty view shows its rulers too, with their scale from 0 at the view's zoom:
    // bare bars without marks read as a fault.
    mTopRuler->setVisible(true);
    mLeftRuler->setVisible(true);
    sideType = 3;
    topType = 3;
    mTopRuler->Set3D(true);
    mLeftRuler->Set3D(true);
    setUOM(thePDFManager().getUOM());
    emit open2();
}

void PictureViewContainer::closeEvent(QCloseEvent *event)
{
    Event_Close();
    QWidget::closeEvent(event);
}

void PictureViewContainer::Event_Close()
{
    if (!mRegisteredForDarkMode)
        return;
    modV4Globals::unRegisterDarkModeResponder(this);
    mRegisteredForDarkMode = false;
}

void PictureViewContainer::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutControls(width(), height());
    handleResize();
}

void PictureViewContainer::handleResize()
{
    setScaleFactor(mScaleFactor, false);
    for (RulerCanvas *r : {mTopRuler, mLeftRuler}) {
        if (!r->ruler)
            continue;
        r->ruler->ChangeSize(r->width(), r->height());
        // The canvas keeps the old picture until it is handed the new one: without
        // this it shows the ruler of the previous size, squeezed or cut short.
        r->ruler->BlitRuler(r, 0, 0);
    }
    update();
}

void PictureViewContainer::refreshForDarkMode()
{
    mRectangle1->setFillColor(modV4Globals::gDarkModeOn ? kBackdropDark : kBackdropLight);
    mLeftRuler->Update();
    mTopRuler->Update();
    mLeftRuler->repaint();
    mTopRuler->repaint();
}

void PictureViewContainer::Canvas1_Paint(QPainter &g)
{
    // A failure ends the pass where it stands (what was drawn stays).
    runGuarded("Canvas1_Paint",
               [&] { paintPass(g, mCanvas1->width(), mCanvas1->height(), mCanvas1->xOrigin, mCanvas1->yOrigin); });
}

void PictureViewContainer::runGuarded(const char *handler, const std::function<void()> &step)
{
    // A failure goes to the unhandled-error path; it never unwinds through the
    // toolkit's event handling.
    QString className, message;
    try {
        step();
        return;
    } catch (const std::exception &e) {
        className = classNameOf(e);
        message = QString::fromUtf8(e.what());
    } catch (...) {
        className = QStringLiteral("unknown");
        message = QStringLiteral("a failure of unknown type");
    }
    const QString text = QStringLiteral("PictureViewContainer.%1 - %2").arg(QString::fromUtf8(handler), message);
    modDebug::debug(text);
    modRoles::get<ifApplicationRole>().unhandledException(className, text);
}
