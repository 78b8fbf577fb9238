#pragma once
// The windows other parts open, close or ask about without knowing them: the
// all-pages check window, the annotations window and the text differences window.
class ifFloatingWindowsRole {
public:
    virtual ~ifFloatingWindowsRole() = default;

    // How a window is shown: to the front with the keys, as the user asked for it, or
    // again where it lies, the keys left where they are (the program coming back to the
    // front, a start that reopens what was open).
    enum class Show { WithKeys, Again };

    // winAutoCheck.
    virtual void showAutoCheckWindow(Show how) { (void)how; }
    virtual void hideAutoCheckWindow() {}
    // winPDFComments.
    virtual bool annotationsWindowVisible() { return false; }
    virtual void showAnnotationsWindow(Show how) { (void)how; }
    virtual void closeAnnotationsWindow() {}
    // DiffWin.
    virtual bool textDiffsWindowVisible() { return false; }
    virtual void showTextDiffsWindow(Show how) { (void)how; }
    virtual void closeTextDiffsWindow() {}
};
