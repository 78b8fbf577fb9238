#pragma once
// The check's first pair is, as often as not, the pair on display, drawn moments before
// at the same resolution. A heavy page (a map, a CAD sheet, a scan of millions of marks)
// would cost its processor time twice, and a page near its limit the limit twice. So the
// pictures drawn for the pair on display are kept here for as long as someone else (the
// coordinator's current pair) still holds them, and a page of the check that asks for the
// very same drawing (file version, page, layers, clip, turn, resolution and size) takes
// them instead of drawing it again; the page map's thumbnail of the page is scaled from
// them. One that asks while that drawing is under way on
// another thread waits for it, as its own drawing would wait for the page's turn.
//
// Pictures are implicitly shared: taking one copies nothing, and whoever changes theirs
// (the check whitens what is equal) changes a copy of its own. Their count of holders is
// Qt's, out of the thread checker's sight: a picture taken is given back under this
// module's lock, and the kept ones are let go on the main thread only, where the
// display's own copies are read and dropped, so that every read of a picture is seen to
// come before its memory goes back to the cache and is handed to the next page.
#include "pdf/FileStamp.h"
#include "pdf/rendering/RenderPlan.h"
#include "platform/pdflib/PdfRenderInto.h"

#include <QImage>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

struct clsPageRenderJob;

namespace pdflib {
class ThreadWork;
}

namespace modPictureReuse {

// Everything the pixels of a page worker's picture follow from.
struct Key {
    QString path;
    FileStamp stamp;
    qint64 page = 0;
    std::vector<bool> layers;
    PdfRect clip;
    qint64 rotation = 0;
    double pixelsPerPoint = 0;
    modRenderPlan::PixelSize render, target;
    int64_t offsetX = 0, offsetY = 0;

    bool operator==(const Key &) const = default;
};

// The key of a planned page worker's job; none for a job without a file version (its
// pixels could come from any version of the file).
std::optional<Key> keyOf(const clsPageRenderJob &job, const modRenderPlan::WorkerPlan &plan);

struct Drawn {
    QImage picture;
    pdflib::DrawingFlaws flaws;
};

// A drawing of the pair on display, from its start on its thread to its end; kept()
// hands its picture to those who ask for the same drawing.
class Drawing {
public:
    explicit Drawing(const Key &key);
    ~Drawing();  // those waiting for it stop waiting, with or without a picture
    Drawing(const Drawing &) = delete;
    Drawing &operator=(const Drawing &) = delete;

    void kept(const QImage &picture, const pdflib::DrawingFlaws &flaws);

private:
    const Key mKey;
    const std::shared_ptr<pdflib::ThreadWork> mThread;
};

// A kept picture in the hands of a page that took it; given back as it goes.
class Taken {
public:
    explicit Taken(Drawn drawn) : mDrawn(std::move(drawn)) {}
    ~Taken();
    Taken(Taken &&) = default;
    Taken &operator=(Taken &&other) noexcept;
    Taken(const Taken &) = delete;
    Taken &operator=(const Taken &) = delete;

    const QImage &picture() const { return mDrawn.picture; }
    const pdflib::DrawingFlaws &flaws() const { return mDrawn.flaws; }

private:
    Drawn mDrawn;
};

// The picture of the same drawing, if one is kept; first waits while that drawing is
// under way on another thread, until it ends, its thread is written off or runs past its
// limit where the library never looks, or `stopped` says true (asked every 10 ms).
std::optional<Taken> take(const Key &key, const std::function<bool()> &stopped);

// A kept picture of exactly `clip` of page `page` (from 1) of the file version, drawn at
// `rotation` with `layers`, at whatever resolution: a smaller picture of the page (the
// page map's thumbnail) is scaled from it rather than drawn. It waits for no drawing
// under way: a thumbnail is no reason to hold a thread behind the viewer's page.
std::optional<Taken> takeWhole(const FileStamp &stamp, qint64 page, const std::vector<bool> &layers,
                               const PdfRect &clip, qint64 rotation);

// Lets go of the kept pictures no one else holds any more, so that their memory goes
// back to the page pictures' budget. Main thread only (elsewhere it does nothing): the
// results' drain calls it after each round of results.
void letGoUnheld();

// For tests: how many pictures are kept now (those only this keeps are let go first),
// and letting go of all of them.
int keptForTests();
void forgetForTests();

}  // namespace modPictureReuse
