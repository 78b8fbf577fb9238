#pragma once
// The base of the update records. Each record class describes its properties in a
// table (name, kind, flags, and reading and writing the value as a QVariant); the
// validity check, the JSON form, the deep copy and filling from JSON all work on
// that table, so the members of the update list's JSON objects are the records'
// property names.
#include <QJsonObject>
#include <QMetaType>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace Diri {

class Information;
using InformationRef = std::shared_ptr<Information>;

// A dictionary value as the records pass it around: entries in their order.
struct Dictionary {
    std::vector<std::pair<QVariant, QVariant>> entries;
};

enum class PropertyKind { Text, Boolean, Integer, Double, Picture, Dictionary, Record, Object, Array, Other };

struct PropertyInfo {
    QString name;
    PropertyKind kind = PropertyKind::Text;
    bool computed = false;
    bool readable = true;
    bool writable = true;
    bool shared = false;
    bool isPublic = true;
    std::function<QVariant(const Information &)> get;
    std::function<void(Information &, const QVariant &)> set;
};

// A record class: its name ("Diri.UpdateInformation"), its properties in
// declaration order, and its cloning constructor (none: the class cannot be copied).
struct ClassInfo {
    QString name;
    std::vector<PropertyInfo> properties;
    std::function<InformationRef(const Information &source)> cloneConstructor;
};

class Information {
public:
    virtual ~Information() = default;
    Information(const Information &) = delete;
    Information &operator=(const Information &) = delete;

    virtual const ClassInfo &classInfo() const = 0;

    // Runs the class's rules again and keeps their reason.
    bool IsValid();
    QString InvalidReason() const { return mInvalidReason; }
    // The public, stored, writable properties of plain kinds (text, number, Boolean).
    virtual QJsonObject ConvertToJSON() const;

    // A deep copy of one value: records by their class's cloning constructor,
    // pictures and dictionaries copied, nil as nil; raises DiriException for any
    // other object or an array.
    static QVariant CloneValue(const QVariant &value);

protected:
    Information() = default;
    // The cloning constructor's work: source must be of this record's own class.
    void copyPropertiesFrom(const Information &source);
    // The class's validity rules: true (and a reason) when the record is invalid.
    virtual bool IsInvalid(QString &reason)
    {
        (void)reason;
        return false;
    }

private:
    QString mInvalidReason;
};

// Copies the plain values of a JSON object into the target's like-named writable
// properties; nested objects and arrays are left to the caller. Setters' errors
// reach the caller.
void JSONToProperties(const QJsonObject &object, Information &target);

// Converters the property setters use for values of another kind than their own.
QString variantToText(const QVariant &value);
bool variantToBoolean(const QVariant &value);

}  // namespace Diri

Q_DECLARE_METATYPE(Diri::InformationRef)
Q_DECLARE_METATYPE(Diri::Dictionary)
