#include "foundation/modV4Alerts.h"

#include "foundation/modDebug.h"
#include "foundation/modRoles.h"
#include "foundation/modV4Globals.h"

#include <QApplication>
#include <QMessageBox>
#include <QPalette>
#include <QPushButton>
#include <algorithm>
#include <cmath>
#include <vector>

namespace modV4Globals {

namespace {

std::vector<ifDarkmodeResponder *> &responders()
{
    static std::vector<ifDarkmodeResponder *> list;
    return list;
}

}  // namespace

bool modalQuestionsUnshown()
{
    // The cast also gives null when no application object exists yet; a widget could not be
    // created in either case.
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return true;
    return qEnvironmentVariable("QUORVEL_TEST") == QLatin1String("1") &&
           qEnvironmentVariable("QUORVEL_TEST_DIALOGS") != QLatin1String("1");
}

int ifAlertPresenter::present(const AlertRequest &r)
{
    if (modalQuestionsUnshown()) {
        modDebug::debug(QStringLiteral("Alert - ") + r.message + QStringLiteral(" / ") + r.explanation);
        // For doInfoAlert this 0 becomes false, as if the first button had not been chosen.
        return 0;
    }
    QMessageBox box(r.parent);
    // The desktop names every window of the program by its title; an alert has none
    // of its own, so it carries the program's name.
    box.setWindowTitle(QCoreApplication::applicationName());
    box.setText(r.message);
    if (!r.explanation.isEmpty())
        box.setInformativeText(r.explanation);
    // Without a parent, exec() makes the box modal to the whole application.
    if (r.parent)
        box.setWindowModality(Qt::WindowModal);
    switch (r.kind) {
    case AlertRequest::Message:
        box.setIcon(QMessageBox::NoIcon);
        box.addButton(QMessageBox::Ok);
        box.exec();
        return 1;
    case AlertRequest::Error:
        box.setIcon(r.stop ? QMessageBox::Critical : QMessageBox::Warning);
        box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
        box.exec();
        return 1;
    case AlertRequest::Info: {
        box.setIcon(QMessageBox::Information);
        // Only the test trims; a caption that is not blank is shown with its spaces.
        const QString first = r.firstCaption.trimmed().isEmpty() ? QStringLiteral("OK") : r.firstCaption;
        QPushButton *firstButton = box.addButton(first, QMessageBox::AcceptRole);
        if (!r.secondCaption.trimmed().isEmpty())
            box.addButton(r.secondCaption, QMessageBox::RejectRole);
        box.setDefaultButton(firstButton);
        box.exec();
        return box.clickedButton() == firstButton ? 1 : 0;
    }
    case AlertRequest::Standard: {
        static const QMessageBox::Icon styles[] = {QMessageBox::Critical, QMessageBox::Information, QMessageBox::Warning};
        // A picture wins over the style. The range check guards the table index, so the default
        // style of -1 sets no icon.
        if (!r.picture.isNull())
            box.setIconPixmap(QPixmap::fromImage(r.picture));
        else if (r.style >= 0 && r.style <= 2)
            box.setIcon(styles[r.style]);
        // Kept in the order of r.buttons, so a position here is the index in the request. The
        // first title becomes the accepting and default button.
        QList<QAbstractButton *> added;
        for (const QString &title : r.buttons)
            added << box.addButton(title, added.isEmpty() ? QMessageBox::AcceptRole : QMessageBox::RejectRole);
        if (!added.isEmpty())
            box.setDefaultButton(static_cast<QPushButton *>(added.first()));
        box.exec();
        const qsizetype pressed = added.indexOf(box.clickedButton());
        // The third button answers 1002. The offset keeps the first button, 1000, apart from 0,
        // which stands for no listed button, including the OK that QMessageBox adds itself when
        // the list is empty.
        return pressed < 0 ? 0 : 1000 + static_cast<int>(pressed);
    }
    }
    return 0;
}

namespace {

int show(const AlertRequest &r)
{
    // The role is looked up for each alert, so a newly installed presenter takes effect with the
    // next one.
    return modRoles::get<ifAlertPresenter>().present(r);
}

// fromRgb ignores the alpha byte, so six-digit values give opaque colours.
QColor appearance(QRgb light, QRgb dark) { return QColor::fromRgb(gDarkModeOn ? dark : light); }

}  // namespace

void doErrorAlert(const QString &message, const QString &explanation, QWidget *parent, bool stop)
{
    AlertRequest r;
    r.kind = AlertRequest::Error;
    r.message = message;
    r.explanation = explanation;
    r.stop = stop;
    r.parent = parent;
    show(r);
}

bool doInfoAlert(const QString &message, const QString &explanation, const QString &firstCaption,
                 const QString &secondCaption, QWidget *, int64_t)
{
    AlertRequest r;
    r.kind = AlertRequest::Info;
    r.message = message;
    r.explanation = explanation;
    r.firstCaption = firstCaption;
    r.secondCaption = secondCaption;
    return show(r) == 1;
}

void showMessageBox(const QString &text)
{
    AlertRequest r;
    r.kind = AlertRequest::Message;
    r.message = text;
    show(r);
}

QColor getAlternatingRowColor() { return appearance(0xF0F0F0, 0x404040); }
QColor getBlueColor() { return appearance(0x0000C2, 0x4444FF); }
QColor getGrayColor() { return appearance(0x898989, 0xE4E4E4); }
QColor getGreenColor() { return appearance(0x007233, 0x00CC4A); }
QColor getRedColor() { return appearance(0xB70E20, 0xF60838); }

QColor getColorForPercentage(double percentage)
{
    if (percentage == 0)
        return getGreenColor();
    // Negative values end here too. NaN needs its own test: it fails the comparison, and std::min
    // below would then return 1.0 and give full red.
    if (percentage <= 0.1 || std::isnan(percentage))
        return getGrayColor();
    // 0.2 gives saturation 0.55, a light red; from 0.65 upwards the red is full.
    return QColor::fromHsvF(0.0f, static_cast<float>(std::min(1.0, percentage + 0.35)), 1.0f).toRgb();
}

QColor getColorFromAnnotationColor(uint32_t packedColor)
{
    const int r = RofRGB(packedColor), g = GofRGB(packedColor), b = BofRGB(packedColor);
    const QColor c(r, g, b);
    // HSV saturation and value computed exactly, so that both bounds stay strict.
    const int maxC = std::max({r, g, b});
    const int minC = std::min({r, g, b});
    // Black has a maximum of 0 and would divide by zero.
    const double saturation = maxC == 0 ? 0.0 : static_cast<double>(maxC - minC) / maxC;
    const double value = maxC / 255.0;
    // Packed 240, 240, 240 has saturation 0 and value 0.94 and turns grey. With blue at 210 the
    // saturation is 30 / 240, exactly 0.125, so the colour is kept.
    if (saturation < 0.125 && value > 0.85)
        return QColor::fromRgb(0x999999);
    return c;
}

void registerDarkModeResponder(ifDarkmodeResponder *responder)
{
    if (responder)
        responders().push_back(responder);
}

void unRegisterDarkModeResponder(ifDarkmodeResponder *responder)
{
    auto &list = responders();
    // Removes one entry, so a responder registered twice must unregister twice. An unknown pointer
    // changes nothing.
    const auto it = std::find(list.begin(), list.end(), responder);
    if (it != list.end())
        list.erase(it);
}

void notifyDarkModeResponders()
{
    // The length is read afresh at every step: a responder may register another.
    auto &list = responders();
    // An index survives push_back moving the storage, where an iterator would not. A responder
    // registered during the pass lands at the end and is refreshed in the same pass.
    for (size_t i = 0; i < list.size(); ++i)
        list[i]->refreshForDarkMode();
}

qsizetype darkModeResponderCount() { return static_cast<qsizetype>(responders().size()); }

bool isSystemDarkMode()
{
    // Values other than 1 and 0 fall through to the palette.
    const QString forced = qEnvironmentVariable("QUORVEL_DARK");
    if (forced == QLatin1String("1"))
        return true;
    if (forced == QLatin1String("0"))
        return false;
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return false;
    // Lightness runs from 0 to 255, so the lower half counts as dark.
    return QGuiApplication::palette().color(QPalette::Window).lightness() < 128;
}

}  // namespace modV4Globals
