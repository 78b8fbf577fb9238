#pragma once
// The fixture of the runs over a test-only window program (a window of some controls,
// built beside the tests): started on the run's display in the light or the dark
// appearance; what it prints is read line by line.
#include "harness/E2eTest.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>

namespace e2e {

class TestWindowE2e : public E2eTest {
protected:
    void TearDown() override
    {
        if (mWindow.state() != QProcess::NotRunning) {
            mWindow.terminate();
            if (!mWindow.waitForFinished(3000)) {
                mWindow.kill();
                mWindow.waitForFinished(3000);
            }
        }
        E2eTest::TearDown();
    }

    // program: the executable's name beside the test program.
    bool startWindow(const QString &program, bool dark)
    {
        QProcessEnvironment env = clientEnvironment();
        env.insert("QUORVEL_DARK", dark ? "1" : "0");
        env.insert("QUORVEL_TEST", "1");
        env.remove("QT_QPA_PLATFORM");
        mWindow.setProcessEnvironment(env);
        mWindow.setProcessChannelMode(QProcess::MergedChannels);
        mWindow.start(QDir(QCoreApplication::applicationDirPath()).filePath(program), {});
        return mWindow.waitForStarted(5000);
    }

    // Waits until the window has printed text (its output so far is kept).
    bool waitForOutput(const QString &text, int timeoutMs = 5000)
    {
        return waitUntil(
            [&] {
                mWindow.waitForReadyRead(50);
                mOutput += QString::fromUtf8(mWindow.readAll());
                return mOutput.contains(text);
            },
            timeoutMs);
    }

    QProcess mWindow;
    QString mOutput;
};

}  // namespace e2e
