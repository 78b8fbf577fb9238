#pragma once
// A one-line field that holds one length in points and shows and edits it in a unit
// of measure. Typing is checked key by key: a key or a text that cannot be a length
// beeps, and the key still goes through. Tab, Return, Enter and the loss of focus
// commit the value, asking the host through validateEvent. Main thread only.
#include "view/qvUnits.h"

#include <QLineEdit>
#include <cstdint>
#include <functional>

class qvUnitsEditField : public QLineEdit {
    Q_OBJECT
public:
    explicit qvUnitsEditField(QWidget *parent = nullptr);

    bool acceptDecimals = true;
    bool acceptNegatives = false;
    double myOldValueInPoints = 0;
    int64_t myUnits = qvUnits::Points;
    double myValueInPoints = 0;
    int64_t numSigDigits = 3;
    QString okChars;

    // The host's answer whether a value may be committed. Without one nothing is
    // accepted.
    std::function<bool(double valueInPoints)> validateEvent;

    void setProps(bool negatives, bool decimals);
    // Also appends "-" and "." to the allowed keys (never removes them).
    void setProps(bool negatives, bool decimals, int64_t sigDigits);
    // Only the next rendering shows the new unit.
    void setUnits(int64_t unit);
    // Makes the value the current and the committed one and shows it; no event.
    void setValAndDisplay(double valueInPoints);
    void setTextFromValue();
    QString getTextOfValue() const;
    // The strict reading of the text as it stands.
    bool getValueOfTextOK(double &value) const;
    // The reading used while typing (unknown unit words ignored, 1e-5 hysteresis).
    bool textRepresentsGoodValue(const QString &text, double &value) const;
    void setValueFromText();
    void restoreOldValue();
    static int64_t countSpecificChar(const QString &text, const QString &character);
    static bool isCharacterNumeric(const QString &character, const QString &separator);

    // How often this field has sounded the beep (tests count it).
    int64_t beepCount() const { return mBeeps; }

    // The field's handlers of the toolkit's moments; key is one character (keys held
    // with Ctrl or Meta never reach Event_KeyDown).
    void Event_GotFocus();
    // True when the key should not reach the text (never: every key goes on).
    bool Event_KeyDown(const QString &key);
    void Event_LostFocus(Qt::FocusReason reason = Qt::OtherFocusReason);
    void Event_Open();

signals:
    void gotFocus();
    void lostFocus();
    void valueChangedEvent();

protected:
    bool event(QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;

private:
    void beep();
    void commitByKey();
    qvUnits::ReadOptions readOptions() const;

    int64_t mBeeps = 0;
};
