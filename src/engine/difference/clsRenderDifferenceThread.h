#pragma once
// One difference job: two page pictures in, one difference result out, on a
// worker thread of its own. The job works on its own snapshot (the pictures are
// shared read-only, the parameters are copied), carries the generation of the
// round it belongs to, and always hands back a result: a failed job hands back
// a failure record of the same type, so nobody waits for it forever.
#include "model/clsPDFDifferenceParams.h"
#include "model/clsRasterizationResult.h"

#include <QImage>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class clsRenderDifferenceThread : public std::enable_shared_from_this<clsRenderDifferenceThread> {
public:
    // Where the finished record goes: the coordinator's picReady. Called on the
    // worker thread.
    using ResultSink = std::function<void(const clsRasterizationResult &)>;

    // id: empty for the current page; the page number of the all-pages check otherwise.
    explicit clsRenderDifferenceThread(const QString &id);
    ~clsRenderDifferenceThread();
    clsRenderDifferenceThread(const clsRenderDifferenceThread &) = delete;
    clsRenderDifferenceThread &operator=(const clsRenderDifferenceThread &) = delete;

    // Brings both pictures to one size and keeps a copy of the parameters.
    // Throws std::invalid_argument for a missing picture (the job must then not run).
    void setProps(const QImage &pic1, const QImage &pic2, const clsPDFDifferenceParams &params);
    void setGeneration(qint64 generation) { mGeneration = generation; }
    void setResultSink(ResultSink sink) { mSink = std::move(sink); }
    // Only the count is wanted (the all-pages check without a report): no picture
    // of the difference is made, and the result carries none.
    void setCountOnly(bool countOnly) { mCountOnly = countOnly; }
    // With the count only: nothing looks at the pictures once they are counted, so
    // their memory is made white as it is counted and goes back to the picture
    // memory so, and the next pages are drawn on it without a clear.
    void setLeavePicturesWhite(bool leaveWhite) { mLeavePicturesWhite = leaveWhite; }

    // Starts the job on the difference workers' threads. The job keeps itself
    // alive until it has handed back its record.
    void Run();
    // Runs the job on the calling thread and hands the record to the sink; also
    // returns it. Never throws.
    clsRasterizationResult Event_Run();

    // Waits for every started job to end (at quit, in tests); false on time-out.
    static bool waitForAll(int msecs = -1);

    // The line-art channel tables for one colour (256 entries each).
    static void getMappingArraysForGS2RGBConversion(const QColor &color, std::vector<std::uint8_t> &red,
                                                    std::vector<std::uint8_t> &green,
                                                    std::vector<std::uint8_t> &blue);

    // What the job was given, for tests.
    const QImage &pic1() const { return mPic1; }
    const QImage &pic2() const { return mPic2; }

private:
    qint64 resultType() const;
    clsRasterizationResult doRenderDifference();
    clsRasterizationResult doRenderDifference_APPLE();
    clsRasterizationResult failure() const;
    void handleOutOfMemory() {}

    QString mMyID;
    QImage mPic1;
    QImage mPic2;
    clsPDFDifferenceParams mTheParams;
    bool mPrepared = false;
    bool mCountOnly = false;
    bool mLeavePicturesWhite = false;
    qint64 mGeneration = 0;
    ResultSink mSink;
};
