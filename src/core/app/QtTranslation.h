// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Qt's own Traditional Chinese texts (the Yes/No and OK of the boxes, the file dialogs), so
// the standard dialogs speak the program's language whatever the desktop's locale.

class QCoreApplication;

namespace kavri {

// Installs the translation on app; false when Qt's translation files are not installed, in
// which case the standard dialogs stay in English.
bool installQtTranslation(QCoreApplication &app);

} // namespace kavri
