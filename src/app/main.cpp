#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <cstdio>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
        && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        std::fprintf(stderr, "quorvel: no display found (DISPLAY is not set). Start it in a desktop session, "
                             "under xvfb-run, or with QT_QPA_PLATFORM=offscreen.\n");
        return 2;
    }
    QApplication app(argc, argv);
    QLabel label("Quorvel");
    label.show();
    return app.exec();
}
