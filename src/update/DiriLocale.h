/*
 * Keeps the texts in a single macro table that is expanded more than once: here into function
 * declarations, and in DiriLocale.cpp into the matching definitions. Both expansions read the same
 * entries, so a text added to the table gets its function, its lookup key and its default
 * together. Each generated function passes its key and default to localizedString, which makes the
 * choice between translation and English.
 */
#pragma once
// Every text the update code shows or puts into a message, each looked up at the
// moment of use under "DiriLocale.<name>" with its English default. An empty
// language means the user's own. Placeholders ("<<AppName>>" and the like) come
// back unreplaced; the caller replaces them.
#include <QString>

// X is the macro applied to each entry, called with a function name and its English text. The name
// must be a valid identifier and occur once, as a second entry of the same name would declare the
// function twice and not compile. The text must be an unprefixed string literal, because the
// definitions paste it into QStringLiteral; commas inside the quotes do not split the arguments.
// In the text of a Qt button "&Cancel" makes C the shortcut letter, while "&&" shows one
// ampersand. Each line but the last needs its closing backslash, or the table ends early.
#define QV_DIRI_LOCALE_TEXTS(X)                                                                              \
    X(kBadDownloadMessage, "The downloaded file appears to be corrupted.")                                   \
    X(kBinaryInfoInvalidReason, "Binary information is not valid")                                           \
    X(kCancelButton, "&Cancel")                                                                              \
    X(kCannotSkipVersionsMessage,                                                                            \
      "You cannot skip versions until you have updated to version <<Version>> or beyond.")                   \
    X(kDownloadingMessage, "Downloading...")                                                                 \
    X(kDryRunMessage, "(Dry run, not really installing)")                                                    \
    X(kErrorBadUpdateData, "The update data cannot be read.")                                                \
    X(kErrorIncorrectPacketMarker, "The update packet signature marker was incorrect.")                      \
    X(kErrorIncorrectPacketSignature, "The RSA signature of the update packet cannot be verified.")          \
    X(kErrorNoUpdateData, "No update data was available.")                                                   \
    X(kErrorTransferFailed, "The update information cannot be fetched from the server.")                  \
    X(kErrorOccurredMessage, "An error has occurred. Would you like to try again now or later?")             \
    X(kGenericErrorMessage, "An error has occurred.")                                                        \
    X(kInstallButton, "Download Installer")                                                                  \
    X(kLaterButton, "Later")                                                                                 \
    X(kLoadingNotesMessage, "Loading the release notes...")                                                  \
    X(kMainNotice, "A new version of <<AppName>> is available!")                                             \
    X(kMissingAppNameReason, "Missing app name")                                                             \
    X(kMissingReason, "Missing")                                                                             \
    X(kNoUpdateInfoMessage, "NO UPDATE INFORMATION")                                                         \
    X(kPaymentRequiredMessage, "This update is not free and will require payment. Proceed anyway?")          \
    X(kProceedButton, "Proceed")                                                                             \
    X(kQuitButton, "Quit && Launch Installer")                                                               \
    X(kReadyMessage, "Ready to install")                                                                     \
    X(kReleaseNotesLabel, "Release Notes:")                                                                  \
    X(kRemindMeLaterButton, "Remind Me Later")                                                               \
    X(kSecondaryNoticeMultiple,                                                                              \
      "You have version <<ThisVersion>> and there are multiple updates available. Install one?")             \
    X(kSecondaryNoticeOne, "You have version <<ThisVersion>>. Would you like to install version <<NewVersion>>?") \
    X(kSkipVersionButton, "Skip Version")                                                                    \
    X(kStopButton, "Stop")                                                                                   \
    X(kThisApplication, "this application")                                                                 \
    X(kTimedOutMessage, "The operation has timed out.")                                                      \
    X(kTryAgainButton, "Try Again")                                                                          \
    X(kTryLaterButton, "Try Later")                                                                          \
    X(kVersionMustBeInFormReason, "Version must be in one of these forms")                                   \
    X(kVersionsLabel, "Available Versions:")                                                                 \
    X(kWindowTitle, "Update Available")

namespace DiriLocale {

// Only the name is used here; the English text is dropped and first matters in the definitions.
// The default argument stands in this declaration alone, since C++ does not allow the definition
// to repeat it. A call such as kCancelButton() therefore passes an empty language and reaches the
// translators, while a call that names a language gets the English default.
#define QV_DIRI_DECLARE_TEXT(name, english) QString name(const QString &language = {});
// The expansion must stay inside the namespace, and the helper macro is dropped straight after it
// so that its name does not leak into the files that include this header.
QV_DIRI_LOCALE_TEXTS(QV_DIRI_DECLARE_TEXT)
#undef QV_DIRI_DECLARE_TEXT

// The localized-string lookup: the text stored for key in the program's
// translations for the language, else the default.
QString localizedString(const QString &key, const QString &defaultText, const QString &language);

}  // namespace DiriLocale
