/*
 * Builds an alert request from plain arguments, hands it to the presenter obtained from modRoles
 * and turns the returned button code into the answer. Both alert functions end in
 * doStdMacResponseAlert.
 */
#include "controls/modStdAlert.h"

#include "controls/modNamedPictures.h"
#include "foundation/modRoles.h"
#include "foundation/modV4Alerts.h"

namespace modStdAlert {

QStringList buttonTitles(const QString &button1, const QString &button2, const QString &button3)
{
    QStringList titles;
    titles << (button1.trimmed().isEmpty() ? QStringLiteral("OK") : button1);
    // A blank title leaves no gap: "Save", "" and "Help" give two buttons, with "Help" second.
    if (!button2.trimmed().isEmpty())
        titles << button2;
    if (!button3.trimmed().isEmpty())
        titles << button3;
    return titles;
}

int64_t answerForCode(int64_t code)
{
    if (code == 1000)
        return 1;
    if (code == 1002)
        return 2;
    return 0;
}

int64_t doStdRespnseAlert(const QString &message, const QString &detail, int64_t style, const QString &button1,
                          const QString &button2, const QString &button3)
{
    return doStdMacResponseAlert(message, detail, style, button1, button2, button3);
}

int64_t doStdMacResponseAlert(const QString &message, const QString &detail, int64_t style, const QString &button1,
                              const QString &button2, const QString &button3)
{
    modV4Globals::AlertRequest request;
    request.kind = modV4Globals::AlertRequest::Standard;
    request.message = message;
    request.explanation = detail;
    // The range is tested on the 64-bit value, before the cast could cut a large number down to a
    // valid style; anything outside 0 to 2 becomes -1.
    request.style = (style >= 0 && style <= 2) ? static_cast<int>(style) : -1;
    request.buttons = buttonTitles(button1, button2, button3);
    request.picture = modNamedPictures::namedPicture(QStringLiteral("Icon_4_128"));
    return answerForCode(modRoles::get<modV4Globals::ifAlertPresenter>().present(request));
}

}  // namespace modStdAlert
