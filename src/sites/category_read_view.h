#pragma once

#include "http/http_session.h"
#include "sites/session_site.h"

#include <cstdint>
#include <set>
#include <string>

// What a category reading needs of the main window.
class CategoryReadView {
public:
    virtual ~CategoryReadView() = default;

    // The caption of "按钮读取栏目列表", the only state of a reading.
    virtual std::string caption() const = 0;
    virtual void setCaption(const std::string& caption) = 0;

    // The editor's login controls and the selected access method, now.
    virtual SessionSiteFields loginFields() const = 0;
    virtual AccessMethod accessMethod() const = 0;

    // Locked, nothing can show another site in the editor or change the login controls, so the reading
    // lands in the site it was started for; unlocking gives each control back the state it had.
    virtual void lockEditor(bool locked) = 0;

    // The ids of the ticked categories and the tree's current item (-1 for none), now.
    virtual std::set<std::int32_t> tickedCategoryIds() const = 0;
    virtual int currentCategory() const = 0;
    // The tree content replaces the tree's, with the item at that position made current.
    virtual void showCategories(const std::string& content, int currentItem) = 0;

    // The page that gave no category, for a person to see why; returns once it is closed.
    virtual void showPageSource(const std::string& page) = 0;
    // The reply of the failed login, with the site's domain and user in its caption; returns once it is
    // closed.
    virtual void showLoginFailure(const std::string& siteName) = 0;
};
