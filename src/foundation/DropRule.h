#pragma once
#include <QString>

class FileFacts;

// The drop pad's rule for two files handed over together ("pdf1SelectionOp"):
// 0 alphabetically first, 1 alphabetically second, 2 earlier creation date,
// 3 later creation date, 4 earlier modified date, 5 later modification date.
// On a tie the second file handed over becomes PDF 1; an unknown rule picks none.
enum class DropPick { First, Second, None };

DropPick pickPDF1(qint64 rule, const QString &first, const QString &second, const FileFacts &facts);
