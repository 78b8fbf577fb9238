/*
 * Runs the control window's picker requests, asking manager() for the coordinator at each one. The
 * rectangle picker and the page-map editor run inside a try block that turns a std::exception into
 * a log line and a cancel. A custom alignment has no such block, so its exceptions reach the
 * caller. Its dialogs can be replaced through the constructor.
 */
#include "windows/pickers/clsControllerPickersRole.h"

#include "engine/coordinator/clsRasterizationManager.h"
#include "engine/coordinator/modSingletonInstancesPDFManager.h"
#include "foundation/modDebug.h"
#include "windows/pagemap/winPageMapping.h"
#include "windows/pickers/clsAlignmentPickers.h"
#include "windows/pickers/clsCustomAlignment.h"
#include "windows/pickers/winPickRasterRect.h"

clsControllerPickersRole::clsControllerPickersRole(std::shared_ptr<clsRasterizationManager> manager,
                                                   std::shared_ptr<ifAlignmentPickers> alignmentPickers)
    : mManager(std::move(manager)), mAlignmentPickers(std::move(alignmentPickers))
{
}

bool clsControllerPickersRole::getComparisonRectOK(const clsDynaPDFMBSPtr &pdf1, const clsDynaPDFMBSPtr &pdf2,
                                                   const QString &file1, const QString &file2, qint64 page1,
                                                   qint64 page2, clsPDFRasterParams &params)
{
    try {
        winPickRasterRect picker(manager());
        return picker.getComparisonRectOK(pdf1, pdf2, file1, file2, page1, page2, params);
    } catch (const std::exception &e) {
        modDebug::debug(QStringLiteral("clsControllerPickersRole.getComparisonRectOK - ") + QString::fromUtf8(e.what()));
        return false;
    }
}

PageMapEdit clsControllerPickersRole::getPageMapping()
{
    try {
        winPageMapping editor(manager());
        return editor.getPageMapping();
    } catch (const std::exception &e) {
        modDebug::debug(QStringLiteral("clsControllerPickersRole.getPageMapping - ") + QString::fromUtf8(e.what()));
        return {};
    }
}

std::shared_ptr<clsRasterizationManager> clsControllerPickersRole::manager() const
{
    // The fallback is looked up at each call and not in the constructor, so a role built without a
    // coordinator asks for the program's only when a picker is needed.
    return mManager ? mManager : modSingletonInstances::thePDFManager();
}

void clsControllerPickersRole::doCustomAlignment(CustomAlignment how)
{
    const std::shared_ptr<clsRasterizationManager> m = manager();
    clsAlignmentPickers programPickers(m);
    // The reference may point at programPickers, which therefore has to live until run() has
    // returned.
    ifAlignmentPickers &pickers = mAlignmentPickers ? *mAlignmentPickers : programPickers;
    clsCustomAlignment(*m, pickers).run(how);
}
