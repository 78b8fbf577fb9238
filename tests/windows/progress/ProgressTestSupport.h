#pragma once
// The progress dialog on a coordinator of its own (see CoordinatorTest), made as its
// accessor makes it (deleted once closed), with the real results report and a fixture
// pair. The base's recording observer subscribed before the dialog: the coordinator's
// last-to-first walks tell it after the dialog, so it sees what the dialog shows.
#include "../../engine/coordinator/CoordinatorTestSupport.h"
#include "controls/containerOKCancel.h"
#include "foundation/modV4Globals.h"
#include "report/ExportSettingsFile.h"
#include "report/clsResultsReport.h"
#include "windows/progress/winProgress.h"

#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

// What the dialog shows, in one comparable record.
struct ProgressLook {
    QString label;
    int value = 0, maximum = 0;
    bool cancelOn = false, okOn = false;
    bool operator==(const ProgressLook &) const = default;
};

inline std::ostream &operator<<(std::ostream &os, const ProgressLook &l)
{
    return os << '"' << l.label.toStdString() << "\" " << l.value << " of " << l.maximum
              << " Cancel " << (l.cancelOn ? "on" : "off") << " OK " << (l.okOn ? "on" : "off");
}

inline ProgressLook lookOf(const winProgress &d)
{
    return {d.Label1()->text(), d.ProgressBar1()->value(), d.ProgressBar1()->maximum(),
            d.containerOKCancel1()->PushButton1()->isEnabled(), d.containerOKCancel1()->PushButton2()->isEnabled()};
}

class ProgressTest : public CoordinatorTest {
protected:
    void SetUp() override
    {
        CoordinatorTest::SetUp();
        mSavedChoices = modV4Globals::gLastUsedExportSettings;
        // The choices a confirmed export settings dialog leaves: the quadrant, one
        // report page per pair.
        choices = modResultsRendering::defaultExportSettings();
        choices.holdsValues = true;
        modV4Globals::gLastUsedExportSettings = choices;
    }
    void TearDown() override
    {
        delete dialog.data();
        settle();
        modV4Globals::gLastUsedExportSettings = mSavedChoices;
        CoordinatorTest::TearDown();
    }

    // winProgress: the open dialog, or a new one, subscribed and shown.
    winProgress &progress()
    {
        if (dialog && !dialog->isClosed())
            return *dialog;
        auto *made = new winProgress(coordinator.get());
        made->setAttribute(Qt::WA_DeleteOnClose);
        dialog = made;
        made->show();
        return *made;
    }

    // What the export command does once it has the choices and the report.
    winProgress &startExport(const QString &reportFile)
    {
        progress().updateLabel(QStringLiteral("Exporting results for all pages."));
        progress().doAutocheckWithExport(choices, std::make_shared<clsResultsReport>(reportFile, clsResultsReport::Setup{}));
        return progress();
    }

    // The closed dialog has gone (Qt deletes it once the event loop comes round).
    bool dialogGone()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return dialog.isNull();
    }

    static void click(QPushButton *button) { QTest::mouseClick(button, Qt::LeftButton); }
    static QPushButton *cancelButton(winProgress &d) { return d.containerOKCancel1()->PushButton1(); }
    static QPushButton *okButton(winProgress &d) { return d.containerOKCancel1()->PushButton2(); }

    modV4Globals::vhExportSettings choices;
    QPointer<winProgress> dialog;

private:
    modV4Globals::vhExportSettings mSavedChoices;
};
