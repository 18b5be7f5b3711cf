#pragma once

#include <functional>

class QWidget;

// The program's windows, created at start in a fixed order: the first is the main window, and
// each constructor relies only on the windows created before it. createCalculators makes the two
// calculators (FM, FM2, owned by the main window passed to it) at their place in the order; the
// calculators live in a library above this one.
void CreateForms(const std::function<void(QWidget *owner)> &createCalculators = {});

// Deletes every window CreateForms made and sets their variables back to null.
void DestroyForms();
