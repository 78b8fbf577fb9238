#pragma once
// The platform's modal colour dialog, as the control window's colour well asks for it.
// A role so that tests answer it without a dialog.
#include <QColor>
#include <QString>
#include <optional>

class QWidget;

class ifColorPickerRole {
public:
    virtual ~ifColorPickerRole() = default;
    // Opens the dialog on initial with the prompt as its title; the colour chosen, or
    // none when the user cancelled. While modV4Globals::modalQuestionsUnshown it only
    // logs and answers none.
    virtual std::optional<QColor> pickColor(const QColor &initial, const QString &prompt, QWidget *parent);
};
