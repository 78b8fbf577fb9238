#pragma once
// Reading values that come from outside (page-map files, the preferences file)
// for the comparison model. Nothing here trusts its input: every reader says
// whether it got a usable value, and the callers keep their defaults otherwise.
#include <QString>
#include <QVariant>
#include <QtGlobal>
#include <optional>

class QDomElement;

namespace modelValues {

// The whole number at the start of a text, read with "." as the decimal mark
// whatever the locale: leading blanks are skipped, a fraction or exponent is
// taken and then dropped toward zero, the rest of the text is ignored. A text
// that does not begin with a number gives 0; numbers beyond the 64-bit range
// give the nearest end of that range.
qint64 leadingInteger(const QString &text);

// leadingInteger of an attribute; an absent attribute reads as the empty text.
qint64 integerAttribute(const QDomElement &element, const QString &name);

// A value read from the preferences store, in the kind its owner wrote it.
// Other kinds are converted where the meaning is plain (an integer where a real
// was written, "true" where a boolean was written) and refused otherwise.
std::optional<qint64> prefInteger(const QVariant &value);
std::optional<double> prefReal(const QVariant &value);
std::optional<bool> prefBool(const QVariant &value);

// Whole-number ten-digit page name of a thumbnail file: 7 -> "0000000007.png".
QString thumbnailFileName(qint64 pageNumber);

}
