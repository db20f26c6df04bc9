#pragma once

class QApplication;

// Installs the real platform parts: message boxes, the tone, the date, file operations.
void installSystemPlatform();

// The toolkit's own texts (standard buttons, context menus) in Russian, and the program's
// Russian name, "Зачёт", where the platform shows it beside window captions.
void installRussianTranslations(QApplication& app);
