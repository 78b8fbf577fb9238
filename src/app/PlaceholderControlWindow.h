#pragma once
// Stands in for the control window until that window exists, so the program visibly
// starts and shows what the comparison found: the two documents, the current page
// and its changed pixels, with the difference picture in a picture view. Closing it
// ends the program, as closing the last window will.
#include "windows/workaroundWindow.h"
#include "engine/coordinator/ifPDFRasterizationObserver.h"

#include <memory>

class QLabel;
class QPushButton;
class clsRasterizationManager;
class contPageSelector;
class PictureViewContainer;

class PlaceholderControlWindow final : public workaroundWindow, public ifPDFRasterizationObserver {
public:
    PlaceholderControlWindow();
    ~PlaceholderControlWindow() override;

    void newPage() override { showState(); }
    void pdfLoaded(qint64, clsDynaPDFMBS *) override;
    void updatePageMapping() override { followPages(); }
    void picReady(const clsRasterizationResult &result) override;
    void rasterizationBegun() override;
    void autoCheckComplete(const std::vector<double> &) override;
    void autoCheckCancelled(bool) override;

protected:
    void Event_close() override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void showState();
    // The page count and the current page may have changed: the selector follows.
    void followPages();
    // The current difference in the picture view, the whole page in sight.
    void showDifference();
    // "Check All Pages": shows the all-pages check window, then starts the check
    // without a report; the button waits until the check ends.
    void checkAllPages();

    std::shared_ptr<clsRasterizationManager> mManager;
    QLabel *mLabel = nullptr;
    contPageSelector *mPageSelector = nullptr;
    PictureViewContainer *mView = nullptr;
    QPushButton *mCheckAllPages = nullptr;
    // From the start of a page's rendering until its difference arrives, the
    // coordinator still holds the previous page's counts: they are not shown.
    bool mAwaitingDifference = true;
    bool mPageFailed = false;  // a picture of this page could not be rendered
};
