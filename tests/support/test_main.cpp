#include "FailureWatchdog.h"
#include "TestRunFolder.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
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
    // What the run makes in the temporary folder lies in a folder of its own, which
    // goes with the run, or at a later run's start when a time-out killed this one.
    const testsupport::TestRunFolder runFolder(QDir::tempPath().toStdString());
    if (!runFolder.path().empty())
        qputenv("TMPDIR", QByteArray::fromStdString(runFolder.path()));
    // A private runtime folder when the session has none (Qt warns otherwise).
    QTemporaryDir runtime;
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR") && runtime.isValid()) {
        QFile::setPermissions(runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
    }
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName("Varnholt Systems");
    QCoreApplication::setApplicationName("QuorvelTests");
    ::testing::InitGoogleTest(&argc, argv);
    testsupport::installFailureWatchdog();
    return RUN_ALL_TESTS();
}
