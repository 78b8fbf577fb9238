#pragma once
// Catches the mailto: URLs the program hands to the desktop, for the life of a test.
#include <QDesktopServices>
#include <QObject>
#include <QUrl>
#include <QList>

class MailCatcher : public QObject {
    Q_OBJECT
public:
    MailCatcher() { QDesktopServices::setUrlHandler(QStringLiteral("mailto"), this, "openUrl"); }
    ~MailCatcher() override { QDesktopServices::unsetUrlHandler(QStringLiteral("mailto")); }

    QList<QUrl> urls;

    // The body of the last URL, decoded.
    QString lastBody() const
    {
        const QByteArray encoded = urls.last().toEncoded();
        return QUrl::fromPercentEncoding(encoded.mid(encoded.indexOf("&body=") + 6));
    }

public slots:
    void openUrl(const QUrl &url) { urls.append(url); }
};

// The system information tells the load average, which may change between two reads.
inline QString withoutLoadAverage(QString text)
{
    QStringList lines = text.split(QLatin1Char('\n'));
    lines.removeIf([](const QString &line) { return line.startsWith(QLatin1String("Load average:")); });
    return lines.join(QLatin1Char('\n'));
}
