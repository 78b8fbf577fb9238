#pragma once
// The OK/Cancel pair the dialogs embed: Cancel on the left, OK on the right, each
// sized to its caption, the pair keeping its right edge where the dialog put it.
// OK is the default button; once the pair opens, Return presses OK (while shown and
// enabled) wherever the focus is in its window. Neither button is the cancel button:
// Escape presses neither (what a dialog does with Escape is its own).
// A press is reported as okPushed or cancelPushed and the pair itself does nothing more.
#include <QPushButton>
#include <QWidget>

#include <functional>

class containerOKCancel : public QWidget {
    Q_OBJECT
public:
    explicit containerOKCancel(QWidget *parent = nullptr);

    QString cancelText = QStringLiteral("Cancel");
    QString okText = QStringLiteral("OK");

    QPushButton *PushButton1() const { return mCancel; }  // Cancel
    QPushButton *PushButton2() const { return mOK; }      // OK

    void setBOTHButtonCaptions(const QString &okCaption, const QString &cancelCaption);
    void setOKButtonCaption(const QString &caption);
    void enableOKButton(bool enabled) { mOK->setEnabled(enabled); }
    void enableCancelButton(bool enabled) { mCancel->setEnabled(enabled); }
    // The buttons keep the system font; kept for the dialogs that call it.
    void setSmallFonts() {}

    // How wide a caption is in a font, in pixels (a real number); tests inject one.
    using Measurer = std::function<double(const QString &text, const QFont &font)>;
    void setMeasurer(Measurer measurer) { mMeasure = std::move(measurer); }
    // The width a button gets for a measured caption: at least 80.
    static int buttonWidthFor(double measured);

    // Runs the opening now unless it has run (the first show runs it otherwise).
    void ensureOpened();

signals:
    void cancelPushed(containerOKCancel *pair);
    void okPushed(containerOKCancel *pair);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void layoutBoth(int rightEdge);
    int measuredWidth(const QString &caption) const;

    QPushButton *mCancel;
    QPushButton *mOK;
    Measurer mMeasure;
    bool mOpened = false;
};
