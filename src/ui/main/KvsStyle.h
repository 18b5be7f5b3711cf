#pragma once

class QStyle;

// The program's look: Qt's Fusion style, whose standard icons for the tool and menu bars' overflow
// buttons are read from their files only when first drawn. Reading any icon file makes Qt load
// every image format plugin, and the main window's menu bar asks for its overflow icon as it is
// made, long before (if ever) the button is shown: this keeps those plugins out of the start.
[[nodiscard]] QStyle *createProgramStyle();
