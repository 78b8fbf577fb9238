/*
 * Writes a tqDictionary tree as XML text, either as a property list or in the xmldict form, and
 * reads both back. Export uses one Writer per document, which recurses through nested dictionaries
 * and arrays and picks an element by the stored type of each value. Loading reads the source
 * twice: checkDocument walks it and may refuse it with the dictionary untouched, then Loader fills
 * the dictionary in place, so keys the document does not name keep their values. Number, date and
 * colour helpers come in writing and reading pairs that have to change together.
 */
#include "foundation/tqXMLDictionary.h"

#include <QFile>
#include <QFileInfo>
#include <QDir>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

#include "foundation/modV4TextHelpers.h"

// mKeys holds the order and mValues the contents, and both must list the same keys. A key set
// again keeps its place: after a, b, a the order is still a, b.
void tqDictionary::setValue(const QString &key, const QVariant &value)
{
    if (!mValues.contains(key))
        mKeys.append(key);
    mValues.insert(key, value);
}

void tqDictionary::remove(const QString &key)
{
    if (mValues.remove(key))
        mKeys.removeOne(key);
}

void tqDictionary::clear()
{
    mKeys.clear();
    mValues.clear();
}

namespace tqXMLDictionary {

namespace {

const QString kLE = QStringLiteral("\n");

QString tabs(int level) { return QString(level, QLatin1Char('\t')); }

// Escapes text for element content. Characters XML 1.0 cannot carry are dropped,
// since writing them would leave a file that no reader accepts; a carriage return
// is written as a reference so that it survives the reader's line-end folding.
QString escapeText(const QString &s)
{
    QString out;
    out.reserve(s.size() + 8);
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s.at(i);
        const char16_t u = c.unicode();
        // A surrogate pair is copied in one step, with ++i passing its second half, so characters
        // beyond U+FFFF survive the next test, which drops a surrogate standing alone.
        if (c.isHighSurrogate() && i + 1 < s.size() && s.at(i + 1).isLowSurrogate()) {
            out += c;
            out += s.at(++i);
            continue;
        }
        if (c.isSurrogate())
            continue;
        switch (u) {
        case '&': out += QStringLiteral("&amp;"); continue;
        case '<': out += QStringLiteral("&lt;"); continue;
        case '>': out += QStringLiteral("&gt;"); continue;
        case '\r': out += QStringLiteral("&#13;"); continue;
        case '\t':
        case '\n': out += c; continue;
        default: break;
        }
        if (u < 0x20 || u == 0xFFFE || u == 0xFFFF)
            continue;
        out += c;
    }
    return out;
}

bool isIntegerKind(const QMetaType &t)
{
    const int id = t.id();
    return id == QMetaType::Int || id == QMetaType::LongLong || id == QMetaType::Long;
}

class Writer {
public:
    explicit Writer(bool plistForm) : mPlist(plistForm) {}

    QString document(const tqDictionary &dict)
    {
        QString out = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>") + kLE;
        out += QString::fromLatin1(mPlist ? kPlistDocType : kXmlDictDocType) + kLE;
        if (mPlist) {
            out += QStringLiteral("<plist version=\"1.0\">") + kLE + QStringLiteral("<dict>");
            // The root counts as written from the start, so a value that refers back to it comes
            // out as an empty dict instead of recursing without end.
            mWritten.push_back(&dict);
            entries(out, dict, 1);
            out += kLE + QStringLiteral("</dict>") + kLE + QStringLiteral("</plist>") + kLE;
        } else {
            out += QStringLiteral("<xmldict version=\"1.1\">");
            mWritten.push_back(&dict);
            entries(out, dict, 1);
            out += kLE + QStringLiteral("</xmldict>") + kLE;
        }
        return out;
    }

private:
    // Remembers containers by address for the life of the Writer, which breaks cycles. It also
    // means that a container shared by two keys is written in full at the first and empty at the
    // second.
    bool alreadyWritten(const void *container)
    {
        for (const void *p : mWritten)
            if (p == container)
                return true;
        mWritten.push_back(container);
        return false;
    }

    // Key and value each get a line at the same depth, in the dictionary's key order. At level 1,
    // a = 5 gives a tab and the key element, then a tab and an integer element holding 5.
    void entries(QString &out, const tqDictionary &dict, int level)
    {
        for (qsizetype i = 0; i < dict.count(); ++i) {
            const QString key = dict.key(i);
            out += kLE + tabs(level) + QStringLiteral("<key>") + escapeText(key) + QStringLiteral("</key>");
            out += kLE + tabs(level);
            value(out, dict.value(key), level);
        }
    }

    void items(QString &out, const tqCollection &coll, int level)
    {
        for (const QVariant &v : coll.items()) {
            out += kLE + tabs(level);
            value(out, v, level);
        }
    }

    void empty(QString &out, const char *name) { out += QLatin1Char('<') + QLatin1String(name) + QStringLiteral("/>"); }

    void leaf(QString &out, const char *name, const QString &text)
    {
        out += QLatin1Char('<') + QLatin1String(name) + QLatin1Char('>') + escapeText(text) + QStringLiteral("</") +
               QLatin1String(name) + QLatin1Char('>');
    }

    // A property list has no null element, so an invalid value is written there as false and reads
    // back as a Bool; the other form keeps it as null.
    void nothing(QString &out) { empty(out, mPlist ? "false" : "null"); }

    // Appends one element for v, chosen by its stored type. The caller has already written the
    // line break and tabs before the opening tag; level serves the contents and the closing tag.
    void value(QString &out, const QVariant &v, int level)
    {
        if (!v.isValid()) {
            nothing(out);
            return;
        }
        const QMetaType t = v.metaType();
        if (isIntegerKind(t)) {
            leaf(out, "integer", QString::number(v.toLongLong()));
        } else if (t.id() == QMetaType::Double) {
            leaf(out, "real", formatReal(v.toDouble()));
        } else if (t.id() == QMetaType::QDateTime) {
            leaf(out, "date", formatDate(v.toDateTime()));
        } else if (t.id() == QMetaType::QString) {
            leaf(out, "string", v.toString());
        } else if (t.id() == QMetaType::QByteArray) {
            leaf(out, "string", QString::fromUtf8(v.toByteArray()));
        } else if (t.id() == QMetaType::Bool) {
            empty(out, v.toBool() ? "true" : "false");
        } else if (t == QMetaType::fromType<tqDictionaryRef>()) {
            const tqDictionaryRef d = v.value<tqDictionaryRef>();
            out += QStringLiteral("<dict>");
            if (d && !alreadyWritten(d.get()))
                entries(out, *d, level + 1);
            out += kLE + tabs(level) + QStringLiteral("</dict>");
        } else if (t == QMetaType::fromType<tqCollectionRef>()) {
            const tqCollectionRef c = v.value<tqCollectionRef>();
            out += QStringLiteral("<array>");
            if (c && !alreadyWritten(c.get()))
                items(out, *c, level + 1);
            out += kLE + tabs(level) + QStringLiteral("</array>");
        } else if (t == QMetaType::fromType<tqFileRef>()) {
            // A file is stored as its absolute path, not its contents: base64 of the UTF-8 bytes,
            // cut into lines of 45, so 100 characters give 45, 45 and 10. The line breaks and tabs
            // do not disturb loading, as fromBase64 skips characters outside its alphabet.
            const QByteArray b64 = QFileInfo(v.value<tqFileRef>().path).absoluteFilePath().toUtf8().toBase64();
            out += QStringLiteral("<data>");
            for (qsizetype i = 0; i < b64.size(); i += 45)
                out += kLE + tabs(level) + QString::fromLatin1(b64.mid(i, 45));
            out += kLE + tabs(level) + QStringLiteral("</data>");
        } else if (t.id() == QMetaType::QColor) {
            if (mPlist)
                empty(out, "false");
            else
                leaf(out, "color", QStringLiteral("#") + colorHex(v.value<QColor>()));
        } else {
            // A type without a branch above keeps its key but not its value.
            nothing(out);
        }
    }

    bool mPlist;
    std::vector<const void *> mWritten;
};

// contents() puts the result between double quotes, where a bare quote would end the attribute
// early.
QString escapeAttr(const QString &s)
{
    QString out = escapeText(s);
    out.replace(QLatin1Char('"'), QStringLiteral("&quot;"));
    return out;
}

double versionOf(const QXmlStreamAttributes &attributes)
{
    const QStringView v = attributes.value(QStringLiteral("version"));
    return v.isNull() ? 0.0 : modV4Globals::plainNumber(v.toString());
}

// The first reading of a document: well-formed, within the limits, of a kind that is
// accepted, and every date that loading would read valid. It keeps nothing but a few
// counters, so a damaged or hostile file costs one pass over its text and is refused
// as soon as it leaves the limits. Returns whether the document is a property list,
// or nothing when it is refused.
std::optional<bool> checkDocument(QXmlStreamReader &reader)
{
    qint64 elements = 0;
    int depth = 0;
    bool plist = false;
    int rootChildren = 0;
    int checkedBelow = -1;  // dates deeper than this are read by the loading
    int dateDepth = -1;     // inside a date element of that depth
    bool dateIsText = true;
    QString dateText;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::DTD:
            // Nothing this program writes declares entities; expanding them could
            // grow the text far beyond the file.
            if (!reader.entityDeclarations().isEmpty())
                return std::nullopt;
            break;
        case QXmlStreamReader::StartElement:
            // The depth limit also bounds the recursion of Loader::container, which calls itself
            // once for each nested dict or array.
            if (++elements > kMaxElements || ++depth > kMaxDepth)
                return std::nullopt;
            if (depth == 1) {
                plist = reader.name() == QLatin1String("plist");
                // A lower version passes and a higher one is refused: a plist may say 1.0 but not
                // 1.1, a root of another name may say 1.1. A missing version counts as 0.0 and
                // passes.
                if (versionOf(reader.attributes()) > (plist ? 1.0 : 1.1))
                    return std::nullopt;
                if (!plist)
                    checkedBelow = 1;
            } else if (depth == 2 && plist && ++rootChildren == 1) {
                // loadDocument enters a plist's first child as a dictionary without looking at its
                // name, so the name has to be settled here. Later children are not loaded, and
                // their dates are not checked.
                if (reader.name() != QLatin1String("dict"))
                    return std::nullopt;
                checkedBelow = 2;
            }
            if (dateDepth >= 0) {
                dateIsText = false;  // its contents would hold markup
            } else if (checkedBelow > 0 && depth > checkedBelow && reader.name() == QLatin1String("date")) {
                dateDepth = depth;
                dateIsText = true;
                dateText.clear();
            }
            break;
        case QXmlStreamReader::EndElement:
            // depth still counts the element being closed, so it matches the value noted at the
            // start tag. The decrement has to stay below both comparisons.
            if (depth == dateDepth) {
                if (!dateIsText || !readDate(dateText).isValid())
                    return std::nullopt;
                dateDepth = -1;
            }
            if (depth == checkedBelow)
                checkedBelow = -1;
            --depth;
            break;
        case QXmlStreamReader::Characters:
            if (dateDepth >= 0) {
                // contents() would hand CDATA to readDate with its markers, as it would a comment
                // or a child element, so a date holding one is refused even when its digits are
                // right. Plain text may arrive in several pieces and is joined.
                if (reader.isCDATA())
                    dateIsText = false;
                else
                    dateText += reader.text();
            }
            break;
        case QXmlStreamReader::Comment:
        case QXmlStreamReader::ProcessingInstruction:
            if (dateDepth >= 0)
                dateIsText = false;
            break;
        default:
            break;
        }
    }
    // A syntax error ends the loop too and shows only here. A plist without children is refused
    // because it has no dictionary to load.
    if (reader.hasError() || elements == 0 || (plist && rootChildren == 0))
        return std::nullopt;
    return plist;
}

// Cuts towards zero (3.9 gives 3, -3.9 gives -3) and clamps to the qint64 range, because casting a
// double outside it is undefined. NaN gives 0.
qint64 truncatedInteger(double d)
{
    if (std::isnan(d))
        return 0;
    // As a double this literal rounds up to 9223372036854775808, one past the largest qint64, so
    // >= catches the first value that would not fit.
    if (d >= 9223372036854775807.0)
        return std::numeric_limits<qint64>::max();
    if (d <= -9223372036854775808.0)
        return std::numeric_limits<qint64>::min();
    return static_cast<qint64>(std::trunc(d));
}

// container() passes one target and null for the other. A dictionary drops a value that has no key
// before it; an array ignores the key and appends the value.
void storeValue(const std::optional<QString> &key, const QVariant &value, tqDictionary *dict, tqCollection *coll)
{
    if (dict) {
        if (key)
            dict->setValue(*key, value);
    } else if (coll) {
        coll->append(value);
    }
}

// The second reading, of a document that passed the first: its values go straight
// into the dictionary, element by element.
class Loader {
public:
    explicit Loader(QXmlStreamReader &reader) : mReader(reader) {}

    // From just after a container's start tag to its end tag.
    void container(tqDictionary *dict, tqCollection *coll);

private:
    // The text of the element whose start tag was just read, up to its end tag: its
    // own text as it is, anything else inside it as XML.
    QString contents();

    QXmlStreamReader &mReader;
};

// Rebuilds nested markup as text, with depth counting the open children. A child's start tag is
// left unclosed until something follows: if that is its own end tag, the child is written as an
// empty element, otherwise closeTag finishes the start tag first.
QString Loader::contents()
{
    QString out;
    int depth = 0;
    bool tagOpen = false;  // a child's start tag not closed yet: it may turn out empty
    auto closeTag = [&] {
        if (tagOpen)
            out += QLatin1Char('>');
        tagOpen = false;
    };
    for (;;) {
        switch (mReader.readNext()) {
        case QXmlStreamReader::StartElement:
            closeTag();
            out += QLatin1Char('<');
            out += mReader.name();
            for (const auto &a : mReader.attributes())
                out += QLatin1Char(' ') + a.qualifiedName().toString() + QStringLiteral("=\"") +
                       escapeAttr(a.value().toString()) + QLatin1Char('"');
            tagOpen = true;
            ++depth;
            break;
        case QXmlStreamReader::EndElement:
            // At depth 0 this is the element's own end tag: it is consumed but not copied, which
            // leaves the reader where container() expects it.
            if (depth == 0)
                return out;
            if (tagOpen) {
                out += QStringLiteral("/>");
            } else {
                out += QStringLiteral("</");
                out += mReader.name();
                out += QLatin1Char('>');
            }
            tagOpen = false;
            --depth;
            break;
        case QXmlStreamReader::Characters:
            closeTag();
            // Direct text is copied decoded, as the value itself. Inside a child it is escaped
            // again, since that part must still read as XML.
            if (mReader.isCDATA())
                out += QStringLiteral("<![CDATA[") + mReader.text().toString() + QStringLiteral("]]>");
            else if (depth == 0)
                out += mReader.text();
            else
                out += escapeText(mReader.text().toString());
            break;
        case QXmlStreamReader::Comment:
            closeTag();
            out += QStringLiteral("<!--") + mReader.text().toString() + QStringLiteral("-->");
            break;
        case QXmlStreamReader::ProcessingInstruction: {
            closeTag();
            const QString data = mReader.processingInstructionData().toString();
            out += QStringLiteral("<?") + mReader.processingInstructionTarget().toString() +
                   (data.isEmpty() ? QString() : QStringLiteral(" ") + data) + QStringLiteral("?>");
            break;
        }
        case QXmlStreamReader::Invalid:
        case QXmlStreamReader::EndDocument:
            return out;
        default:
            break;
        }
    }
}

// Reads children until the container's own end tag. This works because each branch consumes its
// element up to and including the end tag, so the next EndElement met here belongs to the
// container; a new branch must do the same.
void Loader::container(tqDictionary *dict, tqCollection *coll)
{
    std::optional<QString> pending;
    for (;;) {
        const auto token = mReader.readNext();
        if (token == QXmlStreamReader::EndElement || token == QXmlStreamReader::Invalid ||
            token == QXmlStreamReader::EndDocument)
            return;
        if (token != QXmlStreamReader::StartElement)
            continue;
        const QString name = mReader.name().toString();
        // A second key in a row falls to the last branch, which skips it and forgets the first.
        // After keys a and b and the integer 1, the integer has no key and a dictionary drops it.
        if (name == QLatin1String("key") && !pending) {
            pending = contents();
            continue;
        }
        QVariant value;
        bool known = true;
        if (name == QLatin1String("null")) {
            mReader.skipCurrentElement();
        } else if (name == QLatin1String("integer")) {
            value = QVariant::fromValue<qint64>(truncatedInteger(modV4Globals::plainNumber(contents())));
        } else if (name == QLatin1String("real")) {
            value = QVariant::fromValue<double>(readReal(contents()));
        } else if (name == QLatin1String("date")) {
            value = readDate(contents());
        } else if (name == QLatin1String("string")) {
            value = contents();
        } else if (name == QLatin1String("dict")) {
            tqDictionaryRef target;
            // A dictionary already under this key is filled, not replaced: w = 1, h = 2 loaded
            // with w = 5 becomes w = 5, h = 2. An array starts empty and replaces the old one.
            if (dict && pending)
                target = asDictionary(dict->value(*pending));
            if (!target)
                target = tqDictionary::create();
            container(target.get(), nullptr);
            value = dictValue(target);
        } else if (name == QLatin1String("array")) {
            const tqCollectionRef target = tqCollection::create();
            container(nullptr, target.get());
            value = collectionValue(target);
        } else if (name == QLatin1String("data")) {
            const QByteArray raw = QByteArray::fromBase64(contents().toLatin1());
            const QString path = QString::fromUtf8(raw);
            // When the file does not exist the value stays invalid but known, so the key is still
            // stored, over any earlier value.
            if (!path.isEmpty() && QFileInfo::exists(path))
                value = fileValue(path);
        } else if (name == QLatin1String("true")) {
            mReader.skipCurrentElement();
            value = true;
        } else if (name == QLatin1String("false")) {
            mReader.skipCurrentElement();
            value = false;
        } else if (name == QLatin1String("color")) {
            value = readColorHex(contents());
        } else {
            // An unknown element is skipped with its children and its key is dropped, so a value
            // already in the dictionary stays.
            mReader.skipCurrentElement();
            known = false;
        }
        if (known)
            storeValue(pending, value, dict, coll);
        pending.reset();
    }
}

// Moves the reader just past the next start tag; false when there is none.
bool toNextStartElement(QXmlStreamReader &reader)
{
    while (!reader.atEnd())
        if (reader.readNext() == QXmlStreamReader::StartElement)
            return true;
    return false;
}

// Reads the document twice: once to check it whole, then, only when it passed, into
// the dictionary, which a refused document leaves untouched. open gives a reader at
// the document's start, each time it is called.
template <typename Open>
bool loadDocument(tqDictionary &dict, const Open &open)
{
    // The checking reader is gone when this statement ends, before the second open() moves a
    // shared file back to its start.
    const std::optional<bool> plist = checkDocument(*open());
    if (!plist)
        return false;
    const std::unique_ptr<QXmlStreamReader> reader = open();
    // The results need no test, as checkDocument has already met these start tags.
    toNextStartElement(*reader);      // the root
    if (*plist)
        toNextStartElement(*reader);  // its first element, a dictionary
    Loader(*reader).container(&dict, nullptr);
    return true;
}

}  // namespace

tqDictionaryRef asDictionary(const QVariant &v)
{
    return v.metaType() == QMetaType::fromType<tqDictionaryRef>() ? v.value<tqDictionaryRef>() : nullptr;
}

tqCollectionRef asCollection(const QVariant &v)
{
    return v.metaType() == QMetaType::fromType<tqCollectionRef>() ? v.value<tqCollectionRef>() : nullptr;
}

// Prints 15 decimals, trims the zeros at the end down to one and drops a leading 0: 2 gives 2.0,
// 0.25 gives .25, -0.5 gives -.5. Infinity and NaN become .0.
QString formatReal(double value)
{
    if (!std::isfinite(value))
        return QStringLiteral(".0");
    QString text = QString::number(std::fabs(value), 'f', 15);
    while (text.endsWith(QLatin1Char('0')) && !text.endsWith(QStringLiteral(".0")))
        text.chop(1);
    // Tested before the leading 0 is removed. A tiny negative such as -1e-20 prints as zero and so
    // gets no minus sign.
    const bool zero = text == QStringLiteral("0.0");
    if (text.startsWith(QStringLiteral("0.")))
        text.remove(0, 1);
    if (value < 0 && !zero)
        text.prepend(QLatin1Char('-'));
    return text;
}

// A comma counts as the decimal sign only when the text has no point: 1,5 becomes 1.5, while
// 1,234.5 goes to plainNumber as it is.
double readReal(const QString &text)
{
    QString t = text.trimmed();
    if (!t.contains(QLatin1Char('.')))
        t.replace(QLatin1Char(','), QLatin1Char('.'));
    return modV4Globals::plainNumber(t);
}

QString formatDate(const QDateTime &value)
{
    return value.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) + QLatin1Char('Z');
}

// Tries the ISO form that formatDate writes, then one with a space, which names no zone and is
// read as local time. An invalid result makes checkDocument refuse the document.
QDateTime readDate(const QString &text)
{
    const QString t = text.trimmed();
    QDateTime d = QDateTime::fromString(t, Qt::ISODate);
    if (!d.isValid())
        d = QDateTime::fromString(t, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return d;
}

// Alpha comes first, so opaque red gives FFFF0000. The padding matters: red with alpha 0 would
// shrink from 00FF0000 to FF0000, which readColorHex takes as opaque.
QString colorHex(const QColor &c)
{
    return QStringLiteral("%1").arg(c.rgba(), 8, 16, QLatin1Char('0')).toUpper();
}

// The number of digits decides: up to six are opaque, more carry alpha in the top byte. FF0000 is
// opaque red, 80FF0000 the same red about half transparent. Text that is not a hex number gives
// black.
QColor readColorHex(const QString &text)
{
    QString t = text.trimmed();
    if (t.startsWith(QLatin1Char('#')))
        t.remove(0, 1);
    bool ok = false;
    const quint64 v = t.toULongLong(&ok, 16);
    if (!ok)
        return QColor(0, 0, 0);
    if (t.size() <= 6)
        return QColor::fromRgb(static_cast<QRgb>(0xFF000000u | (v & 0xFFFFFFu)));
    return QColor::fromRgba(static_cast<QRgb>(v & 0xFFFFFFFFu));
}

QString ExportXMLString(const tqDictionary &dict, bool plistForm)
{
    return Writer(plistForm).document(dict);
}

// QSaveFile writes to a temporary file and renames it over the old one in commit(), so a failed
// save leaves the old file as it was. The reason goes to why, which may be null.
bool SaveXML(const tqDictionary &dict, const QString &filePath, bool plistForm, QString *why)
{
    const QFileInfo info(filePath);
    QDir().mkpath(info.absolutePath());
    QSaveFile file(filePath);
    const auto failed = [&file, why] {
        if (why)
            *why = file.errorString();
        return false;
    };
    if (!file.open(QIODevice::WriteOnly))
        return failed();
    const QByteArray bytes = ExportXMLString(dict, plistForm).toUtf8();
    if (file.write(bytes) != bytes.size()) {
        // The reason is read first, because cancelWriting sets an error text of its own.
        const bool result = failed();
        file.cancelWriting();
        return result;
    }
    return file.commit() || failed();
}

// A file that cannot be opened throws, while one that opens but is refused returns false, so
// callers have to handle both.
bool LoadXML(tqDictionary &dict, const QString &filePath)
{
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(("cannot open " + filePath + ": " + file.errorString()).toStdString());
    return LoadXML(dict, file);
}

// The device must be open for reading and able to seek, since both readings start from position 0.
bool LoadXML(tqDictionary &dict, QIODevice &file)
{
    if (file.size() > kMaxFileBytes || file.size() == 0)
        return false;
    // Read from the file a piece at a time rather than whole: the reader decodes all
    // the text it is handed at once. Both readings go through the one open file,
    // which the program's saving replaces by renaming and so leaves as it was.
    return loadDocument(dict, [&file] {
        file.seek(0);
        return std::make_unique<QXmlStreamReader>(&file);
    });
}

// kMaxFileBytes is not applied to text already in memory; the element and depth limits of
// checkDocument still are.
bool LoadXMLText(tqDictionary &dict, const QString &text)
{
    if (text.isEmpty())
        return false;
    return loadDocument(dict, [&text] { return std::make_unique<QXmlStreamReader>(text); });
}

}  // namespace tqXMLDictionary
