#pragma once
// Stands in for the control window until that window exists, so the program visibly
// starts and shows what the comparison found: the two documents, the current page
// and its changed pixels. Closing it ends the program, as closing the last window will.
#include "app/workaroundWindow.h"
#include "engine/coordinator/ifPDFRasterizationObserver.h"

#include <memory>

class QLabel;
class clsRasterizationManager;

class PlaceholderControlWindow final : public workaroundWindow, public ifPDFRasterizationObserver {
public:
    PlaceholderControlWindow();
    ~PlaceholderControlWindow() override;

    void newPage() override { showState(); }
    void pdfLoaded(qint64, clsDynaPDFMBS *) override { showState(); }
    void picReady(const clsRasterizationResult &) override { showState(); }
    void rasterizationBegun() override { showState(); }

protected:
    void Event_close() override;

private:
    void showState();

    std::shared_ptr<clsRasterizationManager> mManager;
    QLabel *mLabel = nullptr;
};
