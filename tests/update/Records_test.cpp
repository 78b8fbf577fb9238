// The update records: filling from JSON, validity and its reasons, the JSON form,
// by-name access, the deep copy and the binary entry's file name.
#include "update/DiriBinaryInformation.h"
#include "update/DiriException.h"
#include "update/DiriLocale.h"
#include "update/DiriUpdateInformation.h"

#include <QBuffer>
#include <QImage>
#include <QJsonDocument>
#include <gtest/gtest.h>

using namespace Diri;

namespace {

QJsonObject json(const char *text)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray(text), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << text;
    return doc.object();
}

const char *kFullEntry = R"({
  "AppName": "Quorvel", "Version": "4.1.2", "MinimumRequiredVersion": "4.0.1",
  "ReleaseNotes": "<p>Better</p>", "ImageURL": "https://example.org/p.png",
  "UseTransparency": false, "RequiresPayment": true,
  "MacBinary": {"URL": "https://example.org/Q.dmg", "Hash": "AB"},
  "LinuxBinary": {"URL": "https://example.org/q32.tgz", "Hash": "CD", "ExecutableName": "quorvel"},
  "LinuxBinary64bit": {"URL": "https://example.org/q64.tgz", "Hash": "EF", "ExecutableName": "quorvel"},
  "WindowsBinary": {"URL": "https://example.org/q.exe", "Hash": "01", "ExecutableName": "q.exe"},
  "WindowsBinary64bit": {"URL": "https://example.org/q64.exe", "Hash": "02", "ExecutableName": "q.exe"}
})";

TEST(UpdateRecord, AnEntryWithNameAndVersionOnlyHasTheDefaults)
{
    UpdateInformation r(json(R"({"AppName": "Quorvel", "Version": "4.1"})"));
    EXPECT_TRUE(r.UseTransparency);
    EXPECT_FALSE(r.RequiresPayment);
    EXPECT_TRUE(r.Binaries().empty());
    EXPECT_EQ(r.PlatformBinary32bit(), nullptr);
    EXPECT_EQ(r.PlatformBinary64bit(), nullptr);
    EXPECT_EQ(r.PlatformBinaryAny(), nullptr);
    EXPECT_EQ(r.PlatformBinarySameBitness(), nullptr);
    EXPECT_TRUE(r.IsValid());
    EXPECT_EQ(r.InvalidReason(), QString());
}

TEST(UpdateRecord, TheLinuxKeysAreThisPlatformsBinaries)
{
    UpdateInformation r(json(kFullEntry));
    EXPECT_EQ(r.PlatformBinary64bit()->URL, "https://example.org/q64.tgz");
    EXPECT_EQ(r.PlatformBinarySameBitness()->URL, "https://example.org/q64.tgz");
    EXPECT_EQ(r.PlatformBinary32bit()->URL, "https://example.org/q32.tgz");
    EXPECT_EQ(r.PlatformBinaryAny()->URL, "https://example.org/q64.tgz");
    r.RemoveBinary("LinuxBinary64bit");
    EXPECT_EQ(r.PlatformBinaryAny()->URL, "https://example.org/q32.tgz");
    EXPECT_EQ(r.PlatformBinarySameBitness(), nullptr);
    UpdateInformation macOnly(json(R"({"AppName": "Q", "Version": "1", "MacBinary": {"URL": "u", "Hash": "h"},
                                       "WindowsBinary64bit": {"URL": "u", "Hash": "h", "ExecutableName": "e"}})"));
    EXPECT_EQ(macOnly.PlatformBinaryAny(), nullptr);
    EXPECT_FALSE(macOnly.Binaries().at("MacBinary")->isExecutableNameRequired());
    EXPECT_TRUE(macOnly.Binaries().at("WindowsBinary64bit")->isExecutableNameRequired());
}

TEST(UpdateRecord, ValidityReasonsInTheirOrder)
{
    // Version first, even with a blank name.
    UpdateInformation both(json(R"({"AppName": "  ", "Version": "1.2b"})"));
    EXPECT_FALSE(both.IsValid());
    EXPECT_TRUE(both.InvalidReason().startsWith("Version must be in one of these forms: "));
    both.Version = "1.2b1";
    EXPECT_FALSE(both.IsValid());
    EXPECT_EQ(both.InvalidReason(), "Missing app name");
    both.AppName = "Quorvel";
    EXPECT_TRUE(both.IsValid());
    EXPECT_EQ(both.InvalidReason(), QString()) << "every check replaces the reason";

    // Only the first invalid binary in key order, with its platform word.
    UpdateInformation two(json(R"({"AppName": "Q", "Version": "1",
        "WindowsBinary64bit": {"URL": "u", "Hash": "h"},
        "LinuxBinary64bit": {"Hash": "h"}})"));
    EXPECT_FALSE(two.IsValid());
    EXPECT_EQ(two.InvalidReason(), "Windows Binary information is not valid: Missing Executable Name");
    two.RemoveBinary("WindowsBinary64bit");
    EXPECT_FALSE(two.IsValid());
    EXPECT_EQ(two.InvalidReason(), "Linux Binary information is not valid: Missing URL");

    UpdateInformation fetched(json(R"({"AppName": "Q", "Version": "1"})"));
    const auto made = fetched.FetchBinary("LinuxBinary");
    EXPECT_TRUE(made->isExecutableNameRequired());
    EXPECT_EQ(fetched.FetchBinary("LinuxBinary"), made);
    EXPECT_FALSE(fetched.IsValid());
    EXPECT_EQ(fetched.InvalidReason(), "Linux Binary information is not valid: Missing Hash");
    fetched.RemoveBinary("MacBinary");  // none there: nothing changes
    EXPECT_EQ(fetched.Binaries().size(), 1u);
}

TEST(BinaryRecord, ReasonsAndJSONForm)
{
    const struct {
        bool required;
        const char *entry;
        const char *reason;  // "" valid
    } cases[] = {
        {false, R"({"URL": "u", "Hash": "   "})", "Missing Hash"},
        {false, R"({})", "Missing Hash"},
        {false, R"({"Hash": "h"})", "Missing URL"},
        {false, R"({"Hash": "h", "URL": "u"})", ""},
        {true, R"({"Hash": "h", "URL": "u", "ExecutableName": "  "})", "Missing Executable Name"},
        {true, R"({"Hash": "h", "URL": "u", "ExecutableName": "q"})", ""},
    };
    for (const auto &c : cases) {
        BinaryInformation b(c.required, json(c.entry));
        EXPECT_EQ(b.IsValid(), QString::fromUtf8(c.reason).isEmpty()) << c.entry;
        EXPECT_EQ(b.InvalidReason(), QString::fromUtf8(c.reason)) << c.entry;
    }
    BinaryInformation optional(false, json(R"({"Hash": "h", "URL": "u"})"));
    EXPECT_EQ(optional.ToJSON(), json(R"({"Hash": "h", "URL": "u"})"));
    BinaryInformation spaces(true, json(R"({"Hash": "h", "URL": "u", "ExecutableName": "  "})"));
    EXPECT_EQ(spaces.ToJSON(), json(R"({"Hash": "h", "URL": "u", "ExecutableName": "  "})"));
}

TEST(BinaryRecord, FileNameIsTheLastPartDecoded)
{
    const struct {
        const char *url, *name;
    } cases[] = {{"", ""},
                 {"https://example.org/dl/", ""},
                 {"https://example.org/dl/Quorvel%204.1.tgz", "Quorvel 4.1.tgz"},
                 {"https://example.org/dl/q.tgz?x=1#f", "q.tgz?x=1#f"},
                 {"plain.tgz", "plain.tgz"},
                 {"https://example.org/%C3%A9t%C3%A9.tgz", "\xC3\xA9t\xC3\xA9.tgz"}};
    for (const auto &c : cases) {
        BinaryInformation b(false);
        b.URL = QString::fromUtf8(c.url);
        EXPECT_EQ(b.FileName(), QString::fromUtf8(c.name)) << c.url;
    }
}

TEST(UpdateRecord, JSONRoundTrips)
{
    const QJsonObject entry = json(kFullEntry);
    UpdateInformation r(entry);
    EXPECT_EQ(r.ToJSON(), entry);
    UpdateInformation again(r.ToJSON());
    EXPECT_EQ(again.ToJSON(), entry);

    UpdateInformation empty;
    EXPECT_EQ(empty.ToJSON(), json(R"({"AppName": "", "ImageURL": "", "MinimumRequiredVersion": "",
        "ReleaseNotes": "", "RequiresPayment": false, "UseTransparency": true, "Version": ""})"));

    // A binary stored under another name is not written.
    empty.FetchBinary("SolarisBinary")->Hash = "h";
    EXPECT_FALSE(empty.ToJSON().contains("SolarisBinary"));
}

TEST(UpdateRecord, BadEntries)
{
    // Values of the wrong kind are converted, never a crash; read-only and unknown
    // keys are ignored.
    UpdateInformation r(json(R"({"AppName": true, "Version": 5, "ReleaseNotes": null,
        "RequiresPayment": "yes", "UseTransparency": 0, "StageCode": 0, "Image": "x", "Nothing": 1,
        "ImageURL": {"nested": 1}, "MinimumRequiredVersion": ["4"]})"));
    EXPECT_EQ(r.AppName, "True");
    EXPECT_EQ(r.Version, "5");
    EXPECT_EQ(r.ReleaseNotes, "");
    EXPECT_FALSE(r.RequiresPayment) << "a text is true only when it says true";
    EXPECT_FALSE(r.UseTransparency);
    EXPECT_EQ(r.ImageURL, "") << "an object is skipped";
    EXPECT_EQ(r.MinimumRequiredVersion, "") << "an array is skipped";
    EXPECT_EQ(r.StageCode(), 3);

    try {
        UpdateInformation bad(json(R"({"AppName": "Q", "Version": "1", "LinuxBinary64bit": "https://x/q.tgz"})"));
        ADD_FAILURE() << "a binary key that holds no object was taken";
    } catch (const DiriException &e) {
        EXPECT_EQ(e.stack(), QStringList{"Diri.UpdateInformation.Constructor"});
    }
}

TEST(UpdateRecord, ByName)
{
    UpdateInformation r(json(kFullEntry));
    EXPECT_EQ(r.GetByName("AppName").toString(), "Quorvel");
    EXPECT_NEAR(r.GetByName("VersionAsDouble").toDouble(), 4001002.4, 1e-6);
    EXPECT_EQ(r.GetByName("StageCode").toLongLong(), 3);
    r.SetByName("RequiresPayment", QStringLiteral("no"));
    EXPECT_FALSE(r.RequiresPayment);
    r.SetByName("RequiresPayment", QStringLiteral("yes"));
    EXPECT_TRUE(r.RequiresPayment);
    r.SetByName("AppName", QStringLiteral("yes"));
    EXPECT_EQ(r.AppName, "yes");
    EXPECT_THROW(r.GetByName("NoSuchProperty"), DiriException);
    EXPECT_THROW(r.SetByName("StageCode", 2), DiriException);
    r.Version = "1.2b";
    EXPECT_THROW(r.GetByName("VersionAsDouble"), DiriException);
}

TEST(UpdateRecord, DeepCopy)
{
    UpdateInformation source(json(kFullEntry));
    const auto copy = UpdateInformation::clone(source);
    EXPECT_EQ(copy->ToJSON(), source.ToJSON());
    ASSERT_NE(copy->PlatformBinary64bit(), nullptr);
    EXPECT_NE(copy->PlatformBinary64bit(), source.PlatformBinary64bit()) << "binaries are copied, not shared";
    copy->PlatformBinary64bit()->Hash = "changed";
    EXPECT_EQ(source.PlatformBinary64bit()->Hash, "EF");
    EXPECT_FALSE(copy->Binaries().at("MacBinary")->isExecutableNameRequired());

    BinaryInformation binary(true);
    try {
        UpdateInformation::clone(binary);
        ADD_FAILURE() << "copied from another class";
    } catch (const DiriException &e) {
        EXPECT_EQ(e.message(), "Must clone from like types");
    }
    EXPECT_THROW(Information::CloneValue(QVariantList{1, 2}), DiriException);
    EXPECT_FALSE(Information::CloneValue(QVariant()).isValid());
    QImage picture(3, 2, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    const QImage cloned = Information::CloneValue(QVariant::fromValue(picture)).value<QImage>();
    EXPECT_EQ(cloned.size(), picture.size());
    EXPECT_EQ(cloned.pixelColor(1, 1), QColor(Qt::red));
}

TEST(UpdateRecord, PicturesComeThroughTheFetcherOnceTheyDecode)
{
    int fetches = 0;
    QByteArray answer;
    UpdateInformation::setPictureFetcher([&](const QString &) {
        ++fetches;
        return answer;
    });
    UpdateInformation r;
    EXPECT_TRUE(r.Image().isNull());
    EXPECT_EQ(fetches, 0) << "no address, no traffic";
    r.ImageURL = "https://example.org/p.png";
    EXPECT_TRUE(r.Image().isNull());
    EXPECT_EQ(fetches, 1);
    QImage png(4, 4, QImage::Format_RGB32);
    png.fill(Qt::blue);
    QBuffer buffer(&answer);
    buffer.open(QIODevice::WriteOnly);
    png.save(&buffer, "PNG");
    EXPECT_FALSE(r.Image().isNull());
    EXPECT_FALSE(r.Image().isNull());
    EXPECT_EQ(fetches, 2) << "a picture once decoded is kept";
    UpdateInformation::setPictureFetcher({});
}

TEST(UpdateTexts, DefaultsExactlyWithTheirMarks)
{
    int count = 0;
#define QV_COUNT_TEXT(name, english) ++count;
    QV_DIRI_LOCALE_TEXTS(QV_COUNT_TEXT)
#undef QV_COUNT_TEXT
    EXPECT_EQ(count, 37);
    EXPECT_EQ(DiriLocale::kErrorTransferFailed(), "The update information cannot be fetched from the server.");
    EXPECT_EQ(DiriLocale::kWindowTitle(), "Update Available");
    EXPECT_EQ(DiriLocale::kMainNotice(), "A new version of <<AppName>> is available!");
    EXPECT_EQ(DiriLocale::kCancelButton(), "&Cancel");
    EXPECT_EQ(DiriLocale::kQuitButton(), "Quit && Launch Installer");
    EXPECT_EQ(DiriLocale::kNoUpdateInfoMessage(), "NO UPDATE INFORMATION");
    EXPECT_EQ(DiriLocale::kLoadingNotesMessage(), "Loading the release notes...");
    EXPECT_EQ(DiriLocale::kDryRunMessage(), "(Dry run, not really installing)");
    EXPECT_EQ(DiriException::kErrorMissingUpdateURL(), "The update URL is missing.");
}

}  // namespace
