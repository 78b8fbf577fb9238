#include "report/formats/JobFileXml.h"

#include "foundation/modV4TextHelpers.h"
#include "model/modelValues.h"

#include <QFile>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <stdexcept>

namespace modJobFiles {

ReadAlert readFailure(const QString &why)
{
    return {QStringLiteral("Oops! A problem occurred in reading the settings file"), why};
}

ReadAlert noRootElement()
{
    return {QStringLiteral("Oops!"), QStringLiteral("A problem occurred in reading the settings file")};
}

bool parseJobFile(const QByteArray &bytes, QDomDocument &document, QString &error)
{
    if (bytes.size() > kMaxJobFileBytes) {
        error = QStringLiteral("The file is too large to be a job file (%1 bytes).").arg(bytes.size());
        return false;
    }
    // A first pass that only looks at the structure, so the document model is never
    // asked to build something deep or to expand entities.
    QXmlStreamReader scan(bytes);
    int depth = 0;
    while (!scan.atEnd()) {
        switch (scan.readNext()) {
        case QXmlStreamReader::DTD:
            error = QStringLiteral("The file holds a document type declaration; job files have none.");
            return false;
        case QXmlStreamReader::StartElement:
            if (++depth > kMaxJobFileDepth) {
                error = QStringLiteral("The file's elements are nested too deeply.");
                return false;
            }
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            break;
        default:
            break;
        }
    }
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

QDomElement jobFileRoot(const QByteArray &bytes, QDomDocument &document, std::optional<ReadAlert> &alert)
{
    QString error;
    if (!parseJobFile(bytes, document, error)) {
        alert = readFailure(error);
        return {};
    }
    const QDomElement root = document.documentElement();
    if (root.isNull())
        alert = noRootElement();
    return root;
}

std::optional<QByteArray> readJobFile(const QString &path, QString &error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("Cannot open \"%1\": %2").arg(path, file.errorString());
        return std::nullopt;
    }
    if (file.size() > kMaxJobFileBytes) {
        error = QStringLiteral("The file is too large to be a job file (%1 bytes).").arg(file.size());
        return std::nullopt;
    }
    QByteArray bytes = file.read(kMaxJobFileBytes + 1);
    if (file.error() != QFileDevice::NoError) {
        error = QStringLiteral("Cannot read \"%1\": %2").arg(path, file.errorString());
        return std::nullopt;
    }
    return bytes;
}

QDomDocument newJobDocument()
{
    QDomDocument document;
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

void writeJobFile(const QString &path, const QDomDocument &document)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw std::runtime_error(QStringLiteral("Cannot write \"%1\": %2").arg(path, file.errorString()).toStdString());
    const QByteArray bytes = document.toByteArray(2);
    // A full disk can leave a short write that commit alone would still put in place;
    // flushing first reports it.
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        const QString why = file.errorString();
        file.cancelWriting();
        throw std::runtime_error(QStringLiteral("Cannot write \"%1\": %2").arg(path, why).toStdString());
    }
    if (!file.commit())
        throw std::runtime_error(QStringLiteral("Cannot write \"%1\": %2").arg(path, file.errorString()).toStdString());
}

QString formatReal(double value, const QLocale &locale)
{
    QString text = QString::number(value, 'f', 3);
    if (text == QLatin1String("-0.000"))
        text = QStringLiteral("0.000");
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    if (point >= 0)
        text.replace(point, 1, locale.decimalPoint());
    return text;
}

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
    QDomElement e = parent.ownerDocument().createElement(name);
    e.setAttribute(QStringLiteral("value"), value);
    parent.appendChild(e);
}

}  // namespace modJobFiles
