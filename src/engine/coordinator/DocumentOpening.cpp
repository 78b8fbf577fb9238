#include "engine/coordinator/DocumentOpening.h"

#include "foundation/QuitKey.h"
#include "foundation/modDebug.h"
#include "pdf/rendering/WrittenOffWork.h"

#include <QApplication>
#include <QEventLoop>
#include <QProgressDialog>
#include <QShortcut>
#include <QTimer>

#include <chrono>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace modDocumentOpening {

namespace {

constexpr int kDialogWidth = 380;

// What the opening thread touches: it outlives the call when it is written off.
struct Opening {
    explicit Opening(std::function<void(const std::atomic<bool> &)> w) : work(std::move(w)) {}
    std::function<void(const std::atomic<bool> &)> work;
    std::atomic<bool> stop{false};
    std::atomic<bool> finished{false};  // the work has returned and was not written off
    std::exception_ptr failure;  // read once the thread has ended
    const std::shared_ptr<modWrittenOffWork::ThreadMark> mark = std::make_shared<modWrittenOffWork::ThreadMark>();
};

void runOpening(const std::shared_ptr<Opening> &o, QEventLoop *loop)
{
    o->mark->beginThread();
    o->mark->enterWork();
    std::exception_ptr failure;
    try {
        o->work(o->stop);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!o->mark->leaveWork()) {
        o->work = nullptr;  // what it made goes on this thread, its documents' own
        return;
    }
    o->work = nullptr;
    o->failure = failure;
    o->finished = true;
    // Queued: the loop may not run yet; it ends at this call either way. The loop lives
    // until this thread has ended or been written off, and it can be neither here.
    QMetaObject::invokeMethod(loop, &QEventLoop::quit, Qt::QueuedConnection);
    o->mark->ended();
}

}  // namespace

bool runWithCancel(const QString &title, const QString &label,
                   const std::function<void(const std::atomic<bool> &stop)> &work, bool *writtenOff)
{
    if (writtenOff)
        *writtenOff = false;
    const auto o = std::make_shared<Opening>(work);
    QEventLoop loop;
    std::optional<std::chrono::steady_clock::time_point> stoppedAt;
    const auto stop = [&] {
        if (stoppedAt)
            return;
        stoppedAt = std::chrono::steady_clock::now();
        o->stop = true;
        // An open that never ends is not waited for beyond the grace.
        QTimer::singleShot(modWrittenOffWork::graceMs(), &loop, &QEventLoop::quit);
    };
    std::thread worker(runOpening, o, &loop);
    {
        // Without widgets (a command-line run) the loop alone keeps this thread going.
        std::unique_ptr<QProgressDialog> dialog;
        std::unique_ptr<QShortcut> quit;  // goes before the dialog it belongs to
        if (qobject_cast<QApplication *>(QCoreApplication::instance())) {
            // Over the window at work, wide enough that a window manager shows its title whole.
            dialog = std::make_unique<QProgressDialog>(label, QStringLiteral("Cancel"), 0, 0, QApplication::activeWindow());
            dialog->setWindowTitle(title);
            // A wait to cancel, not a window to keep: no minimise or maximise button.
            dialog->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                   Qt::WindowCloseButtonHint);
            dialog->setMinimumWidth(kDialogWidth);
            dialog->setWindowModality(Qt::ApplicationModal);
            dialog->setAutoClose(false);
            dialog->setAutoReset(false);
            dialog->setMinimumDuration(kDialogAfterMs);
            dialog->setValue(0);  // counts the time to showing from here, not from the default of 4 s
            QObject::connect(dialog.get(), &QProgressDialog::canceled, &loop, stop);
            // Quit gives the read up and quits as it would without the dialog.
            quit = qv::quitKey(dialog.get(), stop);
        }
        loop.exec();
    }
    // The loop also ends when the program quits: the read is then given up.
    if (!o->finished)
        stop();
    if (stoppedAt && !o->mark->waitEnded(*stoppedAt + std::chrono::milliseconds(modWrittenOffWork::graceMs())) &&
        o->mark->writeOff()) {
        modDebug::debug(QStringLiteral("modDocumentOpening.runWithCancel - the cancelled open did not end: written off"));
        worker.detach();
        if (writtenOff)
            *writtenOff = true;
        return false;
    }
    worker.join();
    if (o->stop)
        return false;
    if (o->failure)
        std::rethrow_exception(o->failure);
    return true;
}

}  // namespace modDocumentOpening
