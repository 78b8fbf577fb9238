#pragma once
// The floating control window (winController), as the shell, the menus, the drop
// pad and the coordinator reach it.
#include <QString>
#include <QtGlobal>
#include <optional>

class QWidget;

class ifControlWindowRole {
public:
    virtual ~ifControlWindowRole() = default;

    virtual void showControlWindow() {}
    virtual void hideControlWindow() {}
    // winController.loadPDF1 / loadPDF2: how documents are loaded from anywhere in
    // the program; no path leaves the document as it is.
    virtual void loadPDF1(const std::optional<QString> &path) { (void)path; }
    virtual void loadPDF2(const std::optional<QString> &path) { (void)path; }
    // contPageSelector1.setPage: shows the page in the page selector without
    // reporting a page change.
    virtual void setPageSelectorPage(qint64 page) { (void)page; }
    // The window itself (made when missing), e.g. to find the display it is on.
    virtual QWidget *controlWindow() { return nullptr; }
    // At quit, before the preferences are written: the window stores its own keys,
    // stops following the comparison and closes.
    virtual void closeControlWindow() {}
};
