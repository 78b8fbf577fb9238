// Presenting one update: headline, explanation, picture and release notes.
#include "update/window/DiriUpdateWindow.h"

#include "update/DiriLocale.h"
#include "update/DiriUpdateInformation.h"
#include "update/DiriVersions.h"
#include "update/window/DiriNotesViewer.h"
#include "update/window/DiriPictureFetches.h"
#include "update/window/DiriPictures.h"
#include "update/window/DiriReleaseNotes.h"

#include <QComboBox>
#include <QLabel>

void DiriUpdateWindow::DisplayVersionInfo(const std::shared_ptr<Diri::UpdateInformation> &update)
{
    mLoading = true;
    setAppName(update->AppName);

    QString secondary;
    if (mUpdates->count() == 1)
        secondary = DiriLocale::kSecondaryNoticeOne().replace(QStringLiteral("<<NewVersion>>"), update->Version);
    else
        secondary = DiriLocale::kSecondaryNoticeMultiple();
    mMain->setText(DiriLocale::kMainNotice().replace(QStringLiteral("<<AppName>>"), AppName()));
    mSecondary->setText(secondary.replace(QStringLiteral("<<ThisVersion>>"), Diri::AppVersionString()));

    showPicture(update);

    Diri::ReleaseNotesSource source;
    source.caFile = mChecker ? mChecker->CAFile : QString();
    source.timeoutSeconds = transferTimeoutSeconds();
    mNotes->LoadPage(Diri::ProcessReleaseNotes(update->ReleaseNotes, source), mRelativeToFolderItem);
}

void DiriUpdateWindow::showPicture(const std::shared_ptr<Diri::UpdateInformation> &update)
{
    bool translucent = update->UseTransparency;
    QImage picture = update->KeptImage();
    if (picture.isNull()) {
        // Pictures come with the checker's trust, as the notes do. No failure is
        // remembered: each showing without a picture tries again.
        Diri::PictureSource source;
        source.caFile = mChecker ? mChecker->CAFile : QString();
        source.timeoutSeconds = transferTimeoutSeconds();
        source.timeLimit = transferTimeLimit();
        mPictureFetches->fetch(update, source);
        if (mChecker) {
            picture = mChecker->DefaultImage;
            translucent = mChecker->DefaultUseTransparency;
        }
    }
    if (translucent && !picture.isNull())
        picture = Diri::TranslucentCopy(picture);
    setBackgroundImage(picture);
}
