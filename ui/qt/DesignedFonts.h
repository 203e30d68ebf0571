#pragma once
// Fonts as the window descriptions give them: a family, weight and slant in
// the font property, and the height in a "fontHeight" property, stored the
// Windows way: negative, the character height in pixels at 96 dpi without
// internal leading, which is Qt's pixel size. Qt scales it with the display.

class QWidget;

namespace ladder {

// Gives every widget of the window that carries "fontHeight" its pixel size.
void ApplyDesignedFontHeights(QWidget& window);

// Installed faces of the same height, weight and slant for the designed
// families ("MS Sans Serif", "Verdana", "System"), which Linux lacks: the
// families and the face stand in DesignedFonts.json, which the page's
// generator reads too.
void InstallFontSubstitutes();

}  // namespace ladder
