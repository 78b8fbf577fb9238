/*
 * Looks a date up in mTexts and formats it only on a miss; entries are never dropped, so memory
 * grows with the number of distinct dates.
 */
#include "windows/annotations/clsAnnotationDates.h"

#include "foundation/modV4TextHelpers.h"

#include <QDateTime>

clsAnnotationDates::clsAnnotationDates() : mLocalOffset(QDateTime::currentDateTime().offsetFromUtc()) {}

QString clsAnnotationDates::text(const QString &modDate)
{
    const auto known = mTexts.constFind(modDate);
    if (known != mTexts.constEnd())
        return *known;
    const QString shown = modV4ClassExtenders::getPDFDateStrForUI(modDate, mLocale, mLocalOffset);
    mTexts.insert(modDate, shown);
    return shown;
}
