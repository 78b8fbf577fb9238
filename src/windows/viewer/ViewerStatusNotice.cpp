/*
 * Puts a temporary text into a status label and later restores the text and palette it covered.
 * showNotice finds or creates the one StatusNotice child of the label, whose single-shot timer
 * leads to putBack. Whether a notice is still up is judged by comparing the label's text with it,
 * so other code may write to the label without telling the notice.
 */
#include "windows/viewer/ViewerStatusNotice.h"

#include <QApplication>
#include <QLabel>
#include <QPalette>
#include <QTimer>

namespace modViewerStatus {

namespace {

// Lives on the line it covers (a child of the label), one per line.
class StatusNotice final : public QObject {
public:
    explicit StatusNotice(QLabel *line) : QObject(line), mLine(line)
    {
        setObjectName(kName);
        mTimer.setSingleShot(true);
        connect(&mTimer, &QTimer::timeout, this, &StatusNotice::putBack);
    }

    static StatusNotice &on(QLabel *line)
    {
        if (auto *notice = dynamic_cast<StatusNotice *>(line->findChild<QObject *>(kName, Qt::FindDirectChildrenOnly)))
            return *notice;
        return *new StatusNotice(line);
    }

    void show(const QString &text, int ms)
    {
        // A notice shown over another keeps what was saved before the first; saving again would
        // make the first notice the text put back.
        if (!showing()) {
            mCoveredText = mLine->text();
            mCoveredPalette = mLine->palette();
        }
        mText = text;
        QPalette p = mCoveredPalette;
        p.setColor(QPalette::WindowText, QApplication::palette().color(QPalette::WindowText));
        mLine->setPalette(p);
        mLine->setText(text);
        mTimer.start(ms);
    }

private:
    static constexpr char kName[] = "statusNotice";

    bool showing() const { return mTimer.isActive() && mLine->text() == mText; }

    void putBack()
    {
        if (mLine->text() != mText)
            return;
        mLine->setPalette(mCoveredPalette);
        mLine->setText(mCoveredText);
    }

    QLabel *mLine;
    QTimer mTimer;
    QString mText;
    QString mCoveredText;
    QPalette mCoveredPalette;
};

}  // namespace

void showNotice(QLabel *statusLine, const QString &text, int ms)
{
    if (statusLine)
        StatusNotice::on(statusLine).show(text, ms);
}

}  // namespace modViewerStatus
