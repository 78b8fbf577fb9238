#include "pdf/rendering/clsPDFRasterObj_RawBM.h"

void clsPDFRasterObj_RawBM::run()
{
    clsPageRenderJob job = modPickerJob::makeJob(mIn, mMyID);
    // The whole page: the picture is the media box and nothing around it.
    job.renderingBox = job.mediaBox;
    job.rasterRect = job.mediaBox;
    modPickerJob::queue(mIn, std::move(job));
}
