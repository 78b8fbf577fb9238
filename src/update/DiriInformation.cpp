/*
 * Checks, exports, fills and copies records through the property table that each record's
 * classInfo returns, without knowing the concrete fields. JSONToProperties writes JSON members
 * through the setters, and ConvertToJSON reads them back out through the getters.
 * copyPropertiesFrom passes each value through CloneValue, which calls itself for dictionaries and
 * reaches nested records through their clone constructors. The two variantTo functions bring
 * loosely typed values into the form a setter stores.
 */
#include "update/DiriInformation.h"

#include "update/DiriException.h"

#include <QImage>
#include <QPainter>

namespace Diri {

bool Information::IsValid()
{
    QString reason;
    const bool invalid = IsInvalid(reason);
    // Stored on success as well, so the reason of an earlier failed check does not linger.
    mInvalidReason = reason;
    return !invalid;
}

QJsonObject Information::ConvertToJSON() const
{
    QJsonObject json;
    for (const PropertyInfo &p : classInfo().properties) {
        // For a BinaryInformation this drops FileName, which is computed, and
        // IsExecutableNameRequired, which is not public.
        if (p.shared || p.computed || !p.readable || !p.writable || !p.isPublic)
            continue;
        const QVariant v = p.get(*this);
        switch (p.kind) {
        case PropertyKind::Text:
            json.insert(p.name, v.toString());
            break;
        case PropertyKind::Boolean:
            json.insert(p.name, v.toBool());
            break;
        case PropertyKind::Integer:
            json.insert(p.name, v.toLongLong());
            break;
        case PropertyKind::Double:
            json.insert(p.name, v.toDouble());
            break;
        // Properties of other kinds are left out without an error.
        default:
            break;
        }
    }
    return json;
}

void Information::copyPropertiesFrom(const Information &source)
{
    // The getters may cast the source to the table's class without a check, so a record of another
    // class must not get past this point.
    if (classInfo().name != source.classInfo().name)
        throw DiriException(QStringLiteral("Must clone from like types"), QStringLiteral("Diri.Information.Constructor"));
    // Computed properties first, then the stored ones.
    for (const bool computedPass : {true, false}) {
        // With the stored properties last, a stored value has the final word where a computed
        // property's setter changed it too.
        for (const PropertyInfo &p : classInfo().properties) {
            if (p.computed != computedPass || !p.readable || !p.writable || p.shared)
                continue;
            QVariant copy;
            try {
                copy = CloneValue(p.get(source));
            } catch (DiriException &e) {
                // Caught by reference and thrown on, so each level of nesting adds its property,
                // innermost first: "Can't clone property (inner) (outer)".
                e.setMessage(e.message() + QStringLiteral(" (") + p.name + QLatin1Char(')'));
                throw;
            }
            p.set(*this, copy);
        }
    }
}

QVariant Information::CloneValue(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<InformationRef>()) {
        const InformationRef record = value.value<InformationRef>();
        if (!record)
            return value;
        // Taken from the record's own class, so the copy has the record's actual type and not just
        // that of the base.
        const auto &construct = record->classInfo().cloneConstructor;
        if (!construct)
            throw DiriException(QStringLiteral("Can't find constructor"), QStringLiteral("Diri.Information.CloneValue"));
        return QVariant::fromValue(construct(*record));
    }
    if (value.metaType() == QMetaType::fromType<QImage>()) {
        const QImage source = value.value<QImage>();
        if (source.isNull())
            return QVariant::fromValue(QImage());
        // Painting into a new image gives the copy pixels of its own, in this format whatever the
        // source had. A new QImage starts with undefined content, so it is cleared before the
        // source is blended over it.
        QImage copy(source.size(), QImage::Format_ARGB32_Premultiplied);
        copy.fill(Qt::transparent);
        QPainter painter(&copy);
        painter.drawImage(0, 0, source);
        painter.end();
        return QVariant::fromValue(copy);
    }
    if (value.metaType() == QMetaType::fromType<Dictionary>()) {
        Dictionary copy;
        // Pairs are appended in their order, with no lookup, so equal keys are all kept.
        for (const auto &[key, item] : value.value<Dictionary>().entries)
            copy.entries.emplace_back(CloneValue(key), CloneValue(item));
        return QVariant::fromValue(copy);
    }
    if (!value.isValid())
        return value;
    const int id = value.metaType().id();
    // Plain values are copied by QVariant itself. Anything else, a string list for instance, is
    // refused, so that no type is passed on without a decision on how to copy it.
    const bool plain = id == QMetaType::QString || id == QMetaType::Bool || id == QMetaType::Int ||
                       id == QMetaType::UInt || id == QMetaType::LongLong || id == QMetaType::ULongLong ||
                       id == QMetaType::Double || id == QMetaType::Float;
    if (!plain)
        throw DiriException(QStringLiteral("Can't clone property"), QStringLiteral("Diri.Information.CloneValue"));
    return value;
}

void JSONToProperties(const QJsonObject &object, Information &target)
{
    for (const PropertyInfo &p : target.classInfo().properties) {
        if (!p.writable || !p.set)
            continue;
        const auto it = object.constFind(p.name);
        // A missing member leaves the field as it was. A JSON null does reach the setter, where
        // variantToText makes it an empty text.
        if (it == object.constEnd() || it->isObject() || it->isArray())
            continue;
        p.set(target, it->toVariant());
    }
}

QString variantToText(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return {};
    if (value.metaType().id() == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    // 17 significant digits are enough to read the same double back: 0.1 becomes
    // 0.10000000000000001, while 3 stays "3".
    if (value.metaType().id() == QMetaType::Double)
        return QString::number(value.toDouble(), 'g', 17);
    return value.toString();
}

bool variantToBoolean(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return false;
    switch (value.metaType().id()) {
    case QMetaType::Bool:
        return value.toBool();
    case QMetaType::QString:
        // Only the word true (any case) reads as true, as a text turned Boolean does.
        return value.toString().trimmed().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
    default:
        // Numbers are true unless 0, so the number 1 is true although the text "1" is not. A type
        // without a conversion to double gives 0 and so false.
        return value.toDouble() != 0;
    }
}

}  // namespace Diri
