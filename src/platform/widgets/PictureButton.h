#pragma once
// The kit's picture button: a button that shows a picture and/or a caption and may
// carry a drop-down menu. The program's icon button and pop-up list button derive
// from it. The kit's control events are virtual hooks (Event_...): a derived class
// that overrides one handles that event itself; the default raises the signal of
// the same name where the kit has one, so hosts can handle it.
#include <QImage>
#include <QMenu>
#include <QToolButton>

class PictureButton : public QToolButton {
    Q_OBJECT
public:
    explicit PictureButton(QWidget *parent = nullptr);
    ~PictureButton() override;

    // The picture shown (the kit's Icon); a null picture shows none. Its device
    // pixel ratio decides its size on screen.
    void setIconPicture(const QImage &picture);
    const QImage &iconPicture() const { return mIcon; }

    void setCaption(const QString &caption);
    QString caption() const { return mCaption; }

    // 0: no menu (a press is a click, Action); 1: a press pops the menu up and a
    // chosen item is reported as MenuAction.
    void setHasMenu(int hasMenu);
    int hasMenu() const { return mHasMenu; }
    // The root menu; its actions are the menu's items. Owned by the button.
    QMenu *rootMenu() const { return mMenu; }
    void setHideDropDownArrows(bool hide);

    // Caption placement and offsets; icon alignment: 0 left, 1 right, 2 centred.
    void setCaptionPlacement(int placement) { mCaptionPlacement = placement; update(); }
    void setCaptionAlign(int align) { mCaptionAlign = align; update(); }
    void setCaptionDelta(int dx, int dy);
    void setIconAlign(int align) { mIconAlign = align; update(); }
    void setIconDelta(int dx, int dy);
    // Whether a click or Tab gives the button the keyboard focus. A focused button
    // shows a ring; Space clicks it, and a button with a menu opens the menu on
    // Space, Down, Alt+Down, F4, Return or Enter, as a combo box does.
    void setAcceptFocus(bool accept);
    // Opens the menu as those keys do (a host that takes the keys itself calls it).
    void showMenuFromKeyboard();
    // Shown pressed while true (the bevel look of a toggled button).
    void setValue(bool value) { mValue = value; update(); }
    bool value() const { return mValue; }

    // Asks for a repaint; erasing the background only matters for see-through buttons.
    void Invalidate(bool eraseBackground = true);

    // Runs the open event now unless it has run (the first show runs it otherwise).
    void ensureOpened();
    bool isOpened() const { return mOpened; }

signals:
    void Open();
    void Action();
    void MenuAction(QAction *item);

protected:
    // The kit's events. Event_MouseDown answers whether the press is taken: a press
    // not taken gets no release and makes no click.
    virtual void Event_Open() { emit Open(); }
    virtual bool Event_MouseDown(int x, int y);
    virtual void Event_MouseUp(int x, int y);
    virtual void Event_MouseEnter() {}
    virtual void Event_MouseExit() {}
    virtual void Event_MenuAction(QAction *item) { emit MenuAction(item); }
    // True while the menu opens from the keyboard: its aboutToShow handlers may put
    // the keyboard's start on an item.
    bool menuOpensFromKeyboard() const { return mKeyboardOpening; }

    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void paintBevel(QPainter &painter);
    void paintPicture(QPainter &painter);
    // Where the picture is drawn, in the button's coordinates; empty without one.
    QRectF pictureRect() const;

    QImage mIcon;
    QString mCaption;
    QMenu *mMenu = nullptr;
    int mHasMenu = 0;
    bool mHideArrows = false;
    int mCaptionPlacement = 0;
    int mCaptionAlign = 0;
    int mCaptionDeltaX = 0;
    int mCaptionDeltaY = 0;
    int mIconAlign = 2;
    int mIconDeltaX = 0;
    int mIconDeltaY = 0;
    bool mValue = false;
    bool mOpened = false;
    bool mPressTaken = false;
    bool mKeyboardOpening = false;
};
