#pragma once
// Typed value dictionaries and their XML property-list text.
//
// A value is a QVariant of one of these kinds:
//   invalid (nothing), int / qint64 (integer), double (real), QDateTime (date),
//   QString or QByteArray (string, bytes taken as UTF-8), bool, QColor (colour),
//   tqDictionaryRef (dictionary), tqCollectionRef (ordered collection),
//   tqFileRef (file reference); any other kind is written as false / null.
// Dictionaries and collections are shared by reference: the same object may stand
// under two keys, and the writer recognises it by identity.
#include <QColor>
#include <QDateTime>
#include <QHash>
#include <QIODevice>
#include <QList>
#include <QString>
#include <QVariant>
#include <memory>

class tqDictionary;
class tqCollection;
using tqDictionaryRef = std::shared_ptr<tqDictionary>;
using tqCollectionRef = std::shared_ptr<tqCollection>;

// A file or folder named by its absolute path.
struct tqFileRef {
    QString path;
    bool operator==(const tqFileRef &) const = default;
};

// String keys in the order they were first stored; key lookup is case-sensitive.
class tqDictionary {
public:
    static tqDictionaryRef create() { return std::make_shared<tqDictionary>(); }

    qsizetype count() const { return mKeys.size(); }
    bool hasKey(const QString &key) const { return mValues.contains(key); }
    QVariant value(const QString &key) const { return mValues.value(key); }
    void setValue(const QString &key, const QVariant &value);
    void remove(const QString &key);
    void clear();
    QString key(qsizetype index) const { return mKeys.value(index); }
    const QList<QString> &keys() const { return mKeys; }

private:
    QList<QString> mKeys;
    QHash<QString, QVariant> mValues;
};

class tqCollection {
public:
    static tqCollectionRef create() { return std::make_shared<tqCollection>(); }

    qsizetype count() const { return mItems.size(); }
    QVariant item(qsizetype index) const { return mItems.value(index); }  // from 0
    void append(const QVariant &value) { mItems.append(value); }
    const QList<QVariant> &items() const { return mItems; }

private:
    QList<QVariant> mItems;
};

namespace tqXMLDictionary {

// Helpers to wrap containers and file references into values.
inline QVariant dictValue(const tqDictionaryRef &d) { return QVariant::fromValue(d); }
inline QVariant collectionValue(const tqCollectionRef &c) { return QVariant::fromValue(c); }
inline QVariant fileValue(const QString &path) { return QVariant::fromValue(tqFileRef{path}); }
tqDictionaryRef asDictionary(const QVariant &v);  // null when v holds none
tqCollectionRef asCollection(const QVariant &v);  // null when v holds none

// The document as text: plistForm true writes the property-list 1.0 form
// (root "plist"), false the xmldict 1.1 form (root "xmldict").
QString ExportXMLString(const tqDictionary &dict, bool plistForm);

// Writes the text to the file through a temporary file that replaces the old one
// only when it was written whole. False when the file could not be written, with
// the reason in why when one is given.
bool SaveXML(const tqDictionary &dict, const QString &filePath, bool plistForm, QString *why = nullptr);

// Loads a file or a text into the dictionary: its values are added, replacing
// values under the same keys (nested dictionaries merged). False, with the
// dictionary untouched, for an empty, damaged or unaccepted document: one that
// declares entities, or goes past the limits below.
// A file that exists but cannot be opened throws std::runtime_error.
bool LoadXML(tqDictionary &dict, const QString &filePath);
// The same from a file opened for reading (seekable: it is read twice).
bool LoadXML(tqDictionary &dict, QIODevice &file);
bool LoadXMLText(tqDictionary &dict, const QString &text);

// The limits of a loaded document, checked while it is read. A preferences file
// stays far below them; a damaged one is refused before it costs much time or memory.
inline constexpr int kMaxDepth = 200;               // nested elements
inline constexpr qint64 kMaxElements = 250'000;     // elements in all
inline constexpr qint64 kMaxFileBytes = 64 << 20;   // bytes of a file

// The shared pieces of the format, also used by the tests.
QString formatReal(double value);      // "-#.0##############", always with "."
double readReal(const QString &text);  // "." or "," as the decimal mark
QString formatDate(const QDateTime &value);
QDateTime readDate(const QString &text);  // invalid when the text is no date
QString colorHex(const QColor &c);        // AARRGGBB, upper-case
QColor readColorHex(const QString &text); // with or without "#"; 6 or 8 digits

inline constexpr const char *kPlistDocType =
    "<!DOCTYPE plist PUBLIC \"-//Apple Computer//DTD PLIST 1.0//EN\" "
    "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">";
inline constexpr const char *kXmlDictDocType =
    "<!DOCTYPE xmldict PUBLIC \"-//Varnholt Systems//DTD XMLDICT 1.1//EN\" "
    "\"http://www.varnholt.com/DTDs/xmldict-1.1.dtd\">";

}  // namespace tqXMLDictionary

Q_DECLARE_METATYPE(tqDictionaryRef)
Q_DECLARE_METATYPE(tqCollectionRef)
Q_DECLARE_METATYPE(tqFileRef)
