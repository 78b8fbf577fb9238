/*
 * Decides which of two files becomes PDF 1 by reducing each rule to one signed order, then reading
 * its sign according to the rule's parity.
 */
#include "foundation/DropRule.h"
#include "foundation/FileFacts.h"
#include <QFileInfo>

namespace {
// Dates the file system cannot give count as a tie.
int compareDates(const QDateTime &a, const QDateTime &b)
{
    if (!a.isValid() || !b.isValid() || a == b)
        return 0;
    return a < b ? -1 : 1;
}
}

DropPick pickPDF1(qint64 rule, const QString &first, const QString &second, const FileFacts &facts)
{
    int order = 0;  // <0: first comes before second
    switch (rule) {
    case 0:
    case 1:
        // Only the names without folders count, ignoring case, so equal names in different folders
        // tie.
        order = QString::compare(QFileInfo(first).fileName(), QFileInfo(second).fileName(), Qt::CaseInsensitive);
        break;
    case 2:
    case 3:
        order = compareDates(facts.created(first), facts.created(second));
        break;
    case 4:
    case 5:
        order = compareDates(facts.modified(first), facts.modified(second));
        break;
    default:
        return DropPick::None;
    }
    // Even rules want the smaller value, odd ones the larger. An order of 0 satisfies neither
    // test, so ties fall to the second file.
    const bool wantsEarlier = rule % 2 == 0;
    const bool firstWins = wantsEarlier ? order < 0 : order > 0;
    return firstWins ? DropPick::First : DropPick::Second;
}
