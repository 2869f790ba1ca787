// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include <QString>

// Qt Quick Controls in the application take the configured style and the
// scheme's light or dark. The plug-in does not link Qt Quick Controls: a
// widget application must not pay for loading Qt Quick, and one without QML
// is left as it is.
namespace QuickControls {

// Sets the Controls' style: where the Controls library is already loaded
// through its style setter, where only QML is loaded so far (a QML
// application imports the Controls later, when it loads its QML) through
// QT_QUICK_CONTROLS_STYLE, which the Controls read on that import. Whether
// it was set.
bool setStyle(const QString &name);

// Material and Universal are light unless told otherwise: their "System"
// theme follows the platform theme. Set where QML is loaded and neither the
// user nor the application chose a theme.
void followColorScheme();

} // namespace QuickControls
