/*
 * Runs a modal dialog that fills its controls from a settings record, lets the user change them
 * and hands back what the controls show. Handlers report to mRules, which decides which layout row
 * is selected and which rows look enabled; updateUI carries those decisions to the list and the
 * picture. A record is put in with applySettingsToUI followed by updateUI, both when a run starts
 * and when a file is loaded. Because setting a control by code fires the handlers too,
 * mUIUpdateInProcess marks such fills. mCurrentSettings trails the controls and is refreshed
 * before a save.
 */
#include "windows/exportsettings/winExportSettings.h"

#include "controls/containerOKCancel.h"
#include "controls/modNamedPictures.h"
#include "foundation/modRoles.h"
#include "foundation/modV4Alerts.h"
#include "foundation/modV4Globals.h"
#include "foundation/modV4WindowPlacement.h"
#include "foundation/roles/ifApplicationRole.h"
#include "windows/exportsettings/ExportLayoutList.h"
#include "windows/exportsettings/ifExportSettingsFiles.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>

namespace {

const QString kLoadTitle = QStringLiteral("Please Choose a Quorvel Export Settings File");

QFont smallFont(bool underlined = false)
{
    QFont font = modV4Globals::smallSystemFont();
    font.setUnderline(underlined);
    return font;
}

QCheckBox *makeCheckBox(QWidget *parent, const QString &text, int left, int top)
{
    auto *box = new QCheckBox(text, parent);
    box->setFont(smallFont());
    box->setGeometry(left, top, 141, 20);
    return box;
}

QLabel *makeLabel(QWidget *parent, const QString &text, int left)
{
    auto *label = new QLabel(text, parent);
    label->setFont(smallFont(true));
    label->setGeometry(left, 20, 48, 20);
    return label;
}

QPushButton *makeFileButton(QWidget *parent, const QString &text, int top)
{
    auto *button = new QPushButton(text, parent);
    button->setFont(smallFont());
    button->setGeometry(20, top, 135, 20);
    // Return belongs to OK whichever button has the focus.
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

void showHideFloaters(bool show) { modRoles::get<ifApplicationRole>().showHideFloaters(show); }

}  // namespace

winExportSettings::winExportSettings(ifExportSettingsFiles &files, QWidget *parent)
    : workaroundDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                   Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint),
      mFiles(files), mAlertSound([] { QApplication::beep(); })
{
    setWindowTitle(QStringLiteral("Export Settings"));
    setFixedSize(362, 235);
    setSizeGripEnabled(false);
    setModal(true);
    // CreateControls has to come first: the two calls after it go through mcontainerOKCancel1,
    // which is null until then.
    CreateControls();
    mcontainerOKCancel1->ensureOpened();
    Event_Open();
}

winExportSettings::~winExportSettings() = default;

void winExportSettings::CreateControls()
{
    mcbSettings = makeCheckBox(this, QStringLiteral("Settings"), 20, 113);
    mcbDiff = makeCheckBox(this, QStringLiteral("Difference Image"), 20, 89);
    mcbPDF2 = makeCheckBox(this, QStringLiteral("PDF2 Image"), 20, 65);
    mcbPDF1 = makeCheckBox(this, QStringLiteral("PDF1 Image"), 20, 41);
    mLabel1 = makeLabel(this, QStringLiteral("Layout:"), 173);

    mCanvas1 = new QLabel(this);
    mCanvas1->setGeometry(287, 44, 55, 55);
    mCanvas1->setFocusPolicy(Qt::NoFocus);
    mCanvas1->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    mListbox1 = new ExportLayoutList(this);
    mListbox1->setFont(smallFont());
    mListbox1->setGeometry(173, 44, 111, 55);
    // The row number is what shownSettings stores as layoutMode, so the order of these texts is
    // part of the saved data: Quadrant is 0, Side-by-Side is 2. Moving a text would change what
    // stored numbers mean.
    mListbox1->addItems({QStringLiteral("Quadrant"), QStringLiteral("Stacked Vertically"),
                         QStringLiteral("Side-by-Side"), QStringLiteral("Single")});
    for (int row = 0; row < clsExportLayoutRules::kRowCount; ++row)
        mListbox1->setRowLooksEnabled(row, false);  // no rule has run: every row is refused

    mcbViewPDF = makeCheckBox(this, QStringLiteral("View PDF After Export"), 173, 113);
    mLabel2 = makeLabel(this, QStringLiteral("Include:"), 22);

    mcontainerOKCancel1 = new containerOKCancel(this);
    mcontainerOKCancel1->setGeometry(173, 192, 180, 23);

    mpbLoadSettings = makeFileButton(this, QStringLiteral("Load Export Settings..."), 160);
    mpbSaveSettings = makeFileButton(this, QStringLiteral("Save Export Settings..."), 192);

    // In reading order: the left column top to bottom, then the right one.
    modV4Globals::setTabChain({mcbPDF1, mcbPDF2, mcbDiff, mcbSettings, mpbLoadSettings, mpbSaveSettings, mListbox1,
                               mcbViewPDF, mcontainerOKCancel1->PushButton1(), mcontainerOKCancel1->PushButton2()});

    // Bound only now, so that the initial values above ran no handler.
    using S = modV4Globals::vhExportSettings;
    // Unlike clicked, toggled also fires when code calls setChecked. The fill in applySettingsToUI
    // and the refused uncheck in itemAction both count on their handlers running then.
    connect(mcbSettings, &QCheckBox::toggled, this, [this] { itemAction(mcbSettings, &S::includeSettings); });
    connect(mcbDiff, &QCheckBox::toggled, this, [this] { itemAction(mcbDiff, &S::includePDiff); });
    connect(mcbPDF2, &QCheckBox::toggled, this, [this] { itemAction(mcbPDF2, &S::includePDF2); });
    connect(mcbPDF1, &QCheckBox::toggled, this, [this] { itemAction(mcbPDF1, &S::includePDF1); });
    connect(mListbox1, &QListWidget::currentRowChanged, this, [this] { Listbox1_Change(); });
    connect(mcbViewPDF, &QCheckBox::toggled, this, [this] { cbViewPDF_Action(); });
    connect(mcontainerOKCancel1, &containerOKCancel::okPushed, this, [this] { containerOKCancel1_okPushed(); });
    connect(mcontainerOKCancel1, &containerOKCancel::cancelPushed, this,
            [this] { containerOKCancel1_cancelPushed(); });
    connect(mpbLoadSettings, &QPushButton::clicked, this, [this] { pbLoadSettings_Action(); });
    connect(mpbSaveSettings, &QPushButton::clicked, this, [this] { pbSaveSettings_Action(); });
}

void winExportSettings::Event_Open()
{
    mcontainerOKCancel1->setBOTHButtonCaptions(QStringLiteral("OK"), QStringLiteral("Cancel"));
}

// --- running the dialog ----------------------------------------------------------------

modV4Globals::vhExportSettings winExportSettings::getExportSettingsOK(const modV4Globals::vhExportSettings &settings,
                                                                      bool &cancelled)
{
    applySettingsToUI(settings);
    // Needed even after the fill: boxes that already have the wanted state emit no toggled, so the
    // fill may run no updateUI at all, and one that it does run comes before layoutModeApplied has
    // told the rules the new mode.
    updateUI();
    showHideFloaters(false);
    // Only OK confirms: a run ended by the title bar's close button is a cancel, and
    // the answer of an earlier run must not stand in for it.
    mOKPushed = false;
    exec();
    showHideFloaters(true);
    cancelled = !mOKPushed;
    if (!mOKPushed)
        return {};
    modV4Globals::vhExportSettings chosen = shownSettings();
    chosen.holdsValues = false;
    return chosen;
}

modV4Globals::vhExportSettings winExportSettings::shownSettings() const
{
    modV4Globals::vhExportSettings s;
    s.includePDF1 = mcbPDF1->isChecked();
    s.includePDF2 = mcbPDF2->isChecked();
    s.includePDiff = mcbDiff->isChecked();
    s.includeSettings = mcbSettings->isChecked();
    s.layoutMode = static_cast<int8_t>(selectedRow());
    s.launchPDFafterCreation = mcbViewPDF->isChecked();
    return s;
}

void winExportSettings::applySettingsToUI(const modV4Globals::vhExportSettings &settings)
{
    // The boxes are set first and the row last, because a box that changes runs itemAction and
    // with it updateUI, which may pick a row from a half-filled set of boxes. Going from PDF1
    // alone to PDF2 alone, for instance, passes through zero checked boxes.
    ++mUIUpdateInProcess;
    mcbPDF1->setChecked(settings.includePDF1);
    mcbPDF2->setChecked(settings.includePDF2);
    mcbDiff->setChecked(settings.includePDiff);
    mcbSettings->setChecked(settings.includeSettings);
    mcbViewPDF->setChecked(settings.launchPDFafterCreation);
    selectRow(clsExportLayoutRules::rowForLayoutMode(settings.layoutMode));
    --mUIUpdateInProcess;
    // Listbox1_Change returns early during the fill, so the rules did not hear of the new row from
    // the list and are told the mode here.
    mRules.layoutModeApplied(settings.layoutMode);
}

void winExportSettings::containerOKCancel1_okPushed()
{
    mOKPushed = true;
    accept();
}

void winExportSettings::containerOKCancel1_cancelPushed()
{
    mOKPushed = false;
    reject();
}

void winExportSettings::keyPressEvent(QKeyEvent *event)
{
    // The pair has no cancel button: Escape presses nothing.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        return;
    }
    workaroundDialog::keyPressEvent(event);
}

// --- layout rules --------------------------------------------------------------------

int winExportSettings::selectedRow() const { return mListbox1->selectedRow(); }

void winExportSettings::selectRow(int row) { mListbox1->selectRow(row); }

// Passes the number of checked items to the rules, 2 for PDF1 and PDF2 alone, then brings
// selection, row looks and picture in line with their answer.
void winExportSettings::updateUI()
{
    int checked = 0;
    for (const QCheckBox *box : {mcbPDF1, mcbPDF2, mcbDiff, mcbSettings})
        checked += box->isChecked() ? 1 : 0;
    ++mUIUpdateInProcess;
    if (const std::optional<int> row = mRules.rowToSelect(checked)) {
        selectRow(*row);
        mRules.selectionMade(selectedRow());
    }
    for (int row = 0; row < clsExportLayoutRules::kRowCount; ++row)
        mListbox1->setRowLooksEnabled(row, mRules.rowEnabled(row));
    // Listbox1_Change draws nothing while the count is above zero, so the picture is set here,
    // from the row the list now has.
    showLayoutPicture(selectedRow());
    --mUIUpdateInProcess;
}

void winExportSettings::Listbox1_Change()
{
    if (mUIUpdateInProcess > 0)
        return;
    const int row = selectedRow();
    // Three outcomes: a fallback row, which is selected and handled by the nested call; a refusal
    // without one, which leaves picture and record as they were; or acceptance, which updates
    // both.
    const clsExportLayoutRules::ChangeOutcome outcome = mRules.listChanged(row);
    if (outcome.fallbackRow) {
        selectRow(*outcome.fallbackRow);  // comes back here as a change of its own
        return;
    }
    if (!outcome.accepted)
        return;
    showLayoutPicture(row);
    mCurrentSettings.layoutMode = static_cast<int8_t>(row);
}

void winExportSettings::showLayoutPicture(int row)
{
    const QString name = clsExportLayoutRules::pictureNameForRow(row);
    if (name.isEmpty())
        return;
    const QImage picture = modNamedPictures::namedPicture(name);
    // Above a ratio of 1, so at 1.5 too, the @2x picture is tried; if there is none, the plain one
    // is used.
    const QImage sharp =
        devicePixelRatioF() > 1 ? modNamedPictures::namedPicture(name + QStringLiteral("@2x")) : QImage();
    QPixmap pixmap = QPixmap::fromImage(sharp.isNull() ? picture : sharp);
    // A 110-pixel-wide @2x picture then takes up 55 units, the width of mCanvas1; without the
    // ratio it would be drawn twice as large and cut off.
    if (!sharp.isNull())
        pixmap.setDevicePixelRatio(2);
    mCanvas1->setPixmap(pixmap);
    mShownPicture = name;
}

// --- item check boxes -----------------------------------------------------------------

void winExportSettings::itemAction(QCheckBox *box, bool modV4Globals::vhExportSettings::*field)
{
    // During a fill the record is left alone and nothing is refused, since having no box checked
    // may be a passing state there. The rules and the looks still follow.
    if (mUIUpdateInProcess > 0) {
        updateUI();
        return;
    }
    // The box has already changed when toggled arrives, so an unwanted uncheck is undone, not
    // prevented. With PDF1 as the sole checked item, unchecking it gives anotherChecked false; on
    // refusal the box is checked again and the code below stores true.
    if (!box->isChecked()) {
        bool anotherChecked = false;
        for (const QCheckBox *other : {mcbPDF1, mcbPDF2, mcbDiff, mcbSettings})
            anotherChecked = anotherChecked || (other != box && other->isChecked());
        if (clsExportLayoutRules::refuseUncheck(false, anotherChecked)) {
            mAlertSound();
            box->setChecked(true);  // runs this handler again, which finds it checked
        }
    }
    mCurrentSettings.*field = box->isChecked();
    updateUI();
}

void winExportSettings::cbViewPDF_Action()
{
    mCurrentSettings.launchPDFafterCreation = mcbViewPDF->isChecked();
    updateUI();
}

// --- settings files -------------------------------------------------------------------

void winExportSettings::pbLoadSettings_Action()
{
    showHideFloaters(false);
    const QString file = mFiles.chooseFileToLoad(kLoadTitle, kLoadTitle, exportSettingsFileFilter());
    // An empty name or a file that is gone leaves the dialog as it was, without a message; so does
    // a record with holdsValues false.
    if (!file.isEmpty() && QFileInfo::exists(file)) {
        const modV4Globals::vhExportSettings loaded = mFiles.loadExportSettings(file);
        if (loaded.holdsValues) {
            applySettingsToUI(loaded);
            // The layout rules see the loaded items too, as when the dialog opens.
            updateUI();
            modV4Globals::gLastUsedExportSettings = loaded;
        }
    }
    showHideFloaters(true);
}

void winExportSettings::pbSaveSettings_Action()
{
    ExportSettingsSaveRequest request;
    request.initialFolder = modV4Globals::rememberedFolderOrDocuments(modV4Globals::gLastUsedSaveFolder);
    request.prompt = QStringLiteral("Save Current Export Settings As:");
    request.suggestedName = QStringLiteral("Quorvel Export Settings.qrvle");
    request.title = QStringLiteral("Save As");
    request.nameFilter = exportSettingsFileFilter();
    showHideFloaters(false);
    // shownSettings builds a new record and does not set holdsValues, so the flag is carried over
    // by hand.
    const bool holdsValues = mCurrentSettings.holdsValues;
    // A load fills the controls but does not write the items or the layout to mCurrentSettings;
    // taking everything from the controls here makes the file match what is shown.
    mCurrentSettings = shownSettings();
    mCurrentSettings.holdsValues = holdsValues;
    const QString file = mFiles.chooseFileToSave(request);
    if (!file.isEmpty()) {
        QString errorText;
        if (mFiles.saveExportSettingsOK(mCurrentSettings, file, errorText)) {
            // Remembered after a successful write, with holdsValues set on the copy;
            // mCurrentSettings keeps its own flag.
            modV4Globals::gLastUsedExportSettings = mCurrentSettings;
            modV4Globals::gLastUsedExportSettings.holdsValues = true;
        } else {
            modV4Globals::doErrorAlert(QStringLiteral("Sorry; an error occured in saving the file:"), errorText,
                                       nullptr, true);
        }
    }
    showHideFloaters(true);
}
