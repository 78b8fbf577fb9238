#pragma once
// The coordinate read-outs under the picker's views: a page point in the
// comparison's unit of measure (0 points, 1 picas, 2 inches, 3 millimetres,
// 4 centimetres), with the decimal separator of the given locale (the user's by
// default) and no digit grouping.
#include <QLocale>
#include <QPointF>
#include <QString>
#include <QtGlobal>

namespace modPickerLabels {

// One value in points as the unit shows it, without the unit's suffix: points and
// millimetres with 3 decimals, centimetres with 4, inches with 5; picas as "2p6"
// (whole picas, "p", the remaining points, one decimal when they are not whole).
// Empty for an unknown unit.
QString getUOMSpecificStringFromValue(double points, qint64 uom, const QLocale &locale = QLocale());

// " pts", " in", " mm", " cm"; empty for picas and unknown units.
QString unitSuffix(qint64 uom);

// "X: <x><suffix>   Y: <y><suffix>".
QString labelText(QPointF point, qint64 uom, const QLocale &locale = QLocale());

// A caller's prompt as the prompt label shows it: the callers write it as a caption,
// an ampersand doubled, and a label shows every character as it stands.
QString promptText(const QString &prompt);

}  // namespace modPickerLabels
