#include "windows/opening/clsOpeningDialogs.h"

#include "foundation/QuitKey.h"
#include "foundation/modDebug.h"

#include <QApplication>
#include <QProgressDialog>
#include <QShortcut>

namespace {
constexpr int kDialogWidth = 380;  // wide enough that a window manager shows its title whole
}  // namespace

clsOpeningDialogs::clsOpeningDialogs() = default;

clsOpeningDialogs::~clsOpeningDialogs()
{
    for (auto &[pdfNum, shown] : mShown)
        shown.quit.reset();
}

void clsOpeningDialogs::openingBegun(qint64 pdfNum, const QString &fileName, std::function<void()> cancel)
{
    openingEnded(pdfNum);
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return;
    Shown shown;
    // Over the window at work; a wait has nothing to minimise or maximise, and its
    // close button cancels as Cancel does.
    shown.dialog = std::make_unique<QProgressDialog>(QStringLiteral("Opening %1 \u2026").arg(fileName),
                                                     QStringLiteral("Cancel"), 0, 0, QApplication::activeWindow(),
                                                     Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                                         Qt::WindowCloseButtonHint);
    QProgressDialog &d = *shown.dialog;
    d.setWindowTitle(QStringLiteral("Opening PDF %1").arg(pdfNum));
    d.setMinimumWidth(kDialogWidth);
    d.setWindowModality(Qt::ApplicationModal);
    d.setAutoClose(false);
    d.setAutoReset(false);
    d.setMinimumDuration(kShowAfterMs);
    d.setValue(0);  // counts the time to showing from here, not from Qt's default of 4 s
    QObject::connect(&d, &QProgressDialog::canceled, &d, [cancel, pdfNum] {
        modDebug::debug(QStringLiteral("clsOpeningDialogs.canceled - the user gave up opening PDF %1").arg(pdfNum));
        cancel();
    });
    // Quit gives the open up and quits as it would without the dialog.
    shown.quit = qv::quitKey(&d, cancel);
    mShown[pdfNum] = std::move(shown);
}

void clsOpeningDialogs::openingEnded(qint64 pdfNum)
{
    const auto it = mShown.find(pdfNum);
    if (it == mShown.end())
        return;
    Shown gone = std::move(it->second);
    mShown.erase(it);
    gone.quit.reset();
    if (gone.dialog)
        gone.dialog->hide();
}
