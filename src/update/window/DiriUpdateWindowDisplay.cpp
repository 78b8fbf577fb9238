// Presenting one update: headline, explanation, picture and release notes.
#include "update/window/DiriUpdateWindow.h"

#include "update/DiriLocale.h"
#include "update/DiriUpdateInformation.h"
#include "update/DiriVersions.h"
#include "update/window/DiriNotesViewer.h"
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

    bool translucent = update->UseTransparency;
    QImage picture = update->Image();
    if (picture.isNull() && mChecker) {
        picture = mChecker->DefaultImage;
        translucent = mChecker->DefaultUseTransparency;
    }
    if (translucent && !picture.isNull())
        picture = Diri::TranslucentCopy(picture);
    setBackgroundImage(picture);

    Diri::ReleaseNotesSource source;
    source.caFile = mChecker ? mChecker->CAFile : QString();
    source.timeoutSeconds = transferTimeoutSeconds();
    mNotes->LoadPage(Diri::ProcessReleaseNotes(update->ReleaseNotes, source), mRelativeToFolderItem);
}
