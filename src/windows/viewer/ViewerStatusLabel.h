#pragma once
// The viewer's status line: a label that, when its text is wider than the line, shows
// the text cut with an ellipsis and gives the whole of it as its tool tip, so a long
// reason is never lost at the window's edge. text() stays the whole text.
#include <QLabel>

class ViewerStatusLabel : public QLabel {
    Q_OBJECT
public:
    explicit ViewerStatusLabel(QWidget *parent = nullptr);

    // The text does not fit the line at its present width.
    bool isCut() const;
    // What the line shows: the text, or its start and an ellipsis.
    QString shownText() const;

protected:
    bool event(QEvent *e) override;
    void paintEvent(QPaintEvent *e) override;

private:
    // The tool tip is the whole text while it is cut, and none otherwise.
    void followToolTip();
};
