/*
 * A line edit that keeps a length in points beside its text. A plain key reaches Event_KeyDown
 * before QLineEdit changes the text; there the text to come is worked out, read leniently and, if
 * good, stored in myValueInPoints. Tab, Return, Enter and the loss of focus commit: validateEvent
 * judges the value, and a refusal puts back myOldValueInPoints. Without a validateEvent a commit
 * counts as refused.
 */
#include "view/qvUnitsEditField.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QTimer>
#include <cmath>

namespace {

constexpr QChar kTab(9), kReturn(13), kEnter(3), kLeft(28), kRight(29), kUp(30), kDown(31), kBackspace(8),
    kDelete(127);

// The key as the one character the field's rules speak of; empty for keys that type
// nothing and move nothing (modifier keys alone).
QString keyCharacter(const QKeyEvent &e)
{
    switch (e.key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return QString(kTab);
    case Qt::Key_Return: return QString(kReturn);
    case Qt::Key_Enter: return QString(kEnter);
    case Qt::Key_Left: return QString(kLeft);
    case Qt::Key_Right: return QString(kRight);
    case Qt::Key_Up: return QString(kUp);
    case Qt::Key_Down: return QString(kDown);
    case Qt::Key_Backspace: return QString(kBackspace);
    case Qt::Key_Delete: return QString(kDelete);
    case Qt::Key_Escape: return QString(QChar(27));
    case Qt::Key_Home: return QString(QChar(1));
    case Qt::Key_End: return QString(QChar(4));
    case Qt::Key_PageUp: return QString(QChar(11));
    case Qt::Key_PageDown: return QString(QChar(12));
    default: break;
    }
    const QString t = e.text();
    // Event_KeyDown returns at once on an empty string, so pressing Shift alone does not beep.
    return t.isEmpty() ? QString() : t.left(1);
}

bool commandOrControl(Qt::KeyboardModifiers m) { return m & (Qt::ControlModifier | Qt::MetaModifier); }

}  // namespace

qvUnitsEditField::qvUnitsEditField(QWidget *parent) : QLineEdit(parent) { Event_Open(); }

void qvUnitsEditField::Event_Open()
{
    // The letters cover the short unit words such as in, cm, mm, p and pts. The "o" of "points" is
    // not among them, so that key beeps.
    okChars = QStringLiteral("0123456789\"incmpts");
    for (const QChar c : {kLeft, kRight, kUp, kDown, kBackspace, kTab, kDelete})
        okChars += c;
    myValueInPoints = 0;
}

void qvUnitsEditField::setProps(bool negatives, bool decimals)
{
    acceptNegatives = negatives;
    acceptDecimals = decimals;
}

void qvUnitsEditField::setProps(bool negatives, bool decimals, int64_t sigDigits)
{
    numSigDigits = sigDigits;
    setProps(negatives, decimals);
    // Characters are added and not taken out again. If a later call forbids negatives, "-" stays
    // in okChars, but the reading then refuses the text.
    if (acceptNegatives)
        okChars += QLatin1Char('-');
    if (acceptDecimals)
        okChars += QLatin1Char('.');
}

// The text is not rewritten here. After a change from points to inches, a shown "1.000" reads as
// 72 points until setTextFromValue or setValAndDisplay runs.
void qvUnitsEditField::setUnits(int64_t unit) { myUnits = unit; }

void qvUnitsEditField::setValAndDisplay(double valueInPoints)
{
    // Both values move together, so a later refusal returns to this length. Neither validateEvent
    // nor valueChangedEvent is involved.
    myValueInPoints = valueInPoints;
    myOldValueInPoints = valueInPoints;
    const bool wasEnabled = isEnabled();
    if (!wasEnabled)
        setEnabled(true);
    setTextFromValue();
    if (!wasEnabled)
        setEnabled(false);
}

void qvUnitsEditField::setTextFromValue() { setText(getTextOfValue()); }

QString qvUnitsEditField::getTextOfValue() const
{
    return qvUnits::textOfValue(myValueInPoints, myUnits, {acceptNegatives, acceptDecimals, numSigDigits});
}

qvUnits::ReadOptions qvUnitsEditField::readOptions() const { return {acceptNegatives, acceptDecimals, myUnits}; }

bool qvUnitsEditField::getValueOfTextOK(double &value) const
{
    const auto v = qvUnits::readStrict(text(), readOptions());
    if (v)
        value = *v;
    return v.has_value();
}

bool qvUnitsEditField::textRepresentsGoodValue(const QString &candidate, double &value) const
{
    const auto v = qvUnits::readLenient(candidate, readOptions(), myValueInPoints);
    if (v)
        value = *v;
    return v.has_value();
}

void qvUnitsEditField::setValueFromText()
{
    double v = 0;
    if (getValueOfTextOK(v)) {
        myValueInPoints = v;
        setTextFromValue();
        myOldValueInPoints = myValueInPoints;
    } else {
        // A bad text stays as typed for the user to correct, and neither value changes.
        setFocus();
    }
}

void qvUnitsEditField::restoreOldValue()
{
    myValueInPoints = myOldValueInPoints;
    setTextFromValue();
}

int64_t qvUnitsEditField::countSpecificChar(const QString &text, const QString &character)
{
    return character.isEmpty() ? 0 : qvUnits::countSpecificChar(text, character.at(0));
}

bool qvUnitsEditField::isCharacterNumeric(const QString &character, const QString &separator)
{
    return !character.isEmpty() && qvUnits::isCharacterNumeric(character.at(0), separator);
}

void qvUnitsEditField::beep()
{
    ++mBeeps;
    QApplication::beep();
}

void qvUnitsEditField::Event_GotFocus()
{
    selectAll();
    emit gotFocus();
}

bool qvUnitsEditField::Event_KeyDown(const QString &key)
{
    if (key.isEmpty())
        return false;
    const QChar k = key.at(0);
    if (k == kTab || k == kReturn || k == kEnter) {
        commitByKey();
        return false;
    }
    if (k == kLeft || k == kRight)
        return false;
    if (k == kUp || k == kDown) {
        setCursorPosition(k == kUp ? 0 : static_cast<int>(text().size()));
        deselect();
        return false;
    }
    if (!okChars.contains(key, Qt::CaseInsensitive)) {
        beep();
        return false;
    }
    const QString t = text();
    const bool selection = hasSelectedText();
    // The cursor may stand at either end of a selection, so its start is asked for. With the "6"
    // of "36" selected, start is 1 and end is 2, and typing "2" gives "32".
    const int start = selection ? selectionStart() : cursorPosition();
    const int end = selection ? start + static_cast<int>(selectedText().size()) : start;
    const QString before = t.left(start), after = t.mid(end);
    QString prospective;
    if (k == kBackspace)
        prospective = selection ? before + after : (before.isEmpty() ? t : before.chopped(1) + after);
    else if (k == kDelete)
        prospective = selection ? before + after : (after.isEmpty() ? t : before + after.mid(1));
    else
        prospective = before + key + after;
    // In a points field "5c" stores 5 and "5cm" then stores about 141.73. A bad text leaves the
    // last good value in place.
    double v = 0;
    if (textRepresentsGoodValue(prospective, v))
        myValueInPoints = v;
    else
        beep();
    return false;
}

void qvUnitsEditField::commitByKey()
{
    // The text is rewritten from the stored value in the field's own unit: "1.5in" in a points
    // field with three digits becomes "108.000".
    setTextFromValue();
    if (validateEvent && validateEvent(myValueInPoints)) {
        emit valueChangedEvent();
    } else {
        beep();
        restoreOldValue();
    }
}

void qvUnitsEditField::Event_LostFocus(Qt::FocusReason reason)
{
    if (validateEvent && validateEvent(myValueInPoints)) {
        double v = 0;
        // An untouched field raises nothing: 18 points shown as "0.250" inches reads back as 18. A
        // typed "0.25" differs from the shown form, so it is rewritten and valueChangedEvent is
        // raised.
        if (getValueOfTextOK(v) && !(text() == getTextOfValue() && v == myOldValueInPoints)) {
            setValueFromText();
            setCursorPosition(0);
            deselect();
            update();
            emit valueChangedEvent();
        }
    } else {
        // The focus change is still under way here, so the timer asks for the focus back once
        // control returns to the event loop. It is dropped if the field is destroyed first.
        restoreOldValue();
        // A window that loses the keyboard as a whole is not the field giving it up.
        if (focusPolicy() != Qt::NoFocus && reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            QTimer::singleShot(0, this, [this] { setFocus(); });
    }
    emit lostFocus();
}

bool qvUnitsEditField::event(QEvent *e)
{
    // Tab moves the focus before a key handler sees it; the commit comes first.
    if (e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        if ((k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) && !commandOrControl(k->modifiers()))
            Event_KeyDown(QString(kTab));
    }
    return QLineEdit::event(e);
}

void qvUnitsEditField::keyPressEvent(QKeyEvent *e)
{
    // Ctrl+C can carry character 3, which is kEnter here, so command keys must stay out or copying
    // would commit. Tab was already handled in event and would otherwise commit twice.
    if (!commandOrControl(e->modifiers()) && e->key() != Qt::Key_Tab && e->key() != Qt::Key_Backtab)
        Event_KeyDown(keyCharacter(*e));
    QLineEdit::keyPressEvent(e);
}

void qvUnitsEditField::focusInEvent(QFocusEvent *e)
{
    QLineEdit::focusInEvent(e);
    Event_GotFocus();
}

void qvUnitsEditField::focusOutEvent(QFocusEvent *e)
{
    QLineEdit::focusOutEvent(e);
    Event_LostFocus(e->reason());
}
