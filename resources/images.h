#pragma once

#include <QCursor>
#include <QIcon>

namespace kelvaro {

// The question-mark pointer of the About window's version and maker labels.
// `size` picks the 32 x 32 image or, at 16 and below, its 16 x 16 variant;
// the hotspot is the disc's centre either way.
QCursor QuestionCursor(int size = 32);

// The program's icon: the main window and the About window's icon box. It
// offers every size of the icon set; at 24 x 24, the 256-colour picture.
QIcon AppIcon();

// The maker's logo, the icon of the maker information window.
QIcon MakerIcon();

}  // namespace kelvaro
