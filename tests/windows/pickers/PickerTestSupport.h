#pragma once
// The matching-points picker on a coordinator of its own (see CoordinatorTest), with
// pages that carry one dark square, and a driver that acts inside the modal run.
#include "../../engine/coordinator/CoordinatorTestSupport.h"
#include "controls/containerOKCancel.h"
#include "foundation/roles/ifApplicationRole.h"
#include "windows/pickers/PickerControls.h"
#include "windows/pickers/clsEnlargedPDFViewingCanvas.h"
#include "windows/pickers/winPickMatchingPoints.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

// A page of the media box with one dark square of side `side` centred on (cx, cy).
inline PdfFixture::Page squarePage(const PdfRect &media, double cx, double cy, double side = 6)
{
    PdfFixture::Page p;
    p.media = media;
    p.rects.push_back({PdfRect(cx - side / 2, cy + side / 2, cx + side / 2, cy - side / 2), 0x000000});
    return p;
}

// The centre of the dark pixels of a picture (the square), or none.
inline std::optional<QPointF> darkCentre(const QImage &picture, int threshold = 100)
{
    double sx = 0, sy = 0;
    qint64 n = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (qGray(picture.pixel(x, y)) < threshold) {
                sx += x + 0.5;
                sy += y + 0.5;
                ++n;
            }
    if (n == 0)
        return std::nullopt;
    return QPointF(sx / double(n), sy / double(n));
}

struct FloaterCalls : ifApplicationRole {
    QStringList calls;
    void showHideFloaters(bool show) override { calls << (show ? "show" : "hide"); }
};

inline bool hasBothPictures(winPickMatchingPoints &d)
{
    return !d.Canvas1()->pic().isNull() && !d.Canvas2()->pic().isNull();
}

// Steps run one after the other inside a dialog's modal run, each once its
// condition holds; a run that does not finish in time is cancelled (and fails).
template <typename Dialog>
class ModalDriverT {
public:
    struct Step {
        std::function<bool(Dialog &)> ready;
        std::function<void(Dialog &)> act;
    };
    void then(std::function<bool(Dialog &)> ready, std::function<void(Dialog &)> act)
    {
        mSteps.push_back({std::move(ready), std::move(act)});
    }
    void then(std::function<void(Dialog &)> act)
    {
        then([](Dialog &) { return true; }, std::move(act));
    }
    // Starts polling; call right before the request.
    void start()
    {
        mTimer.start();
        const int epoch = sEpoch;
        QTimer::singleShot(0, [this, epoch] { poll(epoch); });
    }
    // A driver replaced or gone stops polling: a run that never opened the dialog
    // must not poll on into later tests.
    ~ModalDriverT() { ++sEpoch; }
    ModalDriverT() = default;
    ModalDriverT &operator=(ModalDriverT &&) = default;
    bool finished() const { return mNext == mSteps.size(); }

    // Both of the dialog's own pictures are in (hasBothPictures of the dialog).
    static bool picturesIn(Dialog &d) { return hasBothPictures(d); }

private:
    void poll(int epoch)
    {
        if (epoch != sEpoch)
            return;
        auto *dialog = dynamic_cast<Dialog *>(QApplication::activeModalWidget());
        if (mTimer.elapsed() > 20000) {
            ADD_FAILURE() << "the modal run timed out at step " << mNext;
            if (dialog)
                dialog->containerOKCancel1_cancelPushed();
            return;
        }
        if (dialog && dialog->isVisible() && mNext < mSteps.size() && mSteps[mNext].ready(*dialog)) {
            mSteps[mNext].act(*dialog);
            ++mNext;
        }
        if (mNext < mSteps.size())
            QTimer::singleShot(5, [this, epoch] { poll(epoch); });
    }

    std::vector<Step> mSteps;
    size_t mNext = 0;
    QElapsedTimer mTimer;
    static inline int sEpoch = 0;
};

using ModalDriver = ModalDriverT<winPickMatchingPoints>;

class PickerTest : public CoordinatorTest {
protected:
    void SetUp() override
    {
        CoordinatorTest::SetUp();
        mFloaters.emplace(floaters);
    }
    void TearDown() override
    {
        mFloaters.reset();
        CoordinatorTest::TearDown();
    }

    std::shared_ptr<clsRasterizationManager> shared()
    {
        return std::shared_ptr<clsRasterizationManager>(coordinator.get(), [](clsRasterizationManager *) {});
    }
    // The comparison's rotation of each document.
    void rotate(qint64 pdf1, qint64 pdf2)
    {
        clsPDFRasterParams p = coordinator->getRasterParamsClone();
        p.setPDF1RotAngle(pdf1);
        p.setPDF2RotAngle(pdf2);
        coordinator->setRasterParams(p, true);
        settle();
    }
    // A click on a view pixel, as the user makes it.
    static void clickView(clsEnlargedPDFViewingCanvas *view, QPointF at)
    {
        QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, at.toPoint());
    }
    static void chooseSegment(winPickMatchingPoints &d, int index)
    {
        d.SegmentedControl1()->segment(index)->click();
    }
    static void pushOK(winPickMatchingPoints &d) { d.containerOKCancel1()->PushButton2()->click(); }
    static void pushCancel(winPickMatchingPoints &d) { d.containerOKCancel1()->PushButton1()->click(); }

    std::shared_ptr<FloaterCalls> floaters = std::make_shared<FloaterCalls>();

private:
    std::optional<modRoles::ScopedRole<ifApplicationRole>> mFloaters;
};
