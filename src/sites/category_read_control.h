#pragma once

// The reading of the shown site's categories from its administration behind "按钮读取栏目列表", put in by
// the program's start-up: the engine stands above the windows.
class CategoryReadControl {
public:
    virtual ~CategoryReadControl() = default;
    // Reads the categories into the tree; quiet leaves out the messages meant for a person at the button.
    // A press while a reading runs asks that reading to stop. True when the tree got the categories read.
    virtual bool readCategoryList(bool quiet) = 0;
};
