#include "platform/widgets/CustomEditFieldText.h"

#include "foundation/QueuedCall.h"
#include "foundation/modDebug.h"
#include "platform/widgets/CustomEditField.h"

// What the worker hands over: shared with the calls it posts, which run on the
// field's thread and find the builder gone when `live` is off.
struct PaneTextBuilder::Handing {
    bool live = true;  // read and written on the field's thread only
    Made made;
    Ready ready;
};

PaneTextBuilder::PaneTextBuilder(const CustomEditField &field, Source source, Made made, Ready ready)
    : mHanding(std::make_shared<Handing>()), mTarget(const_cast<CustomEditField *>(&field))
{
    mHanding->made = std::move(made);
    mHanding->ready = std::move(ready);
    mWorker = std::thread([this, source = std::move(source), looks = field.documentLooks(),
                           home = field.thread()]() mutable { work(std::move(source), std::move(looks), home); });
}

PaneTextBuilder::~PaneTextBuilder()
{
    mHanding->live = false;
    mStop.store(true, std::memory_order_relaxed);
    if (mWorker.joinable())
        mWorker.join();
}

void PaneTextBuilder::work(Source source, PaneTextLooks looks, QThread *home)
{
    QObject *const target = mTarget;
    try {
        const QString text = source ? source() : QString();
        qv::postQueued(target, [handing = mHanding, text] {
            if (handing->live && handing->made)
                handing->made(text);
        });
        auto prepared = std::make_shared<PreparedPaneText>(CustomEditField::prepareText(text, looks, home, &mStop));
        if (!prepared->document)
            return;  // stopped: the builder is going
        qv::postQueued(target, [handing = mHanding, prepared] {
            if (handing->live && handing->ready)
                handing->ready(std::move(*prepared));
        });
    } catch (const std::exception &e) {
        modDebug::debug(QStringLiteral("PaneTextBuilder.work - ") + QString::fromUtf8(e.what()));
    }
}
