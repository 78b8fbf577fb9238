// Where the canvas shows the current page's annotation marks, for a window that lists
// them and is placed so as to leave them in view.
#include "view/PictureViewContainer.h"
#include "view/PictureViewPassValues.h"
#include "view/ScrollCanvas.h"

#include "engine/coordinator/clsRasterizationManager.h"
#include "model/clsPDFRasterParams.h"

#include <QPainter>
#include <QPicture>

#include <algorithm>

QList<QRect> PictureViewContainer::annotationMarkAreas(int most)
{
    QList<QRect> areas;
    if (most <= 0)
        return areas;
    clsRasterizationManager &m = thePDFManager();
    if (!mCanvas1 || !RasterParams().showAnnotations() || !m.getPDFsValid() || mDisplayPic.isNull())
        return areas;
    PassValues v = passValues(mCanvas1->width(), mCanvas1->height(), mCanvas1->xOrigin, mCanvas1->yOrigin);
    v.pageBoxes1 = m.getPDF1DisplayedPageBoxes();
    v.pageBoxes2 = m.getPDF2DisplayedPageBoxes();
    // Each mark drawn on its own into a recording: its bounds are what it paints, for
    // every kind of mark (boxes, ovals, the caret's curves), turned or not.
    // A sample spread over each document's marks: a page may hold any number of them,
    // and recording one costs a painter's set-up.
    forEachAnnotationGroup(v, [&](const Group2D &group) {
        const qsizetype count = group.Count();
        for (qsizetype k = 0; k < std::min<qsizetype>(count, most); ++k) {
            const Object2DRef mark = group.Item(count <= most ? k : qsizetype(qint64(k) * count / most));
            if (!mark)
                continue;
            QPicture recording;
            {
                QPainter p(&recording);
                mark->paint(p, v.xOrigin + group.X(), v.yOrigin + group.Y());
            }
            if (const QRect drawn = recording.boundingRect() & v.canvas(); !drawn.isEmpty())
                areas << drawn;
        }
    });
    return areas;
}
