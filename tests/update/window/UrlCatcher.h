#pragma once
// Catches the URLs the desktop would open (a handler for QDesktopServices).
#include <QList>
#include <QObject>
#include <QUrl>

namespace updatewindowtest {

class UrlCatcher final : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void open(const QUrl &url) { opened.append(url); }
};

}  // namespace updatewindowtest
