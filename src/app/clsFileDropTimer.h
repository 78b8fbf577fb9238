#pragma once
#include <QStringList>

#include <functional>
#include <vector>

class DropCountdown;
class FileFacts;

// Collects the PDF and Illustrator files that the desktop hands over until none
// has arrived for half a second, then treats them as one hand-over: one file is
// asked about, two become PDF 1 and PDF 2 by the drop pad's rule, more are refused.
// A missing file goes to the control window like any other, whose comparison
// refuses it with an alert that names it, so the user learns of it.
class clsFileDropTimer {
public:
    static constexpr int kPeriodMs = 500;

    clsFileDropTimer(const FileFacts &facts, DropCountdown &countdown);
    clsFileDropTimer(const clsFileDropTimer &) = delete;
    clsFileDropTimer &operator=(const clsFileDropTimer &) = delete;

    // The one instance of the process, on the real clock and file system.
    static clsFileDropTimer &getSingletonInstance();

    void addFolderItem(const QString &path);
    void Event_Action();
    // Runs once the files being collected have been handed over (after the next
    // Event_Action), in the order asked.
    void afterHandOver(std::function<void()> then);

    const QStringList &filesBeingAccumulated() const { return mFilesBeingAccumulated; }
    bool isCounting() const;

private:
    void decideTwo(const QString &first, const QString &second);
    void decideOne(const QString &file);
    qint64 selectionRule();

    const FileFacts &mFacts;
    DropCountdown &mCountdown;
    QStringList mFilesBeingAccumulated;
    bool mFiring = false;
    std::vector<std::function<void()>> mAfterHandOver;
};

namespace modSingletonInstances {
clsFileDropTimer &theFileDropTimer();
}
