#pragma once
// Alerts, the appearance colours and the dark-mode registry. Main thread only.
#include <QColor>
#include <QImage>
#include <QStringList>
#include <QString>
#include <cstdint>
#include <functional>
#include <utility>

class QWidget;

// Controls and windows that draw in appearance colours; told to redraw when the
// appearance changes.
class ifDarkmodeResponder {
public:
    virtual ~ifDarkmodeResponder() = default;
    virtual void refreshForDarkMode() = 0;
};

namespace modV4Globals {

// One alert as the program asks for it. kind: Error (one OK button), Info (up to two
// buttons), Message (a plain message box with OK), Standard (the buttons listed, the
// picture as its icon; answered 1000 + the index of the button pressed, 0 if none).
struct AlertRequest {
    enum Kind { Error, Info, Message, Standard } kind = Error;
    QString message;
    QString explanation;
    bool stop = false;         // Error: stop icon, else caution
    QString firstCaption;      // Info: "OK" when empty or blank
    QString secondCaption;     // Info: shown only when not blank
    QStringList buttons;       // Standard: the titles, first to last
    int style = -1;            // Standard: 0 critical, 1 informational, 2 warning, else none
    QImage picture;            // Standard: the icon (the style's icon when null)
    QWidget *parent = nullptr;
};

// Whether the program's own modal questions (its alerts, the colour picker) are logged
// and answered "none" instead of shown: with QUORVEL_TEST=1 in the environment, so that
// tests never block on a modal dialog, unless QUORVEL_TEST_DIALOGS=1 asks for them to
// show (a run that walks the dialogs on screen); and always without a widget application.
bool modalQuestionsUnshown();

// What shows alerts (a role: install another with modRoles). present returns 1 when
// the first button was chosen, 0 otherwise. The stand-in shows a QMessageBox; while
// modalQuestionsUnshown it only logs the alert and answers 0.
class ifAlertPresenter {
public:
    virtual ~ifAlertPresenter() = default;
    virtual int present(const AlertRequest &request);
};

// An alert presenter that hands every alert to a function (tests, tools).
class AlertPresenterFunction final : public ifAlertPresenter {
public:
    explicit AlertPresenterFunction(std::function<int(const AlertRequest &)> f) : mFunction(std::move(f)) {}
    int present(const AlertRequest &request) override { return mFunction ? mFunction(request) : 0; }

private:
    std::function<int(const AlertRequest &)> mFunction;
};

// Tells the user of a failure or a refused action: one OK button; modal to parent
// when one is given, else to the application.
void doErrorAlert(const QString &message, const QString &explanation, QWidget *parent = nullptr, bool stop = false);
// A two-way question; true when the first button was chosen. window and unused are
// not looked at.
bool doInfoAlert(const QString &message, const QString &explanation, const QString &firstCaption,
                 const QString &secondCaption, QWidget *window = nullptr, int64_t unused = 0);
// The plain modal message box with one OK button.
void showMessageBox(const QString &text);

// Appearance colours: the dark value while gDarkModeOn, the light one otherwise.
QColor getAlternatingRowColor();
QColor getBlueColor();
QColor getGrayColor();
QColor getGreenColor();
QColor getRedColor();

// The colour of a difference percentage: green for 0, grey up to 0.1, then a red
// with saturation p + 0.35 (at most 1).
QColor getColorForPercentage(double percentage);

// Annotation colours are packed red in the low byte, then green, then blue.
inline uint32_t packRGB(int r, int g, int b)
{
    return static_cast<uint32_t>(r & 0xFF) | (static_cast<uint32_t>(g & 0xFF) << 8) |
           (static_cast<uint32_t>(b & 0xFF) << 16);
}
inline int RofRGB(uint32_t c) { return static_cast<int>(c & 0xFF); }
inline int GofRGB(uint32_t c) { return static_cast<int>((c >> 8) & 0xFF); }
inline int BofRGB(uint32_t c) { return static_cast<int>((c >> 16) & 0xFF); }

// The colour an annotation is drawn in: near-white colours become grey 999999.
QColor getColorFromAnnotationColor(uint32_t packedColor);

// The dark-mode registry. The registry does not own its members; a responder must
// unregister before it is destroyed. Registering twice means being told twice.
void registerDarkModeResponder(ifDarkmodeResponder *responder);
void unRegisterDarkModeResponder(ifDarkmodeResponder *responder);
void notifyDarkModeResponders();
qsizetype darkModeResponderCount();

// Whether the system appearance is dark: QUORVEL_DARK=1 / 0 in the environment
// decides when set; otherwise the application palette's window colour is dark.
bool isSystemDarkMode();

}  // namespace modV4Globals
