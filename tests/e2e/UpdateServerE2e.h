#pragma once
// What the update runs of the real program share: an HTTPS server of the test's own
// on 127.0.0.1, the key that signs what it publishes, and the program's preferences
// pointing at both.
#include "../update/PacketSigner.h"
#include "ProgramWindowsE2e.h"
#include "TestHttpServer.h"
#include "foundation/tqXMLPrefs.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <optional>

namespace e2e {

class UpdateServerE2e : public ProgramWindowsE2e {
protected:
    // Where the program asks for its update information.
    static QString packetPath() { return QStringLiteral("/downloads/QRVL4/UpdateInformation.html"); }

    // The server, its key and its certificate in the program's preferences; a
    // frequency when the schedule is to be set (none and no last check: a first
    // start, whose splash checks).
    void storeServerSettings(std::optional<int> frequency = std::nullopt)
    {
        const QString folder = QDir(program().home()).filePath(".local/share/Varnholt Systems/Quorvel");
        ASSERT_TRUE(QDir().mkpath(folder));
        tqXMLPrefs prefs(folder, QString(), "Varnholt Systems Quorvel 4");
        prefs.putPref("DiriUpdateServer", server.hostAndPort());
        prefs.putPref("DiriServerPublicRSAKey", signer.publicKeyHex());
        prefs.putPref("DiriUpdateCAFile", server.caFile());
        if (frequency)
            prefs.putIntegerPref("DiriFrequency", *frequency);
        ASSERT_TRUE(prefs.savePrefsOK());
    }
    // The updates as the server's signed answer.
    void publishUpdates(const QJsonArray &updates)
    {
        server.setPage(packetPath(), signer.packet(QJsonDocument(updates).toJson(QJsonDocument::Compact) + "\n"),
                       "text/plain");
    }

    updatetest::PacketSigner signer;
    testnet::TestHttpServer server;
};

}  // namespace e2e
