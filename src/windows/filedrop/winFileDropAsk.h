#pragma once
// "Which PDF ?": asked when the desktop hands the program one document without
// saying which side of the comparison it is for.
#include <QDialog>
#include <QWidget>

class QLabel;
class QPushButton;

// The program's icon, stretched over the whole canvas.
class clsFileDropAskIcon : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *event) override;
};

class winFileDropAsk : public QDialog {
public:
    explicit winFileDropAsk(QWidget *parent = nullptr);

    // Runs the question modally and closes the dialog: 1 "PDF 1", 2 "PDF 2",
    // 0 "Cancel" or the close box. One question per dialog object.
    qint64 askWhich();

    clsFileDropAskIcon *Canvas1() const { return mCanvas1; }
    QPushButton *pb1() const { return mPb1; }
    QPushButton *pb2() const { return mPb2; }
    QPushButton *pbCancel() const { return mPbCancel; }
    QLabel *Label1() const { return mLabel1; }
    QLabel *Label2() const { return mLabel2; }

protected:
    // Neither Return nor Escape answers: no button is the default or the cancel one.
    void keyPressEvent(QKeyEvent *event) override;

private:
    void Layout();
    void CreateControls();
    void answer(qint64 value);

    qint64 mButtonPushed = 0;
    clsFileDropAskIcon *mCanvas1 = nullptr;
    QPushButton *mPb1 = nullptr;
    QPushButton *mPb2 = nullptr;
    QPushButton *mPbCancel = nullptr;
    QLabel *mLabel1 = nullptr;
    QLabel *mLabel2 = nullptr;
};
