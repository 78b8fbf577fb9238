#pragma once
// The three unit styles of the rulers. Each builds one major tick kind with its label
// and one to three minor kinds, from a table of scale rows: a scale belongs to the row
// whose lower bound it reaches and whose upper bound it stays below. Below 0.03 (or for
// a scale that is not a number) a ruler gets no ticks at all.
#include "view/QJRulerStyle.h"

#include <memory>
#include <vector>

// One scale row of a style's table.
struct RulerStyleRow {
    struct Minor {
        double parts;
        int64_t length;
        int64_t skip;
    };
    double fromScale;
    double majorStep;
    std::vector<Minor> minors;
};

// The table-driven base of the unit styles.
class QJTableRulerStyle : public QJRulerStyle {
public:
    void BuildRuler(MorvRuler &ruler) override;

    virtual double unitLength() const = 0;
    virtual bool drawZero() const = 0;
    virtual const std::vector<RulerStyleRow> &rows() const = 0;
    // The row for a scale, or null below the first.
    const RulerStyleRow *rowFor(double scale) const;
};

// Points (and picas): no line and no label at the origin.
class QJpts1 : public QJTableRulerStyle {
public:
    double unitLength() const override { return 1; }
    bool drawZero() const override { return false; }
    const std::vector<RulerStyleRow> &rows() const override;
};

// Inches, down to sixteenths.
class QJinch16 : public QJTableRulerStyle {
public:
    double unitLength() const override { return 72; }
    bool drawZero() const override { return true; }
    const std::vector<RulerStyleRow> &rows() const override;
};

// Millimetres and centimetres, labelled in centimetres.
class QJmm1 : public QJTableRulerStyle {
public:
    // 72 / 2.54: the ruler's centimetre, not the units field's constant.
    double unitLength() const override { return 28.346456692913385; }
    bool drawZero() const override { return true; }
    const std::vector<RulerStyleRow> &rows() const override;
};

// The style of a unit code: 0 and 1 points, 2 inches, 3 and 4 metric; none otherwise.
std::shared_ptr<QJRulerStyle> rulerStyleForUnit(int64_t unit);
