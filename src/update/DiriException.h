#pragma once
// The update code's own exception: raised for misconfiguration or malformed data,
// never for what the user can act on (that goes through the checker's result).
#include <QString>
#include <QStringList>
#include <stdexcept>
#include <string>

namespace Diri {

class DiriException : public std::runtime_error {
public:
    // location: the raising routine as "Class.method".
    DiriException(const QString &message, const QString &location)
        : std::runtime_error(message.toStdString()), mMessage(message), mWhat(message.toStdString()), mStack{location}
    {
    }

    QString message() const { return mMessage; }
    // The message grows when a caller adds what it was doing (the clone names the
    // property).
    void setMessage(const QString &message)
    {
        mMessage = message;
        mWhat = message.toStdString();
    }
    const char *what() const noexcept override { return mWhat.c_str(); }
    const QStringList &stack() const { return mStack; }

    // Its shared message texts.
    static QString kErrorCantFindLibsFolder(const QString &language = {});
    static QString kErrorImproperFunction(const QString &language = {});
    static QString kErrorMissingUpdateURL(const QString &language = {});

private:
    QString mMessage;
    std::string mWhat;
    QStringList mStack;
};

}  // namespace Diri
