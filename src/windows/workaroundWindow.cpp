/*
 * Lets Qt finish the dialog, then raises its close once.
 */
#include "windows/workaroundWindow.h"

void workaroundDialog::done(int result)
{
    workaroundWindowT<QDialog>::done(result);
    raiseClose();
}
