#include "engine/coordinator/DocumentOpening.h"

#include "foundation/QuitKey.h"

#include <QApplication>
#include <QEventLoop>
#include <QProgressDialog>
#include <QShortcut>

#include <exception>
#include <memory>
#include <thread>

namespace modDocumentOpening {

namespace {
constexpr int kDialogWidth = 380;
}  // namespace

bool runWithCancel(const QString &title, const QString &label,
                   const std::function<void(const std::atomic<bool> &stop)> &work)
{
    std::atomic<bool> stop{false}, finished{false};
    std::exception_ptr failure;
    QEventLoop loop;
    std::thread worker([&] {
        try {
            work(stop);
        } catch (...) {
            failure = std::current_exception();
        }
        finished = true;
        // Queued: the loop may not run yet; it ends at this call either way.
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    {
        // Without widgets (a command-line run) the loop alone keeps this thread going.
        std::unique_ptr<QProgressDialog> dialog;
        std::unique_ptr<QShortcut> quit;  // goes before the dialog it belongs to
        if (qobject_cast<QApplication *>(QCoreApplication::instance())) {
            // Over the window at work, wide enough that a window manager shows its title whole.
            dialog = std::make_unique<QProgressDialog>(label, QStringLiteral("Cancel"), 0, 0, QApplication::activeWindow());
            dialog->setWindowTitle(title);
            dialog->setMinimumWidth(kDialogWidth);
            dialog->setWindowModality(Qt::ApplicationModal);
            dialog->setAutoClose(false);
            dialog->setAutoReset(false);
            dialog->setMinimumDuration(kDialogAfterMs);
            dialog->setValue(0);  // counts the time to showing from here, not from the default of 4 s
            QObject::connect(dialog.get(), &QProgressDialog::canceled, [&stop] { stop = true; });
            // Quit gives the read up and quits as it would without the dialog.
            quit = qv::quitKey(dialog.get(), [&stop] { stop = true; });
        }
        loop.exec();
    }
    // The loop also ends when the program quits: the read is then given up.
    if (!finished)
        stop = true;
    worker.join();
    if (stop)
        return false;
    if (failure)
        std::rethrow_exception(failure);
    return true;
}

}  // namespace modDocumentOpening
