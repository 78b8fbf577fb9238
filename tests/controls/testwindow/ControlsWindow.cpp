// A window of every common control, light or dark (QUORVEL_DARK=1), for end-to-end
// screenshots and clicks. What the controls report is printed, one line per event.
#include "controls/cls9Point.h"
#include "controls/clsIconRenderManager.h"
#include "controls/clsURLStaticText.h"
#include "controls/containerOKCancel.h"
#include "controls/myBevelButton.h"
#include "controls/myButton.h"
#include "controls/zoomCtrl2.h"
#include "foundation/modV4Globals.h"

#include <QApplication>
#include <QLabel>
#include <QPalette>
#include <QStyleFactory>
#include <QWidget>

#include <cstdio>

namespace {

// Flushes after each line because stdout is usually block-buffered when it goes to a pipe, and a
// script waiting for an event would not see it in time.
void say(const QString &line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

// Standard widgets and menus take their colours from the palette; gDarkModeOn is this program's
// own flag and does not reach them.
void useDarkPalette(QApplication &app)
{
    QPalette p;
    p.setColor(QPalette::Window, QColor(0x2b, 0x2b, 0x2b));
    p.setColor(QPalette::WindowText, QColor(0xe6, 0xe6, 0xe6));
    p.setColor(QPalette::Base, QColor(0x1e, 0x1e, 0x1e));
    p.setColor(QPalette::Text, QColor(0xe6, 0xe6, 0xe6));
    p.setColor(QPalette::Button, QColor(0x3c, 0x3c, 0x3c));
    p.setColor(QPalette::ButtonText, QColor(0xe6, 0xe6, 0xe6));
    p.setColor(QPalette::Highlight, QColor(0x3d, 0x6e, 0xb4));
    p.setColor(QPalette::HighlightedText, Qt::white);
    app.setPalette(p);
}

// The order fixes the places on the screen: icon i stands at x = 10 + 29 * i, so "Plus", number 4,
// is at 126. Reordering the names moves the spots that clicks and screenshots refer to.
const char *const kIcons[] = {"Back", "Forward", "First", "Last", "Plus", "Minus", "fitWidth",
                              "fitHeight", "fitPage", "Help", "Full", "ChainLinked", "ChainUnLinked"};

}  // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // A fixed style keeps the standard widgets looking alike whatever desktop the window runs on.
    app.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    modV4Globals::gIsCocoa = true;
    // Settled before the window is built, since the palette and the title depend on it.
    modV4Globals::gDarkModeOn = modV4Globals::isSystemDarkMode();
    if (modV4Globals::gDarkModeOn)
        useDarkPalette(app);
    const QStringList catalogue = modSingletonInstances::theIconRenderer()->catalogue();
    say(QStringLiteral("icons ") + QString::number(catalogue.size()));

    QWidget window;
    window.setWindowTitle(modV4Globals::gDarkModeOn ? "Quorvel common controls (dark)"
                                                     : "Quorvel common controls (light)");
    window.setFixedSize(480, 200);

    auto *zoom = new zoomCtrl2(&window);
    zoom->move(10, 10);
    // Set before the window is shown, so the request for mode 0 on opening is printed too. The fit
    // modes get 87, which is no preset: the popup then shows "87 %" with the fit row still marked.
    zoom->setModeSetHandler([](int64_t mode) {
        say(QStringLiteral("modeSetEvent ") + QString::number(mode));
        return mode == 0 ? 0 : 87;
    });
    QObject::connect(zoom, &zoomCtrl2::valChangedEvent,
                     [](qint64 v) { say(QStringLiteral("valChangedEvent ") + QString::number(v)); });

    int x = 10;
    for (const char *name : kIcons) {
        auto *b = new myButton(&window);
        b->setGeometry(x, 50, 25, 25);
        const QString icon = QString::fromLatin1(name);
        // The name is captured by value because the handlers run after the loop has moved on to
        // other icons. Passing `b` as context ends the connection with the button.
        QObject::connect(b, &myButton::Open2, b, [b, icon] { b->setPic(icon, 100, false); });
        QObject::connect(b, &PictureButton::Action, [icon] { say(QStringLiteral("Action ") + icon); });
        x += 29;
    }
    // Follows the 13 icons at x = 10 + 13 * 29 = 387. It shows the "Plus" picture again, this time
    // disabled, for comparison with the enabled one.
    auto *dimmed = new myButton(&window);
    dimmed->setGeometry(x, 50, 25, 25);
    QObject::connect(dimmed, &myButton::Open2, dimmed, [dimmed] {
        dimmed->setPic(QStringLiteral("Plus"), 100, false);
        dimmed->setEnabled(false);
    });

    auto *popup = new myBevelButton(&window);
    popup->setGeometry(10, 90, 110, 24);
    popup->setHasMenu(1);
    popup->setCaptionDelta(6, 0);
    for (const char *row : {"Points", "Picas", "Inches", "Millimeters", "Centimeters"})
        popup->addrow(QString::fromLatin1(row));
    popup->setListIndex(2);
    // The popup reports a pick without selecting it, so the handler does that. It must come first:
    // the printed caption is looked up through the current index and would otherwise name the
    // previous row.
    QObject::connect(popup, &PictureButton::MenuAction, [popup](QAction *item) {
        popup->setListIndexToMenuItem(item);
        say(QStringLiteral("MenuAction ") + popup->getCaptionForCurrentItem());
    });

    auto *chooser = new cls9Point(&window);
    chooser->move(140, 92);
    // Mode 4 is row 1, column 1, the middle cell. setMode raises no modeChanged, so nothing is
    // printed until a click.
    QObject::connect(chooser, &cls9Point::open2, chooser, [chooser] { chooser->setMode(4); });
    QObject::connect(chooser, &cls9Point::modeChanged,
                     [](qint64 m) { say(QStringLiteral("modeChanged ") + QString::number(m)); });
    auto *greyChooser = new cls9Point(&window);
    greyChooser->move(170, 92);
    greyChooser->setMyEnbaled(false);
    greyChooser->setMode(4);

    auto *link = new clsURLStaticText(&window);
    link->setText(QStringLiteral("Quorvel on the web"));
    link->url = QStringLiteral("https://example.org/quorvel");
    link->setGeometry(210, 94, 160, 18);
    // Replaces the opener for links in this process: a click prints the address and no browser
    // comes up to cover the window.
    clsURLStaticText::setOpener([](const QUrl &u) { say(QStringLiteral("open ") + u.toString()); });

    auto *pair = new containerOKCancel(&window);
    // Right-aligned with a margin of 10: 480 - 10 - 180 = 290. The width is already final because
    // the fixed size was set above.
    pair->setGeometry(window.width() - 10 - 180, 160, 180, 23);
    QObject::connect(pair, &containerOKCancel::okPushed, [] { say(QStringLiteral("okPushed")); });
    QObject::connect(pair, &containerOKCancel::cancelPushed, [] { say(QStringLiteral("cancelPushed")); });

    // Comes last so that the handlers for opening events are connected before showing the window
    // raises them.
    window.show();
    return app.exec();
}
