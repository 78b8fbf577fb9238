#include "windows/progress/winProgress.h"

#include "controls/containerOKCancel.h"
#include "engine/coordinator/clsRasterizationManager.h"
#include "engine/coordinator/modSingletonInstancesPDFManager.h"
#include "foundation/QuitKey.h"
#include "foundation/modV4WindowPlacement.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace {

int toInt(qint64 v)
{
    return static_cast<int>(std::clamp<qint64>(v, 0, std::numeric_limits<int>::max()));
}

}  // namespace

winProgress::winProgress(clsRasterizationManager *manager, QWidget *parent)
    : workaroundDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      mManager(manager ? manager : modSingletonInstances::thePDFManager().get())
{
    if (!mManager)
        throw std::runtime_error("winProgress - there is no coordinator");
    setWindowTitle(QStringLiteral("Progress"));
    setSizeGripEnabled(false);
    // Modal to keep the user from changing the comparison under the check, yet shown
    // without waiting: the check runs from the event loop, never inside this dialog.
    setWindowModality(Qt::ApplicationModal);
    // The quit cancels the check, whose report is then written as far as it got.
    mQuitKey = qv::quitKey(this);
    CreateControls();
    placeControls(false);
    mcontainerOKCancel1->ensureOpened();
    Event_Open();
}

winProgress::~winProgress() = default;

void winProgress::CreateControls()
{
    mLabel1 = new QLabel(this);
    mLabel1->setObjectName(QStringLiteral("Label1"));
    mLabel1->setGeometry(20, 14, 353, 24);
    QFont bold = modV4Globals::smallSystemFont();
    bold.setBold(true);
    mLabel1->setFont(bold);
    mLabel1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // A long text wraps inside the label's fixed area; the label never grows.
    mLabel1->setWordWrap(true);
    mLabel1->setTextInteractionFlags(Qt::NoTextInteraction);

    mLabelPartialReport = new QLabel(this);
    mLabelPartialReport->setObjectName(QStringLiteral("LabelPartialReport"));
    mLabelPartialReport->setFont(modV4Globals::smallSystemFont());
    mLabelPartialReport->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    mLabelPartialReport->setWordWrap(true);
    mLabelPartialReport->setTextInteractionFlags(Qt::NoTextInteraction);
    mLabelPartialReport->hide();

    mProgressBar1 = new QProgressBar(this);
    mProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    mProgressBar1->setRange(0, 100);
    mProgressBar1->setValue(0);
    // The count shows once the check has told it; until then the bar's 100 is no count.
    mProgressBar1->setFormat(QStringLiteral("%v of %m"));
    mProgressBar1->setTextVisible(false);

    mcontainerOKCancel1 = new containerOKCancel(this);
    mcontainerOKCancel1->setObjectName(QStringLiteral("containerOKCancel1"));
    mcontainerOKCancel1->okText = QStringLiteral("OK");
    mcontainerOKCancel1->cancelText = QStringLiteral("Cancel");
    QWidget::setTabOrder(mcontainerOKCancel1->PushButton1(), mcontainerOKCancel1->PushButton2());

    connect(mcontainerOKCancel1, &containerOKCancel::cancelPushed, this, [this] { containerOKCancel1_cancelPushed(); });
    connect(mcontainerOKCancel1, &containerOKCancel::okPushed, this, [this] { containerOKCancel1_okPushed(); });
}

void winProgress::placeControls(bool withNote)
{
    const int note = withNote ? 52 : 0;
    setFixedSize(393, 122 + note);
    mLabel1->setGeometry(20, 14, 353, 24);
    mLabelPartialReport->setGeometry(20, 40, 353, note - 4);
    mLabelPartialReport->setVisible(withNote);
    mProgressBar1->setGeometry(20, 50 + note, 353, 20);
    mcontainerOKCancel1->setGeometry(201, 82 + note, 180, 23);
}

// --- life cycle -------------------------------------------------------------------------

void winProgress::Event_Open()
{
    // Subscribed while it is made, so the caller's run is followed from its start.
    mManager->subscribe(this);
    mSubscribed = true;
}

void winProgress::Event_close()
{
    mClosed = true;
    if (mSubscribed) {
        mManager->unSubscribe(this);
        mSubscribed = false;
    }
}

bool winProgress::runOn() const
{
    return mcontainerOKCancel1->PushButton1()->isEnabled() && !mcontainerOKCancel1->PushButton2()->isEnabled();
}

void winProgress::closeEvent(QCloseEvent *event)
{
    // The window manager's close (the dialog has no close button, but Alt+F4 and
    // window lists still send one) means "stop" while the check runs: it cancels, and
    // the dialog stays to say so. The program's own closes always close.
    if (event->spontaneous() && runOn()) {
        event->ignore();
        containerOKCancel1_cancelPushed();
        return;
    }
    workaroundDialog::closeEvent(event);
}

void winProgress::keyPressEvent(QKeyEvent *event)
{
    // Escape presses neither button: a run ends only by Cancel, a notice only by OK.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        return;
    }
    workaroundDialog::keyPressEvent(event);
}

void winProgress::containerOKCancel1_cancelPushed()
{
    // Not refused without a running check: the answer enables OK, the way out of a
    // dialog whose check never started.
    mManager->cancelAutoCheck(false);
}

void winProgress::containerOKCancel1_okPushed()
{
    close();
}

// --- the run ------------------------------------------------------------------------------

void winProgress::doAutocheckWithExport(const modV4Globals::vhExportSettings &settings,
                                        std::shared_ptr<ifAutocheckReport> report)
{
    mcontainerOKCancel1->enableCancelButton(true);
    mcontainerOKCancel1->enableOKButton(false);
    placeControls(false);
    mProgressBar1->setTextVisible(false);
    mManager->doAutocheck(settings, std::move(report));
    show();
    raise();
}

void winProgress::updateLabel(const QString &text)
{
    // QLabel schedules its own repaint; nothing is drawn before the event loop paints.
    mLabel1->setText(text);
}

void winProgress::autoCheckProgress(qint64 numPages, qint64 currentPage, double, qint64, qint64)
{
    mcontainerOKCancel1->enableCancelButton(true);
    // A count of 0 would turn the bar into a busy indicator, and a pair past the count
    // is shown as the bar's end.
    const int maximum = std::max(1, toInt(numPages));
    mProgressBar1->setMaximum(maximum);
    mProgressBar1->setValue(std::min(maximum, toInt(currentPage)));
    mProgressBar1->setTextVisible(true);
}

void winProgress::autoCheckComplete(const std::vector<double> &)
{
    // Leaves the coordinator's list while it is being walked; the walk allows that.
    close();
}

void winProgress::autoCheckCancelled(bool)
{
    updateLabel(QStringLiteral("Process cancelled"));
    mcontainerOKCancel1->enableCancelButton(false);
    mcontainerOKCancel1->enableOKButton(true);
    mProgressBar1->setValue(0);
    // The bar at 0 counts nothing; the note says what the run left.
    mProgressBar1->setTextVisible(false);
    const std::optional<clsRasterizationManager::PartialReport> &partial = mManager->autoCheckPartialReport();
    if (!partial || partial->file.isEmpty()) {
        placeControls(false);
        return;
    }
    const QString path = QDir::toNativeSeparators(QFileInfo(partial->file).absoluteFilePath());
    // The path on a line of its own: one too long for it keeps its start and its name
    // (a path does not wrap), and the tip has it whole.
    const QString shown = mLabelPartialReport->fontMetrics().elidedText(path, Qt::ElideMiddle, 353 - 8);
    mLabelPartialReport->setText(QStringLiteral("A partial report of the first %1 of %2 page pairs was written to:\n%3")
                                     .arg(partial->pairs)
                                     .arg(partial->total)
                                     .arg(shown));
    mLabelPartialReport->setToolTip(path);
    placeControls(true);
}
