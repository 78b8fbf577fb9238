#pragma once
// The members of the text differences window's adopt-button set: direction markers
// on the connector canvas, one beside each side of a drawn line difference. They are
// shown but never enabled; each carries its WexDiff::Difference in mUserInfo.
#include "windows/textdiffs/DirectionalButton.h"

#include <cstdint>

class DiffWin;

class DiffWinAdoptBtn : public DirectionalButton {
public:
    // Member 0, the hidden template, on the canvas given.
    DiffWinAdoptBtn(int64_t index, QWidget *canvas);
    // A further member: starts with the template's settings and enters the window's
    // set, which gives it the set's next index.
    explicit DiffWinAdoptBtn(DiffWin &window);

    int64_t Index() const { return mIndex; }
    void setIndex(int64_t index) { mIndex = index; }

private:
    // The form's settings of member 0, shared by every member.
    void applyFormSettings();

    int64_t mIndex = 0;
};
