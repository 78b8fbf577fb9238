// The colour profiles of colour-managed rendering.
#include "engine/coordinator/clsRasterizationManager.h"
#include "engine/coordinator/ifDisplayProfileRole.h"
#include "foundation/modResources.h"
#include "foundation/modRoles.h"
#include "foundation/roles/ifControlWindowRole.h"
#include "engine/coordinator/modColorProfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
const QString kCMYKProfileFile = QStringLiteral("SWOP2006_Coated3v2.icc");
const QString kRGBProfileFile = QStringLiteral("sRGB Profile.icc");

// A path that is missing, not a regular file or not readable gives nullopt; a file that passes
// those checks but fails to open gives an empty array, which still counts as a value.
std::optional<QByteArray> readWhole(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile() || !info.isReadable())
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}
}  // namespace

// The result is text to show, either the profile's name or a reason in brackets; the bytes go out
// through `profile`. Callers tell success by `profile`, which the returns before the resave leave
// as it was passed in.
QString clsRasterizationManager::GetWindowProfile(QWidget *window, std::optional<QByteArray> &profile)
{
    try {
        if (!window)
            return QStringLiteral("(Cannot identify the monitor)");
        const std::optional<QByteArray> icc = modRoles::get<ifDisplayProfileRole>().displayProfile(window);
        if (!icc)
            return QStringLiteral("(Cannot identify the monitor)");
        profile = modColorProfiles::resaved(*icc);
        if (!profile)
            return QStringLiteral("(profile cannot be opened)");
        // A profile without a name gives an empty string here, although `profile` is set.
        return modColorProfiles::profileName(*icc).value_or(QString());
    } catch (const std::exception &) {
        return QStringLiteral("(Cannot identify the monitor)");
    }
}

void clsRasterizationManager::initColorManagementProfilesEx(QWidget *window)
{
    // The set must exist before its fields are written through the optional; every failing path
    // below resets it, so callers see a filled set or none, never a half-filled one.
    mCMProfilesEx = clsColorProfileSet{};
    try {
        std::optional<QByteArray> display;
        GetWindowProfile(window, display);
        if (!display) {
            mCMProfilesEx.reset();
            return;
        }
        const QDir resources(modResources::resourcesFolder());
        const std::optional<QByteArray> cmyk = readWhole(resources.filePath(kCMYKProfileFile));
        if (!cmyk) {
            mCMProfilesEx.reset();
            return;
        }
        // No sRGB profile is shipped as a file: Little CMS makes one.
        std::optional<QByteArray> rgb = readWhole(resources.filePath(kRGBProfileFile));
        if (!rgb)
            rgb = modColorProfiles::makeSRGBProfile();
        mCMProfilesEx->DefInCMYK = *cmyk;
        mCMProfilesEx->SoftProof = *cmyk;
        mCMProfilesEx->DefInGray = QByteArray();
        mCMProfilesEx->DefInRGB = *rgb;
        // An empty display profile is no failure: DeviceProfile then stays as the fresh set has
        // it.
        if (!display->isEmpty())
            mCMProfilesEx->DeviceProfile = *display;
    } catch (const std::exception &) {
        mCMProfilesEx.reset();
    }
}

// Builds the set on first use, for the control window, and hands out a copy. A failed build leaves
// the member empty, so the next call tries again; a set once built is reused without looking at
// the window again.
std::optional<clsColorProfileSet> clsRasterizationManager::CMProfilesEX()
{
    if (!mCMProfilesEx)
        initColorManagementProfilesEx(modRoles::get<ifControlWindowRole>().controlWindow());
    return mCMProfilesEx;
}
