#pragma once
// The control window's settings on a coordinator of its own (see ControllerTest), with
// a colour dialog and pickers that answer as the test says.
#include "../ControllerTestSupport.h"
#include "windows/controller/settings/ifColorPickerRole.h"
#include "windows/controller/settings/ifControllerPickersRole.h"

#include <QAction>
#include <deque>
#include <stdexcept>
#include <utility>

struct FakeColorPicker : ifColorPickerRole {
    QStringList prompts;
    std::deque<std::optional<QColor>> answers;  // none left: cancelled
    bool failNext = false;                      // the dialog fails instead of answering
    std::optional<QColor> pickColor(const QColor &, const QString &prompt, QWidget *) override
    {
        prompts << prompt;
        if (std::exchange(failNext, false))
            throw std::runtime_error("the colour dialog could not be shown");
        if (answers.empty())
            return std::nullopt;
        const std::optional<QColor> a = answers.front();
        answers.pop_front();
        return a;
    }
};

struct FakePickers : ifControllerPickersRole {
    QStringList calls;
    // The comparison-rectangle picker: what it is given, and its answer.
    qint64 page1 = -1, page2 = -1;
    std::optional<qint64> cropAnswer;  // the box code the user's rectangle gives; none: cancel
    std::vector<clsPageMapPtr> maps;   // the page-map editor's answer
    // Whose documents the editor took its maps from, as it opened.
    const clsRasterizationManager *coordinator = nullptr;

    void doCustomAlignment(CustomAlignment how) override { calls << QStringLiteral("align %1").arg(int(how)); }
    bool getComparisonRectOK(const clsDynaPDFMBSPtr &, const clsDynaPDFMBSPtr &, const QString &, const QString &,
                             qint64 p1, qint64 p2, clsPDFRasterParams &params) override
    {
        calls << "crop";
        page1 = p1;
        page2 = p2;
        if (!cropAnswer)
            return false;
        params.setPdfBox2Rasterize(*cropAnswer);
        return true;
    }
    PageMapEdit getPageMapping() override
    {
        calls << "map";
        return {maps, coordinator ? PageMapOrigin::of(*coordinator) : PageMapOrigin()};
    }
};

class SettingsTest : public ControllerTest {
protected:
    void SetUp() override
    {
        ControllerTest::SetUp();
        pickers.coordinator = coordinator.get();
        mPickerRoles.emplace(mColors, mPickers);
    }
    void TearDown() override
    {
        ControllerTest::TearDown();
        mPickerRoles.reset();
    }

    // Chooses the row with that caption as the user does from the pop-up's menu.
    static void choose(myBevelButton *button, const QString &caption)
    {
        for (int64_t i = 0; i < button->menuItemCount(); ++i)
            if (button->getCaptionForListIndex(i) == caption) {
                button->menuItem(i)->trigger();
                return;
            }
        ADD_FAILURE() << "no row " << qPrintable(caption) << " in " << qPrintable(button->objectName());
    }
    static QStringList rows(const myBevelButton *button)
    {
        QStringList out;
        for (int64_t i = 0; i < button->listCount(); ++i)
            out << button->getCaptionForListIndex(i);
        return out;
    }
    // Runs until the coordinator's work is done, then counts what the observer heard.
    qsizetype heard(const QString &event)
    {
        settle();
        return observer.count(event);
    }

    std::shared_ptr<FakeColorPicker> mColors = std::make_shared<FakeColorPicker>();
    std::shared_ptr<FakePickers> mPickers = std::make_shared<FakePickers>();
    FakeColorPicker &colors = *mColors;
    FakePickers &pickers = *mPickers;

private:
    struct PickerRoles {
        PickerRoles(const std::shared_ptr<FakeColorPicker> &c, const std::shared_ptr<FakePickers> &p)
            : colors(c), pickers(p) {}
        modRoles::ScopedRole<ifColorPickerRole> colors;
        modRoles::ScopedRole<ifControllerPickersRole> pickers;
    };
    std::optional<PickerRoles> mPickerRoles;
};
