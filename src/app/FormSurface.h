// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

namespace sleevium {

// The window's client area, the dark surface the controls sit on; the labels' light yellow
// reads well on it. Painted here rather than through the palette so the lists, boxes and
// buttons keep theirs.
//
// Screen readers find every control on it except those it keeps hidden (the landscape
// check box, the picture sizer): they are the program's own helpers, never shown and never
// reached by the user.
class FormSurface : public QWidget {
    Q_OBJECT

public:
    explicit FormSurface(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace sleevium
