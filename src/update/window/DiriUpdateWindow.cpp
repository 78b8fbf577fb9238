/*
 * Builds, shows and tears down the one update window, and answers its chooser, notes viewers and
 * closing. ChooseUpdate sorts the updates and fills the chooser; selecting a row leads through
 * pumUpdates_Change to DisplayVersionInfo, which may start background fetches whose results come
 * back through the callback set in the constructor. The selected row is the shared state: later
 * results and button presses look it up again instead of carrying their own copy. Closing runs
 * through mClosingByCode: a close without that flag is turned into Cancel, and closeWindow sets
 * the flag before it closes. Temporary files are listed in mDeleteOnClose and removed by
 * Event_close, or by the destructor if that list is still filled.
 */
#include "update/window/DiriUpdateWindow.h"

#include "foundation/modDebug.h"
#include "foundation/modRoles.h"
#include "foundation/modV4WindowPlacement.h"
#include "foundation/roles/ifApplicationRole.h"
#include "foundation/roles/ifMenuRole.h"
#include "update/DiriCheckTransfer.h"
#include "update/DiriException.h"
#include "update/DiriFiles.h"
#include "update/DiriLocale.h"
#include "update/DiriUpdateInformation.h"
#include "update/replace/UpdateInitiater.h"
#include "update/replace/ZipShell.h"
#include "update/window/DiriNotesViewer.h"
#include "update/window/DiriPictures.h"
#include "update/window/DiriReleaseNotes.h"
#include "update/window/DiriUpdateFetches.h"

#include <QApplication>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QSignalBlocker>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

namespace {

// A QPointer turns null by itself when the window is destroyed, so existing() can test it after
// WA_DeleteOnClose has removed the window without touching freed memory.
QPointer<DiriUpdateWindow> &theWindow()
{
    static QPointer<DiriUpdateWindow> window;
    return window;
}

int &transferTimeout()
{
    static int seconds = 5;
    return seconds;
}

std::chrono::milliseconds &attemptTimeLimit()
{
    static std::chrono::milliseconds limit = std::chrono::seconds(15);
    return limit;
}

void log(const QString &where, const QString &message)
{
    modDebug::debug(QStringLiteral("DiriUpdateWindow.") + where + QStringLiteral(" - ") + message);
}

// The content area: the background picture and the frame round the notes under the
// controls.
class UpdateContent final : public QWidget {
public:
    // The window is both parent and target here: Qt deletes this widget as a child of the window,
    // so the raw pointer does not outlive what it points to.
    explicit UpdateContent(DiriUpdateWindow *window) : QWidget(window), mWindow(window) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        mWindow->Event_Paint(painter);
    }

private:
    DiriUpdateWindow *mWindow;
};

QLabel *makeLabel(QWidget *parent, const char *name, const QString &text, const QRect &place, const QFont &font,
                  bool bold, bool multiline)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    QFont f = font;
    f.setBold(bold);
    label->setFont(f);
    label->setGeometry(place);
    label->setWordWrap(multiline);
    label->setAlignment(Qt::AlignLeft | (multiline ? Qt::AlignTop : Qt::AlignVCenter));
    // Names, versions and error texts put into these labels later are shown literally; without
    // this Qt would guess the format and could render markup found in them.
    label->setTextFormat(Qt::PlainText);
    label->setAttribute(Qt::WA_TranslucentBackground);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    label->setPalette(palette);
    return label;
}

QPushButton *makeButton(QWidget *parent, const char *name, const QString &caption, const QRect &place)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    button->setGeometry(place);
    button->setFont(modV4Globals::systemFont());
    return button;
}

}  // namespace

DiriUpdateWindow &DiriUpdateWindow::instance()
{
    if (QThread::currentThread() != qApp->thread())
        throw Diri::DiriException(QStringLiteral("the update window is made on the main thread only"),
                                  QStringLiteral("DiriUpdateWindow.DiriUpdateWindow"));
    // A closed window whose deletion is still queued is no longer the window.
    if (!existing()) {
        // The pointer is stored after the constructor has finished. If the constructor throws,
        // nothing is remembered and a later call builds a new window.
        auto *window = new DiriUpdateWindow();
        theWindow() = window;
        // The window has no parent that would delete it, so one still open when the program quits
        // is deleted through this connection.
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, window, &QObject::deleteLater);
        // existing() counts a window as open from the moment it is visible, so show() has to come
        // before the return below.
        window->show();
        window->centreOnScreen();
    }
    return *theWindow();
}

DiriUpdateWindow *DiriUpdateWindow::existing()
{
    DiriUpdateWindow *window = theWindow().data();
    // A window that has closed (its deletion still queued) is no longer open.
    return window && !window->mClosingByCode && window->isVisible() ? window : nullptr;
}

// Values under 1 are raised to 1, so 0 or a negative number cannot reach the transfers as a
// timeout.
void DiriUpdateWindow::setTransferTimeoutForTesting(int seconds) { transferTimeout() = std::max(1, seconds); }

int DiriUpdateWindow::transferTimeoutSeconds() { return transferTimeout(); }

void DiriUpdateWindow::setTransferTimeLimitForTesting(std::chrono::milliseconds limit)
{
    attemptTimeLimit() = std::max(std::chrono::milliseconds(1), limit);
}

std::chrono::milliseconds DiriUpdateWindow::transferTimeLimit() { return attemptTimeLimit(); }

bool DiriUpdateWindow::PictureFetchUnderWay() const { return mFetches->isFetching(Diri::UpdateFetches::Kind::Picture); }

bool DiriUpdateWindow::NotesFetchUnderWay() const { return mFetches->isFetching(Diri::UpdateFetches::Kind::Notes); }

DiriUpdateWindow::DiriUpdateWindow()
    : workaroundWindow(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("DiriUpdateWindow"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::NonModal);
    setWindowTitle(DiriLocale::kWindowTitle());
    modRoles::get<ifMenuRole>().installMainMenuBarOn(this);
    mContent = new UpdateContent(this);
    mContent->setObjectName(QStringLiteral("content"));
    mContent->setFixedSize(kWidth, kHeight);
    setCentralWidget(mContent);
    createControls();
    // The window has not been laid out yet, so the menu bar's height is taken from its size hint.
    // With a bar of 24 the window becomes 712 by 472 and the content keeps its full 448; where no
    // menu widget is set, 0 is added.
    const int bar = menuWidget() ? menuWidget()->sizeHint().height() : 0;
    setFixedSize(kWidth, kHeight + bar);
    // One callback serves both kinds of fetch and is told which update the result belongs to,
    // since the user may have moved to another row meanwhile. It captures this, which is why the
    // destructor resets mFetches before the other members go.
    mFetches = std::make_unique<Diri::UpdateFetches>([this](Diri::UpdateFetches::Kind kind,
                                                            const std::shared_ptr<Diri::UpdateInformation> &update,
                                                            const Diri::CheckTransfer::Outcome &outcome) {
        if (kind == Diri::UpdateFetches::Kind::Picture)
            pictureArrived(update, Diri::PictureOf(outcome));
        else
            notesArrived(update, Diri::ProcessReleaseNotes(Diri::ReadReleaseNotes(update->ReleaseNotes), outcome));
    });
    Event_Open();
}

DiriUpdateWindow::~DiriUpdateWindow()
{
    // Stopped, and their threads joined, before anything they report to goes.
    if (mInstallerWalk)
        mInstallerWalk->stop();
    mFetches.reset();
    mInstallerWalk.reset();
    // This walk has already reported its end; it was kept because an object cannot be destroyed
    // from inside its own callback.
    mSpentInstallerWalk.reset();
    // A window destroyed without closing (the program's end) still leaves nothing behind.
    if (!mDeleteOnClose.isEmpty())
        for (const QString &item : std::as_const(mDeleteOnClose))
            Diri::DeleteRecursive(item);
}

void DiriUpdateWindow::createControls()
{
    const QFont system = modV4Globals::systemFont();
    const QFont small = modV4Globals::smallSystemFont();

    mNotes = new DiriNotesViewer(mContent);
    mNotes->setObjectName(QStringLiteral("hvNotes"));
    mNotes->setGeometry(149, 84, 543, 293);
    mNotes->setFrameShape(QFrame::NoFrame);
    mNotes->NewWindow = [this](const QUrl &url) { return hvNotes_NewWindow(url); };
    mNotes->CancelLoad = [this](const QUrl &url) { return hvNotes_CancelLoad(url); };
    mNotes->Error = [this](qint64 number, const QString &message) { hvNotes_Error(number, message); };

    mOK = makeButton(mContent, "btnOK", DiriLocale::kInstallButton(), QRect(522, 403, 170, 20));
    mOK->setDefault(true);
    mCancel = makeButton(mContent, "btnCancel", DiriLocale::kRemindMeLaterButton(), QRect(380, 403, 130, 20));
    mSkipVersion = makeButton(mContent, "btnSkipVersion", DiriLocale::kSkipVersionButton(), QRect(149, 403, 150, 20));

    mMain = makeLabel(mContent, "lblMain", QStringLiteral("Untitled"), QRect(149, 14, 631, 20), system, true, false);
    mSecondary =
        makeLabel(mContent, "lblSecondary", QStringLiteral("Untitled"), QRect(149, 39, 631, 25), system, false, true);
    mNotesLabel =
        makeLabel(mContent, "Label1", DiriLocale::kReleaseNotesLabel(), QRect(149, 64, 631, 20), small, true, false);
    mInstallMessage = makeLabel(mContent, "lblInstallMessage", DiriLocale::kDownloadingMessage(),
                                QRect(19, 425, 356, 20), small, false, true);
    mInstallMessage->hide();

    mProgress = new QProgressBar(mContent);
    mProgress->setObjectName(QStringLiteral("pbProgress"));
    mProgress->setGeometry(20, 403, 117, 20);
    // At 0 of 0 a Qt bar runs as a busy indicator: it starts as an empty bar instead.
    mProgress->setRange(0, 1);
    mProgress->setValue(0);
    mProgress->setTextVisible(false);
    mProgress->hide();

    mZipper = new Diri::ZipShell(this);
    mZipper->setObjectName(QStringLiteral("shZipper"));
    mZipper->setMode(Diri::ZipShell::Asynchronous);

    // Takes the pages that the notes want to open in a new window. It stays hidden and lies wholly
    // left of the content area (x from -170 to -71); its CancelLoad handler refuses each load
    // after passing web addresses to the desktop.
    mNewWindow = new DiriNotesViewer(mContent);
    mNewWindow->setObjectName(QStringLiteral("hvNewWindow"));
    mNewWindow->setGeometry(-170, 84, 100, 100);
    mNewWindow->hide();
    mNewWindow->CancelLoad = [this](const QUrl &url) { return hvNewWindow_CancelLoad(url); };

    mVersionsLabel = makeLabel(mContent, "lblVersions", DiriLocale::kVersionsLabel(), QRect(20, 64, 117, 20), small,
                               true, false);
    mUpdates = new QComboBox(mContent);
    mUpdates->setObjectName(QStringLiteral("pumUpdates"));
    mUpdates->setGeometry(36, 87, 101, 20);
    mUpdates->setFont(system);

    // Single shot: it fires once per start. The installer's download uses it as its stall timer,
    // and Cancel stops it.
    mTimeout = new QTimer(this);
    mTimeout->setObjectName(QStringLiteral("tmrTimeout"));
    mTimeout->setInterval(5000);
    mTimeout->setSingleShot(true);

    setTabOrder(mNotes, mOK);
    setTabOrder(mOK, mCancel);
    setTabOrder(mCancel, mSkipVersion);
    setTabOrder(mSkipVersion, mUpdates);

    connect(mOK, &QPushButton::clicked, this, [this] { btnOK_Action(); });
    connect(mCancel, &QPushButton::clicked, this, [this] { btnCancel_Action(); });
    connect(mSkipVersion, &QPushButton::clicked, this, [this] { btnSkipVersion_Action(); });
    // Connected while the chooser is still empty, so building the controls triggers no display.
    connect(mUpdates, &QComboBox::currentIndexChanged, this, [this] { pumUpdates_Change(); });
    connect(mTimeout, &QTimer::timeout, this, [this] { tmrTimeout_Action(); });

    // A main window has no default and cancel buttons of its own: Return and Escape
    // press them while they can be pressed.
    const auto press = [](QPushButton *button) {
        // click() would still act on a hidden button, so visibility is tested as well as the
        // enabled state.
        if (button->isEnabled() && button->isVisible())
            button->click();
    };
    // Qt reports the main Return key and the keypad's Enter as different keys, so each needs its
    // own shortcut.
    for (const QKeySequence &key : {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)})
        connect(new QShortcut(key, this), &QShortcut::activated, this, [this, press] { press(mOK); });
    connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, this,
            [this, press] { press(mCancel); });
}

void DiriUpdateWindow::Event_Open()
{
    modRoles::get<ifApplicationRole>().showHideFloaters(false);
    // A folder of the window's own (mode 0700) holds the notes' base file, so the
    // notes reach nothing of anybody else's.
    QTemporaryDir folder(QDir(QDir::tempPath()).filePath(QStringLiteral("quorvel-update-XXXXXX")));
    if (!folder.isValid())
        throw Diri::DiriException(QStringLiteral("no temporary folder: ") + folder.errorString(),
                                  QStringLiteral("DiriUpdateWindow.Event_Open"));
    // The QTemporaryDir is local to this function and would delete the folder on return. From here
    // on the window removes it, through mDeleteOnClose.
    folder.setAutoRemove(false);
    mTemporaryFolder = folder.path();
    mRelativeToFolderItem = QDir(mTemporaryFolder).filePath(QStringLiteral("ReleaseNotes.html"));
    QFile base(mRelativeToFolderItem);
    if (!base.open(QIODevice::WriteOnly)) {
        // The folder is not in mDeleteOnClose yet, so neither the close nor the destructor would
        // remove it; it has to go before the exception leaves.
        Diri::DeleteRecursive(mTemporaryFolder);
        throw Diri::DiriException(QStringLiteral("no temporary file: ") + base.errorString(),
                                  QStringLiteral("DiriUpdateWindow.Event_Open"));
    }
    mDeleteOnClose.append(mTemporaryFolder);
}

void DiriUpdateWindow::centreOnScreen()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    // The frame, title bar included, is centred rather than the client area, and move() also takes
    // the frame's corner. A 712 by 500 frame in a 1920 by 1040 area at the origin lands at (604,
    // 270).
    QRect frame = frameGeometry();
    frame.moveCenter(area.center());
    move(frame.topLeft());
}

void DiriUpdateWindow::closeWindow()
{
    // Must be set before close(): closeEvent would otherwise ignore the event and queue a Cancel.
    // It also makes existing() stop returning this window at once.
    mClosingByCode = true;
    close();
}

void DiriUpdateWindow::closeEvent(QCloseEvent *event)
{
    // A close the window did not make itself (the window manager's) is the user's
    // Cancel, run after this event: a close made inside it would be swallowed. The
    // program's quit closes no window; it destroys this one.
    if (!mClosingByCode) {
        event->ignore();
        // The timer is bound to this window, so the queued call is dropped if the window is
        // destroyed first. Unless Cancel quits the program, it ends in closeWindow, whose close is
        // then let through.
        QTimer::singleShot(0, this, [this] { CancelClose(); });
        return;
    }
    mClosingByCode = true;
    workaroundWindow::closeEvent(event);
}

void DiriUpdateWindow::Event_close()
{
    // Nothing waits for a transfer: they end in the background while the window goes.
    mFetches->stopAll();
    if (mInstallerWalk)
        mInstallerWalk->stop();
    // Files in mDeleteOnCancel go when the window ends through Cancel; after any other ending,
    // such as skipping the last version, they stay.
    if (mCurrentStage == Stage::Cancelled)
        for (const QString &item : std::as_const(mDeleteOnCancel))
            Diri::DeleteRecursive(item);
    for (const QString &item : std::as_const(mDeleteOnClose))
        Diri::DeleteRecursive(item);
    // Emptied so that the destructor, which works through the same list, does not delete these
    // paths a second time.
    mDeleteOnClose.clear();
    modRoles::get<ifApplicationRole>().showHideFloaters(true);
}

QString DiriUpdateWindow::AppName()
{
    if (mAppName.isEmpty())
        mAppName = DiriLocale::kThisApplication();
    return mAppName;
}

void DiriUpdateWindow::setBackgroundImage(const QImage &picture)
{
    mBackgroundImage = picture;
    mContent->update();
}

std::shared_ptr<Diri::UpdateInformation> DiriUpdateWindow::rowUpdate(int row) const
{
    // Covers the index -1 that the chooser reports when nothing is selected; callers test for the
    // empty pointer.
    if (row < 0 || row >= mUpdates->count())
        return {};
    // The row holds a shared pointer to the same object as the caller's list, so results of a
    // fetch can be matched to the selected row by comparing pointers.
    return mUpdates->itemData(row).value<std::shared_ptr<Diri::UpdateInformation>>();
}

std::shared_ptr<Diri::UpdateInformation> DiriUpdateWindow::selectedRowUpdate() const
{
    return rowUpdate(mUpdates->currentIndex());
}

void DiriUpdateWindow::ChooseUpdate(Diri::UpdateChecker &checker, Diri::UpdateList &updates)
{
    // Stored before a row is selected, because selecting one shows it at once and that reads the
    // checker's CA file and default picture.
    mChecker = &checker;
    mCurrentStage = Stage::ChoosingUpdate;
    // Each number once, before the list moves; a stable sort and the reversal leave
    // equal versions in the opposite of the order given.
    std::vector<std::pair<double, std::shared_ptr<Diri::UpdateInformation>>> keyed;
    keyed.reserve(size_t(updates.size()));
    for (const auto &update : std::as_const(updates))
        keyed.emplace_back(update->VersionAsDouble(), update);
    // Sorted upwards, then reversed. Given A 1.0, B 2.0, C 2.0, the stable sort keeps A, B, C and
    // the reversal yields C, B, A: newest first, with the equal pair swapped.
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    std::reverse(keyed.begin(), keyed.end());
    for (qsizetype i = 0; i < updates.size(); ++i)
        updates[i] = keyed[size_t(i)].second;
    {
        // Adding the first row would select it on its own, before the others are in.
        const QSignalBlocker quiet(mUpdates);
        mUpdates->clear();
        // All rows must be in before one is shown: DisplayVersionInfo words its explanation by the
        // number of rows.
        for (const auto &update : std::as_const(updates))
            mUpdates->addItem(update->Version, QVariant::fromValue(update));
        // Inserting into an empty chooser has selected row 0 silently. Going back to -1 makes the
        // next selection a real change, so the signal fires and the first update is displayed.
        // With an empty list the index stays at -1 and nothing is shown.
        mUpdates->setCurrentIndex(-1);
    }
    mUpdates->setCurrentIndex(0);
    if (updates.size() == 1) {
        mVersionsLabel->hide();
        mUpdates->hide();
    }
}

void DiriUpdateWindow::pumUpdates_Change()
{
    // With rows present but none selected, row 0 is chosen; that change signals and enters this
    // method again, where the display happens. An empty chooser leaves the window as it is.
    if (mUpdates->currentIndex() < 0) {
        if (mUpdates->count() > 0)
            mUpdates->setCurrentIndex(0);
        return;
    }
    if (const auto update = selectedRowUpdate())
        DisplayVersionInfo(update);
}

void DiriUpdateWindow::btnOK_Action() { HandleOKButton(); }

void DiriUpdateWindow::btnCancel_Action() { Cancel(); }

bool DiriUpdateWindow::hvNotes_CancelLoad(const QUrl &)
{
    // A permit set by loadNotes is good for one load. The first question finds it set, clears it
    // and returns false, so the load goes on; a link followed afterwards finds it cleared and is
    // cancelled.
    const bool permitted = mLoading;
    mLoading = false;
    return !permitted;
}

DiriNotesViewer *DiriUpdateWindow::hvNotes_NewWindow(const QUrl &) { return mNewWindow; }

void DiriUpdateWindow::hvNotes_Error(qint64, const QString &) {}

bool DiriUpdateWindow::hvNewWindow_CancelLoad(const QUrl &url)
{
    // The notes are nobody's signed text: only a web page opens outside the program.
    const QString scheme = url.scheme().toLower();
    // The host is required too, so an address with a web scheme but no server is logged instead of
    // opened, as a file address is.
    if ((scheme == QLatin1String("https") || scheme == QLatin1String("http")) && !url.host().isEmpty())
        QDesktopServices::openUrl(url);
    else
        log(QStringLiteral("hvNewWindow_CancelLoad"),
            QStringLiteral("not opened (not a web address): ") + url.toString(QUrl::RemoveUserInfo).left(200));
    // Returned in both cases: the hidden viewer itself loads nothing.
    return true;
}

void DiriUpdateWindow::Event_Paint(QPainter &painter)
{
    if (!mBackgroundImage.isNull())
        painter.drawImage(QRect(0, 0, mContent->width(), mContent->height()), mBackgroundImage);
    // The viewer is a child of the content widget being painted, so its geometry is already in the
    // painter's coordinates. For notes at (149, 84) sized 543 by 293, the outline covers x 148 to
    // 692 and y 83 to 377, just outside the viewer.
    const QRect notes = mNotes->geometry();
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::NoBrush);
    // The outline of (L - 1, T - 1, W + 2, H + 2): QPainter draws a 1-pixel rectangle
    // one pixel wider and higher than it is given.
    painter.drawRect(notes.left() - 1, notes.top() - 1, notes.width() + 1, notes.height() + 1);
}
