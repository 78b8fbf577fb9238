#include "foundation/tqXMLDictionary.h"

#include <QFile>
#include <QFileInfo>
#include <QDir>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <cmath>
#include <limits>
#include <optional>
#include <stdexcept>
#include <vector>

#include "foundation/modV4TextHelpers.h"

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

// Deeper documents are refused: no preferences file nests like that, and the reader
// recurses once per level.
constexpr int kMaxDepth = 200;
// Larger files are refused as damaged rather than read into memory.
constexpr qint64 kMaxFileBytes = 64 * 1024 * 1024;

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
    bool alreadyWritten(const void *container)
    {
        for (const void *p : mWritten)
            if (p == container)
                return true;
        mWritten.push_back(container);
        return false;
    }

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

    void nothing(QString &out) { empty(out, mPlist ? "false" : "null"); }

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
            nothing(out);
        }
    }

    bool mPlist;
    std::vector<const void *> mWritten;
};

// A small document tree, so that the loader can look at the whole document before it
// changes the dictionary.
struct XNode {
    enum Kind { Element, Text, CData, Comment, PI } kind = Element;
    QString name;  // element name, or the target of a processing instruction
    QString text;
    QXmlStreamAttributes attributes;
    std::vector<std::unique_ptr<XNode>> children;
};

std::unique_ptr<XNode> parseDocument(QXmlStreamReader &reader)
{
    std::unique_ptr<XNode> root;
    std::vector<XNode *> stack;
    while (!reader.atEnd()) {
        const auto token = reader.readNext();
        switch (token) {
        case QXmlStreamReader::StartElement: {
            auto node = std::make_unique<XNode>();
            node->name = reader.name().toString();
            node->attributes = reader.attributes();
            XNode *raw = node.get();
            if (stack.empty()) {
                if (root)
                    return nullptr;  // a second root: not well-formed
                root = std::move(node);
            } else {
                stack.back()->children.push_back(std::move(node));
            }
            stack.push_back(raw);
            if (stack.size() > static_cast<size_t>(kMaxDepth))
                return nullptr;
            break;
        }
        case QXmlStreamReader::EndElement:
            if (!stack.empty())
                stack.pop_back();
            break;
        case QXmlStreamReader::Characters:
        case QXmlStreamReader::Comment:
        case QXmlStreamReader::ProcessingInstruction:
            if (!stack.empty()) {
                auto node = std::make_unique<XNode>();
                if (token == QXmlStreamReader::Comment) {
                    node->kind = XNode::Comment;
                    node->text = reader.text().toString();
                } else if (token == QXmlStreamReader::ProcessingInstruction) {
                    node->kind = XNode::PI;
                    node->name = reader.processingInstructionTarget().toString();
                    node->text = reader.processingInstructionData().toString();
                } else {
                    node->kind = reader.isCDATA() ? XNode::CData : XNode::Text;
                    node->text = reader.text().toString();
                }
                stack.back()->children.push_back(std::move(node));
            }
            break;
        default:
            break;
        }
    }
    if (reader.hasError() || !root)
        return nullptr;
    return root;
}

QString escapeAttr(const QString &s)
{
    QString out = escapeText(s);
    out.replace(QLatin1Char('"'), QStringLiteral("&quot;"));
    return out;
}

void serialise(const XNode &n, QString &out)
{
    switch (n.kind) {
    case XNode::Text: out += escapeText(n.text); return;
    case XNode::CData: out += QStringLiteral("<![CDATA[") + n.text + QStringLiteral("]]>"); return;
    case XNode::Comment: out += QStringLiteral("<!--") + n.text + QStringLiteral("-->"); return;
    case XNode::PI:
        out += QStringLiteral("<?") + n.name + (n.text.isEmpty() ? QString() : QStringLiteral(" ") + n.text) +
               QStringLiteral("?>");
        return;
    case XNode::Element: break;
    }
    out += QLatin1Char('<') + n.name;
    for (const auto &a : n.attributes)
        out += QLatin1Char(' ') + a.qualifiedName().toString() + QStringLiteral("=\"") +
               escapeAttr(a.value().toString()) + QLatin1Char('"');
    if (n.children.empty()) {
        out += QStringLiteral("/>");
        return;
    }
    out += QLatin1Char('>');
    for (const auto &c : n.children)
        serialise(*c, out);
    out += QStringLiteral("</") + n.name + QLatin1Char('>');
}

// The text of a node: its text children as they are, any other child as its XML.
QString nodeContents(const XNode &n)
{
    QString out;
    for (const auto &c : n.children) {
        if (c->kind == XNode::Text)
            out += c->text;
        else
            serialise(*c, out);
    }
    return out;
}

double versionOf(const XNode &root)
{
    const QStringView v = root.attributes.value(QStringLiteral("version"));
    return v.isNull() ? 0.0 : modV4Globals::plainNumber(v.toString());
}

// Every conversion that could fail is tried before the dictionary is touched.
bool validate(const XNode &n)
{
    for (const auto &c : n.children) {
        if (c->kind != XNode::Element)
            continue;
        if (c->name == QLatin1String("date") && !readDate(nodeContents(*c)).isValid())
            return false;
        if (!validate(*c))
            return false;
    }
    return true;
}

qint64 truncatedInteger(double d)
{
    if (std::isnan(d))
        return 0;
    if (d >= 9223372036854775807.0)
        return std::numeric_limits<qint64>::max();
    if (d <= -9223372036854775808.0)
        return std::numeric_limits<qint64>::min();
    return static_cast<qint64>(std::trunc(d));
}

void storeValue(const std::optional<QString> &key, const QVariant &value, tqDictionary *dict, tqCollection *coll)
{
    if (dict) {
        if (key)
            dict->setValue(*key, value);
    } else if (coll) {
        coll->append(value);
    }
}

void parseContainer(const XNode &element, tqDictionary *dict, tqCollection *coll)
{
    std::optional<QString> pending;
    for (const auto &cp : element.children) {
        const XNode &c = *cp;
        if (c.kind != XNode::Element)
            continue;
        if (c.name == QLatin1String("key") && !pending) {
            pending = nodeContents(c);
            continue;
        }
        const QString &name = c.name;
        QVariant value;
        bool known = true;
        if (name == QLatin1String("null")) {
            value = QVariant();
        } else if (name == QLatin1String("integer")) {
            value = QVariant::fromValue<qint64>(truncatedInteger(modV4Globals::plainNumber(nodeContents(c))));
        } else if (name == QLatin1String("real")) {
            value = QVariant::fromValue<double>(readReal(nodeContents(c)));
        } else if (name == QLatin1String("date")) {
            value = readDate(nodeContents(c));
        } else if (name == QLatin1String("string")) {
            value = nodeContents(c);
        } else if (name == QLatin1String("dict")) {
            tqDictionaryRef target;
            if (dict && pending)
                target = asDictionary(dict->value(*pending));
            if (!target)
                target = tqDictionary::create();
            parseContainer(c, target.get(), nullptr);
            value = dictValue(target);
        } else if (name == QLatin1String("array")) {
            const tqCollectionRef target = tqCollection::create();
            parseContainer(c, nullptr, target.get());
            value = collectionValue(target);
        } else if (name == QLatin1String("data")) {
            const QByteArray raw = QByteArray::fromBase64(nodeContents(c).toLatin1());
            const QString path = QString::fromUtf8(raw);
            if (!path.isEmpty() && QFileInfo::exists(path))
                value = fileValue(path);
        } else if (name == QLatin1String("true")) {
            value = true;
        } else if (name == QLatin1String("false")) {
            value = false;
        } else if (name == QLatin1String("color")) {
            value = readColorHex(nodeContents(c));
        } else {
            known = false;
        }
        if (known)
            storeValue(pending, value, dict, coll);
        pending.reset();
    }
}

bool loadDocument(tqDictionary &dict, QXmlStreamReader &reader)
{
    const std::unique_ptr<XNode> root = parseDocument(reader);
    if (!root)
        return false;
    if (root->name == QLatin1String("plist")) {
        const XNode *first = nullptr;
        for (const auto &c : root->children)
            if (c->kind == XNode::Element) {
                first = c.get();
                break;
            }
        if (!first || first->name != QLatin1String("dict") || versionOf(*root) > 1.0)
            return false;
        if (!validate(*first))
            return false;
        parseContainer(*first, &dict, nullptr);
        return true;
    }
    if (versionOf(*root) > 1.1 || !validate(*root))
        return false;
    parseContainer(*root, &dict, nullptr);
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

QString formatReal(double value)
{
    if (!std::isfinite(value))
        return QStringLiteral(".0");
    QString text = QString::number(std::fabs(value), 'f', 15);
    while (text.endsWith(QLatin1Char('0')) && !text.endsWith(QStringLiteral(".0")))
        text.chop(1);
    const bool zero = text == QStringLiteral("0.0");
    if (text.startsWith(QStringLiteral("0.")))
        text.remove(0, 1);
    if (value < 0 && !zero)
        text.prepend(QLatin1Char('-'));
    return text;
}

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

QDateTime readDate(const QString &text)
{
    const QString t = text.trimmed();
    QDateTime d = QDateTime::fromString(t, Qt::ISODate);
    if (!d.isValid())
        d = QDateTime::fromString(t, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return d;
}

QString colorHex(const QColor &c)
{
    return QStringLiteral("%1").arg(c.rgba(), 8, 16, QLatin1Char('0')).toUpper();
}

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

bool SaveXML(const tqDictionary &dict, const QString &filePath, bool plistForm)
{
    const QFileInfo info(filePath);
    QDir().mkpath(info.absolutePath());
    QSaveFile file(filePath);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = ExportXMLString(dict, plistForm).toUtf8();
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

bool LoadXML(tqDictionary &dict, const QString &filePath)
{
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(("cannot open " + filePath + ": " + file.errorString()).toStdString());
    if (file.size() > kMaxFileBytes)
        return false;
    const QByteArray bytes = file.readAll();
    file.close();
    if (bytes.isEmpty())
        return false;
    QXmlStreamReader reader(bytes);
    return loadDocument(dict, reader);
}

bool LoadXMLText(tqDictionary &dict, const QString &text)
{
    if (text.isEmpty())
        return false;
    QXmlStreamReader reader(text);
    return loadDocument(dict, reader);
}

}  // namespace tqXMLDictionary
