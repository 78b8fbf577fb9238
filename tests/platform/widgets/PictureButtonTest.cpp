#include "platform/widgets/PictureButton.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class Refusing : public PictureButton {
public:
    bool take = true;
    int opens = 0;

protected:
    bool Event_MouseDown(int, int) override { return take; }
    void Event_Open() override { ++opens; }
};

}  // namespace

TEST(PictureButton, APressNotTakenMakesNoClick)
{
    Refusing b;
    b.resize(30, 20);
    b.show();
    QSignalSpy action(&b, &PictureButton::Action);
    QTest::mouseClick(&b, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(action.count(), 1);
    b.take = false;
    QTest::mouseClick(&b, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(action.count(), 1);
    b.hide();
    b.show();
    EXPECT_EQ(b.opens, 1);
}

TEST(PictureButton, OpenReachesTheHostAndMenuPicksAreReported)
{
    PictureButton b;
    QSignalSpy open(&b, &PictureButton::Open);
    b.ensureOpened();
    b.ensureOpened();
    EXPECT_EQ(open.count(), 1);

    b.setHasMenu(1);
    QAction *item = b.rootMenu()->addAction("Row");
    QSignalSpy picked(&b, &PictureButton::MenuAction);
    item->trigger();
    ASSERT_EQ(picked.count(), 1);
    EXPECT_EQ(picked.at(0).at(0).value<QAction *>(), item);
    EXPECT_EQ(b.menu(), b.rootMenu());
}
