#pragma once
// The release notes of an update as the page to show: notes that open with a web
// address (a line of its own, or an HTML comment) are replaced by that page, fetched
// over https (plain http to this machine only) through at most five redirections;
// when the page cannot be had, the text after the address stands in (never the
// failure's text); blank notes become a bold "NO UPDATE INFORMATION". Blocks the
// caller for at most the time-out a request.
#include <QString>

namespace Diri {

// A notes page larger than this is not shown.
inline constexpr qint64 kMaxReleaseNotesBytes = 1024 * 1024;

struct ReleaseNotesSource {
    QString caFile;          // the authorities to trust instead of the system's
    int timeoutSeconds = 5;  // each redirection's request and the fetch
};

QString ProcessReleaseNotes(const QString &notes, const ReleaseNotesSource &source = {});

// "<b>NO UPDATE INFORMATION</b>" in the language of the first use.
const QString &noInfoHTML();

}  // namespace Diri
