#pragma once
// What the update window tests share: the application role (version 4.0.47), a
// checker in a folder of the test's own, an HTTPS server, updates made field by
// field, and the one update window, closed again after each test.
#include "../UpdateTestSupport.h"
#include "PngBytes.h"
#include "TestHttpServer.h"
#include "foundation/modRoles.h"
#include "update/DiriUpdateChecker.h"
#include "update/DiriUpdateInformation.h"
#include "update/window/DiriNotesViewer.h"
#include "update/window/DiriUpdateWindow.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace updatewindowtest {

struct UpdateSpec {
    UpdateSpec(QString v, QString name = QStringLiteral("Quorvel"), QString n = QStringLiteral("<p>notes</p>"),
               QString image = {}, bool transparent = true)
        : version(std::move(v)), appName(std::move(name)), notes(std::move(n)), imageURL(std::move(image)),
          useTransparency(transparent)
    {
    }
    QString version;
    QString appName;
    QString notes;
    QString imageURL;
    bool useTransparency;
};

inline std::shared_ptr<Diri::UpdateInformation> makeUpdate(const UpdateSpec &spec)
{
    auto u = std::make_shared<Diri::UpdateInformation>();
    u->Version = spec.version;
    u->AppName = spec.appName;
    u->ReleaseNotes = spec.notes;
    u->ImageURL = spec.imageURL;
    u->UseTransparency = spec.useTransparency;
    return u;
}

inline QByteArray png(const QImage &picture) { return support::pngBytes(picture); }

inline QImage filled(int w, int h, QColor colour)
{
    QImage picture(w, h, QImage::Format_ARGB32);
    picture.fill(colour);
    return picture;
}

class UpdateWindowTest : public ::testing::Test {
protected:
    UpdateWindowTest()
    {
        app->folder = dir.path();
        checker = std::make_unique<Diri::UpdateChecker>(dir.path(), QStringLiteral("Diri_Preferences"));
        checker->CAFile = server.caFile();
        checker->DefaultUseTransparency = true;
        DiriUpdateWindow::setTransferTimeoutForTesting(1);
    }
    ~UpdateWindowTest() override
    {
        if (DiriUpdateWindow *w = DiriUpdateWindow::existing())
            w->Cancel();
        // The closed window's deletion, queued by its close.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Diri::UpdateInformation::setPictureFetcher({});
        DiriUpdateWindow::setTransferTimeoutForTesting(5);
        DiriUpdateWindow::setTransferTimeLimitForTesting(std::chrono::seconds(15));
    }

    // The window's picture transfers ended (in the background); false when they never do.
    static bool picturesSettled(const DiriUpdateWindow &window)
    {
        return QTest::qWaitFor([&] { return !window.PictureFetchUnderWay(); }, 120000);
    }
    // The window's notes page's transfers ended; false when they never do.
    static bool notesSettled(const DiriUpdateWindow &window)
    {
        return QTest::qWaitFor([&] { return !window.NotesFetchUnderWay(); }, 120000);
    }

    // The window handed the updates, in the order given.
    DiriUpdateWindow &open(Diri::UpdateList &list)
    {
        DiriUpdateWindow &window = DiriUpdateWindow::instance();
        window.ChooseUpdate(*checker, list);
        return window;
    }
    DiriUpdateWindow &open(const QList<UpdateSpec> &specs)
    {
        lastList.clear();
        for (const UpdateSpec &s : specs)
            lastList.append(makeUpdate(s));
        return open(lastList);
    }
    QString https(const QString &path) const { return server.url(path).toString(); }

    QTemporaryDir dir;
    std::shared_ptr<updatetest::FakeApp> app = std::make_shared<updatetest::FakeApp>();
    modRoles::ScopedRole<ifApplicationRole> appRole{app};
    testnet::TestHttpServer server;
    std::unique_ptr<Diri::UpdateChecker> checker;
    Diri::UpdateList lastList;
};

}  // namespace updatewindowtest
