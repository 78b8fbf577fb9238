#include "windows/annotations/winPDFComments.h"

#include "engine/coordinator/clsRasterizationManager.h"
#include "engine/coordinator/modSingletonInstancesPDFManager.h"
#include "foundation/modRoles.h"
#include "foundation/modV4Globals.h"
#include "foundation/modV4WindowPlacement.h"
#include "foundation/roles/ifMenuRole.h"
#include "windows/annotations/AnnotationRowDelegate.h"

#include <QEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTreeWidget>

namespace {

const QString kPlacementKey = QStringLiteral("winPDFComments");

// The form's design size; the controls keep their distance to the edges they are
// locked to, measured in this size.
constexpr int kFormWidth = 535;
constexpr int kFormHeight = 500;

QLineEdit *detailField(QWidget *owner, const char *name)
{
    auto *field = new QLineEdit(owner);
    field->setObjectName(QLatin1String(name));
    field->setReadOnly(true);
    field->setFont(modV4Globals::smallSystemFont());
    return field;
}

QLabel *caption(QWidget *owner, const char *name, const QString &text)
{
    auto *label = new QLabel(text, owner);
    label->setObjectName(QLatin1String(name));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setFont(modV4Globals::smallSystemFont());
    return label;
}

}  // namespace

winPDFComments::winPDFComments(clsRasterizationManager *manager, QWidget *parent)
    : workaroundWindow(parent), mManager(manager)
{
    setObjectName(QStringLiteral("winPDFComments"));
    setWindowTitle(QStringLiteral("Comments"));
    setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint);
    setMinimumSize(400, 500);
    setMaximumSize(32000, 32000);
    setCentralWidget(new QWidget(this));
    // The controls follow the form, the window less its menu bar.
    centralWidget()->installEventFilter(this);
    modRoles::get<ifMenuRole>().installMainMenuBarOn(this);
    CreateControls();
    Layout();
}

winPDFComments::~winPDFComments()
{
    // Never the program's coordinator by way of its accessor: at quit it may be gone
    // (the observer base leaves every coordinator on its own anyway).
    if (mManager)
        mManager->unSubscribe(this);
}

clsRasterizationManager *winPDFComments::manager() const
{
    return mManager ? mManager : modSingletonInstances::thePDFManager().get();
}

void winPDFComments::CreateControls()
{
    QWidget *form = centralWidget();
    const QFont small = modV4Globals::smallSystemFont();

    mListbox1 = new QTreeWidget(form);
    mListbox1->setObjectName(QStringLiteral("Listbox1"));
    mListbox1->setFont(small);
    mListbox1->setColumnCount(4);
    mListbox1->setHeaderLabels({QStringLiteral("PDF "), QStringLiteral("#(Hidden)"), QStringLiteral("Date"),
                                QStringLiteral("Contents")});
    mListbox1->setRootIsDecorated(false);
    mListbox1->setItemsExpandable(false);
    mListbox1->setUniformRowHeights(true);
    mListbox1->setSortingEnabled(false);
    mListbox1->setSelectionMode(QAbstractItemView::SingleSelection);
    mListbox1->setSelectionBehavior(QAbstractItemView::SelectRows);
    mListbox1->setDragEnabled(false);
    mListbox1->setDragDropMode(QAbstractItemView::NoDragDrop);
    mListbox1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    mListbox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mListbox1->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mListbox1->setItemDelegate(new AnnotationRowDelegate(mListbox1));
    QHeaderView *header = mListbox1->header();
    header->setMinimumSectionSize(0);
    header->setSectionsMovable(false);
    header->setSortIndicatorShown(false);
    header->setStretchLastSection(true);
    header->resizeSection(0, 36);
    header->resizeSection(1, 0);
    header->resizeSection(2, 140);
    QObject::connect(mListbox1, &QTreeWidget::itemSelectionChanged, this, [this] { Listbox1_Change(); });
    // A double-click anywhere in the list: below the rows it still means the selected one.
    mListbox1->viewport()->installEventFilter(this);

    mGroupBox1 = new QGroupBox(QStringLiteral("Details"), form);
    mGroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    mGroupBox1->setFont(small);
    mTfType1 = detailField(mGroupBox1, "tfType1");
    mTfDate1 = detailField(mGroupBox1, "tfDate1");
    mTfUser1 = detailField(mGroupBox1, "tfUser1");
    mStaticText4 = caption(mGroupBox1, "StaticText4", QStringLiteral("Type:"));
    mStaticText5 = caption(mGroupBox1, "StaticText5", QStringLiteral("Date:"));
    mStaticText6 = caption(mGroupBox1, "StaticText6", QStringLiteral("User:"));
    mTaContents1 = new QPlainTextEdit(mGroupBox1);
    mTaContents1->setObjectName(QStringLiteral("taContents1"));
    mTaContents1->setReadOnly(true);
    mTaContents1->setFont(small);
    mTaContents1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    mTaContents1->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    mTaContents1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    mTaContents1->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);

    mStaticText1 = new QLabel(
        QStringLiteral("Double-click a comment above to zoom in on it and center it in the viewer windows"), form);
    mStaticText1->setObjectName(QStringLiteral("StaticText1"));
    QFont italic = small;
    italic.setItalic(true);
    mStaticText1->setFont(italic);
    mStaticText1->setWordWrap(true);
    mStaticText1->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    // The list first, then the details box: its contents, then type, date and user.
    setTabOrder(mListbox1, mTaContents1);
    setTabOrder(mTaContents1, mTfType1);
    setTabOrder(mTfType1, mTfDate1);
    setTabOrder(mTfDate1, mTfUser1);
}

void winPDFComments::Layout()
{
    resize(kFormWidth, kFormHeight);
    placeControls();
}

bool winPDFComments::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == centralWidget() && event->type() == QEvent::Resize)
        placeControls();
    else if (mListbox1 && watched == mListbox1->viewport() && event->type() == QEvent::MouseButtonDblClick)
        Listbox1_DoubleClick();
    return workaroundWindow::eventFilter(watched, event);
}

void winPDFComments::placeControls()
{
    if (!mListbox1)
        return;
    const QSize form = centralWidget()->size();
    const int dx = form.width() - kFormWidth;
    const int dy = form.height() - kFormHeight;
    mListbox1->setGeometry(20, 38, std::max(0, 495 + dx), std::max(0, 300 + dy));
    mStaticText1->setGeometry(20, 339 + dy, std::max(0, 497 + dx), 37);
    mGroupBox1->setGeometry(20, 377 + dy, std::max(0, 495 + dx), 103);
    // Inside the box, placed relative to it: the box follows the bottom edge.
    const QPoint box(20, 377);
    mTfType1->setGeometry(QRect(QPoint(61, 401) - box, QSize(143, 20)));
    mTfDate1->setGeometry(QRect(QPoint(61, 425) - box, QSize(143, 20)));
    mTfUser1->setGeometry(QRect(QPoint(61, 449) - box, QSize(143, 20)));
    mStaticText4->setGeometry(QRect(QPoint(25, 401) - box, QSize(32, 20)));
    mStaticText5->setGeometry(QRect(QPoint(25, 425) - box, QSize(32, 20)));
    mStaticText6->setGeometry(QRect(QPoint(25, 449) - box, QSize(32, 20)));
    mTaContents1->setGeometry(QRect(QPoint(213, 401) - box, QSize(std::max(0, 294 + dx), 69)));
}

void winPDFComments::Event_Open()
{
    if (mOpened)
        return;
    modV4ClassExtenders::adjustControls(this);
    if (clsRasterizationManager *m = manager())
        m->subscribe(this);
    // Never placed before: every key counts as 0, so the window takes its minimum
    // size (with its top at 50), and opens beside the control window, not over it,
    // leaving the other tool windows, the viewers' bars and the marks it lists in view
    // where any place does, and over the viewers' controls and pictures as little as it
    // can. A stored place is weighed by the same rule.
    if (modV4Globals::gThePrefs) {
        if (modV4Globals::hasStoredPlacement(kPlacementKey)) {
            modV4Globals::restoreToolWindowPlace(this, kPlacementKey, true);
        } else {
            modV4Globals::restoreWindowSizeAndPos(this, kPlacementKey, false);
            modV4Globals::placeNewWindow(this, true);
        }
    }
    mOpened = true;
    newPage();
}

void winPDFComments::Event_close()
{
    // Switching the choice off asks the accessor to close this window again; from
    // here on it counts as gone, so that request finds nothing to do.
    if (mClosed)
        return;
    mClosed = true;
    if (clsRasterizationManager *m = manager()) {
        m->setShowAnnotations(false);
        m->unSubscribe(this);
    }
}

void winPDFComments::paramsChanged()
{
    clsRasterizationManager *m = manager();
    if (!m || mClosed)
        return;
    if (m->getRasterParams().showAnnotations())
        show();
    else
        hide();
}

void winPDFComments::savePlacement()
{
    // The restore of the opening is not stored (the placement helper knows it).
    if (mOpened && !mClosed && modV4Globals::gThePrefs)
        modV4Globals::saveWindowSizeAndPos(this, kPlacementKey);
}

void winPDFComments::moveEvent(QMoveEvent *event)
{
    workaroundWindow::moveEvent(event);
    savePlacement();
}

void winPDFComments::resizeEvent(QResizeEvent *event)
{
    workaroundWindow::resizeEvent(event);
    savePlacement();
}
