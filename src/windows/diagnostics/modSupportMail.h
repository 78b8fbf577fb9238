#pragma once
// The two messages to the support department (the error report and the Help menu's
// bug report or comment), and their hand-over to the user's mail program as a
// mailto: URL. The program itself sends nothing.
#include <QByteArray>
#include <QString>

namespace modSupportMail {

// The preferences key of the support address, and the address used while none (or
// one that would need encoding in a URL) is stored there.
inline const QString kSupportAddressKey = QStringLiteral("SupportEmailAddress");
inline const QString kDefaultSupportAddress = QStringLiteral("support@varnholt-systems.example");
QString supportAddress();

inline const QString kSubject = QStringLiteral("Quorvel Bug Report");

// A mailto: URL that longer than this (in bytes) may be cut or refused by the mail
// program without a word, so the error report's stack is shortened to fit.
constexpr qsizetype kUrlLimit = 100 * 1024;

// The bug report or comment message of the Help menu.
QString bugReportBody(const QString &systemInformation, const QString &address);

// What the error report message is made of; the comments as typed (they are trimmed here).
struct ErrorReport {
    QString shortVersion;
    QString errorText;
    QString comments;
    QString systemInformation;
    QString address;
};
QString errorReportBody(const ErrorReport &report);

// "mailto:" address "?subject=" ... "&body=" ..., subject and body percent-encoded
// as a URL component (UTF-8; letters, digits and "-._~" stay).
QByteArray mailtoUrl(const QString &address, const QString &body);

// The error report's URL: the whole report when it fits kUrlLimit, else the error text
// cut at a line end so that it does, with a line saying so (the clipboard copy keeps
// it all). Comments and system information are never cut.
QByteArray errorReportUrl(const ErrorReport &report);

// Hands the URL to the desktop's mail composer (xdg-email); when no mail program
// opens, the user is told so and where to write instead (MailOpener.h).
void handOver(const QByteArray &url);

// The Help menu's "Email Bug Report/Comment...": composes and hands over the message.
void emailBugReport();

}  // namespace modSupportMail
