// Presenting one update: headline, explanation, picture and release notes.
#include "update/window/DiriUpdateWindow.h"

#include "update/DiriLocale.h"
#include "update/DiriUpdateInformation.h"
#include "update/DiriVersions.h"
#include "update/window/DiriNotesViewer.h"
#include "update/window/DiriPictures.h"
#include "update/window/DiriReleaseNotes.h"
#include "update/window/DiriUpdateFetches.h"

#include <QComboBox>
#include <QLabel>

// Runs whenever the chooser's selection is displayed. The texts are set at once; picture and notes
// may first appear as a default and a waiting line, and are replaced when their fetches end.
void DiriUpdateWindow::DisplayVersionInfo(const std::shared_ptr<Diri::UpdateInformation> &update)
{
    mLoading = true;
    // Set before AppName() is read below; an update without a name thus falls back to the general
    // wording.
    setAppName(update->AppName);

    QString secondary;
    // With a single row the text names the new version; with several, the chooser lists them. The
    // running version is filled in afterwards for both.
    if (mUpdates->count() == 1)
        secondary = DiriLocale::kSecondaryNoticeOne().replace(QStringLiteral("<<NewVersion>>"), update->Version);
    else
        secondary = DiriLocale::kSecondaryNoticeMultiple();
    mMain->setText(DiriLocale::kMainNotice().replace(QStringLiteral("<<AppName>>"), AppName()));
    mSecondary->setText(secondary.replace(QStringLiteral("<<ThisVersion>>"), Diri::AppVersionString()));

    showPicture(update);
    showNotes(update);
}

void DiriUpdateWindow::showNotes(const std::shared_ptr<Diri::UpdateInformation> &update)
{
    const Diri::ReleaseNotesPage notes = Diri::ReadReleaseNotes(update->ReleaseNotes);
    if (notes.address.isEmpty()) {
        loadNotes(notes.standIn);
        return;
    }
    // The page is fetched again each time its update is shown, unless a fetch for it is
    // still under way: then that fetch's answer is the one shown.
    mFetches->fetch(Diri::UpdateFetches::Kind::Notes, update,
                    Diri::UpdateFetchRequest(notes.address, fetchSource(), Diri::kMaxReleaseNotesBytes));
    loadNotes(QStringLiteral("<p>") + DiriLocale::kLoadingNotesMessage().toHtmlEscaped() + QStringLiteral("</p>"));
}

Diri::UpdateFetchSource DiriUpdateWindow::fetchSource() const
{
    // Built anew for each fetch, so a changed timeout or CA file applies from the next fetch on.
    Diri::UpdateFetchSource source;
    source.caFile = mChecker ? mChecker->CAFile : QString();
    source.timeoutSeconds = transferTimeoutSeconds();
    source.timeLimit = transferTimeLimit();
    return source;
}

void DiriUpdateWindow::loadNotes(const QString &html)
{
    // Must precede LoadPage: hvNotes_CancelLoad refuses a load that finds no permit.
    mLoading = true;
    mNotes->LoadPage(html, mRelativeToFolderItem);
}

void DiriUpdateWindow::notesArrived(const std::shared_ptr<Diri::UpdateInformation> &update, const QString &html)
{
    // If the user has moved to another row, the page is dropped; selecting its update again
    // fetches it anew.
    if (update == selectedRowUpdate())
        loadNotes(html);
}

void DiriUpdateWindow::pictureArrived(const std::shared_ptr<Diri::UpdateInformation> &update, const QImage &picture)
{
    // A fetch that brought no picture leaves the one on display in place.
    if (picture.isNull())
        return;
    // Kept even when another row is selected, so showing this update later needs no fetch. It must
    // come before showPicture, which would otherwise find no picture and start fetching again.
    update->KeepImage(picture);
    if (update == selectedRowUpdate())
        showPicture(update);
}

void DiriUpdateWindow::showPicture(const std::shared_ptr<Diri::UpdateInformation> &update)
{
    // The flag belongs to the picture: when the checker's default stands in, its own flag replaces
    // this one.
    bool translucent = update->UseTransparency;
    QImage picture = update->KeptImage();
    if (picture.isNull()) {
        // Pictures come with the checker's trust, as the notes do. No failure is
        // remembered: each showing without a picture tries again.
        const QString address = update->ImageURL.trimmed();
        if (!address.isEmpty())
            mFetches->fetch(Diri::UpdateFetches::Kind::Picture, update,
                            Diri::UpdateFetchRequest(address, fetchSource(), Diri::kMaxPictureBytes));
        if (mChecker) {
            picture = mChecker->DefaultImage;
            translucent = mChecker->DefaultUseTransparency;
        }
    }
    // The translucent version goes into the local variable, so the kept picture stays unchanged
    // and does not fade further with each showing.
    if (translucent && !picture.isNull())
        picture = Diri::TranslucentCopy(picture);
    // Also called with a null picture, which clears the background left by the update shown
    // before.
    setBackgroundImage(picture);
}
