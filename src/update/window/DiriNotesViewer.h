#pragma once
// The HTML viewer of the update window: a QTextBrowser (no scripts run) that asks its
// owner before every load, its own page's included, and hands links that ask for a
// new window to another viewer. It fetches nothing: a resource loads only from the
// folder of the page's base file. What it lays out is bounded (modRichTextBounds).
#include <QList>
#include <QTextBrowser>
#include <QUrl>

#include <functional>

class DiriNotesViewer : public QTextBrowser {
public:
    explicit DiriNotesViewer(QWidget *parent = nullptr);

    // Asked before each load with the address about to load; true stops it.
    std::function<bool(const QUrl &url)> CancelLoad;
    // Asked for the viewer that takes a link aimed at a new window; none drops it.
    std::function<DiriNotesViewer *(const QUrl &url)> NewWindow;
    // A load that failed.
    std::function<void(qint64 number, const QString &message)> Error;

    // Loads html as the page, its relative references resolved against baseFile,
    // unless CancelLoad stops it; true when it loaded.
    bool LoadPage(const QString &html, const QString &baseFile);
    // A navigation to url (what a click on a link asks for); true when it loaded.
    bool Navigate(const QUrl &url);
    // The links of the page that ask for a new window (a target other than the page's
    // own), as written in the page.
    const QList<QUrl> &newWindowLinks() const { return mNewWindowLinks; }

    QVariant loadResource(int type, const QUrl &name) override;

private:
    void linkActivated(const QUrl &url);

    QUrl mBase;
    QList<QUrl> mNewWindowLinks;
};
