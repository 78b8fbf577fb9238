/*
 * Runs an update check as a chain of callbacks. Execute starts a transfer, transferEnded receives
 * its outcome, attempt checks the packet and ProcessUpdateData picks the entries to offer.
 * Failures that the user may retry go through HandleError: "Try Again" starts another transfer,
 * while any other end records a result and reaches endRun. mTransfer marks a transfer under way
 * and mAddress carries the address from one attempt to the next. The skipped versions are read
 * from the preference file at construction and filter the offers.
 */
#include "update/DiriUpdateChecker.h"

#include "foundation/modDebug.h"
#include "foundation/modV4Alerts.h"
#include "update/DiriException.h"
#include "update/DiriLocale.h"
#include "update/DiriUpdateInformation.h"
#include "update/DiriVersions.h"
#include "update/DiriWebFetch.h"
#include "update/window/DiriUpdateWindow.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

namespace Diri {

namespace {

constexpr int kRedirectHops = 5;
// The trailing space is part of the marker, and the marker's size is where the signature begins in
// the first line.
const QByteArray kMarker = "DIRI ";
// The member name in the preference file: under another name the versions already stored there
// would no longer be found.
const QString kIgnoreVersionsKey = QStringLiteral("IgnoreVersionsPref");

void log(const QString &where, const QString &message)
{
    modDebug::debug(QStringLiteral("Diri.UpdateChecker.") + where + QStringLiteral(" - ") + message);
}

}  // namespace

// The folder must exist already, but the file need not: LoadPrefs accepts a missing one and
// SavePrefs creates it.
UpdateChecker::UpdateChecker(const QString &preferenceFolder, const QString &preferenceFileName)
{
    if (preferenceFolder.isEmpty() || !QFileInfo(preferenceFolder).isDir())
        throw DiriException(QStringLiteral("There is no updater folder: ") + preferenceFolder,
                            QStringLiteral("Diri.UpdateChecker.Constructor"));
    mPreferenceFile = QDir(preferenceFolder).filePath(preferenceFileName);
    LoadPrefs();
}

UpdateChecker::~UpdateChecker()
{
    // Stopped and joined before anything it reports to goes.
    mTransfer.reset();
    mSpentTransfer.reset();
    SavePrefs();
}

// All the requested bits must be set, not just one of them. With AllowedInteraction at 8, a
// request for 128 fails, and so does one for 136 (8 + 128). Zero asks the opposite question:
// whether no interaction at all is allowed.
bool UpdateChecker::IsAllowed(qint64 bits) const
{
    return bits == 0 ? AllowedInteraction == 0 : (AllowedInteraction & bits) == bits;
}

// When this returns false the run is already recorded as given up, so callers need only finish.
// Callers that report "finished" as true therefore return the negation of this answer.
bool UpdateChecker::HandleError(const QString &message)
{
    log(QStringLiteral("HandleError"), message);
    if (!IsAllowed(kInteractionErrorDialog)) {
        giveUp(GaveUp::NoErrorDialog);
        return false;
    }
    const bool again = modV4Globals::doInfoAlert(DiriLocale::kErrorOccurredMessage(), message,
                                                 DiriLocale::kTryAgainButton(), DiriLocale::kLaterButton());
    if (!again)
        giveUp(GaveUp::UserChoseLater);
    return again;
}

bool UpdateChecker::transferFailed(const QString &why)
{
    return HandleError(DiriLocale::kErrorTransferFailed() + QStringLiteral(" (") + why + QStringLiteral(")"));
}

void UpdateChecker::endRun()
{
    if (Ended)
        Ended();
}

// The checks run from cheapest to final: a running transfer is left alone, an open window ends the
// run at once, and missing settings end it before any request is made.
void UpdateChecker::Execute()
{
    if (mTransfer) {
        log(QStringLiteral("Execute"), QStringLiteral("a check is under way: it goes on"));
        return;
    }
    if (UpdateWindowIsOpen ? UpdateWindowIsOpen() : DiriUpdateWindow::isOpen()) {
        setResult(kWindowAlreadyOpen);
        endRun();
        return;
    }
    // TestUpdate leaves the dry-run mark set, so a real check has to clear it before versions are
    // compared.
    mDryRun = false;
    mGaveUp = GaveUp::No;
    // Without a server and its key there is nothing to ask and nothing to trust:
    // the run ends as a check given up, never as "up to date".
    if (UpdateURL.trimmed().isEmpty() || !isUsablePublicKey(ServerPublicRSAKey)) {
        const bool noServer = UpdateURL.trimmed().isEmpty();
        log(QStringLiteral("Execute"), noServer ? QStringLiteral("no update server is set: no check")
                                                : QStringLiteral("no usable server key is set: no check"));
        giveUp(noServer ? GaveUp::NoServer : GaveUp::NoKey);
        endRun();
        return;
    }
    mAddress = UpdateURL.trimmed();
    startTransfer(AllowRedirection);
}

// Only asks the transfer to stop. The result is set later, in transferEnded, when the outcome
// reports the stop.
void UpdateChecker::Cancel()
{
    if (mTransfer)
        mTransfer->stop();
}

// Used for the first request and for each retry. walk says whether redirects are followed first,
// and it is captured for transferEnded, which otherwise could not tell a failed walk from a failed
// fetch. The callback also holds this, so the transfer must not outlive the checker.
void UpdateChecker::startTransfer(bool walk)
{
    CheckTransfer::Request request;
    request.address = mAddress;
    request.walk = walk;
    request.maxHops = kRedirectHops;
    // A setting of zero or less still gives each request one second.
    request.perRequest = std::chrono::seconds(std::max(1, TransferTimeoutSeconds));
    request.timeLimit = CheckTimeLimit;
    request.caFile = CAFile;
    request.maxBytes = kMaxPacketBytes;
    mTransfer = std::make_unique<CheckTransfer>(
        std::move(request), [this, walk](const CheckTransfer::Outcome &outcome) { transferEnded(outcome, walk); });
    if (Transferring)
        Transferring(true);
}

void UpdateChecker::transferEnded(const CheckTransfer::Outcome &outcome, bool walked)
{
    // The job is telling from its own call: it is kept until the next one ends.
    mSpentTransfer = std::move(mTransfer);
    // mTransfer is empty by now, so a listener that asks TransferUnderWay gets false, and a retry
    // below can put a new transfer in its place.
    if (Transferring)
        Transferring(false);
    // The two retry branches return without endRun because the run goes on with a new transfer;
    // every other path falls through to it once.
    try {
        if (outcome.stopped) {
            log(QStringLiteral("Execute"), QStringLiteral("cancelled: the transfer was stopped"));
            giveUp(GaveUp::Cancelled);
        } else if (walked && !outcome.walkError.isEmpty()) {
            // "Try Again" walks again: the walk's failure may have been the server's moment.
            if (transferFailed(outcome.walkError)) {
                startTransfer(true);
                return;
            }
        } else {
            // Kept so that a retry asks the address this outcome came from instead of UpdateURL.
            mAddress = outcome.address;
            // "Try Again" fetches the same address again at once, without a new walk.
            if (!attempt(outcome.fetched)) {
                startTransfer(false);
                return;
            }
        }
    } catch (const std::exception &e) {
        log(QStringLiteral("Execute"), QStringLiteral("the check failed: ") + QString::fromUtf8(e.what()));
        giveUp(GaveUp::Failed);
    }
    // Outside the try block, so an exception from the Ended listener is not recorded as a failed
    // check.
    endRun();
}

bool UpdateChecker::attempt(const FetchResult &fetched)
{
    // Tested before ok: a server that answers 404 has no update to offer, which is a normal result
    // and shows no error dialog.
    if (fetched.httpStatus == 404) {
        setResult(kNoUpdate);
        return true;
    }
    if (!fetched.ok)
        return !transferFailed(fetched.error);
    if (fetched.body.isEmpty())
        return !HandleError(DiriLocale::kErrorNoUpdateData());
    QByteArray firstLine;
    QByteArray data;
    SeparatePacket(fetched.body, firstLine, data);
    if (!firstLine.startsWith(kMarker))
        return !HandleError(DiriLocale::kErrorIncorrectPacketMarker());
    const SignatureProblem problem =
        verifyPacketSignature(ServerPublicRSAKey, firstLine.mid(kMarker.size()), data, Digest);
    // The log gets the exact reason, the user only the general message.
    if (problem != SignatureProblem::None) {
        log(QStringLiteral("Execute"), describe(problem));
        return !HandleError(DiriLocale::kErrorIncorrectPacketSignature());
    }
    // Reached only with a matching signature; moving any parsing above the check would let
    // unsigned data through.
    return ProcessUpdateData(data);
}

// Ended is not told here, and mDryRun stays set afterwards.
void UpdateChecker::TestUpdate(const QByteArray &updateList)
{
    if (UpdateWindowIsOpen ? UpdateWindowIsOpen() : DiriUpdateWindow::isOpen()) {
        setResult(kWindowAlreadyOpen);
        return;
    }
    mDryRun = true;
    // "Try Again" goes over the same bytes once more, as there is nothing to fetch; any other
    // answer makes ProcessUpdateData return true and ends the loop.
    while (!ProcessUpdateData(updateList)) {
    }
}

bool UpdateChecker::ProcessUpdateData(const QByteArray &data)
{
    // The starting result, which stands when no entry passes the filters; the steps below
    // overwrite it.
    setResult(kNoUpdate);
    UpdateList kept;
    bool required = false;
    try {
        QJsonArray entries;
        // Blank data counts as an empty list, not as an error.
        if (!data.trimmed().isEmpty()) {
            QJsonParseError parseError;
            const QJsonDocument document = QJsonDocument::fromJson(data, &parseError);
            if (parseError.error != QJsonParseError::NoError)
                throw DiriException(QStringLiteral("not JSON: ") + parseError.errorString(),
                                    QStringLiteral("Diri.UpdateChecker.ProcessUpdateData"));
            if (!document.isArray())
                throw DiriException(QStringLiteral("the update list is no array"),
                                    QStringLiteral("Diri.UpdateChecker.ProcessUpdateData"));
            entries = document.array();
        }
        // In a dry run -1 lies below any version number from zero up, so the version test lets
        // such entries through.
        const double running = DryRun() ? -1 : VersionToDouble(AppVersionString());
        // An entry that is no object throws and so discards the whole list, including the entries
        // already kept.
        for (const QJsonValue &value : entries) {
            if (!value.isObject())
                throw DiriException(QStringLiteral("an update entry is no object"),
                                    QStringLiteral("Diri.UpdateChecker.ProcessUpdateData"));
            auto entry = std::make_shared<UpdateInformation>(value.toObject());
            if (!entry->PlatformBinarySameBitness() || entry->StageCode() < AllowedStage ||
                running >= entry->VersionAsDouble())
                continue;
            // The entry cannot be installed over this copy without a step in between: running
            // comes to 1, say, and the minimum to 2. It is kept before the skip list is consulted,
            // so skipping its version does not hide it, and one such entry turns the whole offer
            // into a required one.
            if (!entry->MinimumRequiredVersion.isEmpty() && VersionToDouble(entry->MinimumRequiredVersion) > running) {
                required = true;
                kept.append(entry);
                continue;
            }
            // This result survives only if nothing is kept, since a non-empty list replaces it
            // below.
            if (HonorIgnored && mIgnoreVersionsPref.contains(entry->Version)) {
                setResult(kUpdatesAllSkipped);
                continue;
            }
            kept.append(entry);
        }
        if (!kept.isEmpty()) {
            setResult(required ? kRequiredUpdateOffered : kUpdatesOffered);
            // Without permission for the window the result still says that updates were found;
            // only the display is left out.
            if (IsAllowed(kInteractionUpdateWindow)) {
                if (ChooseUpdate)
                    ChooseUpdate(*this, kept);
                else
                    ChooseUpdateInWindow(*this, kept);
            }
        }
    } catch (const std::exception &e) {
        // Exceptions from the chooser arrive here too, not only those from reading the list. If
        // the user declines to retry, kErrorGaveUp replaces the result set so far.
        log(QStringLiteral("ProcessUpdateData"), QString::fromUtf8(e.what()));
        return !HandleError(DiriLocale::kErrorBadUpdateData());
    }
    return true;
}

void UpdateChecker::ChooseUpdateInWindow(UpdateChecker &checker, UpdateList &updates)
{
    DiriUpdateWindow &window = DiriUpdateWindow::instance();
    window.ChooseUpdate(checker, updates);
    // The answer may come while the user works in another window: the offer comes
    // in front of it.
    window.raise();
    window.activateWindow();
}

// Versions are compared as exact text, so "1.0" and "1.0.0" are two entries. Empty and known
// versions return without touching the file.
void UpdateChecker::IgnoreVersion(const QString &version)
{
    if (version.isEmpty() || mIgnoreVersionsPref.contains(version))
        return;
    mIgnoreVersionsPref.append(version);
    SavePrefs();
}

void UpdateChecker::ResetIgnored()
{
    mIgnoreVersionsPref.clear();
    SavePrefs();
}

// Every early return leaves the list as it was, which is empty when the constructor calls.
void UpdateChecker::LoadPrefs()
{
    QFile file(mPreferenceFile);
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly)) {
        log(QStringLiteral("LoadPrefs"), QStringLiteral("cannot read ") + mPreferenceFile + QStringLiteral(": ") +
                                             file.errorString());
        return;
    }
    const QByteArray text = file.readAll().trimmed();
    if (text.isEmpty())
        return;
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(text, &parseError);
    // For a failed parse or a document that is no object, object() is empty and the member
    // undefined, so reading it before the error test does no harm.
    const QJsonValue member = document.object().value(kIgnoreVersionsKey);
    // An absent member is accepted and means that nothing was stored; a member of another type
    // counts as damage.
    if (parseError.error != QJsonParseError::NoError || !document.isObject() ||
        (!member.isUndefined() && !member.isArray())) {
        log(QStringLiteral("LoadPrefs"), QStringLiteral("damaged, no version is skipped: ") + mPreferenceFile);
        return;
    }
    if (member.isArray())
        mIgnoreVersionsPref = JSONToStringArray(member.toArray());
}

// The object is built from nothing, so other members found in the file are lost at the next save.
bool UpdateChecker::SavePrefs() const
{
    QJsonObject object;
    object.insert(kIgnoreVersionsKey, StringArrayToJSON(mIgnoreVersionsPref));
    // The old file stays in place until commit succeeds; if any step fails, the unfinished new one
    // is discarded.
    QSaveFile file(mPreferenceFile);
    if (file.open(QIODevice::WriteOnly) && file.write(QJsonDocument(object).toJson(QJsonDocument::Indented)) >= 0 &&
        file.commit())
        return true;
    log(QStringLiteral("SavePrefs"), QStringLiteral("cannot write ") + mPreferenceFile + QStringLiteral(": ") +
                                         file.errorString());
    return false;
}

QStringList UpdateChecker::JSONToStringArray(const QJsonArray &array)
{
    QStringList list;
    list.reserve(array.size());
    // Values that are not strings are turned into text instead of being dropped: 2.5 gives "2.5",
    // 0.1 gives "0.10000000000000001" at 17 digits, and true gives "True". Null, arrays and
    // objects are wrapped in an array, written as compact JSON and stripped of the outer brackets,
    // so "[null]" becomes "null".
    for (const QJsonValue &v : array) {
        if (v.isString())
            list.append(v.toString());
        else if (v.isDouble())
            list.append(QString::number(v.toDouble(), 'g', 17));
        else if (v.isBool())
            list.append(v.toBool() ? QStringLiteral("True") : QStringLiteral("False"));
        else
            list.append(QString::fromUtf8(QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact)).mid(1).chopped(1));
    }
    return list;
}

// Everything is written as a string, so a number read from the file comes back as text after the
// next save.
QJsonArray UpdateChecker::StringArrayToJSON(const QStringList &list) { return QJsonArray::fromStringList(list); }

}  // namespace Diri
