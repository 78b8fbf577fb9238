#pragma once
// The update window: the updates the check run found, newest first, with the chosen
// one's headline, explanation, picture and release notes; from here the user
// downloads its installer, skips the version or puts the update off. One at a time,
// reached through instance(); never modal; a window-manager close counts as Cancel.
// Main thread only.
#include "update/DiriUpdateChecker.h"
#include "windows/workaroundWindow.h"

#include <QImage>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <chrono>
#include <memory>

class QComboBox;
class QLabel;
class QPainter;
class QProgressBar;
class QPushButton;
class QTimer;
class QUrl;
class DiriNotesViewer;

namespace Diri {
class BinaryInformation;
class CheckTransfer;
class UpdateFetches;
struct UpdateFetchSource;
class UpdateInformation;
class UpdateInitiater;
class ZipShell;
}  // namespace Diri

class DiriUpdateWindow : public workaroundWindow {
public:
    enum class Stage : qint64 { ChoosingUpdate = 0, Downloading = 1, InstallerReady = 2, Failed = 3, Cancelled = 4 };

    // The window's content area.
    static constexpr int kWidth = 712;
    static constexpr int kHeight = 448;

    // The open update window, or a new one, built and shown (on the main thread only;
    // elsewhere a DiriException and no window).
    static DiriUpdateWindow &instance();
    // The open update window, or none.
    static DiriUpdateWindow *existing();
    static bool isOpen() { return existing() != nullptr; }

    DiriUpdateWindow();
    ~DiriUpdateWindow() override;

    // Keeps the checker (which must outlive the window: the update manager holds it
    // for the program's life), orders the list in place newest first (equal versions
    // reversed from the order given), fills the chooser and shows its first row.
    // One entry hides the chooser and its label. Returns at once.
    void ChooseUpdate(Diri::UpdateChecker &checker, Diri::UpdateList &updates);
    // Headline, explanation, picture and notes of one update.
    void DisplayVersionInfo(const std::shared_ptr<Diri::UpdateInformation> &update);

    // The buttons' work (the download, skipping, cancelling) and the window-manager
    // close, each in one place.
    void HandleOKButton();
    void btnSkipVersion_Action();
    void Cancel();
    void CancelClose();
    // A failure of the download in the status line; the window waits for Cancel.
    void ShowError(const QString &message);

    // The name in the headline; "this application" (stored at the first read) when
    // none is set.
    QString AppName();
    void setAppName(const QString &name) { mAppName = name; }
    const QImage &BackgroundImage() const { return mBackgroundImage; }
    // Repaints the whole window.
    void setBackgroundImage(const QImage &picture);

    // The controls.
    DiriNotesViewer *hvNotes() const { return mNotes; }
    DiriNotesViewer *hvNewWindow() const { return mNewWindow; }
    QPushButton *btnOK() const { return mOK; }
    QPushButton *btnCancel() const { return mCancel; }
    QPushButton *btnSkipVersion() const { return mSkipVersion; }
    QLabel *lblMain() const { return mMain; }
    QLabel *lblSecondary() const { return mSecondary; }
    QLabel *Label1() const { return mNotesLabel; }
    QLabel *lblInstallMessage() const { return mInstallMessage; }
    QLabel *lblVersions() const { return mVersionsLabel; }
    QProgressBar *pbProgress() const { return mProgress; }
    QComboBox *pumUpdates() const { return mUpdates; }
    QTimer *tmrTimeout() const { return mTimeout; }
    Diri::ZipShell *shZipper() const { return mZipper; }

    // The state.
    Stage CurrentStage() const { return mCurrentStage; }
    Diri::UpdateChecker *Checker() const { return mChecker; }
    bool Loading() const { return mLoading; }
    const std::shared_ptr<Diri::UpdateInformation> &SelectedUpdate() const { return mSelectedUpdate; }
    const std::shared_ptr<Diri::BinaryInformation> &SelectedBinary() const { return mSelectedBinary; }
    const std::shared_ptr<Diri::UpdateInitiater> &Initiater() const { return mInitiater; }
    // The file the notes page is loaded relative to, made when the window opens.
    const QString &RelativeToFolderItem() const { return mRelativeToFolderItem; }
    const QStringList &DeleteOnCancel() const { return mDeleteOnCancel; }
    const QStringList &DeleteOnClose() const { return mDeleteOnClose; }
    // The update of a row of the chooser, or none; of its selected row.
    std::shared_ptr<Diri::UpdateInformation> rowUpdate(int row) const;
    std::shared_ptr<Diri::UpdateInformation> selectedRowUpdate() const;

    // Transfers of pictures and notes (seconds a request, at least 1); tests shorten it.
    static void setTransferTimeoutForTesting(int seconds);
    static int transferTimeoutSeconds();
    // One attempt at a picture or a notes page (its walk and fetch) or at the
    // installer's address (its walk), all its requests together: 15 s, as for the
    // update check; tests change it.
    static void setTransferTimeLimitForTesting(std::chrono::milliseconds limit);
    static std::chrono::milliseconds transferTimeLimit();
    // A picture's or a notes page's transfer is under way (in the background; the
    // notes viewer says that the notes are on their way meanwhile); the installer's
    // address is being walked (in the background, before its download).
    bool PictureFetchUnderWay() const;
    bool NotesFetchUnderWay() const;
    bool InstallerWalkUnderWay() const { return mInstallerWalk != nullptr; }

    // The viewers' answers.
    bool hvNotes_CancelLoad(const QUrl &url);
    DiriNotesViewer *hvNotes_NewWindow(const QUrl &url);
    void hvNotes_Error(qint64 number, const QString &message);
    bool hvNewWindow_CancelLoad(const QUrl &url);
    // The background picture stretched over the content area and the frame round the
    // notes.
    void Event_Paint(QPainter &painter);

protected:
    void closeEvent(QCloseEvent *event) override;
    void Event_close() override;

private:
    void createControls();
    void Event_Open();
    void btnOK_Action();
    void btnCancel_Action();
    void pumUpdates_Change();
    void tmrTimeout_Action();
    void centreOnScreen();
    // The update's kept picture, or the checker's default while it has none (its fetch
    // started then).
    void showPicture(const std::shared_ptr<Diri::UpdateInformation> &update);
    // The update's notes, or a line saying they are on their way while their page is
    // fetched (its fetch started then).
    void showNotes(const std::shared_ptr<Diri::UpdateInformation> &update);
    // The trust and the limits of the transfers of pictures and notes: the checker's.
    Diri::UpdateFetchSource fetchSource() const;
    // Arms the viewer's one-shot permit and loads the notes' HTML.
    void loadNotes(const QString &html);
    // What a background transfer brought: kept or shown only while the window is open,
    // shown only when it is for the update shown.
    void pictureArrived(const std::shared_ptr<Diri::UpdateInformation> &update, const QImage &picture);
    void notesArrived(const std::shared_ptr<Diri::UpdateInformation> &update, const QString &html);
    void installerWalkEnded(const QString &address, const QString &error, bool timedOut);
    void startInstallerDownload(const QString &address);
    // Closes the window from code (the close that Cancel and a skip of the last row make).
    void closeWindow();

    QWidget *mContent = nullptr;
    DiriNotesViewer *mNotes = nullptr;
    QPushButton *mOK = nullptr;
    QPushButton *mCancel = nullptr;
    QPushButton *mSkipVersion = nullptr;
    QLabel *mMain = nullptr;
    QLabel *mSecondary = nullptr;
    QLabel *mNotesLabel = nullptr;
    QLabel *mInstallMessage = nullptr;
    QProgressBar *mProgress = nullptr;
    Diri::ZipShell *mZipper = nullptr;
    DiriNotesViewer *mNewWindow = nullptr;
    QLabel *mVersionsLabel = nullptr;
    QComboBox *mUpdates = nullptr;
    QTimer *mTimeout = nullptr;
    // The pictures' and notes pages' transfers; the walk to the installer's address
    // while it runs, and the one that told its end from its own call.
    std::unique_ptr<Diri::UpdateFetches> mFetches;
    std::unique_ptr<Diri::CheckTransfer> mInstallerWalk;
    std::unique_ptr<Diri::CheckTransfer> mSpentInstallerWalk;

    QString mAppName;
    QImage mBackgroundImage;
    Diri::UpdateChecker *mChecker = nullptr;
    Stage mCurrentStage = Stage::ChoosingUpdate;
    QStringList mDeleteOnCancel;
    QStringList mDeleteOnClose;
    std::shared_ptr<Diri::UpdateInitiater> mInitiater;
    bool mLoading = false;
    qint64 mBytesAlreadyReceived = 0;
    QString mDownloadFile;
    qint64 mHTTPStatus = 0;
    QString mTheReceivedFile;
    QString mRelativeToFolderItem;
    QString mTemporaryFolder;
    std::shared_ptr<Diri::BinaryInformation> mSelectedBinary;
    std::shared_ptr<Diri::UpdateInformation> mSelectedUpdate;
    // Set while the window closes itself: such a close is no cancel.
    bool mClosingByCode = false;
};
