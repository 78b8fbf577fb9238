/*
 * Turns the table of texts in DiriLocale.h into one function per entry and defines three
 * DiriException messages beside them. All of them end in localizedString, which asks the installed
 * Qt translators and falls back to the English default. Nothing is cached, so a translator
 * installed later counts from the next call on.
 */
#include "update/DiriLocale.h"

#include "update/DiriException.h"

#include <QCoreApplication>

namespace DiriLocale {

QString localizedString(const QString &key, const QString &defaultText, const QString &language)
{
    // No translations ship yet; a translator installed for the user's language
    // answers under the text's key. A request for another language than the
    // installed one keeps the English default.
    if (!language.isEmpty())
        return defaultText;
    const QByteArray keyBytes = key.toUtf8();
    const QString translated = QCoreApplication::translate("DiriLocale", keyBytes.constData());
    // Qt hands back the source text, here the key, when no translator knows it, so an answer equal
    // to the key means untranslated.
    return translated == key ? defaultText : translated;
}

// The stringized name becomes part of the key: kCancelButton is looked up as
// "DiriLocale.kCancelButton", so renaming an entry also changes the key its translations are found
// under.
#define QV_DIRI_DEFINE_TEXT(name, english)                                                   \
    QString name(const QString &language)                                                    \
    {                                                                                        \
        return localizedString(QStringLiteral("DiriLocale." #name), QStringLiteral(english), language); \
    }
QV_DIRI_LOCALE_TEXTS(QV_DIRI_DEFINE_TEXT)
#undef QV_DIRI_DEFINE_TEXT

}  // namespace DiriLocale

namespace Diri {

QString DiriException::kErrorCantFindLibsFolder(const QString &language)
{
    return DiriLocale::localizedString(QStringLiteral("DiriException.kErrorCantFindLibsFolder"),
                                       QStringLiteral("Can\u2019t locate this applications Libs folder."), language);
}

QString DiriException::kErrorImproperFunction(const QString &language)
{
    return DiriLocale::localizedString(QStringLiteral("DiriException.kErrorImproperFunction"),
                                       QStringLiteral("This function cannot be used on this platform."), language);
}

QString DiriException::kErrorMissingUpdateURL(const QString &language)
{
    return DiriLocale::localizedString(QStringLiteral("DiriException.kErrorMissingUpdateURL"),
                                       QStringLiteral("The update URL is missing."), language);
}

}  // namespace Diri
