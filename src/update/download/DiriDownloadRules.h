#pragma once
// The small rules of the update window's download and ways out: the progress bar's
// range, the texts of a failed transfer (each naming its reason), where the installer is offered to be saved,
// when a version may be skipped and when a cancel quits the program.
#include <QString>
#include <QtGlobal>

namespace Diri {

class UpdateChecker;

// libcurl's numbers for the failures the window tells apart.
inline constexpr qint64 kWriteErrorNumber = 23;
inline constexpr qint64 kTimedOutErrorNumber = 28;

// A total above 1000 bytes is shown in units of total div 1000 bytes, so the bar's
// maximum stays between 1000 and 1999; a smaller, zero or negative total is used as it
// is.
struct ProgressRange {
    qint64 value = 0;
    qint64 maximum = 0;
};
ProgressRange ScaleProgress(qint64 received, qint64 total);

// "An error has occurred.", two blanks and the number in parentheses; then, on a line
// of its own, the reason made a sentence, when one is given.
QString TransferErrorMessage(qint64 number, const QString &reason = {});
// "An error has occurred." and, on a line of its own, the reason made a sentence.
QString ErrorMessageWithReason(const QString &reason);
// Why an answer of that HTTP status brought no installer.
QString StatusReason(qint64 status);

// Hexadecimal digests compared without regard to letter case; an empty one matches
// nothing.
bool DigestsMatch(const QString &a, const QString &b);

// The Desktop when it exists, else the home folder.
QString DownloadFolder();
// The name the installer is offered under: the last element of its name when that is a
// plain file name (not empty, not starting with a dot, no control characters), else
// "<product>-<version>-update" with the name's extension (letters and digits only).
QString PlainFileName(const QString &fileName, const QString &product, const QString &version);
// The folder and the offered name together.
QString SuggestedDownloadPath(const QString &fileName, const QString &product, const QString &version);

// False when minimumRequired is set and the running version is below it.
bool MaySkip(const QString &runningVersion, const QString &minimumRequired);
// The cannot-skip text with the required version put in.
QString CannotSkipMessage(const QString &minimumRequired);

// A cancel quits the program when the checker is set to and its last check found a
// required update.
bool CancelQuitsProgram(const UpdateChecker &checker);

}  // namespace Diri
