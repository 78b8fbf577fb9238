/*
 * Opens ICC bytes as Little CMS profile handles that close themselves, and builds names, saved
 * copies and transforms on them. The functions here make their handles afresh on each call and
 * keep nothing between calls. Bytes that do not open give a null handle, which callers turn into
 * no value or an empty transform. The callable from colorTransformFor outlives the profiles it was
 * made from.
 */
#include "engine/coordinator/modColorProfiles.h"

#include <lcms2.h>

#include <memory>
#include <vector>

namespace modColorProfiles {

namespace {
struct ProfileCloser {
    void operator()(void *p) const { cmsCloseProfile(p); }
};
using Profile = std::unique_ptr<void, ProfileCloser>;

Profile open(const QByteArray &icc)
{
    if (icc.isEmpty())
        return nullptr;
    return Profile(cmsOpenProfileFromMem(icc.constData(), static_cast<cmsUInt32Number>(icc.size())));
}

QByteArray save(cmsHPROFILE profile)
{
    // Saving takes two calls: without a buffer Little CMS reports only the size needed, then it
    // fills a buffer of that size.
    cmsUInt32Number size = 0;
    if (!cmsSaveProfileToMem(profile, nullptr, &size) || size == 0)
        return QByteArray();
    QByteArray bytes(static_cast<qsizetype>(size), '\0');
    if (!cmsSaveProfileToMem(profile, bytes.data(), &size))
        return QByteArray();
    bytes.truncate(static_cast<qsizetype>(size));
    return bytes;
}
}  // namespace

std::optional<QString> profileName(const QByteArray &icc)
{
    const Profile profile = open(icc);
    if (!profile)
        return std::nullopt;
    // The length counts the terminating zero, so the text can be read as a C string.
    const cmsUInt32Number length = cmsGetProfileInfoASCII(profile.get(), cmsInfoDescription, "en", "US", nullptr, 0);
    if (length == 0)
        return QString();
    std::vector<char> text(length, '\0');
    cmsGetProfileInfoASCII(profile.get(), cmsInfoDescription, "en", "US", text.data(), length);
    return QString::fromLatin1(text.data());
}

std::optional<QByteArray> resaved(const QByteArray &icc)
{
    const Profile profile = open(icc);
    if (!profile)
        return std::nullopt;
    return save(profile.get());
}

QByteArray makeSRGBProfile()
{
    const Profile profile(cmsCreate_sRGBProfile());
    return profile ? save(profile.get()) : QByteArray();
}

modRenderServices::ColorTransform colorTransformFor(const std::optional<clsColorProfileSet> &set)
{
    if (!set || set->DeviceProfile.isEmpty())
        return {};
    const Profile input = set->DefInRGB.isEmpty() ? Profile(cmsCreate_sRGBProfile()) : open(set->DefInRGB);
    const Profile device = open(set->DeviceProfile);
    if (!input || !device)
        return {};
    // QImage's 32-bit formats keep blue, green, red, alpha in memory order.
    cmsHTRANSFORM raw = cmsCreateTransform(input.get(), TYPE_BGRA_8, device.get(), TYPE_BGRA_8, INTENT_PERCEPTUAL,
                                           cmsFLAGS_NOCACHE | cmsFLAGS_COPY_ALPHA);
    if (!raw)
        return {};
    // Copies of the returned callable share this one transform, which goes with the last of them.
    // The profiles may close on return, since a finished Little CMS transform no longer needs
    // them.
    const std::shared_ptr<void> transform(raw, [](void *t) { cmsDeleteTransform(t); });
    return [transform](QImage &picture) {
        if (picture.isNull())
            return;
        // The transform expects four bytes per pixel in BGRA order, so other layouts are converted
        // first.
        if (picture.format() != QImage::Format_RGB32 && picture.format() != QImage::Format_ARGB32)
            picture = picture.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < picture.height(); ++y) {
            // scanLine detaches, so QImage copies that shared these pixels keep their old colours.
            uchar *line = picture.scanLine(y);
            cmsDoTransform(transform.get(), line, line, static_cast<cmsUInt32Number>(picture.width()));
        }
    };
}

}  // namespace modColorProfiles
