#include <QApplication>
#include <QStandardPaths>
#include <gtest/gtest.h>

// Every test program gets a QApplication: widgets, fonts and pictures need one.
// The platform comes from QT_QPA_PLATFORM (ctest sets "offscreen").
int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Tells the program's alert helpers and start-up waits that nobody is watching.
    qputenv("QUORVEL_TEST", "1");
    QStandardPaths::setTestModeEnabled(true);  // never touch the real preferences
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName("Varnholt Systems");
    QCoreApplication::setApplicationName("QuorvelTests");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
