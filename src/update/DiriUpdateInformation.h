#pragma once
// One available update as the maker's server publishes it: one object of the JSON
// list in the signed update packet, with up to five binaries keyed by platform.
#include "update/DiriBinaryInformation.h"

#include <QImage>
#include <QStringList>

#include <functional>
#include <map>

namespace Diri {

class UpdateInformation : public Information {
public:
    UpdateInformation() = default;
    // From one update entry; a binary key whose value is not an object raises
    // DiriException.
    explicit UpdateInformation(const QJsonObject &entry);
    static std::shared_ptr<UpdateInformation> clone(const Information &source);

    const ClassInfo &classInfo() const override;

    QString AppName;
    QString ImageURL;
    QString MinimumRequiredVersion;
    QString ReleaseNotes;
    bool RequiresPayment = false;
    bool UseTransparency = true;
    QString Version;

    using BinaryMap = std::map<QString, std::shared_ptr<BinaryInformation>>;
    BinaryMap &Binaries() { return mBinaries; }
    const BinaryMap &Binaries() const { return mBinaries; }
    // The binary under the name, made (empty) when there is none.
    std::shared_ptr<BinaryInformation> FetchBinary(const QString &name);
    void RemoveBinary(const QString &name) { mBinaries.erase(name); }

    // "LinuxBinary64bit" for the 64-bit program, "LinuxBinary" for 32 bits.
    std::shared_ptr<BinaryInformation> PlatformBinary32bit() const;
    std::shared_ptr<BinaryInformation> PlatformBinary64bit() const;
    std::shared_ptr<BinaryInformation> PlatformBinaryAny() const;
    std::shared_ptr<BinaryInformation> PlatformBinarySameBitness() const;

    // 0 development, 1 alpha, 2 beta, 3 final, by the stage letter of Version.
    qint64 StageCode() const;
    // Raises DiriException when Version has no accepted form; 0 when empty.
    double VersionAsDouble() const;
    // The update's picture: the kept one, else fetched from ImageURL through the
    // picture fetcher and kept once it decodes; none for an empty address.
    QImage Image();
    // Fetches the bytes behind a picture address (none on failure), blocking its
    // caller. None is installed: the update window fetches in the background and
    // keeps what came with KeepImage.
    using PictureFetcher = std::function<QByteArray(const QString &url)>;
    static void setPictureFetcher(PictureFetcher fetcher);
    // The kept picture, or none; never fetches.
    const QImage &KeptImage() const { return mImage; }
    // Keeps a picture fetched from ImageURL for the record's life.
    void KeepImage(const QImage &picture) { mImage = picture; }

    QJsonObject ConvertToJSON() const override;
    QJsonObject ToJSON() const { return ConvertToJSON(); }

    QVariant GetByName(const QString &name) const;
    // A text "yes" given to a Boolean property sets true.
    void SetByName(const QString &name, const QVariant &value);

    static QStringList BinaryNames();
    static bool BinaryNeedsExecutableName(const QString &name);

protected:
    bool IsInvalid(QString &reason) override;

private:
    BinaryMap mBinaries;
    QImage mImage;
};

}  // namespace Diri
