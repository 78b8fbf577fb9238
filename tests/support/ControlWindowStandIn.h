#pragma once
// A control window for tests of windows that open beside it: a plain window shown at
// the given place and size, played as the control window role for the stand-in's life.
#include "foundation/modRoles.h"
#include "foundation/roles/ifControlWindowRole.h"

#include <QRect>
#include <QWidget>

#include <memory>

namespace support {

class ControlWindowStandIn {
public:
    explicit ControlWindowStandIn(const QRect &client)
        : mRole(std::make_shared<Role>(mWindow))
    {
        mWindow.setWindowFlags(Qt::Tool);
        mWindow.setGeometry(client);
        mWindow.show();
    }

    QWidget &window() { return mWindow; }

private:
    class Role : public ifControlWindowRole {
    public:
        explicit Role(QWidget &window) : mWindow(window) {}
        QWidget *controlWindow() override { return &mWindow; }

    private:
        QWidget &mWindow;
    };

    QWidget mWindow;
    modRoles::ScopedRole<ifControlWindowRole> mRole;
};

}  // namespace support
