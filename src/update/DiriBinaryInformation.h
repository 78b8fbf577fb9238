#pragma once
// One downloadable file of an update: where it lies, the MD5 digest of its content
// and, where the platform needs it, the executable inside the download.
#include "update/DiriInformation.h"

namespace Diri {

class BinaryInformation : public Information {
public:
    explicit BinaryInformation(bool isExecutableNameRequired);
    // From the members "URL", "Hash" and "ExecutableName" of a binary entry.
    BinaryInformation(bool isExecutableNameRequired, const QJsonObject &json);
    static std::shared_ptr<BinaryInformation> clone(const Information &source);

    const ClassInfo &classInfo() const override;

    QString URL;
    QString Hash;
    QString ExecutableName;
    // The last part of URL, percent-decoded; empty for an empty URL or one ending in "/".
    QString FileName() const;
    bool isExecutableNameRequired() const { return IsExecutableNameRequired; }

    // "Hash" and "URL" always, "ExecutableName" only when not empty.
    QJsonObject ToJSON() const;

protected:
    bool IsInvalid(QString &reason) override;

private:
    BinaryInformation() = default;
    bool IsExecutableNameRequired = false;
};

}  // namespace Diri
