/*
 * Holds one published update and moves it between JSON, typed fields and access by property name.
 * A property table, built once, pairs each name with a getter and, where the value can be written,
 * a setter; GetByName, SetByName and cloning all start from it. The binaries sit in a map beside
 * the plain fields and are read from and written to JSON under the fixed names of BinaryNames().
 * Validation checks the version text, then the application name, then each binary present, and
 * stops at the first failure. The picture is loaded on first demand and kept in the record.
 */
#include "update/DiriUpdateInformation.h"

#include "foundation/modDebug.h"
#include "update/DiriException.h"
#include "update/DiriLocale.h"
#include "update/DiriVersions.h"

#include <QHash>
#include <QRegularExpression>

namespace Diri {

namespace {

// The function-local static is made on first use, so a fetcher can be installed during static
// initialisation too. Callers get a reference: setPictureFetcher() assigns through it and Image()
// calls through it. It is an empty function until one is installed.
UpdateInformation::PictureFetcher &pictureFetcher()
{
    static UpdateInformation::PictureFetcher fetcher;
    return fetcher;
}

// The cast is not checked at run time, so r must really be an UpdateInformation. That holds as
// long as the accessors using it stay in this class's own property table.
const UpdateInformation &self(const Information &r)
{
    return static_cast<const UpdateInformation &>(r);
}

UpdateInformation &mine(Information &r)
{
    return static_cast<UpdateInformation &>(r);
}

// The member pointer is captured by value, so the accessors work on whichever record they are
// handed and outlive this call.
PropertyInfo textProperty(const QString &name, QString UpdateInformation::*field)
{
    PropertyInfo p;
    p.name = name;
    p.get = [field](const Information &r) { return QVariant(self(r).*field); };
    p.set = [field](Information &r, const QVariant &v) { mine(r).*field = variantToText(v); };
    return p;
}

PropertyInfo booleanProperty(const QString &name, bool UpdateInformation::*field)
{
    PropertyInfo p;
    p.name = name;
    p.kind = PropertyKind::Boolean;
    p.get = [field](const Information &r) { return QVariant(self(r).*field); };
    p.set = [field](Information &r, const QVariant &v) { mine(r).*field = variantToBoolean(v); };
    return p;
}

// Leaves set empty and writable false, which is what makes SetByName() refuse the property.
PropertyInfo computedProperty(const QString &name, PropertyKind kind, std::function<QVariant(const Information &)> get)
{
    PropertyInfo p;
    p.name = name;
    p.kind = kind;
    p.computed = true;
    p.writable = false;
    p.get = std::move(get);
    return p;
}

// A null pointer becomes an invalid QVariant, not a variant holding a null reference. A real one
// is stored as the base InformationRef, the type the mBinaries setter asks for when it reads
// values back.
QVariant binaryValue(const std::shared_ptr<BinaryInformation> &binary)
{
    return binary ? QVariant::fromValue(InformationRef(binary)) : QVariant();
}

// Only the first three letters decide, so "WindowsBinary" and "WindowsBinary64bit" both give
// "Windows". A name with another prefix raises.
QString platformWord(const QString &key)
{
    const QString prefix = key.left(3);
    if (prefix == QLatin1String("Mac"))
        return QStringLiteral("Mac");
    if (prefix == QLatin1String("Win"))
        return QStringLiteral("Windows");
    if (prefix == QLatin1String("Lin"))
        return QStringLiteral("Linux");
    throw DiriException(QStringLiteral("Unknown platform"), QStringLiteral("Diri.UpdateInformation.IsInvalid"));
}

}  // namespace

UpdateInformation::UpdateInformation(const QJsonObject &entry)
{
    JSONToProperties(entry, *this);
    // Only the known names are looked up, so this loop passes over other keys. A missing key is
    // fine, but a key present with null or text as its value raises below.
    for (const QString &key : BinaryNames()) {
        const auto it = entry.constFind(key);
        if (it == entry.constEnd())
            continue;
        if (!it->isObject())
            throw DiriException(QStringLiteral("The binary entry is not an object: ") + key,
                                QStringLiteral("Diri.UpdateInformation.Constructor"));
        mBinaries[key] = std::make_shared<BinaryInformation>(BinaryNeedsExecutableName(key), it->toObject());
    }
}

std::shared_ptr<UpdateInformation> UpdateInformation::clone(const Information &source)
{
    auto copy = std::make_shared<UpdateInformation>();
    copy->copyPropertiesFrom(source);
    return copy;
}

const ClassInfo &UpdateInformation::classInfo() const
{
    // Built once, on the first call, and never changed afterwards. propertyNamed() keeps pointers
    // to the elements of this list, so nothing may be added to it later.
    static const ClassInfo info = [] {
        ClassInfo c;
        c.name = QStringLiteral("Diri.UpdateInformation");
        auto &p = c.properties;
        p.push_back(textProperty(QStringLiteral("AppName"), &UpdateInformation::AppName));
        p.push_back(computedProperty(QStringLiteral("Image"), PropertyKind::Picture, [](const Information &r) {
            // Image() is not const because it stores what it loads, while getters take a const
            // record. Reading this property can therefore run the fetcher, block the caller and
            // fill mImage.
            return QVariant::fromValue(const_cast<UpdateInformation &>(self(r)).Image());
        }));
        p.push_back(textProperty(QStringLiteral("ImageURL"), &UpdateInformation::ImageURL));
        PropertyInfo binaries;
        binaries.name = QStringLiteral("mBinaries");
        binaries.kind = PropertyKind::Dictionary;
        // GetByName() and SetByName() do not look at this flag, so the property can still be
        // reached by its name.
        binaries.isPublic = false;
        binaries.get = [](const Information &r) {
            Dictionary d;
            for (const auto &[key, binary] : self(r).mBinaries)
                d.entries.emplace_back(QVariant(key), binaryValue(binary));
            return QVariant::fromValue(d);
        };
        // Replaces the whole map and merges nothing. A variant that holds no Dictionary yields an
        // empty one and so clears the binaries; a value that is not a BinaryInformation leaves a
        // null pointer under its key; of two equal keys the later wins.
        binaries.set = [](Information &r, const QVariant &v) {
            BinaryMap map;
            for (const auto &[key, value] : v.value<Dictionary>().entries)
                map[key.toString()] = std::dynamic_pointer_cast<BinaryInformation>(value.value<InformationRef>());
            mine(r).mBinaries = std::move(map);
        };
        p.push_back(binaries);
        PropertyInfo image;
        image.name = QStringLiteral("mImage");
        image.kind = PropertyKind::Picture;
        image.isPublic = false;
        image.get = [](const Information &r) { return QVariant::fromValue(self(r).mImage); };
        // A variant without an image gives a null QImage, which empties the cache and lets Image()
        // fetch again.
        image.set = [](Information &r, const QVariant &v) { mine(r).mImage = v.value<QImage>(); };
        p.push_back(image);
        p.push_back(textProperty(QStringLiteral("MinimumRequiredVersion"), &UpdateInformation::MinimumRequiredVersion));
        p.push_back(computedProperty(QStringLiteral("PlatformBinary32bit"), PropertyKind::Record,
                                     [](const Information &r) { return binaryValue(self(r).PlatformBinary32bit()); }));
        p.push_back(computedProperty(QStringLiteral("PlatformBinary64bit"), PropertyKind::Record,
                                     [](const Information &r) { return binaryValue(self(r).PlatformBinary64bit()); }));
        p.push_back(computedProperty(QStringLiteral("PlatformBinaryAny"), PropertyKind::Record,
                                     [](const Information &r) { return binaryValue(self(r).PlatformBinaryAny()); }));
        p.push_back(computedProperty(QStringLiteral("PlatformBinarySameBitness"), PropertyKind::Record,
                                     [](const Information &r) { return binaryValue(self(r).PlatformBinarySameBitness()); }));
        p.push_back(textProperty(QStringLiteral("ReleaseNotes"), &UpdateInformation::ReleaseNotes));
        p.push_back(booleanProperty(QStringLiteral("RequiresPayment"), &UpdateInformation::RequiresPayment));
        p.push_back(computedProperty(QStringLiteral("StageCode"), PropertyKind::Integer,
                                     [](const Information &r) { return QVariant(self(r).StageCode()); }));
        p.push_back(booleanProperty(QStringLiteral("UseTransparency"), &UpdateInformation::UseTransparency));
        p.push_back(textProperty(QStringLiteral("Version"), &UpdateInformation::Version));
        p.push_back(computedProperty(QStringLiteral("VersionAsDouble"), PropertyKind::Double,
                                     [](const Information &r) { return QVariant(self(r).VersionAsDouble()); }));
        c.cloneConstructor = [](const Information &source) -> InformationRef { return clone(source); };
        return c;
    }();
    return info;
}

std::shared_ptr<BinaryInformation> UpdateInformation::FetchBinary(const QString &name)
{
    // Indexing inserts a null pointer for a new name, and the reference lets the assignment below
    // fill that same slot; a null left by the dictionary setter is filled too. The name is not
    // checked: a binary under a name outside BinaryNames() is kept, but neither validated nor
    // written to JSON.
    auto &slot = mBinaries[name];
    if (!slot)
        slot = std::make_shared<BinaryInformation>(BinaryNeedsExecutableName(name));
    return slot;
}

std::shared_ptr<BinaryInformation> UpdateInformation::PlatformBinary32bit() const
{
    // Uses find() because indexing would insert an entry. The pointer returned is shared with the
    // record, so changes made through it change the record; it may be null.
    const auto it = mBinaries.find(QStringLiteral("LinuxBinary"));
    return it == mBinaries.end() ? nullptr : it->second;
}

std::shared_ptr<BinaryInformation> UpdateInformation::PlatformBinary64bit() const
{
    const auto it = mBinaries.find(QStringLiteral("LinuxBinary64bit"));
    return it == mBinaries.end() ? nullptr : it->second;
}

std::shared_ptr<BinaryInformation> UpdateInformation::PlatformBinaryAny() const
{
    // The 64-bit binary wins when both exist; with only "LinuxBinary" present the 32-bit one is
    // returned, and with neither, null.
    if (auto binary = PlatformBinary64bit())
        return binary;
    return PlatformBinary32bit();
}

std::shared_ptr<BinaryInformation> UpdateInformation::PlatformBinarySameBitness() const
{
    // Stops a 32-bit build, for which the 64-bit binary returned here would be the wrong answer.
    static_assert(sizeof(void *) == 8, "the program is built for 64 bits");
    return PlatformBinary64bit();
}

qint64 UpdateInformation::StageCode() const
{
    // Finds the first d, a or b of either case anywhere in Version, without checking its form.
    // "1.2b4" gives 2; "1.3.4 (232)" and an empty text have no such letter and give 3.
    static const QRegularExpression stage(QStringLiteral("[dab]"), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = stage.match(Version);
    if (!m.hasMatch())
        return 3;
    const QChar letter = m.captured(0).at(0).toLower();
    return letter == QLatin1Char('d') ? 0 : letter == QLatin1Char('a') ? 1 : 2;
}

double UpdateInformation::VersionAsDouble() const
{
    return VersionToDouble(Version);
}

void UpdateInformation::setPictureFetcher(PictureFetcher fetcher)
{
    pictureFetcher() = std::move(fetcher);
}

QImage UpdateInformation::Image()
{
    if (!mImage.isNull())
        return mImage;
    const QString url = ImageURL.trimmed();
    // Calling an empty std::function would throw, so a missing fetcher is treated like a missing
    // address.
    if (url.isEmpty() || !pictureFetcher())
        return {};
    // A failure of the fetcher is logged and not passed on. mImage then stays null, so the next
    // call tries again.
    try {
        const QByteArray body = pictureFetcher()(url);
        QImage picture;
        // Decoding goes into a local picture, so only a complete success reaches the cache.
        if (!body.isEmpty() && picture.loadFromData(body))
            mImage = picture;
    } catch (const std::exception &e) {
        modDebug::debug(QStringLiteral("Diri.UpdateInformation.Image - ") + QString::fromUtf8(e.what()));
    }
    return mImage;
}

QJsonObject UpdateInformation::ConvertToJSON() const
{
    QJsonObject json = Information::ConvertToJSON();
    for (const QString &key : BinaryNames()) {
        const auto it = mBinaries.find(key);
        // Null slots are left out, so a reader of the JSON finds no key rather than an empty
        // entry.
        if (it != mBinaries.end() && it->second)
            json.insert(key, it->second->ToJSON());
    }
    return json;
}

namespace {

const PropertyInfo &propertyNamed(const ClassInfo &info, const QString &name)
{
    // The index is built from the info of the first call and later arguments are ignored. This
    // works because both callers pass the one static ClassInfo, whose elements stay in place.
    static const QHash<QString, const PropertyInfo *> byName = [&info] {
        QHash<QString, const PropertyInfo *> map;
        for (const PropertyInfo &p : info.properties)
            map.insert(p.name, &p);
        return map;
    }();
    const auto it = byName.constFind(name);
    if (it == byName.constEnd())
        throw DiriException(QStringLiteral("No property named ") + name, QStringLiteral("Diri.UpdateInformation.GetByName"));
    return **it;
}

}  // namespace

QVariant UpdateInformation::GetByName(const QString &name) const
{
    // Computed properties are evaluated here, so "VersionAsDouble" raises for a malformed Version.
    return propertyNamed(classInfo(), name).get(*this);
}

void UpdateInformation::SetByName(const QString &name, const QVariant &value)
{
    const PropertyInfo &p = propertyNamed(classInfo(), name);
    if (!p.writable || !p.set)
        throw DiriException(QStringLiteral("The property cannot be written: ") + name,
                            QStringLiteral("Diri.UpdateInformation.SetByName"));
    // Only a QString reading "yes" in any case is turned into true here; other values go to the
    // property's own conversion. A text property given "yes" keeps the text.
    if (p.kind == PropertyKind::Boolean && value.metaType().id() == QMetaType::QString &&
        value.toString().compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0) {
        p.set(*this, QVariant(true));
        return;
    }
    p.set(*this, value);
}

QStringList UpdateInformation::BinaryNames()
{
    // This order is also the order in which IsInvalid() checks the binaries. A new name must begin
    // with Mac, Win or Lin, otherwise platformWord() raises during validation.
    return {QStringLiteral("MacBinary"), QStringLiteral("WindowsBinary"), QStringLiteral("LinuxBinary"),
            QStringLiteral("WindowsBinary64bit"), QStringLiteral("LinuxBinary64bit")};
}

bool UpdateInformation::BinaryNeedsExecutableName(const QString &name)
{
    return name.left(3) != QLatin1String("Mac");
}

bool UpdateInformation::IsInvalid(QString &reason)
{
    static const QRegularExpression versionForm(
        QStringLiteral(R"((?mi-Us)\A\d+(\.\d+){0,2}(?:[dab]\d+|\x20\(\d+\))?\z)"));
    if (!versionForm.match(Version).hasMatch()) {
        reason = DiriLocale::kVersionMustBeInFormReason() +
                 QStringLiteral(": 1, 1.2, 1.2.3, 1.2d4, 1.2a4, 1.2b4, 1.2.4b4, 1.3.4 (232), etc.");
        return true;
    }
    if (AppName.trimmed().isEmpty()) {
        reason = DiriLocale::kMissingAppNameReason();
        return true;
    }
    // The words are worked out for every name before any binary is examined, and share their index
    // with keys below.
    QStringList words;
    for (const QString &key : BinaryNames())
        words.append(platformWord(key));
    const QStringList keys = BinaryNames();
    for (int i = 0; i < keys.size(); ++i) {
        // Absent and null binaries are skipped, so a record without binaries can be valid. The
        // reason is set only when something fails.
        const auto it = mBinaries.find(keys.at(i));
        if (it == mBinaries.end() || !it->second)
            continue;
        if (!it->second->IsValid()) {
            reason = words.at(i) + QLatin1Char(' ') + DiriLocale::kBinaryInfoInvalidReason() + QStringLiteral(": ") +
                     it->second->InvalidReason();
            return true;
        }
    }
    return false;
}

}  // namespace Diri
