#pragma once
// The Date cells of one fill of the list: each annotation's date as display text in
// the user's locale and the local offset in effect when the fill began, both looked
// up once, and each distinct date text made once (the annotations of one review
// often share their dates). Main thread only.
#include <QHash>
#include <QLocale>
#include <QString>

class clsAnnotationDates {
public:
    clsAnnotationDates();
    QString text(const QString &modDate);

private:
    QLocale mLocale;
    int mLocalOffset = 0;
    QHash<QString, QString> mTexts;
};
