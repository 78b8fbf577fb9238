#pragma once
#include "platform/shapes/Object2D.h"

#include <vector>

// A group of shapes; a group may itself be a member of a group.
class Group2D : public Object2D {
public:
    Group2D() = default;
    ~Group2D() override;
    Group2D(const Group2D &) = delete;
    Group2D &operator=(const Group2D &) = delete;

    static std::shared_ptr<Group2D> create() { return std::make_shared<Group2D>(); }

    void Append(const Object2DRef &shape);
    void Remove(qsizetype index);
    qsizetype Count() const { return static_cast<qsizetype>(mItems.size()); }
    // The member at index (from 0), or null when out of range.
    Object2DRef Item(qsizetype index) const;

    // Rewrites the members' X and Y and hands the value on to each member.
    void setScale(double scale) override;
    void setRotation(double radians) override;

    // True when any member contains the point.
    bool Contains(double x, double y) const override;
    void paint(QPainter &painter, double originX, double originY) const override;

private:
    std::vector<Object2DRef> mItems;
};

using Group2DRef = std::shared_ptr<Group2D>;
