#pragma once
// The windows other parts open, close or ask about without knowing them: the
// all-pages check window, the annotations window and the text differences window.
class ifFloatingWindowsRole {
public:
    virtual ~ifFloatingWindowsRole() = default;

    // winAutoCheck.
    virtual void showAutoCheckWindow() {}
    virtual void hideAutoCheckWindow() {}
    // winPDFComments.
    virtual bool annotationsWindowVisible() { return false; }
    virtual void showAnnotationsWindow() {}
    virtual void closeAnnotationsWindow() {}
    // DiffWin.
    virtual bool textDiffsWindowVisible() { return false; }
    virtual void showTextDiffsWindow() {}
    virtual void closeTextDiffsWindow() {}
};
