/*
 * Shows a small window with three drop targets and loads the files dropped on them as PDF 1, PDF 2
 * or both. Dragging in changes a target's picture through the onDragEnter callbacks; dropping goes
 * to singleDrop or bothDrop, which check the files with checkPDF before handing paths to
 * ifControlWindowRole. For a pair, the rule chosen in the combo box decides which file is PDF 1.
 * That rule and the window's placement are kept in the preferences, so they outlast a pad that is
 * closed and deleted.
 */
#include "windows/filedrop/winFileOpenPad.h"
#include "foundation/DropRule.h"
#include "foundation/FileFacts.h"
#include "foundation/modDebug.h"
#include "foundation/modRoles.h"
#include "foundation/modV4Alerts.h"
#include "foundation/modV4Globals.h"
#include "foundation/modV4TextHelpers.h"
#include "foundation/modV4WindowPlacement.h"
#include "foundation/roles/ifControlWindowRole.h"
#include "foundation/roles/ifStartupWindowsRole.h"
#include "foundation/tqXMLPrefs.h"
#include "windows/filedrop/clsDropTarget.h"

#include <QComboBox>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <exception>
#include <stdexcept>

namespace {

const char *const kPrefRule = "pdf1SelectionOp";
const char *const kPlacementKey = "winFileDrop";

// A QPointer goes null by itself when the pad is deleted after closing, which is how openPad and
// instance learn that it is gone.
QPointer<winFileOpenPad> &thePad()
{
    static QPointer<winFileOpenPad> pad;
    return pad;
}

// A missing file, or one whose reading throws std::runtime_error, is Unreadable; a folder is
// NotPdf. The two get different messages.
enum class PdfCheck { Pdf, NotPdf, Unreadable };

// Only a regular file is read: a pipe or a device would block the pad, and a folder
// or a device is no PDF document anyway.
PdfCheck checkPDF(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return PdfCheck::Unreadable;
    if (!info.isFile())
        return PdfCheck::NotPdf;
    try {
        return modV4ClassExtenders::isPDF(path) ? PdfCheck::Pdf : PdfCheck::NotPdf;
    } catch (const std::runtime_error &e) {
        modDebug::debug(QString("winFileOpenPad.checkPDF - ") + e.what());
        return PdfCheck::Unreadable;
    }
}

QString nameOf(const QString &path)
{
    return QFileInfo(path).fileName();
}

void oops(const QString &explanation)
{
    modV4Globals::doErrorAlert("Oops", explanation, nullptr, true);
}

// Meant for failed checks: with PdfCheck::Pdf it would take the second branch and report a good
// file.
void tellWhatIsWrong(const QString &path, PdfCheck check)
{
    if (check == PdfCheck::Unreadable)
        oops(nameOf(path) + " could not be opened or read.");
    else
        oops(nameOf(path) + " doesn't appear to be a PDF file.");
}

// A failure in a load goes to the error report; the target keeps the picture the
// drag left on it.
template <class Step>
void guarded(const char *handler, Step step)
{
    // Exceptions derived from std::exception end here, before they can pass through Qt's event
    // delivery, which does not support them. The rest of step is skipped.
    try {
        step();
    } catch (const std::exception &e) {
        modDebug::debug(QString("winFileOpenPad.%1 - %2").arg(handler, e.what()));
        modRoles::get<ifStartupWindowsRole>().showErrorReport("std::exception", e.what());
    }
}

}  // namespace

winFileOpenPad *winFileOpenPad::openPad()
{
    return thePad().data();
}

winFileOpenPad &winFileOpenPad::instance()
{
    if (!thePad()) {
        auto *pad = new winFileOpenPad();
        // Closing deletes the pad, so a later call builds a new one, and Event_Open reads its rule
        // and place from the preferences.
        pad->setAttribute(Qt::WA_DeleteOnClose);
        thePad() = pad;
        pad->show();
    }
    return *thePad();
}

bool winFileOpenPad::toggle()
{
    if (winFileOpenPad *pad = openPad()) {
        pad->close();
        return false;
    }
    winFileOpenPad &pad = instance();
    pad.show();
    pad.raise();
    pad.activateWindow();
    return true;
}

// A null facts means the disk. Facts serve bothDrop, for the exists test and the ordering;
// checkPDF looks at the disk itself, so substitute facts still need real files to get as far as
// loading.
winFileOpenPad::winFileOpenPad(std::shared_ptr<const FileFacts> facts)
    : mFacts(facts ? std::move(facts) : std::make_shared<DiskFileFacts>())
{
    Layout();
    CreateControls();
    Event_Open();
}

winFileOpenPad::~winFileOpenPad() = default;

void winFileOpenPad::Layout()
{
    setObjectName("winFileOpenPad");
    setWindowTitle("Drop File(s) Here");
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    setFixedSize(253, 160);
}

void winFileOpenPad::CreateControls()
{
    auto *content = new QWidget(this);
    setCentralWidget(content);

    const auto target = [content](const char *name, int left, const char *rest) {
        auto *canvas = new clsDropTarget(content);
        canvas->setObjectName(name);
        canvas->setGeometry(left, 6, 77, 83);
        canvas->setBackdrop(rest);
        // rest is kept as a bare pointer, which holds because the callers below pass string
        // literals.
        canvas->onRest = [canvas, rest] { canvas->setBackdrop(rest); };
        return canvas;
    };
    mCanvas1 = target("Canvas1", 6, "DragToIcons_1");
    mCanvas2 = target("Canvas2", 88, "DragToIcons_2");
    mCanvas3 = target("Canvas3", 170, "DragToIcons_Both");
    mCanvas1->onDragEnter = [this](const QList<QUrl> &items) { singleDragEnter(mCanvas1, "DragToIcons_1_Exed", items); };
    mCanvas2->onDragEnter = [this](const QList<QUrl> &items) { singleDragEnter(mCanvas2, "DragToIcons_2_Exed", items); };
    mCanvas3->onDragEnter = [this](const QList<QUrl> &items) { bothDragEnter(items); };
    mCanvas1->onDrop = [this](const QList<QUrl> &items) { singleDrop(mCanvas1, 1, items); };
    mCanvas2->onDrop = [this](const QList<QUrl> &items) { singleDrop(mCanvas2, 2, items); };
    mCanvas3->onDrop = [this](const QList<QUrl> &items) { bothDrop(items); };

    mLabel1 = new QLabel("When dropping two files, PDF 1 is to be:", content);
    mLabel1->setObjectName("Label1");
    mLabel1->setGeometry(15, 100, 222, 20);
    mLabel1->setFont(modV4Globals::smallSystemFont());

    mPuPDF1Selection = new QComboBox(content);
    mPuPDF1Selection->setObjectName("puPDF1Selection");
    mPuPDF1Selection->setGeometry(15, 122, 211, 20);
    mPuPDF1Selection->setFont(modV4Globals::smallSystemFont());
    // The row number is what the preferences hold and what pickPDF1 receives, so the order of
    // these texts has to stay in step with both.
    mPuPDF1Selection->addItems({"alphabetically first", "alphabetically second", "earlier creation date",
                                "later creation date", "earlier modified date", "later modification date"});
    mPuPDF1Selection->setCurrentIndex(0);
    // Connected after filling: adding the first row makes it current, and the handler would then
    // write 0 over the stored rule before Event_Open reads it.
    connect(mPuPDF1Selection, &QComboBox::currentIndexChanged, this, [this](int row) { puPDF1Selection_Change(row); });

    mSeparator1 = new QFrame(content);
    mSeparator1->setObjectName("Separator1");
    mSeparator1->setFrameShape(QFrame::HLine);
    mSeparator1->setFrameShadow(QFrame::Sunken);
    mSeparator1->setGeometry(6, 95, 241, 4);
}

// Where the pad was and the rule chosen last; a stored rule that names no row
// (an edited preferences file) becomes the first row.
void winFileOpenPad::Event_Open()
{
    modV4ClassExtenders::adjustControls(this);
    if (modV4Globals::hasStoredPlacement(kPlacementKey))
        modV4Globals::restoreWindowSizeAndPos(this, kPlacementKey, true);
    else
        modV4Globals::placeNewWindow(this);
    if (const auto &prefs = modV4Globals::gThePrefs) {
        qint64 row = 0;
        if (prefs->hasPref(kPrefRule)) {
            bool ok = false;
            row = prefs->getPref(kPrefRule).toLongLong(&ok);
            // With six rows, 0 to 5 pass; "7" or "abc" becomes 0, and the stored value is
            // corrected as well.
            if (!ok || row < 0 || row >= mPuPDF1Selection->count()) {
                row = 0;
                prefs->putIntegerPref(kPrefRule, 0);
            }
        }
        mPuPDF1Selection->setCurrentIndex(int(row));
    }
    // Set directly because currentIndexChanged stays silent when the row is already 0 or there are
    // no preferences.
    mPDF1SelectionOp = mPuPDF1Selection->currentIndex();
    // Set last: until it is true, savePlacement stores nothing, so the moves and sizes made while
    // the window is being set up do not overwrite the stored placement.
    mOpened = true;
}

void winFileOpenPad::puPDF1Selection_Change(int row)
{
    mPDF1SelectionOp = row;
    if (const auto &prefs = modV4Globals::gThePrefs)
        prefs->putIntegerPref(kPrefRule, mPuPDF1Selection->currentIndex());
}

void winFileOpenPad::savePlacement()
{
    if (mOpened && modV4Globals::gThePrefs)
        modV4Globals::saveWindowSizeAndPos(this, kPlacementKey);
}

void winFileOpenPad::moveEvent(QMoveEvent *event)
{
    workaroundWindow::moveEvent(event);
    savePlacement();
}

void winFileOpenPad::resizeEvent(QResizeEvent *event)
{
    workaroundWindow::resizeEvent(event);
    savePlacement();
}

// The registry's "drop window shown" flag follows openPad(); the pad keeps nothing.
void winFileOpenPad::Event_close()
{
}

void winFileOpenPad::singleDragEnter(clsDropTarget *target, const QString &crossed, const QList<QUrl> &items)
{
    target->setBackdrop("DragToIcons_2_HL");
    // One local file keeps the highlight; two local files, or a first item that is not local,
    // cross the target out.
    if (items.isEmpty() || !items.at(0).isLocalFile())
        target->setBackdrop(crossed);
    else if (items.size() > 1 && items.at(1).isLocalFile())
        target->setBackdrop(crossed);
}

void winFileOpenPad::bothDragEnter(const QList<QUrl> &items)
{
    mCanvas3->setBackdrop("DragToIcons_Both_HL");
    if (items.size() < 2 || !items.at(0).isLocalFile() || !items.at(1).isLocalFile())
        mCanvas3->setBackdrop("DragToIcons_Both_Exed");
}

// Exactly one file is taken, into this target's slot only.
void winFileOpenPad::singleDrop(clsDropTarget *target, int slot, const QList<QUrl> &items)
{
    guarded(slot == 1 ? "Canvas1_DropObject" : "Canvas2_DropObject", [&] {
        // A drop of several items is passed over without a message; the resting picture still
        // comes back.
        if (items.size() == 1 && items.at(0).isLocalFile()) {
            const QString path = items.at(0).toLocalFile();
            const PdfCheck check = checkPDF(path);
            if (check == PdfCheck::Pdf) {
                ifControlWindowRole &controlWindow = modRoles::get<ifControlWindowRole>();
                if (slot == 1)
                    controlWindow.loadPDF1(path);
                else
                    controlWindow.loadPDF2(path);
            } else {
                tellWhatIsWrong(path, check);
            }
        }
        // clsDropTarget leaves the picture alone after a drop, so it is reset here, after a
        // refused file too.
        target->onRest();
    });
}

// The first two items, ordered by the rule in force; both must be PDF documents or
// neither is loaded. Later items are ignored.
void winFileOpenPad::bothDrop(const QList<QUrl> &items)
{
    guarded("Canvas3_DropObject", [&] {
        const auto finish = [this] { mCanvas3->onRest(); };
        if (items.size() < 2 || !items.at(0).isLocalFile() || !items.at(1).isLocalFile())
            return finish();
        const QString a = items.at(0).toLocalFile();
        const QString b = items.at(1).toLocalFile();
        if (a.isEmpty() || b.isEmpty() || !mFacts->exists(a) || !mFacts->exists(b))
            return finish();
        const DropPick pick = pickPDF1(mPDF1SelectionOp, a, b, *mFacts);
        const PdfCheck checkA = checkPDF(a);
        const PdfCheck checkB = checkPDF(b);
        // One message at most, and unreadable comes first: if a is a text file and b cannot be
        // read, the user hears about b.
        if (checkA == PdfCheck::Unreadable)
            tellWhatIsWrong(a, checkA);
        else if (checkB == PdfCheck::Unreadable)
            tellWhatIsWrong(b, checkB);
        else if (checkA == PdfCheck::NotPdf && checkB == PdfCheck::NotPdf)
            oops("Neither dropped file appears to be a PDF file.");
        else if (checkA == PdfCheck::NotPdf)
            tellWhatIsWrong(a, checkA);
        else if (checkB == PdfCheck::NotPdf)
            tellWhatIsWrong(b, checkB);
        else {
            // A pick other than Second keeps the dropped order. With new.pdf dropped ahead of
            // old.pdf and a pick of Second, old.pdf is loaded as PDF 1 and new.pdf as PDF 2.
            const bool aFirst = pick != DropPick::Second;
            modRoles::get<ifControlWindowRole>().loadPDF1(aFirst ? a : b);
            modRoles::get<ifControlWindowRole>().loadPDF2(aFirst ? b : a);
        }
        finish();
    });
}
