/*
 * Checks a container that runs an adjusting pass over its child controls when it opens and then
 * raises Open2. One test drives a real window through show, hide and show and compares the order
 * of events and the children's geometry. The other feeds the static offset rule a table of control
 * kinds, font sizes, heights and version codes, and checks how widgets are sorted into those
 * kinds.
 */
#include "controls/clsAdjustingContainerControl.h"
#include "foundation/modV4Globals.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <gtest/gtest.h>

using Kind = clsAdjustingContainerControl::Kind;

namespace {

// Logs "pass" before handing on to the base class, and the test adds "Open2" to the same list, so
// one comparison proves both order and count.
class Recording : public clsAdjustingContainerControl {
public:
    QStringList steps;
    void adjustControls() override
    {
        steps << "pass";
        clsAdjustingContainerControl::adjustControls();
    }
};

}  // namespace

TEST(AdjustingContainer, OpensWithThePassThenOpen2Once)
{
    // The flag is shared by the whole process, so its value is put back once the geometry checks
    // are done.
    const bool was = modV4Globals::gIsCocoa;
    modV4Globals::gIsCocoa = true;
    QWidget window;
    auto *c = new Recording;
    c->setParent(&window);
    auto *label = new QLabel("x", c);
    label->setGeometry(3, 4, 50, 16);
    auto *button = new QPushButton("y", c);
    button->setGeometry(3, 30, 50, 18);
    QObject::connect(c, &clsAdjustingContainerControl::Open2, [&] { c->steps << "Open2"; });
    window.show();
    // A second show must add nothing to the list.
    window.hide();
    window.show();
    EXPECT_EQ(c->steps, QStringList({"pass", "Open2"}));
    EXPECT_EQ(label->geometry(), QRect(3, 4, 50, 16));
    EXPECT_EQ(button->geometry(), QRect(3, 30, 50, 18));

    // Without the flag this system's version code selects no change either.
    modV4Globals::gIsCocoa = false;
    c->adjustControls();
    EXPECT_EQ(button->geometry(), QRect(3, 30, 50, 18));
    modV4Globals::gIsCocoa = was;

    // Never shown and without children: ensureOpened alone must still raise Open2.
    Recording empty;
    QSignalSpy open2(&empty, &clsAdjustingContainerControl::Open2);
    empty.ensureOpened();
    EXPECT_EQ(open2.count(), 1);
}

TEST(AdjustingContainer, OffsetTable)
{
    struct Row {
        Kind kind;
        bool small;
        int height;
        int64_t code;
        int shift, newHeight;
    };
    // Neighbouring heights give different results: a large push button under code 7 gets height 20
    // at 19, moves by 1 at 20, and is left alone at 21.
    const Row rows[] = {
        {Kind::PushButton, false, 19, 7, 0, 20}, {Kind::PushButton, false, 20, 7, 1, 0},
        {Kind::PushButton, false, 21, 7, 0, 0},  {Kind::PushButton, true, 18, 5, -1, 20},
        {Kind::PushButton, true, 20, 6, -2, 0},  {Kind::PushButton, true, 18, 4, 0, 0},
        {Kind::PushButton, true, 18, 8, 0, 0},   {Kind::PushButton, true, 18, 1, 0, 0},
        {Kind::Label, false, 16, 10, 1, 0},      {Kind::Label, true, 16, 10, 0, 0},
        {Kind::TextField, true, 22, 5, -1, 0},   {Kind::TextField, false, 22, 7, 3, 0},
        {Kind::PopupMenu, true, 20, 7, -1, 0},   {Kind::PopupMenu, false, 24, 5, -3, 0},
        {Kind::ComboBox, false, 20, 7, 3, 0},    {Kind::ComboBox, false, 22, 7, 1, 0},
        {Kind::Other, false, 20, 7, 0, 0},
    };
    for (const Row &r : rows) {
        const auto o = clsAdjustingContainerControl::offsetFor(r.kind, r.small, r.height, r.code);
        EXPECT_EQ(o.shift, r.shift) << int(r.kind) << " " << r.height << " code " << r.code;
        EXPECT_EQ(o.newHeight, r.newHeight) << int(r.kind) << " " << r.height << " code " << r.code;
    }
    QComboBox popup, combo;
    // Both are QComboBox; being editable is what makes one a ComboBox rather than a PopupMenu.
    combo.setEditable(true);
    QCheckBox box;
    EXPECT_EQ(clsAdjustingContainerControl::kindOf(&popup), Kind::PopupMenu);
    EXPECT_EQ(clsAdjustingContainerControl::kindOf(&combo), Kind::ComboBox);
    EXPECT_EQ(clsAdjustingContainerControl::kindOf(&box), Kind::Other);
}
