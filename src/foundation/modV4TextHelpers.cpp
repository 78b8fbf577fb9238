/*
 * Turns stored text into values and values into display text, and does a few small file and system
 * jobs. plainNumber is the shared locale-free reader behind the PDF date fields and the XML
 * attributes that have no decimal mark, while text for the user takes its decimal mark or date
 * format from a QLocale. Overloads without a locale pass on the default one. Unreadable text
 * mostly yields a neutral result such as 0, an empty string or the input itself, whereas a null
 * XML node or a file that isPDF cannot open throws.
 */
#include "foundation/modV4TextHelpers.h"

#include "foundation/modDebug.h"
#include "foundation/tqXMLDictionary.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QSysInfo>
#include <QThread>
#include <QUuid>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <stdexcept>

namespace modV4Globals {

// Finds the end of the number by hand first and converts only that stretch, so trailing text does
// no harm: "12 pt" gives 12.
double plainNumber(const QString &text)
{
    const QByteArray s = text.toLatin1();
    qsizetype i = 0;
    const qsizetype n = s.size();
    while (i < n && (s[i] == ' ' || s[i] == '\t' || s[i] == '\n' || s[i] == '\r'))
        ++i;
    bool negative = false;
    if (i < n && (s[i] == '+' || s[i] == '-')) {
        negative = s[i] == '-';
        ++i;
    }
    // The number starts after the sign, because std::from_chars accepts no leading plus; the minus
    // is put back at the end.
    const qsizetype start = i;
    qsizetype digits = 0;
    while (i < n && s[i] >= '0' && s[i] <= '9') {
        ++i;
        ++digits;
    }
    if (i < n && s[i] == '.') {
        qsizetype j = i + 1;
        qsizetype frac = 0;
        while (j < n && s[j] >= '0' && s[j] <= '9') {
            ++j;
            ++frac;
        }
        // A point counts only with a digit on at least one side: "5." reads as 5 and ".5" as 0.5,
        // while a lone "." leaves digits at 0 and gives 0.
        if (digits + frac > 0) {
            i = j;
            digits += frac;
        }
    }
    if (digits == 0)
        return 0;
    if (i < n && (s[i] == 'e' || s[i] == 'E')) {
        qsizetype j = i + 1;
        if (j < n && (s[j] == '+' || s[j] == '-'))
            ++j;
        const qsizetype expStart = j;
        while (j < n && s[j] >= '0' && s[j] <= '9')
            ++j;
        // The exponent is taken only when digits follow it: "2e3" gives 2000, but "3em" stops
        // before the "e" and gives 3.
        if (j > expStart)
            i = j;
    }
    QByteArray number = s.mid(start, i - start);
    if (number.startsWith('.'))
        number.prepend('0');
    double value = 0;
    // std::from_chars ignores the locale, so the point stays the decimal mark whatever the user's
    // settings are.
    const auto [ptr, ec] = std::from_chars(number.constData(), number.constData() + number.size(), value);
    (void)ptr;
    // An out-of-range result leaves value untouched, so it has to be set here: "1e400" becomes
    // infinity and "1e-400" becomes 0. The sign is applied afterwards, so "-1e400" gives negative
    // infinity.
    if (ec == std::errc::result_out_of_range) {
        // Too large gives infinity, too small gives 0: decide by the exponent's sign.
        const qsizetype e = std::max(number.indexOf('e'), number.indexOf('E'));
        const bool tiny = e >= 0 && e + 1 < number.size() && number[e + 1] == '-';
        value = tiny ? 0.0 : HUGE_VAL;
    } else if (ec != std::errc()) {
        return 0;
    }
    return negative ? -value : value;
}

QString bool2Str(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }

bool str2Bool(const QString &text) { return text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0; }

QDomElement getChildElementFromElement(const QDomNode &parent, const QString &name)
{
    if (parent.isNull())
        throw std::invalid_argument("getChildElementFromElement: no parent node");
    QDomElement found;
    int count = 0;
    // The loop goes on after the first match, because a second element of the same name makes the
    // answer ambiguous and must lead to the null element. The log line is the same for none and
    // for several.
    for (QDomElement e = parent.firstChildElement(name); !e.isNull(); e = e.nextSiblingElement(name)) {
        if (++count == 1)
            found = e;
    }
    if (count == 1)
        return found;
    modDebug::debug(QStringLiteral("Error parsing XML file. Could not find '") + name + QStringLiteral("' element."));
    return QDomElement();
}

QString getAnnotationTypeNameFromInt(int64_t code)
{
    switch (code) {
    case 0: case 1: case 2: case 3: case 19: return QStringLiteral("3D");
    case 4: return QStringLiteral("Highlight");
    case 5: return QStringLiteral("Ink");
    case 6: return QStringLiteral("Line");
    case 7: return QStringLiteral("Named");
    case 8: return QStringLiteral("Polygon");
    case 9: return QStringLiteral("Polygon Line");
    case 10: return QStringLiteral("Popup");
    case 11: return QStringLiteral("Square");
    case 12: return QStringLiteral("Squiggly");
    case 13: return QStringLiteral("Stamp");
    case 14: return QStringLiteral("Strike Out");
    case 15: return QStringLiteral("Text");
    case 16: return QStringLiteral("Underline");
    case 21: return QStringLiteral("File Attachment");
    case 22: return QStringLiteral("Redaction");
    case 23: return QStringLiteral("Watermark");
    case 26: return QStringLiteral("Printer Mark");
    // Codes without a case of their own, such as 17, 18, 20, 24 and 25, end here too.
    default: return QStringLiteral("Unsupported/Unkown Type");
    }
}

namespace {

// value with minDecimals..maxDecimals decimals, no grouping, the locale's separator.
QString decimals(double value, int minDecimals, int maxDecimals, const QLocale &locale)
{
    // The text is rounded at maxDecimals first and zeros are cut afterwards, down to minDecimals:
    // 0.5 with 1 to 3 decimals goes from "0.500" to "0.5". QString::number writes a point in every
    // locale, so the locale's mark must go in last, after the search for the point.
    QString text = QString::number(value, 'f', maxDecimals);
    if (maxDecimals > minDecimals) {
        const qsizetype dot = text.indexOf(QLatin1Char('.'));
        while (text.size() - dot - 1 > minDecimals && text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    text.replace(QLatin1Char('.'), locale.decimalPoint());
    return text;
}

}  // namespace

QString getFormattedPercentageString(double fraction) { return getFormattedPercentageString(fraction, QLocale()); }

QString getFormattedPercentageString(double fraction, const QLocale &locale)
{
    // Only an exact zero is shown without a percent sign. A tiny difference such as 0.000001 goes
    // on to the next branch and shows as "0.0 %", so it can still be told from no difference.
    if (fraction == 0)
        return QStringLiteral("0");
    const double percent = fraction * 100;
    // Below one percent up to three decimals are kept: 0.005 gives "0.5 %". Negative fractions
    // take this branch as well.
    if (fraction < 0.01)
        return decimals(percent, 1, 3, locale) + QStringLiteral(" %");
    // Whole multiples of 100 % lose their decimals; 0.5 is not whole and becomes "50.0 %" below.
    if (fraction == std::floor(fraction))
        return decimals(percent, 0, 0, locale) + QStringLiteral(" %");
    return decimals(percent, 1, 1, locale) + QStringLiteral(" %");
}

QString getStringFromFolderItem(const QString &path)
{
    if (path.isEmpty())
        return QString();
    // A relative path is resolved against the current directory at this moment, so the stored text
    // does not depend on the directory at reading time.
    const QByteArray b64 = QFileInfo(path).absoluteFilePath().toUtf8().toBase64();
    QString out;
    for (qsizetype i = 0; i < b64.size(); i += 76) {
        if (i > 0)
            out += QLatin1Char('\n');
        out += QString::fromLatin1(b64.mid(i, 76));
    }
    return out;
}

QString getFolderItemFromString(const QString &text)
{
    QByteArray compact = text.toLatin1();
    // The strict decoding below rejects characters outside the Base64 alphabet, so the line breaks
    // put in when the text was written must go first.
    compact.replace('\n', "").replace('\r', "").replace(' ', "").replace('\t', "");
    if (compact.isEmpty())
        return QString();
    const auto decoded = QByteArray::fromBase64Encoding(compact, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return QString();
    const QString path = QString::fromUtf8(decoded.decoded);
    // Text can decode without error and still be no usable location, so the path must be absolute
    // and must exist now.
    if (path.isEmpty() || !QDir::isAbsolutePath(path) || !QFileInfo::exists(path))
        return QString();
    return path;
}

QString getFolderItemError(int64_t code)
{
    return QStringLiteral("Unknown folderItem error code - '") + QString::number(code) + QStringLiteral("'");
}

void emptyFolderContents(const QString &folderPath, bool)
{
    if (folderPath.isEmpty())
        return;
    const QFileInfo folder(folderPath);
    // The link test is needed beside isDir, which follows a link and would accept one that points
    // to a folder.
    if (folder.isSymLink() || !folder.isDir())
        return;
    const QDir dir(folderPath);
    // The whole listing is taken before anything is deleted, so the removals cannot disturb the
    // loop.
    const auto entries =
        dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::NoSort);
    for (const QFileInfo &item : entries) {
        if (item.fileName().startsWith(QLatin1Char('.')))
            continue;
        // Links are handled before the isDir test, which would take a link to a folder for a
        // sub-folder and leave it in place. Links whose names begin with "." were already skipped
        // above.
        if (item.isSymLink()) {
            QFile::remove(item.filePath());  // removes the link, never its target
            continue;
        }
        if (item.isDir())
            continue;
        QFile::remove(item.filePath());
    }
}

QString GenerateGUID_MBS(bool keepDashes)
{
    const QUuid id = QUuid::createUuid();
    return id.toString(keepDashes ? QUuid::WithoutBraces : QUuid::Id128);
}

namespace {

QString firstMatchingLine(const QString &file, const QString &prefix)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    while (!f.atEnd()) {
        const QString line = QString::fromUtf8(f.readLine()).trimmed();
        if (line.startsWith(prefix)) {
            const qsizetype colon = line.indexOf(QLatin1Char(':'));
            return colon >= 0 ? line.mid(colon + 1).trimmed() : line;
        }
    }
    return QString();
}

}  // namespace

QString getSysInformation()
{
    // There is no "hostinfo" command here: the same facts come from QSysInfo and /proc.
    QString text = QStringLiteral("OS Version: ") + QSysInfo::prettyProductName() + QLatin1Char('\n');
    text += QStringLiteral("Kernel: ") + QSysInfo::kernelType() + QLatin1Char(' ') + QSysInfo::kernelVersion() +
            QLatin1Char('\n');
    text += QStringLiteral("Architecture: ") + QSysInfo::currentCpuArchitecture() + QLatin1Char('\n');
    text += QStringLiteral("Processors available: ") + QString::number(QThread::idealThreadCount()) +
            QLatin1Char('\n');
    const QString model = firstMatchingLine(QStringLiteral("/proc/cpuinfo"), QStringLiteral("model name"));
    if (!model.isEmpty())
        text += QStringLiteral("Processor type: ") + model + QLatin1Char('\n');
    const QString mem = firstMatchingLine(QStringLiteral("/proc/meminfo"), QStringLiteral("MemTotal"));
    if (!mem.isEmpty())
        text += QStringLiteral("Primary memory available: ") + mem + QLatin1Char('\n');
    QFile load(QStringLiteral("/proc/loadavg"));
    if (load.open(QIODevice::ReadOnly | QIODevice::Text))
        text += QStringLiteral("Load average: ") + QString::fromUtf8(load.readLine()).trimmed() + QLatin1Char('\n');
    return text;
}

std::shared_ptr<tqDictionary> generateFontNamesDict()
{
    // QFontDatabase belongs to Qt's GUI side, so the QGuiApplication must exist before this is
    // called.
    auto dict = tqDictionary::create();
    for (const QString &family : QFontDatabase::families())
        dict->setValue(family, true);
    return dict;
}

int64_t getOS() { return 8; }

}  // namespace modV4Globals

namespace modV4ClassExtenders {

QString getPDFDateStrForUI(const QString &pdfDate) { return getPDFDateStrForUI(pdfDate, QLocale()); }

QString getPDFDateStrForUI(const QString &pdfDate, const QLocale &locale)
{
    return getPDFDateStrForUI(pdfDate, locale, QDateTime::currentDateTime().offsetFromUtc());
}

// Splits the text into date part and zone, computes UTC, then shifts it by localOffset.
// "D:20230115103000+05'30'" has date part 20230115103000 and offset 5.5 hours, so 10:30 becomes
// 05:00 UTC; with localOffset 3600 the result shows 06:00.
QString getPDFDateStrForUI(const QString &pdfDate, const QLocale &locale, int localOffset)
{
    using modV4Globals::plainNumber;
    QString text = pdfDate.trimmed();
    if (text.isEmpty())
        return pdfDate;
    if (text.startsWith(QLatin1String("D:"), Qt::CaseInsensitive))
        text.remove(0, 2);
    // Without four characters there is not even a year to read.
    if (text.size() < 4)
        return pdfDate;

    QString marker;
    // Z is looked for first, so in a text such as "20230115103000Z00'00'" the digits after it are
    // not read as an offset.
    if (text.contains(QLatin1Char('Z'), Qt::CaseInsensitive))
        marker = QStringLiteral("Z");
    else if (text.contains(QLatin1Char('-')))
        marker = QStringLiteral("-");
    else if (text.contains(QLatin1Char('+')))
        marker = QStringLiteral("+");

    QString datePart = text;
    double offsetHours = 0;
    if (!marker.isEmpty()) {
        const qsizetype first = text.indexOf(marker, 0, Qt::CaseInsensitive);
        datePart = text.left(first);
        const qsizetype second = text.indexOf(marker, first + 1, Qt::CaseInsensitive);
        // The zone ends at a second marker if there is one, otherwise at the end of the text.
        const QString zone = second < 0 ? text.mid(first + 1) : text.mid(first + 1, second - first - 1);
        if (marker != QLatin1String("Z") && zone.size() >= 3) {
            const double hours = plainNumber(zone.left(2));
            const double minutes = zone.size() == 6 ? plainNumber(zone.mid(3, 2)) : 0.0;
            offsetHours = hours + minutes / 60.0;
            if (marker == QLatin1String("-"))
                offsetHours = -offsetHours;
        }
    }

    const qsizetype L = datePart.size();
    // need is the length the date part must have for a field to be present. "202306" has 6
    // characters, so the month is read as 6, while the day falls back to 1 and the time to 00:00.
    auto field = [&](qsizetype from, qsizetype need, int fallback) {
        return L >= need ? static_cast<int>(plainNumber(datePart.mid(from, 2))) : fallback;
    };
    const int year = static_cast<int>(plainNumber(datePart.left(4)));
    const int month = field(4, 6, 1);
    const int day = field(6, 8, 1);
    const int hour = field(8, 10, 0);
    const int minute = field(10, 12, 0);
    const int second = field(12, 14, 0);
    const QDate base(year, 1, 1);
    // Text that begins with letters reads as year 0, which QDate does not accept, so the input
    // comes back unchanged.
    if (!base.isValid())
        return pdfDate;
    // Out-of-range fields roll over (month 13 is January of the next year).
    QDateTime utc(base.addMonths(month - 1).addDays(day - 1), QTime(0, 0), Qt::UTC);
    utc = utc.addSecs(static_cast<qint64>(hour) * 3600 + minute * 60 + second);
    // A zone ahead of UTC has a positive offset, which must be taken away to reach UTC.
    utc = utc.addSecs(-std::llround(offsetHours * 3600));
    // The local offset in effect now, not on that date.
    const QDateTime local = utc.addSecs(localOffset);
    // The shifted value is still marked as UTC, so its date and time are printed as they stand,
    // with no second conversion by Qt.
    return locale.toString(local.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
           locale.toString(local.time(), QLocale::ShortFormat);
}

bool isPDF(const QString &filePath)
{
    if (filePath.isEmpty())
        return false;
    // A folder throws too, with its own message, instead of counting as a file that is no PDF.
    if (QFileInfo(filePath).isDir())
        throw std::runtime_error(("isPDF: " + filePath + " is a folder").toStdString());
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(("isPDF: cannot open " + filePath + ": " + file.errorString()).toStdString());
    const QByteArray head = file.read(5);
    file.close();
    return head.size() == 5 && head.toUpper() == QByteArrayLiteral("%PDF-");
}

QString reverseString(const QString &text)
{
    // Reversing 32-bit code points keeps surrogate pairs whole; reversing the QString's 16-bit
    // units would break characters outside the basic plane. Combining marks do end up before their
    // base letter.
    QList<uint> points = text.toUcs4();
    std::reverse(points.begin(), points.end());
    return QString::fromUcs4(reinterpret_cast<const char32_t *>(points.constData()), points.size());
}

double getLocaleIndependentDoubleValueFromXML(const QDomElement &node, const QString &attributeName)
{
    return getLocaleIndependentDoubleValueFromXML(node, attributeName, QLocale());
}

double getLocaleIndependentDoubleValueFromXML(const QDomElement &node, const QString &attributeName,
                                              const QLocale &locale)
{
    if (node.isNull())
        throw std::invalid_argument("getLocaleIndependentDoubleValueFromXML: no node");
    QString text = node.attribute(attributeName);
    const qsizetype comma = text.indexOf(QLatin1Char(','));
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    // Text without a mark needs no locale. A missing attribute is empty text and gives 0 here, and
    // "12abc" gives 12, since plainNumber stops at the first foreign character.
    if (comma < 0 && point < 0)
        return modV4Globals::plainNumber(text);
    // With both marks present, the later one counts as the decimal mark, as in "1,234.5".
    const qsizetype mark = (comma < 0) ? point : (point < 0) ? comma : std::max(comma, point);
    text.replace(mark, 1, locale.decimalPoint());
    bool ok = false;
    const double value = locale.toDouble(text.trimmed(), &ok);
    return ok ? value : 0.0;
}

}  // namespace modV4ClassExtenders
