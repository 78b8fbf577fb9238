#pragma once
// "Quorvel Control": the floating palette from which the user drives a comparison.
// It names the two documents (Browse buttons and drop targets; loadPDF1/loadPDF2 are
// also how the rest of the program loads documents), moves through the page pairs,
// holds the comparison settings and the action buttons, and follows the coordinator
// as an observer. Its form is built once, in the constructor, in a fixed order: each
// control is made, named, given its settings and then bound to its handlers. A
// failing step stops the build and the constructor throws: there is then no window.
// Main thread only; one instance (clsControlWindowRole owns it).
#include "engine/coordinator/ifPDFRasterizationObserver.h"
#include "windows/workaroundWindow.h"

#include <QColor>
#include <QImage>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class ControllerCanvas;
class ImageWell;
class QAction;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMimeData;
class QPainter;
class QPushButton;
class cls9Point;
class clsRasterizationManager;
class contPageSelector;
class contSensitivtySlider;
class myBevelButton;
class myButton;

class winController : public workaroundWindow, public ifPDFRasterizationObserver {
public:
    // The content area's width and its three heights (full, half, the top strip).
    static constexpr int kWidth = 357;
    static constexpr int kFullHeight = 722;
    static constexpr int kHalfHeight = 286;
    static constexpr int kStripHeight = 22;

    // The open-file dialog: (title and prompt, folder to start in or empty) -> the
    // chosen file, empty when cancelled. Tests hand in their own.
    using FileChooser = std::function<QString(QWidget *parent, const QString &title, const QString &folder)>;

    // Builds the form, opens the controls, then the window itself. The coordinator is
    // the program's one unless given.
    explicit winController(std::shared_ptr<clsRasterizationManager> manager = nullptr);
    ~winController() override;

    // Lets a test fail the form at the control of that name (called as each control
    // has been named and set up, before its handlers are bound). Empty otherwise.
    static inline std::function<void(const QString &name)> formStepHook;

    void setFileChooser(FileChooser chooser) { mChooseFile = std::move(chooser); }
    clsRasterizationManager *manager() const { return mManager.get(); }

    // The height of the content area (below a menu bar, if any) and its change by code.
    int contentHeight() const;
    void setContentHeight(int height);
    // At quit only: runs the closing (preferences, unsubscribing) and lets the window go.
    void closeForQuit();

    // --- documents and pages ----------------------------------------------------------
    void loadPDF1(const std::optional<QString> &path);
    void loadPDF2(const std::optional<QString> &path);
    void setNumPages();
    void MoveFirst();
    void MoveLast();
    void MoveNext();
    void MovePrevious();

    // --- enabling -----------------------------------------------------------------------
    void enableControls();
    void enableMappingButon();
    void SetAllControlsEnabled(bool enable);

    // --- the coordinator's notifications (settings ones in the settings block) -----------
    void autoCheckCancelled(bool clearList) override;
    void autoCheckComplete(const std::vector<double> &results) override;
    void clear() override;
    void picReady(const clsRasterizationResult &result) override;

    // --- the form ------------------------------------------------------------------------
    void Layout();
    void CreateControls();
    void _CreateControls0();
    void _CreateControls1();

    // --- controls, in creation order ----------------------------------------------------
    QGroupBox *GroupBox5() const { return mGroupBox5; }
    contPageSelector *contPageSelector1() const { return mcontPageSelector1; }
    QGroupBox *GroupBox1() const { return mGroupBox1; }
    QPushButton *PushButton3() const { return mPushButton3; }
    QLabel *stPath1() const { return mstPath1; }
    QGroupBox *GroupBox2() const { return mGroupBox2; }
    QPushButton *PushButton4() const { return mPushButton4; }
    QLabel *stPath2() const { return mstPath2; }
    QGroupBox *GroupBox4() const { return mGroupBox4; }
    QLabel *stTolerance() const { return mstTolerance; }
    QLabel *stRes2() const { return mstRes2; }
    QLabel *stReduceJitter() const { return mstReduceJitter; }
    QCheckBox *cbHiliteDiffs() const { return mcbHiliteDiffs; }
    ImageWell *ImageWell1() const { return mImageWell1; }
    QLabel *stHighlight() const { return mstHighlight; }
    contSensitivtySlider *contSensitivtySlider1() const { return mcontSensitivtySlider1; }
    myBevelButton *myBBMode() const { return mmyBBMode; }
    myBevelButton *myBBReduceJitter() const { return mmyBBReduceJitter; }
    QLabel *stRes1() const { return mstRes1; }
    myBevelButton *myBBRes() const { return mmyBBRes; }
    QLabel *stRes() const { return mstRes; }
    QCheckBox *cbColorManage() const { return mcbColorManage; }
    QPushButton *pbResetComparisonSettings() const { return mpbResetComparisonSettings; }
    QPushButton *pbResetComparisonSettings1() const { return mpbResetComparisonSettings1; }
    QPushButton *pbAutocheck() const { return mpbAutocheck; }
    QPushButton *pbClear() const { return mpbClear; }
    QGroupBox *GroupBox6() const { return mGroupBox6; }
    QPushButton *pbMapping() const { return mpbMapping; }
    QLabel *LabelMappingStats() const { return mLabelMappingStats; }
    QGroupBox *GroupBox7() const { return mGroupBox7; }
    cls9Point *cls9Point1() const { return mcls9Point1; }
    QLabel *stBox() const { return mstBox; }
    QLabel *stBox1() const { return mstBox1; }
    myBevelButton *bbAlignAndScaleByPoints() const { return mbbAlignAndScaleByPoints; }
    myBevelButton *bbAlignByPoints() const { return mbbAlignByPoints; }
    QLineEdit *tfPDF2Scale() const { return mtfPDF2Scale; }
    QLabel *Label4() const { return mLabel4; }
    QLineEdit *tfPDF1Scale() const { return mtfPDF1Scale; }
    QLabel *Label1() const { return mLabel1; }
    myBevelButton *bbSetPDFScalesAndRots() const { return mbbSetPDFScalesAndRots; }
    ControllerCanvas *Canvas2() const { return mCanvas2; }
    QLabel *Label2() const { return mLabel2; }
    QLabel *Label3() const { return mLabel3; }
    myBevelButton *bbManualCrop() const { return mbbManualCrop; }
    myBevelButton *myBBAlign2Box() const { return mmyBBAlign2Box; }
    myBevelButton *myBBBox2Rasterize() const { return mmyBBBox2Rasterize; }
    myBevelButton *myBBPDF1Rot() const { return mmyBBPDF1Rot; }
    myBevelButton *myBBPDF2Rot() const { return mmyBBPDF2Rot; }
    ControllerCanvas *Canvas3() const { return mCanvas3; }
    QPushButton *pbResetAlignAndScale() const { return mpbResetAlignAndScale; }
    myBevelButton *myBBUnits() const { return mmyBBUnits; }
    myButton *myButton1() const { return mmyButton1; }
    QCheckBox *cbKeepViewerOpen() const { return mcbKeepViewerOpen; }
    QLabel *Label5() const { return mLabel5; }
    QLabel *stUnits() const { return mstUnits; }

    // --- handlers of documents, pages and the action buttons ---------------------------
    void contPageSelector1_valueChanged(int64_t page);
    void contPageSelector1_Open3();
    void GroupBox1_Open();
    void GroupBox1_DropObject(const QMimeData *item);
    void PushButton3_Action();
    void PushButton3_Open();
    void stPath1_Open() {}
    void GroupBox2_Open();
    void GroupBox2_DropObject(const QMimeData *item);
    void PushButton4_Action();
    void PushButton4_Open();
    void pbAutocheck_Action();
    void pbAutocheck_Open();
    void pbClear_Action();
    void pbClear_Open();
    void myButton1_Action();
    void myButton1_Open2();
    void cbKeepViewerOpen_Action();

    // ===== settings handlers ===============================================================
    // The comparison settings, the boxes, scale and rotation, the units, the anchor and
    // the page mapping. Their bodies live with the settings code.
    void cbHiliteDiffs_Action();
    bool ImageWell1_MouseDown(int x, int y);
    void ImageWell1_MouseUp(int x, int y);
    void contSensitivtySlider1_valueChanged(double value);
    void myBBMode_Open();
    void myBBMode_MenuAction(QAction *item);
    void myBBReduceJitter_Open();
    void myBBReduceJitter_MenuAction(QAction *item);
    void myBBRes_Open();
    void myBBRes_MenuAction(QAction *item);
    void cbColorManage_Action();
    void pbResetComparisonSettings_Action();
    void pbResetComparisonSettings_Open();
    void pbResetComparisonSettings1_Action();
    void pbResetComparisonSettings1_Open();
    void pbMapping_Action();
    void pbMapping_Open();
    void cls9Point1_modeChanged(int64_t mode);
    void cls9Point1_open2();
    void bbAlignAndScaleByPoints_Open();
    void bbAlignAndScaleByPoints_MenuAction(QAction *item);
    void bbAlignByPoints_Open();
    void bbAlignByPoints_MenuAction(QAction *item);
    void tfPDF2Scale_TextChange();
    void tfPDF1Scale_TextChange();
    void bbSetPDFScalesAndRots_Action();
    void Canvas2_Paint(QPainter &g);
    void myBBPDF1Rot_Open();
    void myBBPDF1Rot_MenuAction(QAction *item);
    void myBBPDF2Rot_Open();
    void myBBPDF2Rot_MenuAction(QAction *item);
    void Canvas3_Paint(QPainter &g);
    void pbResetAlignAndScale_Action();
    void pbResetAlignAndScale_Open();
    void bbManualCrop_Action();
    void myBBAlign2Box_MenuAction(QAction *item);
    void myBBBox2Rasterize_MenuAction(QAction *item);
    void myBBUnits_Open();
    void myBBUnits_MenuAction(QAction *item);
    // Window methods of the settings.
    void paramsChanged() override;
    void uomChanged(qint64 uom) override;
    void updatePageMapping() override;
    void pdfOpened(qint64 pdfNum) override;
    void buildResPopup();
    void buildBoxesPopUps();
    void colorizeScaleFields();
    void createBBPics();
    void fillImageWell(const QColor &color1, const std::optional<QColor> &color2 = std::nullopt);
    void doCustomCrop();
    void doCustomAlignment();
    void doCustomAlignmentWithRects();
    void doCustomAlignAndScale();
    void doCustomAlignAndScaleWithRects();
    // ===== end of settings handlers ========================================================

    // Shared by the window's parts: true while the window writes the coordinator's
    // values into its own controls (the handlers then hand nothing back).
    bool mUIUpdateInProgress = false;
    QImage mBevelButtonPicRed;
    QImage mBevelButtonPicGray;
    // The row last chosen in "Align to Box" (a position over all its rows).
    int64_t mLastSelectedStandardCrop2BoxListIndex = 0;

protected:
    void Event_close() override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Runs the controls' own open handlers, in creation order, before Event_Open.
    void openControls();
    void Event_Open();
    void Event_Activate();
    void Event_MovedOrResized();
    // The documents' twin paths.
    void loadPDF(qint64 pdfNum, const std::optional<QString> &path);
    void showDocumentName(qint64 pdfNum);
    void dropOn(qint64 pdfNum, const QMimeData *item);
    void browse(qint64 pdfNum);
    // The page-box row the alignment box goes back to after a clear.
    int64_t alignBoxAfterClear() const;
    // A control was named and set up: the form's step test point.
    void built(QWidget *control, const QString &name);

    std::shared_ptr<clsRasterizationManager> mManager;
    FileChooser mChooseFile;
    QWidget *mContent = nullptr;
    bool mOpened = false;
    bool mQuitting = false;
    bool mSubscribed = false;
    qint64 mListedPageCount = -1;  // the pages the selector lists
    // The file asked for each slot, until it is open there: the check shown is of the
    // documents the slots hold, and ends only once another is in (a refused file
    // leaves it as it was).
    std::optional<QString> mAskedFile[2];

    QGroupBox *mGroupBox5 = nullptr;
    contPageSelector *mcontPageSelector1 = nullptr;
    QGroupBox *mGroupBox1 = nullptr;
    QPushButton *mPushButton3 = nullptr;
    QLabel *mstPath1 = nullptr;
    QGroupBox *mGroupBox2 = nullptr;
    QPushButton *mPushButton4 = nullptr;
    QLabel *mstPath2 = nullptr;
    QGroupBox *mGroupBox4 = nullptr;
    QLabel *mstTolerance = nullptr;
    QLabel *mstRes2 = nullptr;
    QLabel *mstReduceJitter = nullptr;
    QCheckBox *mcbHiliteDiffs = nullptr;
    ImageWell *mImageWell1 = nullptr;
    QLabel *mstHighlight = nullptr;
    contSensitivtySlider *mcontSensitivtySlider1 = nullptr;
    myBevelButton *mmyBBMode = nullptr;
    myBevelButton *mmyBBReduceJitter = nullptr;
    QLabel *mstRes1 = nullptr;
    myBevelButton *mmyBBRes = nullptr;
    QLabel *mstRes = nullptr;
    QCheckBox *mcbColorManage = nullptr;
    QPushButton *mpbResetComparisonSettings = nullptr;
    QPushButton *mpbResetComparisonSettings1 = nullptr;
    QPushButton *mpbAutocheck = nullptr;
    QPushButton *mpbClear = nullptr;
    QGroupBox *mGroupBox6 = nullptr;
    QPushButton *mpbMapping = nullptr;
    QLabel *mLabelMappingStats = nullptr;
    QGroupBox *mGroupBox7 = nullptr;
    cls9Point *mcls9Point1 = nullptr;
    QLabel *mstBox = nullptr;
    QLabel *mstBox1 = nullptr;
    myBevelButton *mbbAlignAndScaleByPoints = nullptr;
    myBevelButton *mbbAlignByPoints = nullptr;
    QLineEdit *mtfPDF2Scale = nullptr;
    QLabel *mLabel4 = nullptr;
    QLineEdit *mtfPDF1Scale = nullptr;
    QLabel *mLabel1 = nullptr;
    myBevelButton *mbbSetPDFScalesAndRots = nullptr;
    ControllerCanvas *mCanvas2 = nullptr;
    QLabel *mLabel2 = nullptr;
    QLabel *mLabel3 = nullptr;
    myBevelButton *mbbManualCrop = nullptr;
    myBevelButton *mmyBBAlign2Box = nullptr;
    myBevelButton *mmyBBBox2Rasterize = nullptr;
    myBevelButton *mmyBBPDF1Rot = nullptr;
    myBevelButton *mmyBBPDF2Rot = nullptr;
    ControllerCanvas *mCanvas3 = nullptr;
    QPushButton *mpbResetAlignAndScale = nullptr;
    myBevelButton *mmyBBUnits = nullptr;
    myButton *mmyButton1 = nullptr;
    QCheckBox *mcbKeepViewerOpen = nullptr;
    QLabel *mLabel5 = nullptr;
    QLabel *mstUnits = nullptr;
};
