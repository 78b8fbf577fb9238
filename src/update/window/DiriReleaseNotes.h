#pragma once
// The release notes of an update as the page to show: notes that open with a web
// address (a line of its own, or an HTML comment) are replaced by that page, fetched
// over https (plain http to this machine only) through at most five redirections, in
// the background (UpdateFetches, one time limit for the walk and the fetch); when the
// page cannot be had, the text after the address stands in (never the failure's
// text); blank notes become a bold "NO UPDATE INFORMATION".
#include "update/DiriCheckTransfer.h"

#include <QString>

namespace Diri {

// A notes page larger than this is not shown.
inline constexpr qint64 kMaxReleaseNotesBytes = 1024 * 1024;

// Notes read for showing: the address of the page that stands for them (none: they
// are shown as they are), and what is shown when no page comes.
struct ReleaseNotesPage {
    QString address;
    QString standIn;  // never blank
};
ReleaseNotesPage ReadReleaseNotes(const QString &notes);

// The HTML to show for the notes once their page's transfer has ended: the page, or
// the stand-in when it cannot be had (the reason logged). Never blank.
QString ProcessReleaseNotes(const ReleaseNotesPage &notes, const CheckTransfer::Outcome &fetched);

// "<b>NO UPDATE INFORMATION</b>" in the language of the first use.
const QString &noInfoHTML();

}  // namespace Diri
