#pragma once
// A label that is a web link: underlined, in the link colour, the address as its
// tooltip, a pointing hand while the pointer is over it; a click opens the address
// with the system's handler. Its look is settled once, when it opens.
#include <QLabel>
#include <QUrl>

#include <functional>

class clsURLStaticText : public QLabel {
    Q_OBJECT
public:
    explicit clsURLStaticText(QWidget *parent = nullptr);

    // The address a click opens; read at the time of the click.
    QString url;

    // The text colour; black (the default) becomes the link colour when the label opens.
    void setTextColor(const QColor &colour);
    QColor textColor() const { return mTextColor; }

    // What opens an address: the desktop's handler, or only a log line under tests.
    using Opener = std::function<void(const QUrl &)>;
    static Opener setOpener(Opener opener);

    void ensureOpened();

protected:
    void showEvent(QShowEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QColor mTextColor = Qt::black;
    bool mOpened = false;
};
