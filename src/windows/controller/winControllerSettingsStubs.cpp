// The settings handlers' bodies until the settings code takes them over: each
// leaves the window and the coordinator as they are.
#include "windows/controller/winController.h"

// A member function may have only one ordinary definition in a program, so this file cannot be
// linked together with a file that defines any of the same members. A handler that gets its body
// elsewhere has to lose its line here, and each signature must keep matching its declaration in
// the class.
void winController::cbHiliteDiffs_Action() {}
// The one member here that returns something: every press gets false, wherever it lands.
bool winController::ImageWell1_MouseDown(int, int) { return false; }
void winController::ImageWell1_MouseUp(int, int) {}
void winController::contSensitivtySlider1_valueChanged(double) {}
void winController::myBBMode_Open() {}
void winController::myBBMode_MenuAction(QAction *) {}
void winController::myBBReduceJitter_Open() {}
void winController::myBBReduceJitter_MenuAction(QAction *) {}
void winController::myBBRes_Open() {}
void winController::myBBRes_MenuAction(QAction *) {}
void winController::cbColorManage_Action() {}
void winController::pbResetComparisonSettings_Action() {}
void winController::pbResetComparisonSettings_Open() {}
void winController::pbResetComparisonSettings1_Action() {}
void winController::pbResetComparisonSettings1_Open() {}
void winController::pbMapping_Action() {}
void winController::pbMapping_Open() {}
void winController::cls9Point1_modeChanged(int64_t) {}
void winController::cls9Point1_open2() {}
void winController::bbAlignAndScaleByPoints_Open() {}
void winController::bbAlignAndScaleByPoints_MenuAction(QAction *) {}
void winController::bbAlignByPoints_Open() {}
void winController::bbAlignByPoints_MenuAction(QAction *) {}
void winController::tfPDF2Scale_TextChange() {}
void winController::tfPDF1Scale_TextChange() {}
void winController::bbSetPDFScalesAndRots_Action() {}
// The painter is left untouched, so no bracket appears on this canvas or on Canvas3.
void winController::Canvas2_Paint(QPainter &) {}
void winController::myBBPDF1Rot_Open() {}
void winController::myBBPDF1Rot_MenuAction(QAction *) {}
void winController::myBBPDF2Rot_Open() {}
void winController::myBBPDF2Rot_MenuAction(QAction *) {}
void winController::Canvas3_Paint(QPainter &) {}
void winController::pbResetAlignAndScale_Action() {}
void winController::pbResetAlignAndScale_Open() {}
void winController::bbManualCrop_Action() {}
void winController::myBBAlign2Box_MenuAction(QAction *) {}
void winController::myBBBox2Rasterize_MenuAction(QAction *) {}
void winController::myBBUnits_Open() {}
void winController::myBBUnits_MenuAction(QAction *) {}
// With this body a reported change rewrites no control, so the controls keep showing what they
// held before.
void winController::paramsChanged() {}
void winController::uomChanged(qint64) {}
void winController::updatePageMapping() {}
void winController::buildResPopup() {}
void winController::buildBoxesPopUps() {}
// Typing a scale or picking a rotation marks nothing as pending; the "Set" button keeps its state
// and picture.
void winController::colorizeScaleFields() {}
// Leaves mBevelButtonPicRed and mBevelButtonPicGray as they are, so code that uses them cannot
// count on a drawn picture.
void winController::createBBPics() {}
void winController::fillImageWell(const QColor &, const std::optional<QColor> &) {}
// This and the four below return nothing, so a caller cannot tell from the call that no crop or
// alignment took place.
void winController::doCustomCrop() {}
void winController::doCustomAlignment() {}
void winController::doCustomAlignmentWithRects() {}
void winController::doCustomAlignAndScale() {}
void winController::doCustomAlignAndScaleWithRects() {}
