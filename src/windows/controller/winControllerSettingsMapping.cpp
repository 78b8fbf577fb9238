// The page mapping ("Map", the summary under it and the split-pages rotation rule)
// and the alignment anchor.
#include "windows/controller/winController.h"

#include "controls/cls9Point.h"
#include "controls/myBevelButton.h"
#include "engine/coordinator/clsRasterizationManager.h"
#include "foundation/modDebug.h"
#include "foundation/modRoles.h"
#include "foundation/modV4Alerts.h"
#include "foundation/modV4WindowPlacement.h"
#include "windows/controller/settings/PageMapSummary.h"
#include "windows/controller/settings/ifControllerPickersRole.h"

#include <QLabel>
#include <QPushButton>

void winController::pbMapping_Open() { modV4Globals::setControlSize(mpbMapping, modV4Globals::Small); }

void winController::pbMapping_Action()
{
    clsRasterizationManager &m = *manager();
    // The editor works on both documents; "Map" is enabled only while both are loaded.
    if (m.getPDFsValid()) {
        const PageMapEdit edit = modRoles::get<ifControllerPickersRole>().getPageMapping();
        const std::vector<clsPageMapPtr> &maps = edit.maps;
        if (maps.size() == 2 && maps[0] && maps[1]) {
            // The editor's run let other work in: its maps fit only the documents, and
            // the maps, they were made from.
            if (const PageMapOrigin::Change change = edit.madeFor.changeIn(m); change != PageMapOrigin::Change::None) {
                modDebug::debug(QStringLiteral("winController.pbMapping_Action - the %1 changed while Map Pages was "
                                               "open; the edited maps were not set")
                                    .arg(change == PageMapOrigin::Change::Documents ? "documents" : "page maps"));
                modV4Globals::doErrorAlert(modPageMapSummary::mapsNotSetMessage(),
                                           modPageMapSummary::mapsNotSetExplanation(change), nullptr, false);
            } else {
                m.getPDF1()->setPageMap(maps[0]);
                m.getPDF2()->setPageMap(maps[1]);
                m.setPage(1);
            }
        }
    }
    updatePageMapping();
}

void winController::cls9Point1_modeChanged(int64_t mode)
{
    clsPDFRasterParams clone = manager()->getRasterParamsClone();
    clone.setAlign2Anchor(mode);
    manager()->setRasterParams(clone, true);
}

void winController::cls9Point1_open2() { mcls9Point1->setMode(manager()->getRasterParams().Align2Anchor()); }

void winController::updatePageMapping()
{
    clsRasterizationManager &m = *manager();
    if (!m.getPDFsValid())
        return;
    const clsPageMapPtr map1 = m.getPDF1PageMap(), map2 = m.getPDF2PageMap();
    if (map1 && map2)
        modPageMapSummary::showMappingStats(*mLabelMappingStats, modPageMapSummary::mappingStatsText(*map1, *map2));

    bool reset1 = false, reset2 = false;
    for (const qint64 doc : {qint64(1), qint64(2)}) {
        const clsDynaPDFMBSPtr pdf = doc == 1 ? m.getPDF1() : m.getPDF2();
        const clsPageMapPtr map = pdf ? pdf->getPageMap() : nullptr;
        const qint64 angle = doc == 1 ? m.getRasterParams().PDF1RotAngle() : m.getRasterParams().PDF2RotAngle();
        myBevelButton *popup = doc == 1 ? mmyBBPDF1Rot : mmyBBPDF2Rot;
        switch (modPageMapSummary::rotationRuleFor(map && map->areAnyPagesSplit(), angle)) {
        case modPageMapSummary::RotationRule::EnablePopup:
            popup->setEnabled(true);
            break;
        case modPageMapSummary::RotationRule::DisablePopup:
            popup->setEnabled(false);
            break;
        case modPageMapSummary::RotationRule::ResetToZero:
            modV4Globals::doErrorAlert(modPageMapSummary::splitPagesMessage(),
                                       modPageMapSummary::splitPagesExplanation(doc), nullptr, false);
            (doc == 1 ? reset1 : reset2) = true;
            break;
        }
    }
    if (!reset1 && !reset2)
        return;
    // Both documents' rotations in one hand-over, on the record as it is after the
    // alerts: results handled while they were up must not be undone by an older copy.
    clsPDFRasterParams clone = m.getRasterParamsClone();
    if (reset1)
        clone.setPDF1RotAngle(0);
    if (reset2)
        clone.setPDF2RotAngle(0);
    m.setRasterParams(clone, true);
}
