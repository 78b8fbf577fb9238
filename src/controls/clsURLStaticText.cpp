/*
 * Gives a label its link look once and turns a mouse release into opening its address. The first
 * show, or an earlier ensureOpened, sets the underline, colour and tooltip. A release passes url
 * to the opener installed by setOpener, which all labels share, or to openWithTheDesktop when none
 * is set.
 */
#include "controls/clsURLStaticText.h"

#include "foundation/modDebug.h"
#include "foundation/modDesktopHandOver.h"
#include "foundation/modV4Alerts.h"

#include <QMouseEvent>

namespace {

clsURLStaticText::Opener &currentOpener()
{
    static clsURLStaticText::Opener opener;
    return opener;
}

void openWithTheDesktop(const QUrl &address)
{
    if (qEnvironmentVariable("QUORVEL_TEST") == QLatin1String("1")) {
        modDebug::debug(QStringLiteral("clsURLStaticText - would open ") + address.toString());
        return;
    }
    modDesktopHandOver::openWebPage(address.toString());
}

}  // namespace

clsURLStaticText::clsURLStaticText(QWidget *parent) : QLabel(parent) {}

clsURLStaticText::Opener clsURLStaticText::setOpener(Opener opener)
{
    // The previous opener goes back to the caller, who can set it again later; an empty one brings
    // back the desktop path.
    Opener old = std::move(currentOpener());
    currentOpener() = std::move(opener);
    return old;
}

void clsURLStaticText::setTextColor(const QColor &colour)
{
    mTextColor = colour;
    QPalette p = palette();
    p.setColor(QPalette::WindowText, colour);
    setPalette(p);
}

void clsURLStaticText::ensureOpened()
{
    if (mOpened)
        return;
    mOpened = true;
    QFont f = font();
    f.setUnderline(true);
    setFont(f);
    // Black counts as not chosen, so only a black set after the opening stays black.
    if (mTextColor == QColor(Qt::black))
        setTextColor(modV4Globals::getBlueColor());
    // Copied once: a later change of url changes the click, not the tooltip.
    setToolTip(url);
}

void clsURLStaticText::showEvent(QShowEvent *event)
{
    QLabel::showEvent(event);
    ensureOpened();
}

// The pointing hand is the label's own cursor, so nothing is left behind when the
// pointer leaves another way (a window closing under it).
void clsURLStaticText::enterEvent(QEnterEvent *event)
{
    QLabel::enterEvent(event);
    setCursor(Qt::PointingHandCursor);
}

void clsURLStaticText::leaveEvent(QEvent *event)
{
    QLabel::leaveEvent(event);
    unsetCursor();
}

// Accepting the press makes Qt send the matching release to this label.
void clsURLStaticText::mousePressEvent(QMouseEvent *event) { event->accept(); }

void clsURLStaticText::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    if (url.isEmpty())
        return;
    const QUrl address(url);
    if (currentOpener())
        currentOpener()(address);
    else
        openWithTheDesktop(address);
}
