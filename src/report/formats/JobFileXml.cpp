/*
 * Reads and writes the XML job files that the formats share. Reading goes from a path to
 * size-bounded bytes, then through a structural scan to a document and its root element, with
 * problems handed back as text or as an alert. Writing builds a document from a declaration, a
 * root and value elements, then puts it in place of the target in one step and throws on failure.
 * Numbers are converted here too, so that files with either decimal mark can be read.
 */
#include "report/formats/JobFileXml.h"

#include "foundation/modV4TextHelpers.h"
#include "model/modelValues.h"

#include <QFile>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace modJobFiles {

namespace {

QString fileName(JobFileKind kind)
{
    return kind == JobFileKind::PageMap ? QStringLiteral("page map file") : QStringLiteral("settings file");
}

// What the size refusals call the file.
QString tooLargeFor(JobFileKind kind)
{
    return kind == JobFileKind::PageMap ? QStringLiteral("a page map of these documents") : QStringLiteral("a job file");
}

}  // namespace

ReadAlert readFailure(const QString &why, JobFileKind kind)
{
    return {QStringLiteral("Oops! A problem occurred in reading the ") + fileName(kind), why};
}

ReadAlert noRootElement(JobFileKind kind)
{
    return {QStringLiteral("Oops!"), QStringLiteral("A problem occurred in reading the ") + fileName(kind)};
}

// The limits grow with the page counts of both documents, with two elements allowed per page. For
// 10 and 12 pages, 22 in all, that gives 64 + 44 = 108 elements, 864 attributes and 65536 + 512 *
// 44 = 88064 bytes, unless kMaxJobFileBytes is lower.
JobFileLimits pageMapLimits(qint64 pdf1PageCount, qint64 pdf2PageCount)
{
    // A written entry takes about 110 bytes and four attributes; the frame 8 elements.
    constexpr qint64 kBytesPerEntry = 512, kFrameBytes = 64 * 1024, kFrameElements = 64;
    // Clamping keeps a negative count from shrinking the limits below the frame, and a huge one
    // from overflowing the products below.
    const qint64 pages = std::clamp<qint64>(pdf1PageCount, 0, 1'000'000) + std::clamp<qint64>(pdf2PageCount, 0, 1'000'000);
    JobFileLimits limits;
    limits.maxElements = kFrameElements + 2 * pages;
    limits.maxAttributes = 8 * limits.maxElements;
    limits.maxBytes = std::min(kMaxJobFileBytes, kFrameBytes + kBytesPerEntry * 2 * pages);
    return limits;
}

// Runs the checks from cheap to costly: the size, a streaming scan, and only then the document
// build. On false, error holds the reason.
bool parseJobFile(const QByteArray &bytes, QDomDocument &document, QString &error, const JobFileLimits &limits,
                  JobFileKind kind)
{
    if (bytes.size() > limits.maxBytes) {
        error = QStringLiteral("The file is too large to be %1 (%2 bytes).").arg(tooLargeFor(kind)).arg(bytes.size());
        return false;
    }
    // A first pass that only looks at the structure, so the document model is never
    // asked to build something deep, something huge or to expand entities.
    QXmlStreamReader scan(bytes);
    int depth = 0;
    qint64 items = 0, attributes = 0;
    const auto tooMany = [&] {
        error = QStringLiteral("The file holds more than %1 can (%2 elements or %3 attributes).")
                    .arg(tooLargeFor(kind))
                    .arg(limits.maxElements)
                    .arg(limits.maxAttributes);
        return false;
    };
    while (!scan.atEnd()) {
        switch (scan.readNext()) {
        // Entities are declared in a document type declaration, so refusing it leaves the later
        // build no custom ones to expand.
        case QXmlStreamReader::DTD:
            error = QStringLiteral("The file holds a document type declaration; job files have none.");
            return false;
        case QXmlStreamReader::StartElement:
            // Counts the elements open at this point, the root being 1; a depth of exactly
            // kMaxJobFileDepth still passes.
            if (++depth > kMaxJobFileDepth) {
                error = QStringLiteral("The file's elements are nested too deeply.");
                return false;
            }
            attributes += scan.attributes().size();
            if (++items > limits.maxElements || attributes > limits.maxAttributes)
                return tooMany();
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            break;
        case QXmlStreamReader::Characters:
            // Indentation between elements is not counted, so the layout of a file does not use up
            // its allowance. Other text, comments, processing instructions and entity references
            // share the element limit, since they would take up room in the document too.
            if (scan.isWhitespace())
                break;
            [[fallthrough]];
        case QXmlStreamReader::Comment:
        case QXmlStreamReader::ProcessingInstruction:
        case QXmlStreamReader::EntityReference:
            if (++items > limits.maxElements)
                return tooMany();
            break;
        default:
            break;
        }
    }
    // The loop also ends at a parse error, so reaching this point does not yet mean that the whole
    // input was scanned.
    if (scan.hasError()) {
        error = QStringLiteral("%1 (line %2, column %3)")
                    .arg(scan.errorString())
                    .arg(scan.lineNumber())
                    .arg(scan.columnNumber());
        return false;
    }
    QString message;
    int line = 0, column = 0;
    if (!document.setContent(bytes, &message, &line, &column)) {
        error = QStringLiteral("%1 (line %2, column %3)").arg(message).arg(line).arg(column);
        return false;
    }
    return true;
}

// A null element comes back only together with an alert, for a failed parse as well as for a
// missing root, so callers can test the element alone and return.
QDomElement jobFileRoot(const QByteArray &bytes, QDomDocument &document, std::optional<ReadAlert> &alert,
                        const JobFileLimits &limits, JobFileKind kind)
{
    QString error;
    if (!parseJobFile(bytes, document, error, limits, kind)) {
        alert = readFailure(error, kind);
        return {};
    }
    const QDomElement root = document.documentElement();
    if (root.isNull())
        alert = noRootElement(kind);
    return root;
}

std::optional<QByteArray> readJobFile(const QString &path, QString &error, qint64 maxBytes, JobFileKind kind)
{
    // Opened without waiting, then asked what it is: opening a pipe for reading would
    // otherwise wait for a writer that never comes.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = QStringLiteral("Cannot open \"%1\": %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)));
        return std::nullopt;
    }
    QFile file;
    // From here on the QFile owns the descriptor and closes it on each return; only when this open
    // fails does it have to be closed by hand.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        error = QStringLiteral("Cannot open \"%1\": %2").arg(path, file.errorString());
        return std::nullopt;
    }
    struct stat info {};
    // Asks the open descriptor and not the path, so the file checked is the one read even if the
    // path is replaced meanwhile.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        error = QStringLiteral("\"%1\" is not a regular file.").arg(path);
        return std::nullopt;
    }
    if (info.st_size > maxBytes) {
        error = QStringLiteral("The file is too large to be %1 (%2 bytes).").arg(tooLargeFor(kind)).arg(qint64(info.st_size));
        return std::nullopt;
    }
    // The file may grow between the size check and the read; one byte more tells.
    QByteArray bytes = file.read(maxBytes + 1);
    // A failed read can return empty bytes just as an empty file does; the error state tells them
    // apart. An empty file passes here and is refused later, by the parser.
    if (file.error() != QFileDevice::NoError) {
        error = QStringLiteral("Cannot read \"%1\": %2").arg(path, file.errorString());
        return std::nullopt;
    }
    if (bytes.size() > maxBytes) {
        error = QStringLiteral("The file is too large to be %1 (more than %2 bytes).").arg(tooLargeFor(kind)).arg(maxBytes);
        return std::nullopt;
    }
    return bytes;
}

QDomDocument newJobDocument()
{
    QDomDocument document;
    // Has to be the first node, because an XML declaration is only valid at the very start of a
    // file.
    document.appendChild(
        document.createProcessingInstruction(QStringLiteral("xml"), QStringLiteral("version=\"1.0\" encoding=\"UTF-8\"")));
    return document;
}

QDomElement appendRoot(QDomDocument &document)
{
    QDomElement root = document.createElement(QStringLiteral("root"));
    document.appendChild(root);
    return root;
}

// QSaveFile collects the bytes apart from the target and replaces it at commit(), so a failure
// before that leaves the earlier file as it was.
void writeJobFile(const QString &path, const QDomDocument &document)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw std::runtime_error(QStringLiteral("Cannot write \"%1\": %2").arg(path, file.errorString()).toStdString());
    const QByteArray bytes = document.toByteArray(2);
    // A full disk can leave a short write that commit alone would still put in place;
    // flushing first reports it.
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        // Kept before cancelWriting(), which can replace the error text with one of its own.
        const QString why = file.errorString();
        file.cancelWriting();
        throw std::runtime_error(QStringLiteral("Cannot write \"%1\": %2").arg(path, why).toStdString());
    }
    if (!file.commit())
        throw std::runtime_error(QStringLiteral("Cannot write \"%1\": %2").arg(path, file.errorString()).toStdString());
}

QString formatReal(double value, const QLocale &locale, int decimals)
{
    QString text = QString::number(value, 'f', decimals);
    // Drops the sign of a value that rounded to zero: -0.001 with 2 decimals gives "-0.00", whose
    // 3 zeros equal its length of 5 less sign and point, and becomes "0.00". "-0.05" has only 2
    // zeros and keeps its sign.
    if (text.startsWith(QLatin1Char('-')) && text.count(QLatin1Char('0')) == text.size() - 2)
        text.remove(0, 1);
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    if (point >= 0)
        text.replace(point, 1, locale.decimalPoint());
    return text;
}

// Takes the last comma or point as the decimal mark and drops the others as grouping, whatever the
// locale: "1.234,5" and "1,234.5" both become "1234.5". A single mark always counts as decimal, so
// "1,234" becomes "1.234".
double readReal(const QDomElement &element, const QString &attribute)
{
    QString text = element.attribute(attribute).trimmed();
    const qsizetype comma = text.lastIndexOf(QLatin1Char(','));
    const qsizetype point = text.lastIndexOf(QLatin1Char('.'));
    const qsizetype mark = std::max(comma, point);
    if (mark >= 0) {
        QString normal;
        normal.reserve(text.size());
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar c = text.at(i);
            if (i == mark)
                normal.append(QLatin1Char('.'));
            else if (c != QLatin1Char(',') && c != QLatin1Char('.'))
                normal.append(c);
        }
        text = normal;
    }
    return modV4Globals::plainNumber(text);
}

qint64 readInteger(const QDomElement &element, const QString &attribute)
{
    return modelValues::integerAttribute(element, attribute);
}

bool readBool(const QDomElement &element, const QString &attribute)
{
    return modV4Globals::str2Bool(element.attribute(attribute));
}

void appendValue(QDomElement &parent, const QString &name, const QString &value)
{
    // The element is made by the document that parent belongs to, so parent must itself come from
    // a document, as the one from appendRoot does.
    QDomElement e = parent.ownerDocument().createElement(name);
    e.setAttribute(QStringLiteral("value"), value);
    parent.appendChild(e);
}

}  // namespace modJobFiles
