#pragma once
// The program's standard alert: a message, a detail text, one to three buttons, the
// application's picture and a style. It waits for a button and answers which one:
// 1 the first, 0 the second (or none), 2 the third. Main thread only.
#include <QString>
#include <QStringList>

#include <cstdint>

namespace modStdAlert {

int64_t doStdRespnseAlert(const QString &message, const QString &detail, int64_t style, const QString &button1,
                          const QString &button2, const QString &button3);
int64_t doStdMacResponseAlert(const QString &message, const QString &detail, int64_t style, const QString &button1,
                              const QString &button2, const QString &button3);

// The buttons shown, in order: the first (or "OK" when blank), then the second and
// the third where they are not blank.
QStringList buttonTitles(const QString &button1, const QString &button2, const QString &button3);
// The answer to the code of the button pressed: 1000 -> 1, 1002 -> 2, any other -> 0.
int64_t answerForCode(int64_t code);

}  // namespace modStdAlert
