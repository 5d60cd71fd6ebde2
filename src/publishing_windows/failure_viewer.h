#pragma once

#include "mainwindow/engine_windows.h"

#include <string>

// What the failure viewer shows of a failure page: its caption and the page as text (GBK).
struct FailureView {
    std::string caption;
    std::string page;
};

// The page of that kind in the program folder, read with its encoding detected; empty when the file is
// missing or empty. The caption is the site's name, the kind's word and "失败", and for a failed post a
// pointer to the folder of every failed post.
FailureView loadFailureView(const std::string& programFolder, FailurePage page, const std::string& siteName);

// Shown instead of an empty page: nothing came back.
std::string emptyFailureText();
