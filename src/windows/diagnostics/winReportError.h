#pragma once
// The window that reports a failure nothing caught: it apologises, asks what the user
// was doing, shows the program state (the error text) and offers to compose an e-mail
// to support or copy the same report to the clipboard. Not modal: one window per
// failure, each with its own text; Cancel, or the window manager's close, closes it.
#include "windows/workaroundWindow.h"

#include <QString>

class AnchoredForm;
class containerOKCancel;
class QLabel;
class QPlainTextEdit;
class QPushButton;
namespace modSupportMail {
struct ErrorReport;
}

class winReportError : public workaroundWindow {
public:
    // The window deletes itself when it closes.
    explicit winReportError(const QString &errorMessage, QWidget *parent = nullptr);

    static QString kST_Sorry();
    static QString kWin_Title();

    // The error text the window was made with; never changes.
    QString ErrorMessage() const { return mErrorMessage; }
    // The report message: version, error text, the comments typed so far (trimmed),
    // system information and the closing lines.
    QString getBodyString() const;

    QLabel *ST_Sorry() const { return mST_Sorry; }
    QPlainTextEdit *TA_Report() const { return mTA_Report; }
    containerOKCancel *containerOKCancel1() const { return mcontainerOKCancel1; }
    QPlainTextEdit *TA_Stack() const { return mTA_Stack; }
    QLabel *Label2() const { return mLabel2; }
    QLabel *Label1() const { return mLabel1; }
    QPushButton *pbCopyToClip() const { return mpbCopyToClip; }

    // "Prepare Email for support": hands the report message to the mail program; the
    // window stays open.
    void containerOKCancel1_okPushed();
    void containerOKCancel1_cancelPushed();
    // Puts the report message on the clipboard; the window stays open.
    void pbCopyToClip_Action();

private:
    void Layout();
    void CreateControls();
    void Event_Open();
    modSupportMail::ErrorReport currentReport() const;

    QString mErrorMessage;
    AnchoredForm *mForm = nullptr;
    QLabel *mST_Sorry = nullptr;
    QPlainTextEdit *mTA_Report = nullptr;
    containerOKCancel *mcontainerOKCancel1 = nullptr;
    QPlainTextEdit *mTA_Stack = nullptr;
    QLabel *mLabel2 = nullptr;
    QLabel *mLabel1 = nullptr;
    QPushButton *mpbCopyToClip = nullptr;
};
