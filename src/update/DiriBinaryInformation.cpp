/*
 * Describes a record to the generic property code through a table of getters and setters, and also
 * checks and exports it. The JSON constructor and clone both work through the table in classInfo,
 * which JSONToProperties and copyPropertiesFrom walk, so a field without an entry there is neither
 * read nor copied. ToJSON and IsInvalid name the fields directly and have to be kept in step by
 * hand.
 */
#include "update/DiriBinaryInformation.h"

#include "update/DiriLocale.h"

#include <QUrl>

namespace Diri {

BinaryInformation::BinaryInformation(bool isExecutableNameRequired) : IsExecutableNameRequired(isExecutableNameRequired)
{
}

BinaryInformation::BinaryInformation(bool isExecutableNameRequired, const QJsonObject &json)
    : BinaryInformation(isExecutableNameRequired)
{
    JSONToProperties(json, *this);
}

std::shared_ptr<BinaryInformation> BinaryInformation::clone(const Information &source)
{
    // The default constructor is private, so std::make_shared could not call it. The flag starts
    // as false here and takes the source's value through its table entry.
    std::shared_ptr<BinaryInformation> copy(new BinaryInformation());
    copy->copyPropertiesFrom(source);
    return copy;
}

const ClassInfo &BinaryInformation::classInfo() const
{
    static const ClassInfo info = [] {
        // The casts are unchecked, so these entries may only be used on a BinaryInformation;
        // copyPropertiesFrom compares class names before it uses them.
        const auto self = [](const Information &r) -> const BinaryInformation & {
            return static_cast<const BinaryInformation &>(r);
        };
        const auto mine = [](Information &r) -> BinaryInformation & { return static_cast<BinaryInformation &>(r); };
        const auto text = [&](const QString &name, QString BinaryInformation::*field) {
            PropertyInfo p;
            p.name = name;
            // Captured by value, because the lambda lives on in the static table after the locals
            // here are gone.
            p.get = [self, field](const Information &r) { return QVariant(self(r).*field); };
            p.set = [mine, field](Information &r, const QVariant &v) { mine(r).*field = variantToText(v); };
            return p;
        };
        ClassInfo c;
        c.name = QStringLiteral("Diri.BinaryInformation");
        c.properties.push_back(text(QStringLiteral("URL"), &BinaryInformation::URL));
        c.properties.push_back(text(QStringLiteral("Hash"), &BinaryInformation::Hash));
        c.properties.push_back(text(QStringLiteral("ExecutableName"), &BinaryInformation::ExecutableName));
        PropertyInfo required;
        required.name = QStringLiteral("IsExecutableNameRequired");
        required.kind = PropertyKind::Boolean;
        // Keeps the flag out of ConvertToJSON, while copyPropertiesFrom does not look at isPublic.
        required.isPublic = false;
        required.get = [self](const Information &r) { return QVariant(self(r).IsExecutableNameRequired); };
        required.set = [mine](Information &r, const QVariant &v) { mine(r).IsExecutableNameRequired = variantToBoolean(v); };
        c.properties.push_back(required);
        PropertyInfo fileName;
        fileName.name = QStringLiteral("FileName");
        fileName.computed = true;
        // Derived from URL, so there is nothing to store: loading and copying pass over it.
        fileName.writable = false;
        fileName.get = [self](const Information &r) { return QVariant(self(r).FileName()); };
        c.properties.push_back(fileName);
        c.cloneConstructor = [](const Information &source) -> InformationRef { return clone(source); };
        return c;
    }();
    return info;
}

QString BinaryInformation::FileName() const
{
    if (URL.isEmpty())
        return {};
    // Cut first and decoded second, so that an encoded slash stays inside the name:
    // "files/a%2Fb.zip" gives "a/b.zip", and "files/My%20App.zip" gives "My App.zip".
    const QString last = URL.section(QLatin1Char('/'), -1);
    return QUrl::fromPercentEncoding(last.toUtf8());
}

QJsonObject BinaryInformation::ToJSON() const
{
    QJsonObject json;
    json.insert(QStringLiteral("Hash"), Hash);
    json.insert(QStringLiteral("URL"), URL);
    if (!ExecutableName.isEmpty())
        json.insert(QStringLiteral("ExecutableName"), ExecutableName);
    return json;
}

bool BinaryInformation::IsInvalid(QString &reason)
{
    // The checks stop at the first failure, so the reason names one field even if several are
    // missing. Text of blanks alone counts as missing.
    const QString missing = DiriLocale::kMissingReason();
    if (Hash.trimmed().isEmpty()) {
        reason = missing + QStringLiteral(" Hash");
        return true;
    }
    if (URL.trimmed().isEmpty()) {
        reason = missing + QStringLiteral(" URL");
        return true;
    }
    if (IsExecutableNameRequired && ExecutableName.trimmed().isEmpty()) {
        reason = missing + QStringLiteral(" Executable Name");
        return true;
    }
    return false;
}

}  // namespace Diri
